// The Market window's two side panels: the watchlist slides out from under
// its left edge, the item panel from under its right edge. Each is a
// layered tool window of its own, owned by the Market window, drawn whole
// at its full width and presented only as far as it has slid out. This
// file is their common frame: which panel is wanted on which tab, the
// slide on the effects' timer, the place beside the Market window, the
// header with its pin and close buttons, the width grip, hover, the
// pointer and the tooltips. What a panel's body shows and does is its
// content's (watchlist.h, itempanel.h). UI thread only.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/dc.h"
#include "gfx/painter.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"
#include "ui/halo.h"
#include "ui/hints.h"
#include "ui/tooltip.h"
#include "ui/present.h"
#include "ui/slide.h"

namespace bd::market {

using gfx::Rect;

inline constexpr std::string_view kSideClass = "BrannockdaleMarketSide";
inline constexpr std::string_view kSidesStep = "market-sides";
// The panels' widths: the usual one and the bounds a drag keeps.
inline constexpr ui::SideWidthRule kWatchWidth{300, 240, 520};
inline constexpr ui::SideWidthRule kItemWidth{340, 240, 520};
// The panels begin this far below the Market window's top (its header
// band); their header is this high.
inline constexpr int kSideBand = 36;
inline constexpr int kSideHeadH = 30;
// The watchlist holds at most this many items over all its widgets.
inline constexpr int kMaxWatched = 30;

enum SidePanel : int { kWatchSide = 0, kItemSide = 1 };

// MarketSideW is a panel's width from the settings: a stored 0 is the
// usual width, anything else held to the bounds; SetMarketSideW stores 0
// for the usual width.
int MarketSideW(const settingsfile::Settings& s, bool left);
void SetMarketSideW(settingsfile::Settings& s, bool left, int width);

// SideHeader is a panel's header of logical width w.
struct SideHeader {
  Rect title, pin, close;
  friend bool operator==(const SideHeader&, const SideHeader&) = default;
};
SideHeader SideHeaderOf(int w);

// Wanted is which panels should be out.
struct Wanted {
  bool watch = false, item = false;
  friend bool operator==(const Wanted&, const Wanted&) = default;
};
// SidesWanted decides the panels for the settings, the number of watched
// items, whether an item is chosen and whether the item panel is already
// wanted: the watchlist when pinned, or open by choice on the Insights
// tab; the item panel when an item is chosen and it is pinned or wanted.
Wanted SidesWanted(const settingsfile::Settings& s, int watched, bool itemChosen, bool itemWanted);

// MkSlideStep is one panel's progress: at once without animation, else
// the eased slide from `from` toward want.
ui::Slide MkSlideStep(bool want, std::chrono::nanoseconds elapsed, bool animate, double from);

// MarketSideRect is a panel's visible part in screen pixels beside the
// Market window's screen rectangle: from trunc(36 × market scale) below
// its top to its bottom, trunc(w × panel scale) wide when fully out.
ui::SidePart MarketSideRect(platform::Rect market, int w, bool left, double prog, double marketScale,
                            double panelScale);
// MarketSideHeight is the panels' logical height for a Market window
// marketH logical pixels high and the two windows' size steps.
int MarketSideHeight(int marketH, int panelStep, int marketStep);

// SideUI is one panel's state.
struct SideUI {
  platform::Handle hwnd = platform::Handle::kNone;
  bool left = false;
  ui::SlideState slide;
  bool shown = false;
  int srcX = 0, srcY = 0;
  bool tracking = false;
  Rect hot{};
  ui::GripDrag grip;
  ui::WindowHints hints;
};

// SideContent is what a panel's body shows and does, in the panel's
// logical pixels; every slot may be empty.
struct SideContent {
  std::function<void(const gfx::Dc& dc, const SideHeader& head, int w, int h)> draw{};
  std::function<void(int x, int y, int w, int h)> click{}, rightClick{};
  std::function<void(int delta, int w, int h)> wheel{};
  std::function<void(int x, int y, int w, int h)> mouse{};
  std::function<Rect(int x, int y, int w, int h)> hot{};
  std::function<bool(int x, int y, int w, int h)> beam{};
  std::function<std::vector<ui::Hint>(int w, int h)> tips{};
  // Closed runs when the header's close button took the panel in.
  std::function<void()> closed{};
  // Shows tells whether the panel has anything to show (the item panel
  // needs a chosen item).
  std::function<bool()> shows{};
};

class Sides {
 public:
  struct Options {
    // The Market window: its handle, whether it is open and shown, and
    // its logical height.
    std::function<platform::Handle()> market{};
    std::function<bool()> marketOn{};
    std::function<int()> marketH{};
    std::function<bool()> offStage{};
    // The scales of the Market window and of the panels.
    std::function<double()> marketScale{}, scale{};
    std::function<settingsfile::Settings()> settings{};
    std::function<void(const std::function<void(settingsfile::Settings&)>&)> update{};
    std::function<void()> save{};
    // Step registers the slide's step on the effects' timer; animations
    // tells the desktop's animation setting.
    std::function<void(std::function<bool()> step)> step{};
    std::function<bool()> animations{};
    ui::Presenter* presenter = nullptr;
    std::function<void(platform::Handle)> follow{};
    std::function<void(ui::WindowHints&, platform::Handle, const std::vector<ui::Hint>&, double)> hints{};
    // SyncMarket redraws the Market window (its pull tab and watch eye).
    std::function<void()> syncMarket{};
    // Pressed tells the world around that a panel took a press (the drop
    // list closes).
    std::function<void()> pressed{};
    std::array<SideContent, 2> content{};
  };

