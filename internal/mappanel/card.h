// The monster card beside a hovered monster line of the map panel or of the
// world search: a click-through window drawn by the monsters window's card
// painter with the combat figures worked out for the player's character.
// Shown for one source at a time ("panel" or "search"); a show of the
// monster already shown for the same source costs one comparison. UI
// thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cards/cardtext.h"
#include "gfx/painter.h"
#include "mappanel/model.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"
#include "ui/present.h"

namespace bd::mappanel {

inline constexpr std::string_view kCardClass = "BrannockdalePanelCard";
inline constexpr int kCardW = 494, kCardH = 130, kCardHNote = 156, kCardGap = 8;
inline constexpr std::string_view kCardNote = "Highlighted: temp buff applied";

// CardHeight is the card's height: taller with the buff note, which shows
// when any part is highlighted.
int CardHeight(const cards::Hints& highlight);
// CardPlace is the card's corner beside a line (screen pixels) in the work
// area at scale s: right of the line, or left of it when it would pass the
// work area's right edge; never left of the work area; level with the line
// but moved up to stay inside the work area, never above its top.
img::Point CardPlace(img::Rect line, img::Rect work, double s, int height);

class PanelCard {
 public:
  struct Options {
    std::function<platform::Handle()> owner{};  // the control widget's window
    std::function<double()> scale{};            // the monsters window's scale
    std::function<settingsfile::Settings()> settings{};
    std::function<img::Rect(img::Rect)> work{};  // the work area around a rectangle
    ui::Presenter* presenter = nullptr;
    std::function<void(platform::Handle)> follow{};
  };

  PanelCard(platform::Platform& p, Options o);
  ~PanelCard();
  PanelCard(const PanelCard&) = delete;
  PanelCard& operator=(const PanelCard&) = delete;

  // Show shows the card of monster id for src beside line.
  void Show(std::string_view src, const std::string& id, const Pic& picture, int64_t level,
            const cards::Hints& highlight, const protocol::VistrelMonster& card, img::Rect line);
  // HideOf hides the card when src showed it; Hide whatever showed it.
  void HideOf(std::string_view src);
  void Hide();

  const std::string& Id() const { return id_; }
  const std::string& Src() const { return src_; }
  platform::Handle Handle() const { return hwnd_; }
  int Draws() const { return draws_; }

 private:
  bool create();

  platform::Platform& p_;
  Options o_;
  ui::Presenter ownPresenter_;
  std::unique_ptr<gfx::Painter> painter_;
  double painterScale_ = 0;
  platform::Handle hwnd_ = platform::Handle::kNone;
  std::string id_, src_;
  int draws_ = 0;
};

// DrawPanelCard paints the card: its frame, the monster's card mirrored to
// face the line, and the note when there is one.
void DrawPanelCard(const gfx::Dc& dc, const Pic& picture, int64_t level, const cards::Hints& highlight,
                   std::string_view note, const protocol::VistrelMonster& card, int height);

}  // namespace bd::mappanel
