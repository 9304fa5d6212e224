// LateWindow: the monsters window as the controller holds it from the
// start. The controller is made before the control widget; the real window
// is made later, on the widget's UI thread, and goes before the widget
// does. Until it is attached (and in runs without windows) this behaves as
// no window at all. The last record and home handed in are kept, so a
// window made late starts from them.
//
// The forwarding calls run under the lock, and Detach takes the window out
// under the same lock: a capture thread never holds the window while the UI
// thread destroys it, and the window is always destroyed on the UI thread.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "vistrel/window.h"

namespace bd::vistrel {

class LateWindow final : public Window {
 public:
  // --- any thread ---
  bool Exists() const override;
  void SetVistrel(const cards::Info& info) override;
  void SetHome(img::Rect game) override;

  // --- the UI thread ---
  // The hold reaches the window once it is made; the last one is kept.
  void SetHold(bool active, uint8_t alpha) override;
  bool Shown() const override;
  // Attach hands the made window in and gives it what was set before.
  void Attach(std::shared_ptr<Window> window);
  // Detach takes the window out; afterwards no thread reaches it through
  // this object. The caller destroys it.
  std::shared_ptr<Window> Detach();

 private:
  mutable std::mutex mu_;
  std::shared_ptr<Window> window_;
  std::optional<cards::Info> last_;
  std::optional<img::Rect> home_;
  std::optional<std::pair<bool, uint8_t>> hold_;
};

}  // namespace bd::vistrel
