// A controller on a simulated desktop with a fake server and a fake clock,
// for the tests of the tick, the main loop and the callbacks.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "applog/log.h"
#include "base/clock.h"
#include "capture/capture.h"
#include "clientapp/controller.h"
#include "clientapp/features.h"
#include "clientapp/run.h"
#include "i18n/i18n.h"
#include "ocr/ocr.h"
#include "platform/platform.h"
#include "platform/sim/sim_platform.h"
#include "testkit/frame.h"
#include "testkit/server.h"

namespace bd::clientapp::testing {

namespace fs = std::filesystem;

inline const fs::path kTessdata = "/usr/share/tesseract-ocr/5/tessdata";

// RecordingWidget stands in for the widget and keeps what the tick shows;
// what it does not record it takes as no widget would.
class RecordingWidget : public feature::NoWidget {
 public:
  bool Exists() const override { return true; }
  void SetClient(const ClientInfo& info) override { infos.push_back(info); }
  void SetGameAway(bool away) override { aways.push_back(away); }
  void Notify(const feature::Text& title, const feature::Text&) override { notices.push_back(title.English()); }
  feature::DisplayState Display() const override { return display; }
  bool HideCapture() const override { return hideCapture; }

  feature::DisplayState display;  // what the widget's window last heard
  bool hideCapture = false;       // the widget's settings
  std::vector<ClientInfo> infos;
  std::vector<bool> aways;
  std::vector<std::string> notices;
};

// Rig is a started controller for a fresh configuration in a temporary
// folder, pointed at a fake server that takes snapshots and measurements.
struct Rig {
  // The language is the process's: a client started in another one (its
  // widget settings name it) leaves it so for the tests after this one.
  std::string language = i18n::Lang();
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scopedPlatform{sim};
  FakeClock clock;
  ScopedClock scopedClock{clock};
  testkit::FakeServer server;
  fs::path dir;
  std::unique_ptr<Controller> app = std::make_unique<Controller>();
  RecordingWidget* widget = nullptr;

  Rig() {
    dir =
        fs::temp_directory_path() / ("clientapp-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                     "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    server.Handle("POST", "/api/ingest", testkit::Answer::JSON("", 204));
    server.Handle("POST", "/api/stats/measurements", testkit::Answer::JSON(R"({"ok":true})"));
    std::ofstream(dir / "client.json") << "{}";
  }
  ~Rig() {
    app.reset();
    if (i18n::Lang() != language) i18n::Set(language);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  Config config() const {
    Config c = DefaultConfig();
    c.serverUrl = server.URL();
    c.token = "secret-token";
    c.readAccuracy = 1;
    c.ocrScale = 3;
    return c;
  }

  // start fills the controller and installs the recording widget.
  void start(const Config& c) {
    ASSERT_TRUE(StartController(*app, dir / "client.json", c));
    AssembleFeatures(*app);
    app->features.Start(app->host);
    auto w = std::make_unique<RecordingWidget>();
    widget = w.get();
    app->widget = std::move(w);
  }

  // status makes the server's last answer place the character on a map.
  void status(std::string mapId, std::string mapName) {
    auto st = std::make_shared<protocol::ClientStatus>();
    st->mapId = std::move(mapId);
    st->mapName = std::move(mapName);
    app->link.status.store(st);
  }

  // addGame puts the game's window on the desktop, showing a frame of frameLook.
  platform::Handle addGame(testkit::FrameLook frameLook = testkit::FrameLook()) {
    auto frame = testkit::DrawFrame(frameLook);
    EXPECT_TRUE(frame) << (frame ? "" : frame.error().Message());
    platform::sim::NewWindow w;
    w.exe = "MapleStory.exe";
    w.title = "MapleStory";
    w.window = img::Rect::XYWH(0, 0, frameLook.width, frameLook.height);
    w.picture = frame ? frame->image : img::Image();
    platform::Handle h = sim.SimDesktop().AddWindow(std::move(w));
    EXPECT_TRUE(sim.SimDesktop().SetForeground(h));
    return h;
  }

  std::string lastLine() const { return widget->infos.empty() ? "" : widget->infos.back().capture.English(); }
};

// ScriptedCapturer answers every grab with a failure of the test's choice,
// or throws, as a broken backend would.
class ScriptedCapturer : public capture::Capturer {
 public:
  void Close() override {}
  Result<std::vector<img::Image>> Grab(std::span<const img::Rect>) override {
    grabs++;
    if (throws) throw std::runtime_error("backend broke");
    return std::unexpected(error);
  }
  std::string Name() const override { return "gdi"; }

  bool throws = false;
  Error error = Errorf("copy failed");
  std::atomic<int> grabs{0};  // read by the test while the main loop grabs
};

}  // namespace bd::clientapp::testing
