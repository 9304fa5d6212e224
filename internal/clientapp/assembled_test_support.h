// The client as the program assembles it: the controller with every feature
// of features.cpp, the real control widget running on its own thread on the
// sim desktop, the features plugged into it and started, and a fake server.
// For the tests of what features do for one another: a link between two
// features shows only when both are there, wired as the program wires them.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/proc.h"
#include "clientapp/config.h"
#include "clientapp/callbacks.h"
#include "clientapp/controller.h"
#include "clientapp/features.h"
#include "clientapp/run.h"
#include "ctl/ctl.h"
#include "platform/sim/sim_platform.h"
#include "testkit/server.h"
#include "testkit/soon.h"
#include "widget/drain_test_support.h"
#include "widget/iface.h"
#include "widget/widget.h"

namespace bd::clientapp::testing {

class Assembled {
 public:
  Assembled() : scope_(sim) {
    sim.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 2560, 1440), platform::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
    // Windows show at once: a fade on the real clock would only slow the
    // tests down.
    sim.SimShell().SetClientAnimations(false);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() / (std::string("assembled-") + std::to_string(bd::ProcessId()) + "-" +
                                                    info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "client.json") << "{}";
  }
  ~Assembled() {
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // keep, when set before Start, leaves out the features it refuses by name.
  std::function<bool(std::string_view name)> keep;

  // Start runs the client: change, when given, edits the widget's settings
  // before its window exists.
  void Start(const std::function<void(settingsfile::Settings&)>& change = {}) {
    Config c = DefaultConfig();
    c.serverUrl = server.URL();
    c.token = "secret-token";
    ASSERT_TRUE(StartController(*app, dir / "client.json", c));
    app->link.client.store(ctl::Client::New(server.URL(), "secret-token", "test-instance"));
    AssembleFeatures(*app, keep);
    auto made = widget::Widget::New(dir / "widget.json", MakeCallbacks(*app), sim);
    w = made.get();
    if (change) w->Update(change);
    auto face = std::make_unique<widget::Iface>(std::move(made));
    iface = face.get();
    app->features.Plug(*face);
    drain.PlugInto(*w);
    w->Plug([this](ui::Dispatcher& t, widget::Widget&) {
      t.OnApp(kAppTestRun, "test: a step on the UI thread", [this] {
        if (pending_) pending_();
      });
    });
    app->widget = std::move(face);
    app->features.Start(app->host);
    started_ = true;
    ui_ = std::jthread([this] { (void)iface->Run(); });
    ASSERT_TRUE(testkit::Soon([this] { return w->Window() != platform::Handle::kNone; }));
    Drain();
  }

  void Stop() {
    if (!started_) return;
    started_ = false;
    iface->Close();
    if (ui_.joinable()) ui_.join();
    app->tasks.Wait();
    app->features.Stop();
    app.reset();
  }

  // Drain waits until the UI thread handled what was posted to it.
  void Drain() { ASSERT_TRUE(drain.Drain(*w)); }

  // Find is an assembled feature of type T (an interface or a class).
  template <class T>
  T* Find() {
    return app->features.Find<T>();
  }

  // Window is a window of ours by class and title (empty: any title), with
  // its record; none while it does not exist.
  std::optional<platform::WindowInfo> Window(const std::string& cls, const std::string& title = "") {
    const platform::Handle h = sim.SimWindows().Find(cls, title);
    if (h == platform::Handle::kNone) return std::nullopt;
    auto info = sim.SimDesktop().Window(h);
    if (!info) return std::nullopt;
    return *info;
  }
  bool Visible(const std::string& cls, const std::string& title = "") {
    auto info = Window(cls, title);
    return info && info->visible;
  }

  // OnUi runs fn on the UI thread and waits until it ran.
  void OnUi(std::function<void()> fn) {
    std::atomic<bool> done{false};
    pending_ = [&] {
      fn();
      done = true;
    };
    w->Post(kAppTestRun);
    ASSERT_TRUE(testkit::Soon([&] { return done.load(); }));
  }

  platform::sim::SimPlatform sim;
  testkit::FakeServer server;
  std::filesystem::path dir;
  std::unique_ptr<Controller> app = std::make_unique<Controller>();
  widget::Widget* w = nullptr;
  widget::Iface* iface = nullptr;
  widget::testing::UiDrain drain;

 private:
  // A message only these tests post: it runs the pending step.
  static constexpr uint32_t kAppTestRun = 241;

  platform::ScopedPlatform scope_;
  bool started_ = false;
  std::function<void()> pending_;
  std::jthread ui_;
};

}  // namespace bd::clientapp::testing
