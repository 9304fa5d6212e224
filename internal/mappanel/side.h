// The world map's three side windows: the map panel on the right, the world
// search (or the favourites) on the left and the NPC and portal list below.
// Each is a layered tool window of its own, owned by the world map window,
// drawn whole at its full size and presented only as far as it has slid
// out. The right and left windows are widened or narrowed by dragging their
// outer edge. What a window shows and how it answers the mouse is its
// content's; this owns the windows, their slides on one timer, their
// places, their presentation and the grip. UI thread only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "gfx/painter.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"
#include "ui/halo.h"
#include "ui/present.h"
#include "ui/slide.h"
#include "ui/tooltip.h"
#include "worldmap/api/beside.h"

namespace bd::mappanel {

inline constexpr std::string_view kSideClass = "BrannockdaleWorldSide";
// The slide timer, on the control widget's window.
inline constexpr uint64_t kTimerSides = 17;
// The side windows begin this far below the world map's top (its title
// strip), or at its top when it is bare; the bottom one is this high.
inline constexpr int kSideTop = 44;
inline constexpr int kBottomH = 176;
// The right side window's widths (the left one's are the world search's).
inline constexpr ui::SideWidthRule kRightWidth{300, 270, 600};
// The world map keeps room for it at its usual width.
static_assert(kRightWidth.usual == worldmap::kRightSideRoom);

enum Side : int { kSideRight = 0, kSideLeft = 1, kSideBottom = 2 };

// SideUI is one side window's state.
struct SideUI {
  platform::Handle hwnd = platform::Handle::kNone;
  bool left = false, bottom = false;
  ui::SlideState slide;
  bool shown = false;
  int srcX = 0, srcY = 0;  // where the visible part begins in the full drawing
  bool tracking = false;
  ui::HotSpot hot{};
  ui::GripDrag grip;
  ui::WindowHints hints;  // the tooltips the window has now
};

// The width grip's tooltip, over the outer edge.
inline constexpr std::string_view kGripTip =
    "Width: drag this edge to make the panel wider or narrower; a double-click puts the usual width back";
// The Travel tab's tooltips switch (bit 5 of "tipsOff") also covers these.
inline constexpr uint16_t kTravelTipsOff = 0x20;

class SideWindows {
 public:
  // What a side window shows and does, in its logical pixels.
  using Content = worldmap::SideContent;

  struct Options {
    // The world map window, whether it is open and shown, whether it is
    // drawn bare, and its layout's width (logical, for the bottom window).
    std::function<platform::Handle()> map{};
    std::function<bool()> mapOpen{};
    std::function<bool()> bare{};
    std::function<int()> mapWidth{};
    // Look is the settings as the world map shows them (its own opacity);
    // empty: as they are.
    std::function<settingsfile::Settings(settingsfile::Settings)> look{};
    std::function<double()> scale{};
    std::function<settingsfile::Settings()> settings{};
    std::function<void(const std::function<void(settingsfile::Settings&)>&)> update{};
    ui::Presenter* presenter = nullptr;
    // Timer runs (true) or stops the slide timer, every 15 ms.
    std::function<void(bool on)> timer{};
    // Follow puts a shown window into the client's stacking.
    std::function<void(platform::Handle)> follow{};
    // Drop takes a wheel turn for an open drop-down list first (the wheel
    // goes to the window under the pointer, the list never has it).
    std::function<bool(const platform::Message&)> dropWheel{};
    // Tips is the program's one tooltip; empty or null: no tooltips.
    std::function<ui::Tips*()> tips{};
    std::array<Content, 3> content{};
  };

  SideWindows(platform::Platform& p, Options o);
  ~SideWindows();
  SideWindows(const SideWindows&) = delete;
  SideWindows& operator=(const SideWindows&) = delete;

  // Set brings a side window out (true) beside the world map or takes it
  // back; an unchanged wish does nothing.
  void Set(int side, bool out);
  // Jump puts a side window out or back at once (a pinned panel when the
  // world map opens).
  void Jump(int side, bool out);
  // Animate is one step of the running slides (the timer).
  void Animate();
  // Hide hides the three windows at once and ends every slide.
  void Hide();
  // Sync places, draws and presents the three windows.
  void Sync();
  // Place moves the shown windows with the world map, drawing nothing.
  void Place();

  // Width is a left or right window's logical width; Height a window's
  // logical height (0 before it exists).
  int Width(int side) const;
  int Height(int side) const;
  // Logical is a screen point in a side's full drawing.
  gfx::Point Logical(int side, platform::Point screen) const;
  const SideUI& At(int side) const { return sides_[static_cast<size_t>(side)]; }
  // Draws counts the drawings made, for the speed checks.
  int Draws() const { return draws_; }
  // Tips are a side window's tooltips for a logical height lh: the grip's
  // over its outer edge, then its content's; none for the bottom window.
  std::vector<ui::Hint> Tips(int side, int lh) const;
  // Proc is a side window's procedure.
  std::optional<int64_t> Proc(int side, const platform::Message& m);

 private:
  ui::SidePart partOf(int side, platform::Rect map, double s) const;
  bool create(int side);
  void present(int side, int lw, int lh, const ui::SidePart& part);
  platform::Point cursor(int side, const platform::Message& m) const;
  bool onGrip(int side, platform::Point at) const;
  void saveWidth(int side, int width);
  void setHot(int side, platform::Point at);
  settingsfile::Settings settings() const;
  double scale() const;

  platform::Platform& p_;
  Options o_;
  ui::Presenter ownPresenter_;
  std::unique_ptr<gfx::Painter> painter_;
  double painterScale_ = 0;
  std::array<SideUI, 3> sides_;
  // A width being dragged, shown before it is saved.
  std::array<std::optional<int>, 2> dragged_;
  ui::HaloCache halos_;
  int draws_ = 0;
};

}  // namespace bd::mappanel
