#include "clientapp/features.h"

#include <memory>

#include "calibrate/testframe.h"
#include "capture/capture.h"
#include "charstat/feature.h"
#include "clientapp/controller.h"
#include "piclib/cache.h"
#include "shop/storeui.h"
#include "vistrel/feature.h"

namespace bd::clientapp {
namespace {

// TickCamera is the test frames' view of the capture thread's state.
class TickCamera final : public calibrate::Camera {
 public:
  explicit TickCamera(Controller& app) : app_(app) {}
  Result<img::Image> Grab(img::Rect client) override {
    if (!app_.capture.capturer) return Failf("no capturer");
    return capture::View(*app_.capture.capturer, client);
  }
  bool OwnWindowsExcluded() const override { return app_.capture.excluded; }
  roi::Layout Layout() const override { return app_.capture.layout.Cur(); }

 private:
  Controller& app_;
};

}  // namespace

std::vector<WindowPlug> AssembleFeatures(Controller& app) {
  std::vector<WindowPlug> windows;
  app.features.Add(std::make_unique<charstat::StatsFeature>());
  app.features.Add(std::make_unique<calibrate::TestFrames>(std::make_unique<TickCamera>(app)));
  app.features.Add(std::make_unique<vistrel::MonstersFeature>(std::make_shared<vistrel::NoWindow>(),
                                                              std::make_shared<piclib::Cache>()));
  // The store's windows and Store tab. Nothing on the tick feeds them yet
  // (the store watcher comes later), so they show an empty, closed store.
  windows.push_back([](widget::Iface& face) { (void)shop::PlugInto(face, {}); });
  return windows;
}

}  // namespace bd::clientapp
