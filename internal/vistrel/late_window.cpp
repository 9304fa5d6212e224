#include "vistrel/late_window.h"

namespace bd::vistrel {

bool LateWindow::Exists() const {
  std::lock_guard lock(mu_);
  return window_ != nullptr && window_->Exists();
}

void LateWindow::SetVistrel(const cards::Info& info) {
  std::lock_guard lock(mu_);
  last_ = info;
  if (window_) window_->SetVistrel(info);
}

void LateWindow::SetHome(img::Rect game) {
  std::lock_guard lock(mu_);
  home_ = game;
  if (window_) window_->SetHome(game);
}

// The hold and Shown run on the UI thread, which alone attaches and
// detaches: the window is reached outside the lock, so a repaint it causes
// never keeps the capture thread waiting.
void LateWindow::SetHold(bool active, uint8_t alpha) {
  std::shared_ptr<Window> window;
  {
    std::lock_guard lock(mu_);
    hold_ = {active, alpha};
    window = window_;
  }
  if (window) window->SetHold(active, alpha);
}

bool LateWindow::Shown() const {
  std::shared_ptr<Window> window;
  {
    std::lock_guard lock(mu_);
    window = window_;
  }
  return window && window->Shown();
}

void LateWindow::Attach(std::shared_ptr<Window> window) {
  std::lock_guard lock(mu_);
  window_ = std::move(window);
  if (!window_) return;
  // Home first: the first showing places the window beside the game.
  if (home_) window_->SetHome(*home_);
  if (last_) window_->SetVistrel(*last_);
  if (hold_) window_->SetHold(hold_->first, hold_->second);
}

std::shared_ptr<Window> LateWindow::Detach() {
  std::lock_guard lock(mu_);
  return std::exchange(window_, nullptr);
}

}  // namespace bd::vistrel
