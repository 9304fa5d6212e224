#include "skilldetail/check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ocr/ocr.h"
#include "skilldetail/list.h"
#include "skills/list.h"
#include "testkit/frame.h"

namespace bd::skilldetail {
namespace {

using namespace std::chrono_literals;

// The stand-in tooltip: its dot where the test puts it, its crops' hashes
// and readings the test's choice, the reads counted.
struct StandIn {
  std::optional<img::Point> dot;
  int divider = 40;
  uint64_t nameHash = 1, levelHash = 2;
  std::vector<Result<std::string>> names{std::string("Haste")};  // one per read, the last repeated
  Result<int> level = 7;
  int nameReads = 0;

  TipReaders Readers() {
    return {
        .find = [this](const img::Image&, int, int, double) { return dot; },
        .divider = [this](const img::Image&, img::Point, double) { return divider; },
        .nameHash = [this](const img::Image&, img::Point, double) { return nameHash; },
        .readName =
            [this](const img::Image&, img::Point, ocr::Engine&, double) {
              const size_t i = std::min(static_cast<size_t>(nameReads++), names.size() - 1);
              return names[i];
            },
        .levelHash = [this](const img::Image&, img::Point, double) { return levelHash; },
        .readLevel = [this](const img::Image&, img::Point, ocr::Engine&, double) { return level; },
    };
  }
};

// An engine the stand-in readers never use.
class NoEngine final : public ocr::Engine {
 public:
  Result<void> Close() override { return {}; }
  Result<std::string> Read(const img::Gray&, ocr::Mode) override { return Failf("unused"); }
};

class CheckTest : public ::testing::Test {
 public:
  CheckTest()
      : check_({.wanted = [this] { return wanted_; },
                .set = [this](const SkillInfo& i) { handed_.push_back(i); },
                .keepFresh = [this](WallTime) { ++fresh_; },
                .named = [](std::string_view name, std::string_view job) -> std::optional<skills::Skill> {
                  if (name != "Haste") return std::nullopt;
                  return skills::Skill{.id = job == "Hermit" ? "2" : "1", .name = "Haste"};
                }},
               tip_.Readers()) {}

  // Look is a 1366 × 768 client at (100, 50) whose picture has its origin at
  // (0, 0), the cursor at (600, 400) on the screen.
  std::optional<Look> View() {
    ++looks_;
    return Look{.frame = img::Image(img::Rect{0, 0, 1366, 768}),
                .client = img::Rect::XYWH(100, 50, 1366, 768),
                .cursor = cursor_,
                .scale = 1,
                .ocr = &engine_};
  }
  void At(std::chrono::milliseconds t) {
    check_.Check(start_ + t, WallTime{} + t, 45, "Hermit", [this] { return View(); });
  }

