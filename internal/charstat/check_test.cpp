/*
 * Drives a Checker with painted stat windows at made-up times and counts what comes out. Each step
 * goes through the fixture's Check, which offers one look, lets the checker send through a real
 * client to a fake server, and returns once the checker is idle. The tests then compare looks, OCR
 * calls, window searches and posts. State carries over between the steps of a test, so their order
 * and times matter. Tests on CheckerOCR need trained OCR data; the others use an engine that
 * fails.
 */
#include "charstat/check.h"

#include <gtest/gtest.h>

#include "applog/log.h"
#include "charstat/test_support.h"
#include "ctl/ctl.h"
#include "testkit/server.h"
#include "testkit/soon.h"

namespace bd::charstat {
namespace {

using namespace std::chrono_literals;
using testing::Paint;
using testing::Painted;

constexpr char kPath[] = "/api/character/stats";

class CheckerTest : public ::testing::Test {
 protected:
  CheckerTest() : server_(ctl::Client::New(srv_.URL(), "tok", "inst")) {
    srv_.Handle("POST", kPath, testkit::Answer::JSON("{}"));
  }

  // Check looks at shown (none: no frame) and waits for the send it starts.
  void Check(std::string_view name, MonoTime now, const std::optional<Painted>& shown,
             ocr::Engine& eng, uint64_t serial = 0, double scale = 1) {
    checker_.Check(name, "Hermit", now, [&]() -> std::optional<Look> {
      // Counted before the frame is tested, so a look that finds no frame counts too.
      ++looks_;
      if (!shown) return std::nullopt;
      return Look{shown->image, shown->covers, scale, serial};
    }, eng, deliver_);
    // The send ends on another task; without this wait Posts() and sent_ could be read too early.
    // A failed ASSERT leaves only this helper, and the test goes on.
    ASSERT_TRUE(testkit::Soon([&] { return !checker_.Busy(); })) << "the send did not end";
  }

  size_t Posts() const { return srv_.Count("POST", kPath); }
  protocol::CharacterStatsReport LastReport() const {
    auto r = protocol::UnmarshalCharacterStatsReport(srv_.Last().body);
    EXPECT_TRUE(r.has_value());
    return r ? *r : protocol::CharacterStatsReport{};
  }

