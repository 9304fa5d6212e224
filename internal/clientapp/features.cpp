#include "clientapp/features.h"

#include <memory>

#include "calibrate/testframe.h"
#include "capture/capture.h"
#include "charstat/feature.h"
#include "clientapp/controller.h"
#include "clientapp/widget_settings.h"
#include "piclib/cache.h"
#include "shades/plug.h"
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
  windows.push_back(SettingsFilePlug(app));
  windows.push_back([](widget::Iface& face) { (void)shades::PlugInto(face); });
  app.features.Add(std::make_unique<charstat::StatsFeature>());
  app.features.Add(std::make_unique<calibrate::TestFrames>(std::make_unique<TickCamera>(app)));
  app.features.Add(std::make_unique<vistrel::MonstersFeature>(std::make_shared<vistrel::NoWindow>(),
                                                              std::make_shared<piclib::Cache>()));
  return windows;
}

}  // namespace bd::clientapp
