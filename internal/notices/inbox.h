// The inbox's behaviour apart from its window: what it shows, the selection,
// the scroll, the slide, the click-away watch and what each click does. The
// window calls in with the hit under the pointer and the clock's time; all of
// it runs on the UI thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "notices/inbox_layout.h"
#include "notices/notice.h"

namespace bd::notices {

inline constexpr std::chrono::milliseconds kSlideTime{160};
inline constexpr std::chrono::milliseconds kSlideStep{15};
inline constexpr std::chrono::milliseconds kClickAwayPoll{50};
inline constexpr int kSlideDistance = 18;  // logical pixels travelled by a slide

// SlideOffset is where a slide starts (opening) or ends (closing), relative
// to the resting place, in screen pixels: 18 logical pixels away from the
// anchor on the side the inbox opened on.
gfx::Point SlideOffset(std::string_view side, double scale);

// SlideFrame is one step of a slide elapsed into it: the ease-out cubic over
// 160 ms, reversed for a closing slide. done is set once the time is up.
struct SlideFrame {
  gfx::Point offset{};  // to add to the resting place
  uint8_t fade = 255;
  bool done = false;
};
SlideFrame SlideAt(std::chrono::nanoseconds elapsed, bool closing, gfx::Point start);

// InboxMotion is the inbox window's slide state: closed (hidden), opening,
// open, closing, closed again. Opening while a closing slide runs ends that
// slide first; closing during the opening slide turns it into a closing one
// from the start.
class InboxMotion {
 public:
  bool Shown() const { return shown_; }
  bool Animating() const { return animating_; }
  bool Closing() const { return closing_; }
  uint8_t Fade() const { return fade_; }

  // Show is called when the window is about to be shown at its place: with
  // animations on it starts an opening slide from offset. Answers the
  // offset to show the window at first.
  gfx::Point Show(MonoTime now, bool animationsOn, gfx::Point offset);
  // Close starts the closing slide of a shown window, or hides it at once
  // when animations are off or the game is away. Answers whether a slide runs.
  bool Close(MonoTime now, bool animationsOn, bool gameAway);
  // Step is one timer tick of a running slide; the slide ends once its time
  // is up (a closing one hides the window).
  SlideFrame Step(MonoTime now);
  // End finishes a slide at once; the window stays shown only while open.
  void End(bool open);

 private:
  bool shown_ = false;
  bool animating_ = false;
  bool closing_ = false;
  uint8_t fade_ = 255;
  MonoTime start_{};
  gfx::Point offset_{};
};

// WindowAlpha is the window's constant opacity for a fade: the fade itself,
// scaled by the opacity setting (20..100 %) while the look is translucent
// without solid text.
uint8_t WindowAlpha(uint8_t fade, bool translucent, bool solidText, int opacityPercent);

// InboxAnchors are the rectangles the inbox can open beside, in screen
// pixels: the icon bar's bell when the bar shows it, else the floating bell
// when it is shown, else the control widget.
struct InboxAnchors {
  std::optional<ScreenRect> iconBell{};
  std::optional<ScreenRect> bellButton{};
  ScreenRect widget{};
  // keepClear are our windows the inbox must not cover (the control widget
  // beside the bell); empty: none.
  std::vector<ScreenRect> keepClear{};
};

// PlaceInbox places the inbox for n notices at scale beside the first
// anchor there is, on the side bellDir asks for (a value other than the
// four sides counts as empty, which means left), 6 logical pixels away and
// inside the work area around the anchor.
// The anchors' windows to keep clear are kept clear where the screen has room.
Placement PlaceInbox(const InboxAnchors& anchors, std::string_view bellDir, double scale, int n, ScreenRect work);

// InboxHost is what the inbox reaches outside itself; an empty slot is skipped.
struct InboxHost {
  std::function<void(const BellOp&)> onBell{};
  std::function<void(std::string_view)> onUse{};
  std::function<void(const std::string& mapId)> openWorldMapAt{};
  std::function<void(const std::string& questId)> openQuests{};
  // toggleMute flips "bellMute" under the widget lock, saves and re-syncs the bell.
  std::function<void()> toggleMute{};
};

// What a click asks the window to do afterwards.
enum class AfterClick {
  kNothing,  // nothing was under the press
  kRedraw,   // sync the inbox and repaint the control widget
  kClosed,   // the inbox closed itself
};

class Inbox {
 public:
  explicit Inbox(InboxHost host) : host_(std::move(host)) {}

  bool IsOpen() const { return open_; }
  int First() const { return first_; }
  const std::set<int64_t>& Selected() const { return sel_; }
  InboxHit Hover() const { return hover_; }

  // Open starts a fresh list view (first row, nothing selected) and asks the
  // controller for the list; buttonDown is the left button's state now, so
  // the press that opened the inbox does not close it again.
  void Open(bool buttonDown);
  void Close();
  void Toggle(bool buttonDown) { open_ ? Close() : Open(buttonDown); }

  // ClampFirst keeps the first listed notice within the list of n.
  void ClampFirst(int n);
  // Wheel scrolls one row per message: towards the user (negative delta) down.
  void Wheel(int delta, int n);
  // SetHover answers whether the hover changed (a repaint is due).
  bool SetHover(InboxHit hit);

  // Poll is the click-away watch: a press counts only on the change from up
  // to down; it closes the inbox when the window under the pointer is none of
  // ours (the inbox, the bell, the control widget, the icon bar). Answers
  // whether it closed.
  bool Poll(bool buttonDown, bool pointerOverOurs);

  // Click handles a press at a logical point of the inbox against the list
  // as it is now; questsOff tells that the quests window is switched off.
  AfterClick Click(int x, int y, const BellInfo& info, bool questsOff);

  // SelectedListed is how many listed notices are selected.
  int SelectedListed(const BellInfo& info) const;

 private:
  InboxHost host_;
  bool open_ = false;
  int first_ = 0;
  std::set<int64_t> sel_{};
  InboxHit hover_{};
  bool wasDown_ = false;
};

}  // namespace bd::notices
