/*
 * Drives the controller by hand: At moves the fake clock and runs one Step, the tasks this starts
 * wait in a queue, and Run carries them out against a fake server. Because nothing runs in
 * between, a test can look at the state while an ask is still in flight. What the user would see
 * is judged by the records handed to a recording window. The cases go from hiding and doubts,
 * through the timing of asks and map changes, to limits on the answer, pictures and the stop.
 */
#include "vistrel/controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <deque>
#include <fstream>

#include "applog/log.h"
#include "base/files.h"
#include "ctl/bulk_testzip.h"
#include "ctl/ctl.h"
#include "img/codec.h"
#include "testkit/gif.h"
#include "testkit/server.h"
#include "testkit/tempdir.h"

namespace bd::vistrel {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testkit::Answer;

// RecordingWindow keeps every record handed over.
class RecordingWindow : public Window {
 public:
  bool exists = true;
  bool Exists() const override { return exists; }
  void SetVistrel(const cards::Info& info) override {
    std::lock_guard lock(mu_);
    got_.push_back(info);
  }
  void SetHome(img::Rect) override {}
  void SetHold(bool, uint8_t) override {}
  // Fixed, as these tests judge by the records through Showing.
  bool Shown() const override { return false; }

  // Returns a copy, so a test can look through it without holding the lock.
  std::vector<cards::Info> Got() const {
    std::lock_guard lock(mu_);
    return got_;
  }
  // Showing tells whether the last record shows the window.
  bool Showing() const {
    auto got = Got();
    return !got.empty() && got.back().show;
  }
  // Needs at least one record; back() of an empty list is undefined, so tests assert Showing first
  // or know that a record was sent.
  cards::Info Last() const { return Got().back(); }

 private:
  mutable std::mutex mu_;
  std::vector<cards::Info> got_;
};

nlohmann::json Fixture() {
  // value() throws when the file cannot be read, so a missing fixture fails the test at once.
  const auto text = ReadFile(std::filesystem::path(BD_SOURCE_ROOT) / "testdata/standin/vistrel.json").value();
  return nlohmann::json::parse(text);
}

// ViewOf is a small view of map id with one monster and no pictures.
nlohmann::json ViewOf(const std::string& id, bool refreshing = false) {
  return {{"mapId", id},
          {"mapName", "Map " + id},
          {"refreshing", refreshing},
          {"monsters", {{{"id", "m" + id}, {"name", "Snail of " + id}, {"level", 3}}}}};
}

// Harness runs the controller on the fake clock against the fake server;
// its tasks wait until the test runs them, so an ask in flight is seen.
class Harness : public ::testing::Test {
 protected:
  Harness() {
    // The handler looks up answer_ at each request, so SetAnswer takes effect for the next ask
    // without registering a new handler. The lock is there because the request may be served on
    // another thread than the test's.
    srv_.Handle("GET", "/api/vistrel", [this](const testkit::Request&) {
      std::lock_guard lock(mu_);
      return answer_;
    });
    SetAnswer(ViewOf("100"));
  }

  void SetAnswer(const nlohmann::json& view, int status = 200) {
    std::lock_guard lock(mu_);
    answer_ = Answer::JSON(view.dump(), status);
  }

  // At steps the controller at s seconds after the start.
  void At(double s, const Tick& t) {
    const auto at = start_ + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(s));
    if (at > Mono()) clock_.Advance(at - Mono());
    controller_.Step(Mono(), t);
  }
  // Run runs the tasks started so far, in order.
  void Run() {
    while (!tasks_.empty()) {
      auto fn = std::move(tasks_.front());
      tasks_.pop_front();
      fn();
    }
  }
  size_t Asks() const { return srv_.Count("GET", "/api/vistrel"); }

  // Good is a tick that lets the window show on map id.
  static Tick Good(const std::string& id = "100", int64_t level = 0) {
    auto st = std::make_shared<protocol::ClientStatus>();
    st->mapId = id;
    st->known = true;
    Tick t;
    t.on = true;
    t.looked = true;
    t.read = true;
    t.status = st;
    t.level = level;
    t.character = "Tamsin";
    return t;
  }