  Sides(platform::Platform& p, Options o);
  ~Sides();
  Sides(const Sides&) = delete;
  Sides& operator=(const Sides&) = delete;

  void SetContent(int side, SideContent c) { o_.content[static_cast<size_t>(side)] = std::move(c); }

  // AtTab decides the panels and applies it, sliding when animate.
  void AtTab(bool animate, int watched, bool itemChosen);
  // Set starts a slide toward want (at once with animations off).
  void Set(int side, bool want);
  // Jump puts a panel where wanted at once.
  void Jump(int side, bool want) { at(side).slide.Jump(want); }
  // Step is one slide step of both panels; true while one slides.
  bool Step();
  void Sync();
  void Place();
  void Hide();
  // Destroy destroys the panels' windows (the widget stops); a later sync
  // would make them again.
  void Destroy();

  int Width(int side) const;
  int Height() const;
  const SideUI& At(int side) const { return sides_[static_cast<size_t>(side)]; }
  bool Wants(int side) const { return At(side).slide.want; }
  // Room is the room the panels wanted out take beside the Market window,
  // in screen pixels on its left and on its right: their whole width from
  // the moment they are wanted, so that the place asked for holds them
  // before they have slid out.
  std::pair<int, int> Room() const;
  gfx::Point Logical(int side, platform::Point screen) const;
  int Draws() const { return draws_; }
  // Draw paints a panel's whole surface (the uishot and the tests).
  void Draw(const gfx::Dc& dc, int side, int w, int h);
  std::optional<int64_t> Proc(int side, const platform::Message& m);

 private:
  SideUI& at(int side) { return sides_[static_cast<size_t>(side)]; }
  bool create(int side);
  bool onGrip(int side, platform::Point screen) const;
  platform::Point cursor(int side, const platform::Message& m) const;
  void headerClick(int side, int x, int y, int w, int h);
  void setHot(int side, platform::Point screen);
  void drag(int side, int screenX, bool done);
  settingsfile::Settings settings() const;
  double scale() const;
  double marketScale() const;

  platform::Platform& p_;
  Options o_;
  ui::Presenter ownPresenter_;
  ui::HaloCache halos_;
  std::unique_ptr<gfx::Painter> painter_;
  std::array<SideUI, 2> sides_;
  int draws_ = 0;
};

}  // namespace bd::market
