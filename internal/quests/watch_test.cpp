// The quest window watch on the fake clock over synthetic frames of the
// game's quest window, with an OCR engine that answers what the test says.
#include "quests/watch.h"

#include <gtest/gtest.h>

#include <deque>

#include "ocr/ocr.h"
#include "quests/tip.h"
#include "testkit/frame_questwin.h"

namespace bd::quests {
namespace {

using namespace std::chrono_literals;

// Script answers its reads in turn ("" once they run out) and counts them.
class Script : public ocr::Engine {
 public:
  Result<void> Close() override { return {}; }
  Result<std::string> Read(const img::Gray&, ocr::Mode) override {
    ++reads;
    if (answers.empty()) return std::string();
    Result<std::string> next = answers.front();
    answers.pop_front();
    return next;
  }
  std::deque<Result<std::string>> answers;
  int reads = 0;
};

// Watched is the watch over frames the test hands it, at one instant of
// the fake clock after another.
struct Watched {
  std::vector<QuestTip> asked;
  QuestWatch watch{[this](const QuestTip& t) { asked.push_back(t); }};
  Script ocr;
  std::vector<questwin::Quest> quests{{"101", "Dances with Balrog", "", 35},
                                      {"201", "Maple Island Part 1", "", 10},
                                      {"202", "Maple Island Part 2", "", 12}};
  MonoTime now = MonoTime{} + 1h;
  img::Rect client = img::Rect::XYWH(208, 131, 1366, 768);
  int frames = 0;  // pictures the watch asked for
  bool off = false;