  FakeClock clock_;
  // Must stand before start_, which is read through Mono() and has to come from the fake clock.
  ScopedClock scoped_{clock_};
  MonoTime start_ = Mono();
  testkit::TempDir dir_{"vistrel-controller"};
  testkit::FakeServer srv_;
  std::shared_ptr<const ctl::Client> client_ = ctl::Client::New(srv_.URL(), "tok", "i");
  std::mutex mu_;
  Answer answer_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::string> taskNames_;
  RecordingWindow window_;
  // Declared last, so that the window, client and queue its setup points to exist before it and
  // outlive it. No cache is given, so the controller makes its own.
  Controller controller_{Controller::Setup{
      .window = &window_,
      .server = [this] { return client_; },
      .startTask =
          [this](std::string name, std::function<void()> fn) {
            taskNames_.push_back(std::move(name));
            tasks_.push_back(std::move(fn));
          },
      .folder = dir_.path / "vistrel-pictures",
  }};
};

// Shown brings the controller to a shown window on map 100 at second 0.
#define SHOW_FIRST()                       \
  At(0, Good());                           \
  Run();                                   \
  ASSERT_TRUE(window_.Showing());          \
  ASSERT_TRUE(controller_.Allowed())

TEST_F(Harness, HidesOnTheSameTick) {
  struct Case {
    const char* what;
    std::function<void(Tick&)> spoil;
  };
  const Case cases[] = {
      {"switched off", [](Tick& t) { t.on = false; }},
      {"sign-in pending", [](Tick& t) { t.signInPending = true; }},
      {"game not looked at", [](Tick& t) { t.looked = false; }},
      {"outside the map", [](Tick& t) { t.outside = true; }},
      {"a safe map", [](Tick& t) {
         auto st = std::make_shared<protocol::ClientStatus>(*t.status);
         // The status is shared and const, so a changed copy replaces it.
         st->safeMap = true;
         t.status = st;
       }},
  };
  double s = 0;
  for (const Case& c : cases) {
    // The first round asks the server. In later rounds the view of map 100 is still held, so this
    // good tick alone brings the window back.
    At(s, Good());
    Run();
    ASSERT_TRUE(window_.Showing()) << c.what;
    Tick bad = Good();
    c.spoil(bad);
    // One tick is enough here, with no doubt time. The rounds start at 0, 1, 2, 3 and 4 s, well
    // before the map would be asked again.
    At(s += 0.5, bad);
    EXPECT_FALSE(window_.Showing()) << c.what;
    EXPECT_FALSE(controller_.Allowed()) << c.what;
    EXPECT_FALSE(window_.Last().show) << c.what << ": the empty record";
    s += 0.5;
  }
}

TEST_F(Harness, DoubtsHideAfterTheirTime) {
  struct Case {
    const char* what;
    std::function<void(Tick&)> spoil;
    double limit;
  };
  const Case cases[] = {
      {"covered", [](Tick& t) { t.covered = true; }, 1},
      {"no status bar", [](Tick& t) { t.noBar = true; }, 5},
      {"black screen", [](Tick& t) { t.blind = true; }, 5},
      {"reading failed", [](Tick& t) { t.read = false; }, 5},
      {"map unknown to the server", [](Tick& t) {
         auto st = std::make_shared<protocol::ClientStatus>(*t.status);
         st->known = false;
         t.status = st;
       }, 5},
      {"no status", [](Tick& t) { t.status = nullptr; }, 5},
  };
  double s = 0;
  for (const Case& c : cases) {
    At(s, Good());
    Run();
    ASSERT_TRUE(window_.Showing()) << c.what;
    Tick doubt = Good();
    c.spoil(doubt);
    // The doubt starts at this tick, one second after the good one. For the first case that is 1
    // s, with checks at 1.9 s and 2 s; the second case shows at 3 s, doubts from 4 s and is
    // checked at 8.9 s and 9 s.
    At(s += 1, doubt);
    At(s + c.limit - 0.1, doubt);
    EXPECT_TRUE(window_.Showing()) << c.what << " before its time";
    EXPECT_TRUE(controller_.Allowed()) << c.what;
    // The limit itself already hides, as the time is compared with >=.
    At(s += c.limit, doubt);
    EXPECT_FALSE(window_.Showing()) << c.what << " at its time";
    EXPECT_FALSE(controller_.Allowed()) << c.what;
    s += 1;
  }
}

TEST_F(Harness, AShowingTickRestartsTheDoubtAndACoverLateInADoubtHidesAtOnce) {
  // SHOW_FIRST is a macro rather than a method so that a failed ASSERT inside it leaves the test
  // itself.
  SHOW_FIRST();
  Tick unsure = Good();
  unsure.noBar = true;
  At(1, unsure);
  // This good tick clears the doubt begun at 1 s. Had it not, the window would go at 6 s and the
  // check at 9.9 s would fail.
  At(4, Good());
  At(5, unsure);
  At(9.9, unsure);
  EXPECT_TRUE(window_.Showing()) << "the doubt started again at 5 s";
  Tick covered = Good();
  covered.covered = true;
  At(10, covered);
  EXPECT_FALSE(window_.Showing()) << "5 s into the doubt, a cover's 1 s is long past";
}

