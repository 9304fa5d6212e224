// The inbox's own window: a layered pop-up owned by the control widget that
// opens beside the bell, slides in and out over 160 ms, closes when the user
// presses somewhere that is none of our windows, and turns presses, moves and
// the wheel into the inbox's clicks, hover and scroll. UI thread only.
#pragma once

#include <memory>
#include <optional>

#include "notices/inbox.h"
#include "notices/inbox_paint.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"
#include "ui/present.h"

namespace bd::notices {

// InboxWindowHost is what the window needs of the control widget.
class InboxWindowHost {
 public:
  virtual ~InboxWindowHost() = default;
  virtual settingsfile::Settings Settings() = 0;  // a copy under the widget's lock
  virtual BellInfo Info() = 0;                    // the list as the controller last gave it
  virtual double Scale() = 0;                     // the inbox's scale (its window kind)
  virtual platform::Handle Owner() = 0;           // the control widget's window
  virtual InboxAnchors Anchors() = 0;
  // OffStage: the game is away, the windows are hidden by their shortcut or
  // tucked away.
  virtual bool OffStage() = 0;
  virtual bool GameAway() = 0;
  // Ours tells whether a top-level window is the bell, the control widget or
  // the icon bar (the inbox itself is known to the window).
  virtual bool Ours(platform::Handle h) = 0;
  virtual ui::Presenter& Presenter() = 0;
  virtual const gfx::Painter& PainterAt(double scale) = 0;
  // Changed repaints the control widget (its Notices tab shows the inbox's state).
  virtual void Changed() = 0;
  // Stack places the inbox in the client's stacking as it opens.
  virtual void Stack(platform::Handle) {}
};

inline constexpr const char* kInboxClass = "BrannockdaleNotifications";
inline constexpr const char* kInboxTitle = "Brannockdale notifications";
inline constexpr uint64_t kPollTimer = 1;   // the click-away poll, every 50 ms while open
inline constexpr uint64_t kSlideTimer = 2;  // a slide step, every 15 ms while a slide runs

class InboxWindow {
 public:
  InboxWindow(platform::Platform& p, InboxWindowHost& host, InboxHost logic);
  ~InboxWindow();
  InboxWindow(const InboxWindow&) = delete;
  InboxWindow& operator=(const InboxWindow&) = delete;

  void Toggle();
  void Open();
  void Close();
  // Sync places, slides in and repaints the open inbox; closes it when the
  // windows are off stage.
  void Sync();
  // Follow moves the open inbox when its place changed under it: a
  // window of ours shown or grown where it lies after it opened. An inbox
  // still in its place is left alone (no repaint).
  void Follow();

  bool IsOpen() const { return inbox_.IsOpen(); }
  platform::Handle Window() const { return window_; }
  const Inbox& inbox() const { return inbox_; }
  const InboxMotion& motion() const { return motion_; }
  // Resting is the place the open inbox rests at, with the side it took.
  const Placement& Resting() const { return at_; }

  std::optional<int64_t> Proc(const platform::Message& m);

 private:
  bool Create();
  Placement place();
  void Draw();
  void Step();
  void Poll();
  void Hide();
  platform::Point Logical(platform::Point client) const;
  bool ButtonDown();

  platform::Platform& p_;
  InboxWindowHost& host_;
  Inbox inbox_;
  InboxMotion motion_;
  platform::Handle window_ = platform::Handle::kNone;
  Placement at_{};
  bool tracking_ = false;
};

}  // namespace bd::notices
