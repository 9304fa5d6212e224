// The map preview: a small window beside a point of the island that was
// clicked, with the point's title and levels, one of its maps' minimap with
// the portals marked, the list of its maps (hover one to see it, click it
// to open it in the single-map view) and an open button. Owned by the world
// map window, drawn in software as a layered window that never takes the
// focus; it lives while the world map shows that point's island.
//
// The layout, hit test, texts, placement and the pacing of picture asks are
// pure functions; PreviewWindow is the window. UI thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "gfx/painter.h"
#include "platform/platform.h"
#include "protocol/world.h"
#include "settingsfile/settings.h"
#include "ui/icon_cache.h"
#include "ui/present.h"
#include "ui/tooltip.h"
#include "worldmap/halo.h"
#include "worldmap/info.h"
#include "worldmap/layout.h"

namespace bd::worldmap {

using mapview::Mark;

inline constexpr std::string_view kPreviewClass = "BrannockdaleWorldPreview";
inline constexpr std::string_view kPreviewTitle = "Brannockdale map preview";
// The texts of the picture area without a picture.
inline constexpr std::string_view kPictureComing = "Map picture on its way";
inline constexpr std::string_view kPictureGone = "Map picture not available.";
inline constexpr std::string_view kNoMinimap = "No minimap: an indoor map";

// The preview's rows: at most 6 shown, 24 high.
inline constexpr int kPreviewRowsMax = 6;
inline constexpr int kPreviewRowH = 24;

// PreviewLayout is the preview for a point of n maps whose shown map's
// picture is w × h (0 × 0: none), in logical pixels.
struct PreviewLayout {
  int rows = 1;
  int w = 380, h = 304;
  Rect close{}, title{}, area{}, list{}, open{}, picture{};
  friend bool operator==(const PreviewLayout&, const PreviewLayout&) = default;
};
PreviewLayout LayoutPreview(int n, int w, int h);

// What a point of the preview holds: 1 close, 2 the picture area, 3 a
// list row (with its map's index), 4 the open button, 0 nothing.
enum PreviewHitKind : int { kPreviewNone = 0, kPreviewClose = 1, kPreviewPicture = 2, kPreviewRow = 3, kPreviewOpen = 4 };
struct PreviewHit {
  int code = kPreviewNone;
  int row = -1;
  friend bool operator==(const PreviewHit&, const PreviewHit&) = default;
};
PreviewHit PreviewHitAt(int n, int first, int x, int y);

// PreviewShown is the map the preview shows: the hovered one, else the
// player's map when it is the point's, else the first; −1 for no maps.
int PreviewShown(const protocol::WorldSpot& spot, int hover, std::string_view here);
// PreviewTitle is the point's title, else its first map's name, else
// "Unmapped location" in the player's language: drawn as it is.
std::string PreviewTitle(const protocol::WorldSpot& spot);
// PreviewMeta is the line under the title: "Lv 30–35 · 5 maps" (no levels
// for towns and facilities, no count under 2 maps), in the player's
// language: drawn as it is. The map cards show it too.
std::string PreviewMeta(const protocol::WorldSpot& spot);
// PreviewPlace is where the preview (w × h screen pixels) goes beside a
// point's marker on the screen: right of it, else left, inside work.
img::Point PreviewPlace(img::Rect marker, int w, int h, img::Rect work);
// PreviewWheel is the first row after a wheel notch: a negative delta one
// down, any other one up, within 0..n − 6.
int PreviewWheel(int first, int n, int delta);

// PicAsks paces the asks for missing minimap pictures: a picture is asked
// at most every 30 s while the preview shows it without it, at most five
// times a run; after the fifth ask failed it is taken as not available.
class PicAsks {
 public:
  static constexpr int kMax = 5;
  static constexpr std::chrono::seconds kEvery{30};
  bool Due(const std::string& name, MonoTime now) const;
  void Mark(const std::string& name, MonoTime now);
  bool Gone(const std::string& name, MonoTime now) const;
  int Count(const std::string& name) const;

 private:
  struct Ask {
    int count = 0;
    MonoTime last{};
  };
  std::map<std::string, Ask> asks_;
};

class PreviewWindow {
 public:
  // What the preview reaches of the world map and the program; every slot
  // may be empty.
  struct Options {
    std::function<platform::Handle()> owner{};  // the world map window
    std::function<double()> scale{};
    std::function<settingsfile::Settings()> settings{};
    std::function<ui::Presenter*()> presenter{};  // empty or null: the preview's own
    std::function<ui::Tips*()> tips{};
    // Shows tells whether the world map shows island region's points now
    // (open, that island, no single map).
    std::function<bool(int region)> shows{};
    std::function<WorldMapInfo()> info{};
    std::function<int()> region{};  // the island the world map shows
    // Marker is a point's marker rectangle on the screen; Work the work
    // area around the world map.
    std::function<img::Rect(const protocol::WorldSpot&)> marker{};
    std::function<img::Rect()> work{};
    // Picture is a minimap picture of the world pictures, by name.
    std::function<std::shared_ptr<const img::Image>(const std::string&)> picture{};
    // Ask asks for missing minimap pictures (they come back through the
    // world map's SetWorldPictures).
    std::function<void(const std::vector<std::string>&)> ask{};
    // Open opens a map in the single-map view; Pulses re-places the pulses;
    // Pressed tells the click-away guard of a press on the preview.
    std::function<void(const std::string&)> open{};
    std::function<void()> pulses{};
    std::function<void()> pressed{};
    std::function<std::string()> navTarget{};
  };

  PreviewWindow(platform::Platform& p, Options o);
  ~PreviewWindow();
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  // OpenAt opens the preview of point spot of the island shown.
  void OpenAt(int spot);
  // Close forgets the point and hides the window.
  void Close();
  // Sync places, draws and shows the preview, or closes it when the world
  // map no longer shows its point.
  void Sync();
  void Destroy();
  // RowOf is the lead-in square of the visible row showing map id, in the
  // preview's logical pixels; none when it is not a visible row.
  std::optional<Rect> RowOf(const std::string& id) const;
  // Proc is the window's procedure.
  std::optional<int64_t> Proc(const platform::Message& m);

  platform::Handle Handle() const { return hwnd_; }
  bool Shown() const { return shown_; }
  int Spot() const { return spot_; }
  int First() const { return first_; }
  int Hover() const { return hover_; }
  const PreviewLayout& Layout() const { return layout_; }
  const PicAsks& Asks() const { return asks_; }
  img::Point At() const { return at_; }

 private:
  bool valid(WorldMapInfo& info) const;
  bool create();
  void askMissing(const protocol::WorldSpot& spot, bool all);
  PreviewHit hitAtCursor(const platform::Message& m) const;
  double scale() const;

  platform::Platform& p_;
  Options o_;
  ui::Presenter ownPresenter_;
  std::unique_ptr<gfx::Painter> painter_;
  std::unique_ptr<ui::IconCache> icons_;
  double painterScale_ = 0;
  platform::Handle hwnd_ = platform::Handle::kNone;
  bool shown_ = false;
  int spot_ = -1, region_ = 0, hover_ = -1, first_ = 0;
  bool tracking_ = false;
  PicAsks asks_;
  HotSpot hot_{};
  HaloCache halos_;
  ui::WindowHints hints_{};
  PreviewLayout layout_{};
  img::Point at_{};
};

}  // namespace bd::worldmap
