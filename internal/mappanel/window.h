// The map panel window as its controller sees it, and the stand-in the
// controller holds from the start: the controller is made before the
// control widget, the window later on the widget's UI thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "mappanel/model.h"
#include "protocol/vistrel.h"

namespace bd::mappanel {

// PanelCombat is the character's combat figures for the panel's map.
struct PanelCombat {
  std::string mapId;
  std::map<std::string, protocol::CombatLine> monsters;
  std::vector<std::string> buffedParts;
};

// PanelWindow is the panel window's interface for other threads. Each
// setter stores a copy under the window's own lock and asks the UI thread
// to redraw; it never waits for the UI thread.
class PanelWindow {
 public:
  virtual ~PanelWindow() = default;
  // SetWorldPanel replaces the panel whole with a Clone of p.
  virtual void SetWorldPanel(const WorldPanel& p) = 0;
  // SetWorldPanelCombat replaces the combat figures.
  virtual void SetWorldPanelCombat(const PanelCombat& c) = 0;
};

// LatePanel is no window until one is attached; it keeps the last panel and
// figures so that a window made late starts from them. The forwarding runs
// under its lock, and Detach takes the window out under the same lock, so
// no task reaches a window being destroyed.
class LatePanel final : public PanelWindow {
 public:
  void SetWorldPanel(const WorldPanel& p) override;
  void SetWorldPanelCombat(const PanelCombat& c) override;
  // Attach hands the made window in with what was set before (UI thread).
  void Attach(std::shared_ptr<PanelWindow> window);
  // Detach takes the window out; the caller destroys it.
  std::shared_ptr<PanelWindow> Detach();

 private:
  std::mutex mu_;
  std::shared_ptr<PanelWindow> window_;
  std::optional<WorldPanel> panel_;
  std::optional<PanelCombat> combat_;
};

}  // namespace bd::mappanel
