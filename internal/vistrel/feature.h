// The monsters window as a feature of the client: at the end of every tick
// its controller decides about the window and asks the server; the user's
// switch and opened drops reach it through the callbacks.
#pragma once

#include <memory>
#include <optional>

#include "feature/feature.h"
#include "piclib/cache.h"
#include "vistrel/controller.h"
#include "vistrel/window.h"

namespace bd::vistrel {

class MonstersFeature final : public feature::Feature {
 public:
  // MonstersFeature drives window; cache is the picture cache shared with the
  // other windows that show game pictures.
  MonstersFeature(std::shared_ptr<Window> window, std::shared_ptr<piclib::Cache> cache);

  std::string_view Name() const override { return "vistrel"; }
  void Start(feature::Host& host) override;
  void Bind(feature::Callbacks& callbacks) override;
  void TickEnd(const feature::TickFacts& facts) override;
  void Stop() override {
    if (controller_) controller_->Stop();
  }

  // TickOf is what a tick tells the controller.
  static Tick TickOf(const feature::TickFacts& facts, bool on);

 private:
  std::shared_ptr<Window> window_;
  std::shared_ptr<piclib::Cache> cache_;
  std::optional<Controller> controller_;
  img::Rect home_;
};

}  // namespace bd::vistrel
