// The EXP Meter's window and the clock as a feature of the client: the
// meter's own window beside the game (opening and closing by itself in Auto
// send mode), its settings on the widget's EXP tab, its floating button and
// shortcut, the icon bar's meter button; the clock's window, its Clock tab
// and its icon bar button. Everything runs on the widget's UI thread.
#pragma once

#include <memory>
#include <vector>

#include "feature/feature.h"
#include "platform/types.h"

namespace bd::hotkeys {
class Keeper;
}  // namespace bd::hotkeys

namespace bd::expmeter {

class ExpWindow;
class ClockWindow;
struct Plugged;

class ExpMeterFeature final : public feature::Feature {
 public:
  ExpMeterFeature();
  ~ExpMeterFeature() override;

  std::string_view Name() const override { return "EXP meter"; }
  void Plug(widget::Iface& face) override;
  std::vector<feature::ShotStep> Shots() const override;

  // The windows, for tests and the try-out; null before the widget's
  // window exists.
  const ExpWindow* Window() const;
  const ClockWindow* Clock() const;
  // Key is the kept shortcut and Button the floating button's window,
  // once the widget's window exists.
  hotkeys::Keeper* Key() const;
  platform::Handle Button() const;

 private:
  std::shared_ptr<Plugged> plugged_;
};

}  // namespace bd::expmeter
