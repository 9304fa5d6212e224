#include "vistrel/late_window.h"

namespace bd::vistrel {

bool LateWindow::Exists() const {
  std::lock_guard lock(mu_);
  return window_ != nullptr && window_->Exists();
}

void LateWindow::SetVistrel(const Info& info) {
  std::lock_guard lock(mu_);
  last_ = info;
  if (window_) window_->SetVistrel(info);
}

void LateWindow::SetHome(img::Rect game) {
  std::lock_guard lock(mu_);
  home_ = game;
  if (window_) window_->SetHome(game);
}

void LateWindow::Attach(std::shared_ptr<Window> window) {
  std::lock_guard lock(mu_);
  window_ = std::move(window);
  if (!window_) return;
  // Home first: the first showing places the window beside the game.
  if (home_) window_->SetHome(*home_);
  if (last_) window_->SetVistrel(*last_);
}

std::shared_ptr<Window> LateWindow::Detach() {
  std::lock_guard lock(mu_);
  return std::exchange(window_, nullptr);
}

}  // namespace bd::vistrel