// Step returns before it even takes the level when the window does not exist.
TEST_F(Harness, WithoutAWindowNothingHappensNotEvenTheLevel) {
  window_.exists = false;
  At(0, Good("100", 50));
  Run();
  EXPECT_EQ(Asks(), 0u);
  EXPECT_TRUE(taskNames_.empty());
  window_.exists = true;
  // The level of 0 is ignored by the controller, so a 50 kept from the first tick would show up in
  // the record.
  At(1, Good("100", 0));
  Run();
  ASSERT_TRUE(window_.Showing());
  EXPECT_EQ(window_.Last().level, 0) << "the level of the windowless tick was not kept";
}

TEST_F(Harness, TheSameMapIsAskedAgainAfterAMinuteAndNeverTwiceAtOnce) {
  SHOW_FIRST();
  EXPECT_EQ(Asks(), 1u);
  At(30, Good());
  At(59.9, Good());
  Run();
  EXPECT_EQ(Asks(), 1u);
  // A minute after the first ask, to the tick: this starts the second. It is not run yet, so at
  // 120 s the wish to ask meets one in flight and starts nothing.
  At(60, Good());
  At(120, Good());  // the first re-ask is still in flight
  EXPECT_EQ(taskNames_, (std::vector<std::string>{"vistrel", "vistrel"}));
  Run();
  EXPECT_EQ(Asks(), 2u);
  controller_.AskAgain();
  At(121, Good());
  Run();
  EXPECT_EQ(Asks(), 3u) << "the character's stats were sent: asked at the next tick";
  // Only a second after the last ask, and the request was used up when that ask started.
  At(122, Good());
  Run();
  EXPECT_EQ(Asks(), 3u);
}

TEST_F(Harness, AViewBeingRefreshedIsAskedEvery5s) {
  SetAnswer(ViewOf("100", true));
  SHOW_FIRST();
  // The 5 s count from the start of the ask at second 0, not from its answer.
  At(4.9, Good());
  Run();
  EXPECT_EQ(Asks(), 1u);
  At(5, Good());
  Run();
  EXPECT_EQ(Asks(), 2u);
}

TEST_F(Harness, AFailedAskWaitsAMinuteEvenWithoutAView) {
  SetAnswer({{"error", "boom"}}, 500);
  At(0, Good());
  Run();
  EXPECT_FALSE(window_.Showing());
  // Run follows every step, so an ask started too early would reach the server and be counted.
  for (double s : {1.0, 30.0, 59.9}) {
    At(s, Good());
    Run();
  }
  EXPECT_EQ(Asks(), 1u);
  SetAnswer(ViewOf("100"));
  // The wait is over at exactly 60 s, and the good answer shows the window although no view was
  // ever held before.
  At(60, Good());
  Run();
  EXPECT_EQ(Asks(), 2u);
  EXPECT_TRUE(window_.Showing());
}

TEST_F(Harness, AMapChangeKeepsTheOldCardsUntilItsAnswer) {
  SHOW_FIRST();
  const size_t records = window_.Got().size();
  SetAnswer(ViewOf("200"));
  // The new map changes the key, so the ask starts at once. The held view is of map 100, but the
  // last ask did not fail, so nothing is hidden.
  At(1, Good("200"));
  EXPECT_EQ(window_.Got().size(), records) << "asked at once; the old cards stay meanwhile";
  Run();
  EXPECT_EQ(Asks(), 2u);
  EXPECT_EQ(window_.Last().map, "Map 200");

  SetAnswer({{"error", "boom"}}, 502);
  At(2, Good("300"));
  Run();
  EXPECT_TRUE(window_.Showing()) << "the answer came back failed, nothing hidden yet";
  // Step needs the failure of the ask before it can call the old view stale, hence the extra tick.
  // It starts no new ask, being one second after a failed one for the same key.
  At(3, Good("300"));
  EXPECT_FALSE(window_.Showing()) << "the held view is of another map and the ask failed";
}

