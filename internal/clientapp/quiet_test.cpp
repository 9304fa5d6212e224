// The client's windows beside an unchanged game on the simulated desktop, as
// the client runs them: the real control widget and every feature on their
// UI thread, and the capture loop's ticks reading the game. Once what they
// show has settled, a game that shows the same picture tick after tick makes
// none of them draw again whole: the widget's meter redraws its running
// clock's rows alone.
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/wire.h"
#include "clientapp/callbacks.h"
#include "clientapp/controller_test_support.h"
#include "clientapp/tick.h"
#include "platform/counts.h"
#include "protocol/vistrel.h"
#include "scanner/scanner.h"
#include "testkit/soon.h"
#include "widget/drain_test_support.h"
#include "widget/iface.h"

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;
using testing::Rig;

// The monsters of the stand-in map, without pictures (nothing animates).
std::string MonstersAnswer() {
  protocol::VistrelView view;
  view.mapId = "104040000";
  view.mapName = "Henesys Hunting Ground I";
  view.known = true;
  view.monsters = {protocol::VistrelMonster{.id = "100100", .name = "Snail", .level = 1, .hp = 8, .exp = 3},
                   protocol::VistrelMonster{.id = "100101", .name = "Blue Snail", .level = 2, .hp = 15, .exp = 4}};
  return wire::Marshal(view);
}

// A client with its widget running, reading the game.
class Running {
 public:
  explicit Running(Rig& rig) : rig_(rig) {}
  ~Running() {
    if (shown_ != nullptr) shown_->Close();
    if (ui_.joinable()) ui_.join();
    if (rig_.app) rig_.app->features.Stop();
  }

  void Start() {
    Controller& app = *rig_.app;
    ASSERT_TRUE(StartController(app, rig_.dir / "client.json", rig_.config()));
    AssembleFeatures(app);
    auto made = widget::Widget::New(rig_.dir / "widget.json", MakeCallbacks(app), rig_.sim);
    auto face = std::make_unique<widget::Iface>(std::move(made));
    shown_ = face.get();
    drain_.PlugInto(shown_->widget());
    app.features.Plug(*face);
    app.widget = std::move(face);
    app.features.Start(app.host);
    ui_ = std::jthread([this] { (void)shown_->Run(); });
    ASSERT_TRUE(testkit::Soon([this] { return shown_->widget().Window() != platform::Handle::kNone; }));

    auto engine = ocr::New(testing::kTessdata.string());
    ASSERT_TRUE(engine) << engine.error().Message();
    engine_ = std::move(*engine);
    app.capture.capturer = std::move(*capture::New("gdi"));
    app.capture.newCapture = [] { return capture::New("gdi"); };
    app.capture.scanner = std::make_unique<scanner::Scanner>(*engine_, 3, scanner::DefaultRegions());
    app.capture.ocr = engine_.get();
    // The server knows the player's map: the monsters window may show.
    auto st = std::make_shared<protocol::ClientStatus>();
    st->mapId = "104040000";
    st->mapName = "Henesys Hunting Ground I";
    st->known = true;
    rig_.app->link.status.store(st);
  }

  // Tick runs one tick, lets half a second pass and waits for the widget's
  // thread to have handled what the tick and the timers due meanwhile posted.
  void Tick() {
    clientapp::Tick(*rig_.app);
    rig_.app->tasks.Wait();
    rig_.clock.Advance(500ms);
    ASSERT_TRUE(drain_.Drain(shown_->widget()));
  }

  bool MonstersShown() {
    const platform::Handle h = rig_.sim.Windows().Find("BrannockdaleVistrel", "Brannockdale Vistrel");
    if (h == platform::Handle::kNone) return false;
    auto info = rig_.sim.SimDesktop().Window(h);
    return info && info->visible;
  }

 private:
  Rig& rig_;
  widget::Iface* shown_ = nullptr;
  widget::testing::UiDrain drain_;
  std::jthread ui_;
  std::unique_ptr<ocr::Engine> engine_;
};

std::string Described(const std::vector<platform::WindowCount>& counts) {
  std::string out;
  for (const auto& c : counts) {
    out += fmt::format("{}: {} whole, {} parts, {} shown\n", c.title, c.paints, c.parts, c.presents);
  }
  return out;
}

TEST(QuietWindows, AnUnchangedGameRedrawsNeitherTheWidgetNorTheMonstersWindow) {
  if (!std::filesystem::exists(testing::kTessdata / "eng.traineddata")) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  rig.server.Handle("GET", "/api/vistrel", testkit::Answer::JSON(MonstersAnswer()));
  Running client(rig);
  ASSERT_NO_FATAL_FAILURE(client.Start());
  const platform::Handle game = rig.addGame();
  for (int i = 0; i < 40 && !client.MonstersShown(); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  ASSERT_TRUE(client.MonstersShown()) << "the monsters window never showed beside the game";
  // What the first readings changed settles.
  for (int i = 0; i < 6; ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());

  (void)platform::TakeCounts();
  for (int i = 0; i < 20; ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  const std::vector<platform::WindowCount> counts = platform::TakeCounts();
  for (const platform::WindowCount& c : counts) {
    if (c.title == "Brannockdale Vistrel") {
      EXPECT_EQ(c.paints + c.parts, 0) << "the monsters window drew again\n" << Described(counts);
      EXPECT_EQ(c.presents, 0) << "the monsters window was shown again\n" << Described(counts);
    } else if (c.title == "Brannockdale") {
      // The meter's clock runs on (the run's time, the send countdown):
      // those rows alone are drawn again, at most once a tick.
      EXPECT_EQ(c.paints, 0) << "the widget drew itself whole again\n" << Described(counts);
      EXPECT_LE(c.parts, 20) << Described(counts);
      EXPECT_LE(c.pixels, c.presents * 400 * 200) << "more than the meter's rows were sent\n" << Described(counts);
    }
  }
  // Our windows showed without taking the foreground: the game kept it, and
  // every snapshot says so.
  EXPECT_EQ(rig.sim.SimDesktop().Foreground(), game);
  int snapshots = 0;
  for (const auto& r : rig.server.Requests()) {
    if (r.path != "/api/ingest") continue;
    const nlohmann::json body = nlohmann::json::parse(r.body);
    for (const auto& snap : body["snapshots"]) {
      ++snapshots;
      EXPECT_EQ(snap.value("foreground", false), true) << snap.dump();
    }
  }
  EXPECT_GT(snapshots, 0);
}

}  // namespace
}  // namespace bd::clientapp