  StandIn tip_{.dot = img::Point{480, 300}};
  NoEngine engine_;
  bool wanted_ = true;
  std::optional<img::Point> cursor_ = img::Point{600, 400};
  std::vector<SkillInfo> handed_;
  int fresh_ = 0, looks_ = 0;
  MonoTime start_ = MonoTime{} + 1h;
  SkillCheck check_;
};

TEST_F(CheckTest, HandsTheSkillWithItsLevelAndTheTooltipsPlaceOnTheScreen) {
  At(0ms);
  ASSERT_EQ(handed_.size(), 1u);
  const SkillInfo& i = handed_[0];
  EXPECT_TRUE(i.show);
  EXPECT_EQ(i.skill.id, "2") << "named with the job as read";
  EXPECT_EQ(i.level, 7);
  EXPECT_EQ(i.playerLevel, 45);
  // The dot at (480, 300) in the picture is (580, 350) on the screen.
  EXPECT_EQ(i.anchor, (img::Rect{570, 338, 1005, 510}));
  EXPECT_EQ(fresh_, 1);
}

TEST_F(CheckTest, LooksFourTimesASecondAtMost) {
  for (auto t : {0ms, 100ms, 249ms, 250ms, 300ms, 499ms, 500ms}) At(t);
  EXPECT_EQ(looks_, 3);
  EXPECT_EQ(fresh_, 3);
  EXPECT_EQ(check_.Reads(), 2) << "one name and one level read: the crops did not change";
}

TEST_F(CheckTest, AMomentOutOfSightKeepsTheSkillAndLongerWithdrawsIt) {
  At(0ms);
  tip_.dot.reset();
  At(250ms);
  EXPECT_EQ(handed_.size(), 1u) << "250 ms without the tooltip";
  tip_.dot = img::Point{480, 300};
  At(500ms);  // back after 300 ms: kept, handed again
  ASSERT_EQ(handed_.size(), 2u);
  EXPECT_TRUE(handed_.back().show);
  tip_.dot.reset();
  At(750ms);
  EXPECT_EQ(handed_.size(), 2u);
  At(1000ms);  // 500 ms since it was last named
  ASSERT_EQ(handed_.size(), 3u);
  EXPECT_FALSE(handed_.back().show);
  EXPECT_FALSE(check_.Shown());
  At(1250ms);
  EXPECT_EQ(handed_.size(), 3u) << "withdrawn once";
}

TEST_F(CheckTest, NotWantedWithdrawsAtOnceWhateverThePace) {
  At(0ms);
  wanted_ = false;  // the held shortcut let go
  At(10ms);
  ASSERT_EQ(handed_.size(), 2u);
  EXPECT_FALSE(handed_.back().show);
  At(300ms);
  EXPECT_EQ(handed_.size(), 2u);
  EXPECT_EQ(looks_, 1) << "nothing is looked at while not wanted";
}

TEST_F(CheckTest, WhatNamesNoSkillGivesNothing) {
  const struct {
    const char* what;
    std::function<void(CheckTest&)> make;
  } cases[] = {
      {"an item tooltip: no divider", [](CheckTest& t) { t.tip_.divider = -1; }},
      {"a name no skill has", [](CheckTest& t) { t.tip_.names = {std::string("Nameless")}; }},
      {"the cursor outside the game", [](CheckTest& t) { t.cursor_ = img::Point{50, 400}; }},
      {"the cursor unknown", [](CheckTest& t) { t.cursor_.reset(); }},
      {"no tooltip", [](CheckTest& t) { t.tip_.dot.reset(); }},
  };
  for (const auto& c : cases) {
    CheckTest& t = *this;
    t.handed_.clear();
    t.tip_ = StandIn{.dot = img::Point{480, 300}};
    t.cursor_ = img::Point{600, 400};
    c.make(t);
    t.start_ += 10s;
    t.At(0ms);
    EXPECT_TRUE(t.handed_.empty()) << c.what;
  }
}

TEST_F(CheckTest, AFailedReadIsReadAgainAndAGoodOneIsKept) {
  tip_.names = {Result<std::string>(Failf("engine busy")), std::string(""), std::string("Haste")};
  At(0ms);
  EXPECT_TRUE(handed_.empty());
  EXPECT_EQ(tip_.nameReads, 1);
  At(250ms);  // the failure was not kept: read again, an empty name this time
  EXPECT_EQ(tip_.nameReads, 2);
  At(500ms);  // the empty name is kept for its crop
  EXPECT_EQ(tip_.nameReads, 2);
  EXPECT_TRUE(handed_.empty());
  tip_.nameHash = 3;  // the crop changed
  At(750ms);
  EXPECT_EQ(tip_.nameReads, 3);
  ASSERT_EQ(handed_.size(), 1u);
  // An unreadable level shows as not learnt.
  tip_.level = Failf("engine busy");
  tip_.levelHash = 4;
  At(1000ms);
  EXPECT_EQ(handed_.back().level, 0);
}

std::filesystem::path TessData() {
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') return env;
  return "/usr/share/tesseract-ocr/5/tessdata";
}

// The game's readers on a drawn frame with the real engine: the seed's
// skill named on the job line, its level read.
TEST(SkillCheckOnAFrame, ReadsTheDrawnTooltipWithTheEngine) {
  if (!std::filesystem::exists(TessData() / "eng.traineddata")) GTEST_SKIP() << "no eng.traineddata";
  auto engine = ocr::New(TessData());
  ASSERT_TRUE(engine) << engine.error().Message();
  testkit::FrameLook look;
  look.skillTooltips.push_back({500, 260, {.name = "Final Attack", .level = "Current Level: 12"}});
  auto frame = testkit::DrawFrame(look);
  ASSERT_TRUE(frame) << frame.error().Message();
  ASSERT_EQ(frame->geometry.skillTooltips.size(), 1u);
  const img::Point dot = frame->geometry.skillTooltips[0].dot;

  auto list = std::make_shared<SkillList>(std::filesystem::path(), SkillList::Hooks{});
  list->KeepFresh(WallTime{});
  std::vector<SkillInfo> handed;
  SkillCheck check({.set = [&](const SkillInfo& i) { handed.push_back(i); },
                    .named = [&](std::string_view n, std::string_view j) { return list->Named(n, j); }});
  const img::Rect client = frame->image.Bounds();
  check.Check(MonoTime{} + 1h, WallTime{}, 70, "Crusader", [&]() -> std::optional<Look> {
    return Look{.frame = frame->image, .client = client, .cursor = img::Point{dot.x + 30, dot.y + 20},
                .scale = frame->geometry.screen.scale, .ocr = engine->get()};
  });
  (void)(*engine)->Close();
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].skill.name, "Final Attack");
  EXPECT_EQ(handed[0].skill.job, "Fighter") << "the crusader's line runs through the fighter";
  EXPECT_EQ(handed[0].level, 12);
  // The reader finds the dot within a pixel of where it was drawn.
  const img::Rect want = TipAnchor(dot, frame->geometry.screen.scale);
  EXPECT_LE(std::abs(handed[0].anchor.x0 - want.x0), 1);
  EXPECT_LE(std::abs(handed[0].anchor.y0 - want.y0), 1);
  EXPECT_EQ(handed[0].anchor.Dx(), want.Dx());
  EXPECT_EQ(handed[0].anchor.Dy(), want.Dy());
}

}  // namespace
}  // namespace bd::skilldetail
