// NavWindow: the small window that points the way while the player follows
// a route. The navigation hands it a NavInfo from any thread (SetNav, which
// posts App+13); on the UI thread it shows a large arrow (a spinner while
// the route is asked for) above three lines and a stop button, or the
// arrived or no-way picture for a few seconds, fading out by itself on the
// control widget's timer 14. It stands beside the control widget until the
// player drags it elsewhere (its place is kept), never takes the focus,
// and has its own opacity for the arrow and for the text.
//
// Lock order: the window's lock is taken alone; the widget's settings lock
// (through Options::settings and Options::update) is never taken under it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <tuple>

#include "gfx/painter.h"
#include "gfx/pictures.h"
#include "mapkit/rect.h"
#include "mapnav/nav.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"
#include "ui/present.h"
#include "ui/tooltip.h"

namespace bd::widget {
class Iface;
}  // namespace bd::widget

namespace bd::mapnav {

using mapkit::Inside;
using mapkit::Rect;

// The window class and title.
inline constexpr std::string_view kNavClass = "BrannockdaleNavigation";
inline constexpr std::string_view kNavTitle = "Brannockdale navigation";
// The record changed (App+13), and the control widget's timer that drives
// the spinner (every 100 ms) and the fade (every 50 ms).
inline constexpr uint32_t kAppNav = 13;
inline constexpr uint64_t kTimerNav = 14;
inline constexpr std::chrono::milliseconds kNavFadeEvery{50};
// The navigation window's group among the feature windows' groups.
inline constexpr int kNavStackSlot = 14;
// The text panel's top and the arrow's square, logical pixels.
inline constexpr int kNavPanelTop = 118;
inline constexpr int kNavArrowSide = 108;
// A press on the window becomes a move once the pointer went further than
// this (squared, logical pixels); a shorter move is still a click.
inline constexpr int kNavDragOver2 = 15;
// The stop button's hover text.
inline constexpr std::string_view kNavStopTip = "Stop navigation";

// NavStopRect is the stop button in logical pixels of a window lw wide,
// with the text panel or without it.
Rect NavStopRect(int lw, bool text);
// NavCursor is the pointer's kind (mapkit/cursor.h) over the window, at a
// logical point from its corner: the hand on the stop button only, never
// while an ending picture shows.
int NavCursor(bool ending, bool text, int lw, int x, int y);
// NavOpacity is an opacity setting as an alpha: 255 unless translucent,
// else the setting's per cent (0 is 70, else 20..100) of 255, rounded down.
int NavOpacity(bool translucent, int64_t setting);
// NavLook is the settings as the presenter shows the window: see-through
// only with both the window's translucency and its solid text, at the
// text's opacity, the text always solid.
settingsfile::Settings NavLook(settingsfile::Settings s);

// The pixel helpers of the window's picture (premultiplied BGRA, w × h).
// ClearPixelsBut clears every pixel outside x0 ≤ x < x1, y0 ≤ y < y1.
void ClearPixelsBut(std::span<uint8_t> px, int w, int h, int x0, int y0, int x1, int y1);
// OverPixels lays src (sw × sh) over dst at (x, y): each byte becomes
// dst × (255 − a) / 255 + src for a source pixel of alpha a above 0.
void OverPixels(std::span<uint8_t> dst, int w, int h, std::span<const uint8_t> src, int sw, int sh, int x, int y);
// FadePixels multiplies every byte from row y0 down by alpha / 255.
void FadePixels(std::span<uint8_t> px, int w, int h, int y0, int alpha);

class NavWindow {
 public:
  // What the window uses of the program; every slot may be empty.
  struct Options {
    platform::Handle owner = platform::Handle::kNone;  // the control widget's window: timer 14 runs on it
    std::function<double()> scale{};                   // the widget's scale; empty: 1
    std::function<settingsfile::Settings()> settings{};
    // A change of the settings that is saved.
    std::function<void(const std::function<void(settingsfile::Settings&)>&)> update{};
    // Post posts App+n to the control widget's window; empty: the record
    // waits for the next sync.
    std::function<void(uint32_t)> post{};
    // Away tells whether the window must stay hidden: the game is away, the
    // interface hidden or the windows tucked away.
    std::function<bool()> away{};
    // ClickThrough tells whether the program's windows let clicks through.
    std::function<bool()> clickThrough{};
    // Beside is the top-left corner (screen pixels) of a window of w × h
    // device pixels beside the control widget; empty: the work area's corner.
    std::function<platform::Point(int w, int h)> beside{};
    // Stack places the window in the client's stacking as it is shown.
    std::function<void(platform::Handle)> stack{};
    // Stop is the stop button (the navigation ends).
    std::function<void()> stop{};
    // Repaint draws the control widget again: its navigation control
    // follows every new record.
    std::function<void()> repaint{};
    // Pressed tells the world map that a press went to a window of ours.
    std::function<void()> pressed{};
    // Changed is told, after a sync for a new record, the target and the
    // route as they are now (the world map and its pulses follow).
    std::function<void()> changed{};
    std::function<ui::Tips*()> tips{};
    ui::Presenter* presenter = nullptr;  // null: the window's own
  };

