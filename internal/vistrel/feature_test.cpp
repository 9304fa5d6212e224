/*
 * Runs MonstersFeature against a fake HTTP server and a window that records what it is handed.
 * Tick facts go in through TickEnd, and the monsters the server lists for the map come out as card
 * info on the window. The other tests send a switch from the window's hooks to the account and
 * check how TickOf translates facts into a tick. A host needs its client set before Start is
 * called with it.
 */
#include "vistrel/feature.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "ctl/ctl.h"
#include "testkit/server.h"
#include "testkit/tempdir.h"

namespace bd::vistrel {
namespace {

class Host : public feature::Host {
 public:
  std::shared_ptr<const ctl::Client> client;
  std::filesystem::path dir;
  std::shared_ptr<const ctl::Client> Server() const override { return client; }
  // Runs the task before returning, so a request is finished when the call that started it comes
  // back. The tests look at the window and the server straight after such calls and would race
  // with a real thread.
  void StartTask(std::string, std::function<void()> fn) override { fn(); }
  void Notify(const feature::Text&, const feature::Text&) override {}
  void Note(feature::Text) override {}
  void SaveSetting(std::string, wire::Json) override {}
  wire::Json Setting(std::string_view) const override { return {}; }
  std::filesystem::path DataDir() const override { return dir; }
};

// Keeps card infos and homes in the order they come, so a test can count the calls as well as
// compare the values.
class Screen : public Window {
 public:
  bool Exists() const override { return true; }
  void SetVistrel(const cards::Info& info) override { got.push_back(info); }
  void SetHome(img::Rect game) override { homes.push_back(game); }
  void SetHold(bool, uint8_t) override {}
  bool Shown() const override { return false; }
  std::vector<cards::Info> got;
  std::vector<img::Rect> homes;
};

feature::TickFacts Reading(const std::string& mapId) {
  feature::TickFacts f;
  f.now = Now();
  f.began = Mono();
  f.windowFound = true;
  f.scanned = true;
  f.level = 42;
  f.name = "Tamsin";
  f.client = img::Rect{100, 50, 1466, 818};
  auto st = std::make_shared<protocol::ClientStatus>();
  st->mapId = mapId;
  st->known = true;
  f.status = st;
  return f;
}

TEST(Feature, TheTickDrivesTheWindowAndTheSwitchStopsIt) {
  testkit::FakeServer srv;
  srv.Handle("GET", "/api/vistrel",
             testkit::Answer::JSON(R"({"mapId":"7","mapName":"Seven","monsters":[{"id":"a","name":"Ant"}]})"));
  testkit::TempDir dir("vistrel-feature");
  Host host;
  host.client = ctl::Client::New(srv.URL(), "tok", "i");
  host.dir = dir.path;
  auto screen = std::make_shared<Screen>();
  MonstersFeature monsters;
  monsters.Window()->Attach(screen);
  monsters.Start(host);

  monsters.TickEnd(Reading("7"));
  ASSERT_EQ(screen->got.size(), 1u);
  EXPECT_EQ(screen->got[0].map, "Seven");
  EXPECT_EQ(screen->got[0].level, 42);
  EXPECT_EQ(screen->homes, (std::vector<img::Rect>{{100, 50, 1466, 818}}));
  monsters.TickEnd(Reading("7"));
  EXPECT_EQ(screen->homes.size(), 1u) << "the home is handed over when it changes";

  monsters.WindowHooks().switched(false);
  monsters.TickEnd(Reading("7"));
  // Two records after three ticks: the unchanged second tick adds none, and the switch going off
  // adds one whose show is false.
  ASSERT_EQ(screen->got.size(), 2u);
  EXPECT_FALSE(screen->got[1].show);
}

// Joining the phases in the window is kept on the account; a failure is a
// note, never retried.
TEST(Feature, JoinedPhasesArePutOnTheAccount) {
  for (const int code : {204, 500}) {
    SCOPED_TRACE(code);
    testkit::FakeServer srv;
    srv.Handle("PUT", "/api/account/join-phases", testkit::Answer::JSON(code == 204 ? "" : R"({"error":"no"})", code));
    Host host;
    host.client = ctl::Client::New(srv.URL(), "tok", "i");
    MonstersFeature monsters;
    monsters.Start(host);
    // Begins after Start, so the text searched below leaves out whatever starting up writes.
    applog::ScopedLogCapture log;
    monsters.WindowHooks().joinPhases(true);
    // Must hold before Last() is read. Under code 500 the count of one also shows that the failed
    // save was not sent again.
    ASSERT_EQ(srv.Count("PUT", "/api/account/join-phases"), 1u);
    EXPECT_EQ(nlohmann::json::parse(srv.Last().body), nlohmann::json::parse(R"({"joinPhases":true})"));
    // Compares two truths, so both directions are checked: 500 must leave the note and 204 must
    // not.
    EXPECT_EQ(log.Text().find("join phases: not saved on the account: ") != std::string::npos, code == 500);
  }
}

TEST(Feature, TickFactsBecomeTheControllersTick) {
  feature::TickFacts f = Reading("7");
  // Reading leaves these five alone. With them set, the single check below covers eight flags of
  // the tick at once.
  f.signedOut = true;
  f.allCovered = true;
  f.barGone = true;
  f.blind = true;
  f.outsideMap = true;
  const Tick t = MonstersFeature::TickOf(f, true);
  EXPECT_TRUE(t.on && t.signInPending && t.looked && t.covered && t.noBar && t.blind && t.outside && t.read);
  EXPECT_EQ(t.level, 42);
  EXPECT_EQ(t.character, "Tamsin");
  // Compares the pointers, not the contents: the tick has to carry the very status object of the
  // facts.
  EXPECT_EQ(t.status, f.status);
  EXPECT_FALSE(MonstersFeature::TickOf(feature::TickFacts{}, false).looked);
}

}  // namespace
}  // namespace bd::vistrel