TEST_F(Harness, TheLevelResendsOnlyWhileShown) {
  At(0, Good("100", 30));
  Run();
  ASSERT_TRUE(window_.Showing());
  EXPECT_EQ(window_.Last().level, 30);
  size_t records = window_.Got().size();
  At(1, Good("100", 0));
  EXPECT_EQ(window_.Got().size(), records) << "a level of 0 changes nothing";
  // The window is already shown, so the level alone causes the one extra record.
  At(2, Good("100", 31));
  EXPECT_EQ(window_.Got().size(), records + 1);
  EXPECT_EQ(window_.Last().level, 31);
  Tick off = Good("100", 31);
  off.on = false;
  At(3, off);
  // Counted after the hide, whose empty record is itself one of those handed over.
  records = window_.Got().size();
  off.level = 40;
  At(4, off);
  EXPECT_EQ(window_.Got().size(), records) << "hidden: the level is kept, nothing sent";
}

TEST_F(Harness, AnEmptyViewHidesTheWindow) {
  SHOW_FIRST();
  // An answer without monsters is a good answer, so the window is cleared as soon as it lands,
  // without waiting for the next tick.
  nlohmann::json empty = ViewOf("100");
  empty["monsters"] = nlohmann::json::array();
  SetAnswer(empty);
  At(60, Good());
  Run();
  EXPECT_FALSE(window_.Showing());
}

// A name of 4 MiB froze the window's thread for seconds on every paint, and
// 200 copies of one monster (a list still within the answer's cap) made every
// sort and layout 200 times the work: both are bounded as the answer is
// decoded, and the log says so.
TEST_F(Harness, LongTextsAreCutAndRepeatedMonstersDroppedAsTheAnswerArrives) {
  // The list holds 201 rows: the first m100, its 199 copies and m2. Two remain, and the log counts
  // the 199.
  nlohmann::json view = ViewOf("100");
  std::string name = "Imp ";
  while (name.size() < (4u << 20)) name += "\u00e9\u6f22";  // two and three bytes: the cut lands inside one
  view["monsters"][0]["name"] = name;
  view["monsters"][0]["drops"] = {{{"id", "d1"}, {"name", name}, {"desc", name}}};
  for (int i = 0; i < 199; ++i) view["monsters"].push_back({{"id", "m100"}, {"name", "copy"}, {"level", 3}});
  view["monsters"].push_back({{"id", "m2"}, {"name", "Slime"}, {"level", 4}});
  SetAnswer(view);
  // Must be in place before the ask runs, or the lines checked at the end would be missed.
  applog::ScopedLogCapture log;
  SHOW_FIRST();

  const cards::Info shown = window_.Last();
  ASSERT_EQ(shown.monsters.size(), 2u);
  EXPECT_EQ(shown.monsters[0].id, "m100");
  EXPECT_EQ(shown.monsters[1].id, "m2");
  const std::string& cut = shown.monsters[0].name;
  EXPECT_LE(cut.size(), cards::kMaxLineBytes);
  // The cut steps back to the start of a character. A UTF-8 character has at most four bytes, so
  // at most three are lost.
  EXPECT_GE(cut.size(), cards::kMaxLineBytes - 3);
  EXPECT_TRUE(name.starts_with(cut));
  // dump() throws on invalid UTF-8, which a character cut in half would be.
  EXPECT_NO_THROW((void)nlohmann::json(cut).dump()) << "whole characters only";
  EXPECT_LE(shown.monsters[0].drops.at(0).name.size(), cards::kMaxLineBytes);
  EXPECT_LE(shown.monsters[0].drops.at(0).desc.size(), cards::kMaxDescBytes);
  // Descriptions have their own, larger limit: this one was cut, but to more than a name may keep.
  EXPECT_GT(shown.monsters[0].drops.at(0).desc.size(), cards::kMaxLineBytes);
  EXPECT_THAT(log.Text(), ::testing::HasSubstr(R"(client: vistrel: "100" dropped 199 monster rows whose id came before)"));
  // The answer's texts are cut as it is decoded, before the window's own
  // bound, which then finds nothing left to cut.
  EXPECT_THAT(log.Text(), ::testing::HasSubstr("the answer of GET /api/vistrel was cut to its limits (3 texts"));
}

