/*
 * Stores the newest panel and figures and replays them to a window on Attach. One mutex covers all
 * four methods, so a window's setter must not call back into this object.
 */
#include "mappanel/window.h"

namespace bd::mappanel {

void LatePanel::SetWorldPanel(const WorldPanel& p) {
  std::lock_guard lock(mu_);
  panel_ = p.Clone();
  if (window_) window_->SetWorldPanel(*panel_);
}

void LatePanel::SetWorldPanelCombat(const PanelCombat& c) {
  std::lock_guard lock(mu_);
  combat_ = c;
  if (window_) window_->SetWorldPanelCombat(c);
}

void LatePanel::Attach(std::shared_ptr<PanelWindow> window) {
  std::lock_guard lock(mu_);
  window_ = std::move(window);
  if (!window_) return;
  if (panel_) window_->SetWorldPanel(*panel_);
  if (combat_) window_->SetWorldPanelCombat(*combat_);
}

std::shared_ptr<PanelWindow> LatePanel::Detach() {
  std::lock_guard lock(mu_);
  // The move leaves window_ null, so later setters just store.
  return std::move(window_);
}

}  // namespace bd::mappanel
