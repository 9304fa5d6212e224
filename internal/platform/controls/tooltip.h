// Tooltip: the emulated tooltip control, built on the platform's window
// system. Tools are rectangles of a window's client area with a text; the
// window relays its mouse messages, and after the initial delay with the
// pointer resting on a tool the tip shows as a topmost layered window that
// takes no activation, until the auto-pop delay passes or the pointer leaves.
// All calls on the thread that made the tooltip.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "platform/platform.h"

namespace bd::platform::controls {

class Tooltip {
 public:
  // Make creates the tip's (hidden) window on the calling thread.
  static Result<std::unique_ptr<Tooltip>> Make(Platform& p);
  ~Tooltip();
  Tooltip(const Tooltip&) = delete;
  Tooltip& operator=(const Tooltip&) = delete;

  // AddTool registers rect (client pixels of window) with text; the same
  // (window, id) again replaces it.
  void AddTool(Handle window, uint32_t id, Rect rect, std::string text);
  // DelTool removes a tool; nothing when there is none.
  void DelTool(Handle window, uint32_t id);
  // Painter draws the tip of a text; nullopt leaves the plain box.
  using Painter = std::function<std::optional<Bitmap>(const std::string& text)>;
  void SetPainter(Painter painter) { painter_ = std::move(painter); }
  void SetDelays(std::chrono::milliseconds initial, std::chrono::milliseconds autoPop);
  // SetMaxWidth caps the tip's width in pixels; longer texts wrap.
  void SetMaxWidth(int pixels);

  // Relay hands the tooltip a mouse message of a window with tools
  // (kMouseMove, kMouseLeave, button presses, which hide the tip).
  void Relay(const Message& m);

  Handle Window() const { return window_; }
  bool Shown() const { return shown_; }
  // The text of the tool shown, empty when hidden.
  std::string Text() const;

 private:
  struct Tool {
    Handle window;
    uint32_t id;
    Rect rect;
    std::string text;
  };
  explicit Tooltip(Platform& p) : platform_(p) {}
  std::optional<int64_t> OnMessage(const Message& m);
  void Hide();
  Result<void> Show();
  Result<void> Present(const Bitmap& b);

  Platform& platform_;
  Handle window_ = Handle::kNone;
  std::vector<Tool> tools_;
  std::chrono::milliseconds initial_{500};
  std::chrono::milliseconds autoPop_{5000};
  int maxWidth_ = 300;
  Painter painter_;
  int over_ = -1;     // the tool under the pointer, -1 for none
  Point pointer_;     // on the screen, where the tip goes
  bool shown_ = false;
};

}  // namespace bd::platform::controls