  void Check(const img::Image& frame, std::optional<img::Point> cursor = std::nullopt, uint64_t serial = 0) {
    WatchLook look;
    look.now = now;
    look.off = off;
    look.frame = [this, frame] {
      ++frames;
      return frame;
    };
    look.serial = [serial] { return serial; };
    look.scale = 1;
    look.ocr = &ocr;
    look.client = client;
    look.cursor = cursor;
    look.quests = [this] { return quests; };
    watch.Check(look);
  }
  // Step moves the clock past the next check.
  void Step() { now = watch.NextAt(); }
};

testkit::QuestWindowFrame Draw(testkit::QuestWindowLook look = {}) {
  auto f = testkit::DrawQuestWindow(look);
  EXPECT_TRUE(f.has_value()) << (f ? "" : f.error().Message());
  return f ? *f : testkit::QuestWindowFrame{};
}

img::Image Bare() {
  img::Image im(img::Rect{0, 0, 1366, 768});
  im.Fill(im.Bounds(), {20, 20, 20, 255});
  return im;
}

// Row is the selected row as the reader finds it in a frame, on the screen.
img::Rect Row(const Watched& w, const img::Image& frame) {
  questwin::Box box;
  img::Rect row{};
  EXPECT_TRUE(questwin::Find(frame, 1, box));
  EXPECT_TRUE(box.SelectedBeside(frame, {}, row));
  return row.Translate(w.client.x0, w.client.y0);
}

TEST(QuestWatch, OneMissKeepsTheTipTwoHideIt) {
  Watched w;
  const auto f = Draw();
  w.ocr.answers = {std::string("Dances with Balrog"), std::string("Lv. 35")};
  w.Check(f.image);
  ASSERT_EQ(w.asked.size(), 1u);
  EXPECT_EQ(w.asked[0].id, "101");
  EXPECT_EQ(w.asked[0].name, "Dances with Balrog");
  EXPECT_EQ(w.asked[0].at, Row(w, f.image));
  EXPECT_EQ(w.watch.Shown(), "101");
  // Not seen before: the next look is 500 ms on; seen, 150 ms, and none
  // before.
  EXPECT_EQ(w.watch.NextAt(), w.now + kWatchIdleEvery);
  w.Step();
  w.Check(f.image);
  EXPECT_EQ(w.watch.NextAt(), w.now + kWatchSeenEvery);
  EXPECT_EQ(w.frames, 2);
  w.now += 100ms;
  w.Check(Bare());
  EXPECT_EQ(w.frames, 2);
  w.Step();
  w.Check(Bare());
  EXPECT_EQ(w.asked.size(), 1u) << "one miss keeps the tip";
  w.Step();
  w.Check(Bare());
  ASSERT_EQ(w.asked.size(), 2u);
  EXPECT_TRUE(w.asked[1].Empty());
  EXPECT_EQ(w.watch.Shown(), "");
  // Unseen for 2 s, the watch looks every 500 ms.
  w.now += 2s;
  w.Check(Bare());
  EXPECT_EQ(w.watch.NextAt(), w.now + kWatchIdleEvery);
  // The title was forgotten with the window: it is read again.
  w.ocr.answers = {std::string("Dances with Balrog"), std::string("Lv. 35")};
  w.Step();
  w.Check(f.image);
  EXPECT_EQ(w.ocr.reads, 4);
  EXPECT_EQ(w.asked.back().id, "101");
}

// The frame's serial says it shows the very picture searched last: what the
// search found there stands, so the whole frame is not searched again (the
// test hands another picture under the same serial to show it). A new
// serial, or none, is searched.
TEST(QuestWatch, AFrameOfTheSerialSearchedLastIsNotSearchedAgain) {
  Watched w;
  const auto f = Draw();
  w.Check(Bare(), std::nullopt, 7);
  w.Step();
  w.Check(f.image, std::nullopt, 7);
  EXPECT_EQ(w.watch.Shown(), "") << "the same serial: no window was found there";
  EXPECT_TRUE(w.asked.empty());
  EXPECT_EQ(w.ocr.reads, 0);
  w.ocr.answers = {std::string("Dances with Balrog"), std::string("Lv. 35")};
  w.Step();
  w.Check(f.image, std::nullopt, 8);
  EXPECT_EQ(w.watch.Shown(), "101") << "a new serial is searched";
  // Without a serial every frame is searched.
  w.Step();
  w.Check(Bare());
  w.Step();
  w.Check(Bare());
  EXPECT_EQ(w.watch.Shown(), "");
  w.ocr.answers = {std::string("Dances with Balrog"), std::string("Lv. 35")};
  w.Step();
  w.Check(f.image);
  EXPECT_EQ(w.watch.Shown(), "101");
}

TEST(QuestWatch, TheTitleIsReadOnlyWhenItChanged) {
  Watched w;
  w.ocr.answers = {std::string("Dances with Balrog"), std::string("Lv. 35")};
  w.Check(Draw().image);
  for (int i = 0; i < 3; ++i) {
    w.Step();
    w.Check(Draw().image);
  }
  EXPECT_EQ(w.ocr.reads, 2);
  EXPECT_EQ(w.asked.size(), 1u);
  // Another quest's title: read again, the tip follows.
  testkit::QuestWindowLook other;
  other.title = "Maple Island Part 1";
  other.list = {"Maple Island Part 1", "The Lost Ring"};
  other.selected = 0;
  w.ocr.answers = {std::string("Maple Island Part 1"), std::string("Lv. 10")};
  w.Step();
  w.Check(Draw(other).image);
  EXPECT_EQ(w.ocr.reads, 4);
  ASSERT_EQ(w.asked.size(), 2u);
  EXPECT_EQ(w.asked[1].id, "201");
}

TEST(QuestWatch, AFailedTitleReadChangesNothingAndIsTriedAgain) {
  Watched w;
  w.ocr.answers = {Failf("ocr: busy")};
  w.Check(Draw().image);
  EXPECT_TRUE(w.asked.empty());
  w.ocr.answers = {std::string("Dances with Balrog"), std::string("Lv. 35")};
  w.Step();
  w.Check(Draw().image);
  ASSERT_EQ(w.asked.size(), 1u);
  EXPECT_EQ(w.asked[0].id, "101");
}

TEST(QuestWatch, ARowMovedThreePixelsMovesTheTipTwoDoNot) {
  struct Case {
    double dy;
    bool moves;
  };
  for (const Case& c : {Case{2, false}, Case{3, true}, Case{-2, false}, Case{-3, true}}) {
    Watched w;
    testkit::QuestWindowLook look;
    w.ocr.answers = {std::string("Dances with Balrog"), std::string("Lv. 35")};
    const auto first = Draw(look);
    w.Check(first.image);
    ASSERT_EQ(w.asked.size(), 1u);
    // The whole window moved: its title's pixels are the same, not read again.
    look.y += c.dy;
    const auto moved = Draw(look);
    w.Step();
    w.Check(moved.image);
    EXPECT_EQ(w.ocr.reads, 2);
    EXPECT_EQ(w.asked.size(), c.moves ? 2u : 1u) << c.dy;
    EXPECT_EQ(w.watch.Place(), Row(w, c.moves ? moved.image : first.image)) << c.dy;
    if (c.moves) {
      EXPECT_EQ(w.asked[1].at, Row(w, moved.image));
    }
  }
}

TEST(QuestWatch, TheRowRestsUnderTheCursorAndTheTipStays) {
  Watched w;
  w.ocr.answers = {std::string("Dances with Balrog"), std::string("Lv. 35")};
  const auto f = Draw();
  w.Check(f.image);
  ASSERT_EQ(w.asked.size(), 1u);
  // The cursor rests on the row's right end: the points under its box are
  // not looked at, the row found shrinks, the tip stays where it was.
  const img::Point cursor{w.client.x0 + f.selected.x1 - 20, w.client.y0 + f.selected.y0 + 2};
  questwin::Box box;
  ASSERT_TRUE(questwin::Find(f.image, 1, box));
  const img::Rect hidden[] = {questwin::CursorBox({cursor.x - w.client.x0, cursor.y - w.client.y0}, 1)};
  img::Rect shrunk{};
  ASSERT_TRUE(box.SelectedBeside(f.image, hidden, shrunk));
  EXPECT_LT(shrunk.x1 + w.client.x0, Row(w, f.image).x1) << "the row is found shorter under the cursor";
  w.Step();
  w.Check(f.image, cursor);
  EXPECT_EQ(w.asked.size(), 1u);
  EXPECT_EQ(w.watch.Place(), Row(w, f.image));
}

TEST(QuestWatch, AFailedRowReadIsTriedAgain) {
  Watched w;
  testkit::QuestWindowLook look;
  look.title = "Maple Island...";
  look.list = {"Maple Island Part 1", "Maple Island Part 2"};
  look.selected = 1;
  const auto f = Draw(look);
  // The title names two quests; the row tells which, once it reads.
  w.ocr.answers = {std::string("Maple Island..."), std::string(""), Failf("ocr: busy")};
  w.Check(f.image);
  ASSERT_EQ(w.asked.size(), 1u);
  EXPECT_EQ(w.asked[0].id, "");
  EXPECT_EQ(w.asked[0].chain, "Maple Island Part");
  EXPECT_EQ(w.asked[0].first, "201");
  EXPECT_EQ(QuestTipHint(w.asked[0]), "Show the quests of Maple Island Part in the quest helper");
  w.ocr.answers = {std::string("Maple Island Part 2")};
  w.Step();
  w.Check(f.image);
  EXPECT_EQ(w.ocr.reads, 4);
  ASSERT_EQ(w.asked.size(), 2u);
  EXPECT_EQ(w.asked[1].id, "202");
  EXPECT_EQ(QuestTipHint(w.asked[1]), "Show Maple Island Part 2 in the quest helper");
  // Read once it read: not again for the same title.
  w.Step();
  w.Check(f.image);
  EXPECT_EQ(w.ocr.reads, 4);
}

TEST(QuestWatch, SwitchedOffTheTipHidesAndComesBackOnlyWithTheNextLook) {
  Watched w;
  w.ocr.answers = {std::string("Dances with Balrog"), std::string("Lv. 35")};
  const auto f = Draw();
  w.Check(f.image);
  w.off = true;
  w.Step();
  w.Check(f.image);
  ASSERT_EQ(w.asked.size(), 2u);
  EXPECT_TRUE(w.asked[1].Empty());
  EXPECT_EQ(w.frames, 1) << "nothing is looked at while off";
  w.off = false;
  w.Step();
  w.Check(f.image);
  ASSERT_EQ(w.asked.size(), 3u);
  EXPECT_EQ(w.asked[2].id, "101");
}

TEST(QuestWatch, PlacesAndRectangles) {
  const img::Rect old{100, 50, 300, 62};
  struct Case {
    img::Rect now;
    img::Rect steady;
    bool near;
  };
  const Case cases[] = {
      {{101, 51, 302, 64}, old, true},                              // within 2 and grown by 2
      {{100, 50, 250, 60}, old, false},                             // shrunk (under the cursor): kept
      {{100, 50, 303, 62}, {100, 50, 303, 62}, false},              // grown by 3
      {{103, 50, 300, 62}, {103, 50, 300, 62}, false},              // moved by 3
      {{98, 48, 298, 60}, old, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SteadyPlace(old, c.now), c.steady) << c.now.x0 << "," << c.now.y0 << " " << c.now.x1;
    EXPECT_EQ(NearPlace(c.now, old), c.near) << c.now.x0 << "," << c.now.y0 << " " << c.now.x1;
  }
  EXPECT_EQ(SteadyPlace({}, old), old);
  const img::Image frame(img::Rect{0, 0, 100, 100});
  EXPECT_EQ(ToFrame(img::Rect::XYWH(300, 200, 10, 10), frame, {208, 131}), img::Rect::XYWH(92, 69, 10, 10));
  EXPECT_EQ(ToFrame({}, frame, {208, 131}), img::Rect{});
}

TEST(QuestTipPlace, ARowTwelvePixelsHigh) {
  struct Case {
    img::Rect row;
    double s;
    TipPlace want;
  };
  const Case cases[] = {
      // room 10, side 22: the window 18 left of the row's end, centred.
      {img::Rect::XYWH(100, 50, 200, 12), 1, {282, 45, 22}},
      // room held to 40·s − 2·pad.
      {img::Rect::XYWH(100, 50, 200, 60), 1, {300 - 2 - 6 - 28, 50 + (60 - 40) / 2, 40}},
      // at least 10; at 1.5 the pad is 9 and the inset 3.
      {img::Rect::XYWH(100, 50, 200, 6), 1.5, {300 - 3 - 9 - 10, 50 + (6 - 28) / 2, 28}},
  };
  for (const Case& c : cases) EXPECT_EQ(QuestTipPlace(c.row, c.s), c.want) << c.row.Dy() << " " << c.s;
  // The picture's right end 2 pixels inside the row's.
  const TipPlace p = QuestTipPlace(img::Rect::XYWH(100, 50, 200, 12), 1);
  EXPECT_EQ(p.x + p.side - 6, 300 - 2);
}

}  // namespace
}  // namespace bd::quests
