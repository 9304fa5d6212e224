#include "clientapp/features.h"

#include <memory>

#include "calibrate/testframe.h"
#include "capture/capture.h"
#include "charstat/feature.h"
#include "clientapp/controller.h"
#include "notices/bell.h"
#include "notices/plug.h"
#include "follow/plug.h"
#include "clientapp/widget_settings.h"
#include "piclib/cache.h"
#include "shades/plug.h"
#include "shop/storeui.h"
#include "vistrel/feature.h"
#include "vistrel/plug.h"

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

follow::MonstersHold MonstersHoldOf(std::shared_ptr<vistrel::LateWindow> window) {
  // Both run on the UI thread: the shortcut's timers and hotkeys are the
  // control widget's, and the window is made and destroyed there.
  return {.sync = [window](bool active, uint8_t alpha) { window->SetHold(active, alpha); },
          .shown = [window] { return window->Shown(); }};
}

std::vector<WindowPlug> AssembleFeatures(Controller& app) {
  std::vector<WindowPlug> windows;
  auto monsters = std::make_shared<vistrel::LateWindow>();
  windows.push_back([monsters](widget::Iface& face) { follow::PlugInto(face, MonstersHoldOf(monsters)); });
  windows.push_back(SettingsFilePlug(app));
  windows.push_back([](widget::Iface& face) { (void)shades::PlugInto(face); });
  app.features.Add(std::make_unique<charstat::StatsFeature>());
  app.features.Add(std::make_unique<calibrate::TestFrames>(std::make_unique<TickCamera>(app)));
  app.features.Add(std::make_unique<vistrel::MonstersFeature>(monsters, std::make_shared<piclib::Cache>()));
  windows.push_back([monsters](widget::Iface& face) { vistrel::PlugInto(face, monsters); });
  // The bell: each request of the inbox runs on a task of its own, which
  // keeps the controller of the requests alive until it ends.
  auto board = std::make_shared<notices::Board>();
  auto self = std::make_shared<std::weak_ptr<notices::BellController>>();
  auto bell = std::make_shared<notices::BellController>(
      [&app] { return Server(app); }, [board](const notices::BellInfo& info) { board->Set(info); },
      [&app, self](std::string name, std::function<void()> task) {
        app.tasks.Start(std::move(name), [keep = self->lock(), task = std::move(task)] { task(); });
      });
  *self = bell;
  windows.push_back([board, bell](widget::Iface& face) {
    notices::PlugInto(face, board, [bell](const notices::BellOp& op) { bell->Bell(op); });
  });
  // The store's windows and Store tab. Nothing on the tick feeds them yet
  // (the store watcher comes later), so they show an empty, closed store.
  windows.push_back([](widget::Iface& face) { (void)shop::PlugInto(face, {}); });
  return windows;
}

}  // namespace bd::clientapp
