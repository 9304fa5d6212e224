// Shades in the running client: the veil over the game, the floating
// button with its darkness drawer, the Shades page of the control widget
// and the Shades shortcut's presses, hung on the control widget.
#pragma once

#include <memory>

#include "feature/feature.h"
#include "shades/page.h"

namespace bd::shades {

class Running;

// PlugInto hangs Shades on face's widget; before the widget runs. The
// returned record lives as long as the widget's tables hold it (tests and
// tools read its windows through it).
std::shared_ptr<Running> PlugInto(widget::Iface& face);

// ShadesFeature is Shades as a feature of the client: it has only a window
// part.
class ShadesFeature final : public feature::Feature {
 public:
  std::string_view Name() const override { return "shades"; }
  void Plug(widget::Iface& face) override { (void)PlugInto(face); }
  std::vector<feature::ShotStep> Shots() const override {
    return {{.name = "tab-shades", .line = "the widget's Shades tab", .stage = feature::ShotStage::kTab, .open = {kPageTab}}};
  }
};

}  // namespace bd::shades