  // Declared before server_, whose initializer asks it for its URL: members are built in
  // declaration order.
  testkit::FakeServer srv_;
  std::shared_ptr<const ctl::Client> server_;
  Deliver deliver_ = [this](const protocol::CharacterStatsReport& r) { return server_->SendCharacterStats(r); };
  int sent_ = 0;
  // Declared after sent_ and deliver_, so it is destroyed before the members its sends use.
  Checker checker_{[this] { ++sent_; }};
  int looks_ = 0;
  const MonoTime t0_ = MonoTime{} + 1h;
};

class CheckerOCR : public CheckerTest {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the bodies may dereference
    // SharedEngine().
    if (testing::SharedEngine() == nullptr) GTEST_SKIP() << "no eng.traineddata";
  }
};

TEST_F(CheckerOCR, SendsAWindowOnceAndANewOneForARedFlag) {
  testing::Recorder eng(*testing::SharedEngine());
  const Painted shown = Paint(1366, 768, {});

  Check("", t0_, shown, eng);  // no settled name: no look
  EXPECT_EQ(looks_, 0);

  Check("Tamsin", t0_, shown, eng);
  ASSERT_EQ(Posts(), 1u);
  protocol::CharacterStatsReport rep = LastReport();
  EXPECT_EQ(rep.character, "Tamsin");
  EXPECT_EQ(rep.stats.level, 38);
  EXPECT_EQ(rep.stats.job, "Hermit");
  EXPECT_EQ(rep.stats.hp, 1386);
  EXPECT_EQ(rep.stats.strength, (protocol::StatValue{45, 5, false}));
  EXPECT_EQ(rep.stats.luck, (protocol::StatValue{35, -5, false}));
  EXPECT_TRUE(rep.stats.attack.empty());
  EXPECT_EQ(srv_.Last().body.find("wdef"), std::string::npos);

  // The count after the first send is the baseline: the next three calls must not raise it.
  const size_t reads = eng.calls.size();
  Check("Tamsin", t0_ + 1900ms, shown, eng);  // looks are 2 s apart
  EXPECT_EQ(looks_, 1);
  Check("Tamsin", t0_ + 2s, shown, eng);  // the same window: not read again
  EXPECT_EQ(looks_, 2);
  testkit::StatWindowLook hurt;
  hurt.hp = "700 / 1386";
  Check("Tamsin", t0_ + 4s, Paint(1366, 768, hurt), eng);  // HP alone: not read
  EXPECT_EQ(eng.calls.size(), reads);
  EXPECT_EQ(Posts(), 1u);
  EXPECT_EQ(sent_, 1);

  testkit::StatWindowLook red;
  // Index 3 is luck. Its digits stay the same, so the colour alone must cause the second send.
  red.primaryRed[3] = true;
  Check("Tamsin", t0_ + 6s, Paint(1366, 768, red), eng);
  ASSERT_EQ(Posts(), 2u);
  EXPECT_EQ(LastReport().stats.luck, (protocol::StatValue{35, -5, true}));
  EXPECT_EQ(sent_, 2);
}

TEST_F(CheckerOCR, AnotherCharactersWindowIsNotSent) {
  testing::Recorder eng(*testing::SharedEngine());
  const Painted shown = Paint(1366, 768, {});
  Check("Orla", t0_, shown, eng);
  // The window was read, so the missing post comes from the name and not from a skipped look.
  EXPECT_GT(eng.calls.size(), 0u);
  EXPECT_EQ(Posts(), 0u);

  // A slightly misread name is still the same character's.
  Check("Tamsim", t0_ + 2s, Paint(1366, 768, {.name = "Tamsin", .level = "39"}), eng);
  EXPECT_EQ(Posts(), 1u);
}

TEST_F(CheckerOCR, ACoveredDetailPanelIsLeftOut) {
  testing::Recorder eng(*testing::SharedEngine());
  Painted shown = Paint(1366, 768, {.detail = true});
  // The second cover is the detail panel's own rectangle moved by 60 and 40.
  shown.covers = {img::Rect{}, shown.geometry.panel.Translate(60, 40)};
  Check("Tamsin", t0_, shown, eng);
  ASSERT_EQ(Posts(), 1u);
  EXPECT_EQ(srv_.Last().body.find("attack"), std::string::npos);
  EXPECT_EQ(srv_.Last().body.find("speed"), std::string::npos);
  // The left part of the window is still sent without the panel.
  EXPECT_EQ(LastReport().stats.level, 38);
}

TEST_F(CheckerTest, AnOCRErrorIsLoggedAndTheSameWindowNotReadAgain) {
  applog::ScopedLogCapture logs;
  testing::Failing eng;
  const Painted shown = Paint(1366, 768, {});
  Check("Tamsin", t0_, shown, eng);
  EXPECT_NE(logs.Text().find("client: stat window: read 1 failed"), std::string::npos)
      << logs.Text();
  const int reads = eng.reads;
  EXPECT_GT(reads, 0);
  Check("Tamsin", t0_ + 2s, shown, eng);
  // A window whose read failed is remembered like one that was read; otherwise each look would
  // repeat the failure.
  EXPECT_EQ(eng.reads, reads);
  EXPECT_EQ(Posts(), 0u);
}

TEST_F(CheckerTest, NoFrameOrNoWindowReadsNothing) {
  testing::Failing eng;
  Check("Tamsin", t0_, std::nullopt, eng);
  EXPECT_EQ(looks_, 1);
  Painted empty;
  // A real picture with no window painted in it, unlike the missing frame above.
  empty.image = img::Image(img::Rect{0, 0, 400, 300});
  Check("Tamsin", t0_ + 2s, empty, eng);
  EXPECT_EQ(looks_, 2);
  EXPECT_EQ(eng.reads, 0);
}

// A frame of the serial looked at last (at the same scale) is the same
// picture: it is not searched for the window again. The looks keep their 2 s
// pace whatever the frames.
TEST_F(CheckerTest, SearchesEachNewFrameOnceBySerial) {
  testing::Failing eng;
  const Painted shown = Paint(1366, 768, {});
  struct Step {
    const char* what;
    MonoTime at;
    uint64_t serial;
    double scale;
    int looks, searches;
  };
  // Both counts are running totals. Serial 5 comes at 1 s, before a look is due, so it must still
  // count as new at 4 s. Serial 0 never matches an earlier frame, so the last two steps each add a
  // search.
  const Step steps[] = {
      {"a first frame", t0_, 4, 1, 1, 1},
      {"not due yet", t0_ + 1s, 5, 1, 1, 1},
      {"the same frame", t0_ + 2s, 4, 1, 2, 1},
      {"a new frame", t0_ + 4s, 5, 1, 3, 2},
      {"the same frame at another scale", t0_ + 6s, 5, 1.25, 4, 3},
      {"no serial", t0_ + 8s, 0, 1.25, 5, 4},
      {"no serial again", t0_ + 10s, 0, 1.25, 6, 5},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Check("Tamsin", s.at, shown, eng, s.serial, s.scale);
    EXPECT_EQ(looks_, s.looks);
    EXPECT_EQ(checker_.Searches(), s.searches);
  }
}

}  // namespace
}  // namespace bd::charstat