  NavWindow(platform::Platform& p, Options o);
  ~NavWindow();
  NavWindow(const NavWindow&) = delete;
  NavWindow& operator=(const NavWindow&) = delete;

  // Plug fills the options from the control widget and hangs the window on
  // it: App+13 and timer 14 in its tables, owned by its window, destroyed
  // before it. Before the widget runs.
  void Plug(widget::Iface& face);

  // SetWorldMap hands the world map's part: pressed and changed of the
  // options. Before Plug.
  void SetWorldMap(std::function<void()> pressed, std::function<void()> changed) {
    o_.pressed = std::move(pressed);
    o_.changed = std::move(changed);
  }

  // --- any thread ---
  // SetNav replaces the record and posts App+13.
  void SetNav(NavInfo n);
  NavInfo Nav() const;
  // Target is the navigation's target map while one runs, else empty;
  // Route the route being followed, else none.
  std::string Target() const;
  std::shared_ptr<const NavRoute> Route() const;

  // --- the UI thread ---
  // Message is App+13: the window follows the record, the control widget
  // is drawn again, and the world map is told when the target or the route
  // changed.
  void Message();
  // Sync shows, hides, sizes, places and repaints the window (also timer
  // 14 and any change of settings, scale, theme or visibility).
  void Sync();
  void Destroy();

  platform::Handle Handle() const { return hwnd_; }
  bool Shown() const { return shown_; }
  int Width() const { return lw_; }
  bool Text() const { return text_; }
  bool Ending() const { return ending_; }
  // Pictures is how many converted pictures are kept now.
  size_t Pictures() const { return pics_.size(); }

 private:
  bool create();
  std::optional<int64_t> proc(const platform::Message& m);
  double scale() const;
  settingsfile::Settings settingsNow() const;
  const gfx::Pixels& pixels(const std::shared_ptr<const img::Image>& picture, int w, int h);
  void savePlace();

  platform::Platform& p_;
  Options o_;
  ui::Presenter ownPresenter_;
  std::unique_ptr<gfx::Painter> painter_;

  mutable std::mutex mu_;
  NavInfo nav_;

  // The UI thread's own.
  platform::Handle hwnd_ = platform::Handle::kNone;
  bool shown_ = false;
  bool press_ = false;
  platform::Point pressAt_{};
  int lw_ = kNavMinW;
  bool text_ = false;
  bool ending_ = false;
  bool timer_ = false;
  std::chrono::milliseconds timerEvery_{};
  std::map<std::tuple<const img::Image*, int, int>, gfx::Pixels> pics_;
  ui::WindowHints tip_{};
  std::string lastTarget_;
  std::shared_ptr<const NavRoute> lastRoute_;
};

}  // namespace bd::mapnav