TEST_F(Harness, PicturesArriveInBulkAndReachTheWindow) {
  std::vector<std::vector<std::string>> asked;
  // The server answers each picture with the version its view names.
  std::map<std::string, std::string> versions;
  const nlohmann::json fixture = Fixture();
  for (const auto& m : fixture["monsters"]) {
    versions[m["imageUrl"]] = m.value("imageVer", "");
    for (const auto& d : m["drops"]) versions[d["iconUrl"]] = d.value("iconVer", "");
  }
  // Two frames, so that the picture counts as animated and its frame count can be checked below.
  const std::string gif = testkit::WriteGif(4, 4, {{img::Rect::XYWH(0, 0, 4, 4), 1, 5}, {img::Rect::XYWH(0, 0, 2, 2), 2, 5}});
  srv_.Handle("POST", "/api/kb/bulk", [&](const testkit::Request& r) {
    std::vector<std::string> paths = nlohmann::json::parse(r.body)["pictures"];
    asked.push_back(paths);
    nlohmann::json pics = nlohmann::json::array();
    testzip::Files files;
    for (const std::string& p : paths) {
      // The name in the archive is the path without its leading slash, and bulk.json ties the two
      // together.
      pics.push_back({{"path", p}, {"v", versions[p]}, {"file", p.substr(1)}});
      files.push_back({p.substr(1), p.ends_with(".gif") ? gif : img::EncodePNG(img::Image(img::Rect::XYWH(0, 0, 3, 3))).value()});
    }
    files.insert(files.begin(), {"bulk.json", nlohmann::json{{"pictures", pics}}.dump()});
    return Answer{.status = 200, .body = testzip::Make(files, true), .contentType = "application/zip"};
  });
  SetAnswer(Fixture());
  // Run carries out the whole chain in one task: the ask, a first show without pictures, the bulk
  // fetch, and a second show with them. The last record is therefore the one to check.
  At(0, Good("100000000"));
  Run();
  ASSERT_TRUE(window_.Showing());
  ASSERT_EQ(asked.size(), 1u) << "one bulk request; nothing was left due for a second pass";
  // Monster pictures first, in view order, then drop icons; each path once
  // (two phases share a drop).
  const std::vector<std::string> want = {
      "/images/mob/1210100.png", "/images/mob/1120100.gif", "/images/mob/2230101.png", "/images/mob/2230102.png",
      "/images/mob/3300005.png", "/images/mob/8220000.png", "/images/mob/9400011.png", "/images/item/4000019.png",
      "/images/item/2000000.png", "/images/item/4000021.png", "/images/item/1302007.png", "/images/item/4000030.png",
      "/images/item/1082002.png", "/images/item/4000040.png"};
  // Seven monster pictures and seven drop icons, compared in order, since Due promises monsters
  // first.
  EXPECT_EQ(asked[0], want);
  const cards::Info info = window_.Last();
  EXPECT_EQ(info.map, "Henesys");
  EXPECT_EQ(info.pictures.size(), 7u);
  ASSERT_EQ(info.animated.count("1120100"), 1u);
  EXPECT_EQ(info.animated.at("1120100")->frames.size(), 2u);
  ASSERT_TRUE(info.dropPictures.has_value());
  EXPECT_EQ(info.dropPictures->size(), 7u);
  EXPECT_TRUE(controller_.Due(Now()).empty());
  EXPECT_TRUE(std::filesystem::exists(dir_.path / "vistrel-pictures" / "1120100.gif"));

  // Opened drops find nothing due.
  controller_.Opened({"1210100"});
  Run();
  EXPECT_EQ(asked.size(), 1u);
}

// The feature's stop ends its picture work: an answer that lands after it
// fetches and shows nothing, so the program's stop need not wait for pictures.
TEST_F(Harness, AfterTheStopNoPictureIsFetched) {
  srv_.Handle("POST", "/api/kb/bulk", Answer::JSON("{}", 500));
  SetAnswer(Fixture());
  At(0, Good("100000000"));
  // The ask is already queued at this point, so it still reaches the server and is counted below;
  // its answer is stored but neither shown nor followed by a fetch.
  controller_.Stop();
  Run();
  // Opened still starts its task after the stop; the fetch in it ends before its first pass.
  controller_.Opened({"1210100"});
  Run();
  EXPECT_EQ(Asks(), 1u);
  EXPECT_EQ(srv_.Count("POST", "/api/kb/bulk"), 0u);
  EXPECT_FALSE(window_.Showing());
}

TEST_F(Harness, OpenedDropsFetchOnlyWithAList) {
  controller_.Opened({});
  EXPECT_TRUE(taskNames_.empty());
  controller_.Opened({"1210100"});
  // The task is only looked at by name and never run, so the test needs no view and no picture
  // handler.
  EXPECT_EQ(taskNames_, std::vector<std::string>{"vistrel-drops"});
}

}  // namespace
}  // namespace bd::vistrel
