// Control windows: small layered tool windows, owned by the control widget,
// that show controls drawn like the widget's own and answer the mouse the
// same way: hover highlighting, clicks on controls handed to the widget's
// click dispatch, dragging the window from anywhere outside a control, an
// optional resize grip, and click-through outside the controls. The EXP
// meter and the store window are built on it; their drawing, layout and
// placement stay theirs. UI thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "base/error.h"
#include "gfx/dc.h"
#include "platform/platform.h"
#include "ui/through.h"

namespace bd::ui {

// ControlHost is what the control widget lends its control windows.
struct ControlHost {
  platform::Handle owner = platform::Handle::kNone;  // the control widget's window
  std::function<double()> scale;                     // the scale of the EXP meter's window kind
  std::function<bool(int control)> enabled;          // a control drawn disabled is passed over
  std::function<int()> hover;                        // the control widget's hovered control
  std::function<void(int control)> setHover;
  std::function<void(int control)> click;  // the control widget's click dispatch
  std::function<void()> refresh;           // redraws the control widget and its windows
  std::function<void()> pressed;           // a press landed in one of the program's windows
};

// ControlHooks are a window's own behaviour; every slot may be empty.
struct ControlHooks {
  std::function<bool()> pinned;                    // true keeps the window where it is
  std::function<bool(int control)> onClick;        // true: the window handled the click
  std::function<void(int left, int top)> onMoved;  // a move ended, screen device pixels
  std::function<void()> afterMove;
  int gripControl = 0;                        // the control that resizes the window; 0 for none
  std::function<void(int x, int y)> onHover;  // pointer move without a press, client device pixels
  std::function<void()> onLeave;
  std::function<void(double dx, double dy)> onResize;  // grip drag, logical pixels since the press
  std::function<void()> onResized;
  std::function<void(int16_t delta)> onWheel;
};

// ControlWindow is one control window's state and its message handling.
class ControlWindow {
 public:
  // A pointer move of more than this many squared logical pixels, from a
  // press outside every control, starts moving the window (about 4 px).
  static constexpr int kMoveThreshold = 15;
  // Clicks reach the window within this many logical pixels of a control.
  static constexpr int kThroughSlop = ui::kThroughSlop;

  explicit ControlWindow(platform::Platform& p, ControlHost host) : p_(p), host_(std::move(host)) {}

  // Create registers the class when registered is false (a refused
  // registration leaves it false, so the next attempt tries again) and
  // makes the window: a hidden 16 × 16 layered, no-activate tool popup
  // owned by the control widget. Its owner sizes, places and presents it.
  Result<void> Create(bool& registered, const std::string& className, const std::string& title,
                      platform::WindowProc proc);

  // At is the enabled control at a client position (device pixels), its
  // rectangle widened by slop logical pixels on every side; 0 for none.
  int At(int x, int y, int slop) const;

  // SetThrough lets clicks pass through the window (or not); the style is
  // written only when it changes.
  void SetThrough(bool on);

  // ThroughBut follows the pointer (screen pixels) for click-through: the
  // window takes clicks near an enabled control or where holds says so
  // (client device pixels), and while it is busy (a press, a move or a
  // grip drag of its own, or busy from its owner, e.g. typing); elsewhere
  // they pass.
  void ThroughBut(platform::Point screen, const std::function<bool(int x, int y)>& holds = {}, bool busy = false);

  // Busy: a press, a move or a grip drag is going on.
  bool Busy() const { return pressing || moving || sizing; }

  // Scale is the window's scale (that of the EXP meter's window kind).
  double Scale() const;

  // Proc answers a message of the window; nullopt leaves it to the default.
  std::optional<int64_t> Proc(const platform::Message& m, const ControlHooks& hooks);

  // The record, read and written by the window's owner.
  platform::Handle window = platform::Handle::kNone;
  bool shown = false;
  std::map<int, gfx::Rect> layout;  // logical client pixels, written when laid out
  int hot = 0;                      // the control under the pointer
  int press = 0;                    // the control the press began on
  bool pressing = false;
  bool sizing = false;  // the press began on the grip
  bool moving = false;  // the window follows the pointer after a press outside the controls
  bool tracking = false;
  bool through = false;
  platform::Point pressAt;  // screen position of the press

 private:
  void Refresh() const;
  platform::Point Cursor(platform::Point fallback) const;
  void Moved(const ControlHooks& hooks);
  void MouseMove(const platform::Message& m, const ControlHooks& hooks);
  void LeftDown(const platform::Message& m, const ControlHooks& hooks);
  void LeftUp(const platform::Message& m, const ControlHooks& hooks);
  void Leave(const ControlHooks& hooks);

  platform::Platform& p_;
  ControlHost host_;
  platform::Rect moveFrom_;  // the window's rectangle when the move began
};

}  // namespace bd::ui
