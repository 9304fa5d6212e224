/*
 * Tests the party check on drawn client frames, so that counting and settling run through the real
 * Count and Stable. The capturer is a fake that records Close, log lines are captured and
 * searched, and the snapshot test writes real files under the temporary folder. Steps within a
 * test build on each other, because Check keeps its state between calls.
 */
#include "party/check.h"

#include <gtest/gtest.h>

#include <fstream>

#include "img/codec.h"
#include "testkit/frame.h"

namespace bd::party {
namespace {

using namespace std::chrono_literals;

TEST(Check, CountsEveryThreeSecondsAndAtOnceAfterAReset) {
  const MonoTime t0 = MonoTime{} + 1h;
  Check c;
  // The zero at_ makes the first call due and moves it to t0 + 3s. 2999 ms is still before that
  // and exactly 3 s is not; that call sets t0 + 6s, so only Reset explains the true at t0 + 4s.
  EXPECT_TRUE(c.Due(t0));
  EXPECT_FALSE(c.Due(t0 + 1s));
  EXPECT_FALSE(c.Due(t0 + 2999ms));
  EXPECT_TRUE(c.Due(t0 + 3s));
  c.Reset();
  EXPECT_TRUE(c.Due(t0 + 4s));
}

TEST(Check, TakesTheStableCountWithOwnWindowsBlackedOut) {
  testkit::FrameLook frameLook;
  frameLook.origin = {50, 20};
  frameLook.party = testkit::PartyLook{{{true, 0.8, 64}, {false, 1, 64}, {true, 0.5, 64}}, 1160, 120};
  testkit::Frame f = *testkit::DrawFrame(frameLook);
  Check c;
  // Take may blacken pixels in place, so each call gets its own clone of the drawing.
  EXPECT_EQ(c.Take(f.image.Clone(), {}, 1), NoParty());  // one look is not enough
  const Result& shown = c.Take(f.image.Clone(), {}, 1);
  EXPECT_EQ(shown.total, 3);
  EXPECT_EQ(shown.onMap, 2);
  // One of the program's own windows over the party window hides it.
  const std::vector<img::Rect> own{f.geometry.party->window};
  // A count without a party needs no second look: Stable passes it on at once, so the three
  // members vanish with this one call.
  EXPECT_EQ(c.Take(f.image.Clone(), own, 1), NoParty());
  EXPECT_FALSE(c.Raw().found);
}

// A frame already counted (the same serial, the same scale) is not counted
// again: its count is taken as a new look, so the answer settles exactly as
// when counting; a new serial, another scale or windows to blacken count.
TEST(Check, CountsEachFrameOnceBySerial) {
  testkit::FrameLook frameLook;
  frameLook.party = testkit::PartyLook{{{true, 0.8, 64}, {false, 1, 64}, {true, 0.5, 64}}, 1160, 120};
  const testkit::Frame party = *testkit::DrawFrame(frameLook);
  frameLook.party.reset();
  const testkit::Frame none = *testkit::DrawFrame(frameLook);
  struct Step {
    const char* what;
    const img::Image* frame;
    uint64_t serial;
    double scale;
    bool own;
    int total, counts;
  };
  // A frame of a known serial is the same picture to the check: here it is
  // another one, which shows that it is not looked at.
  const Step steps[] = {
      {"the party window", &party.image, 1, 1, false, 1, 1},
      {"the same frame: a second look that agrees", &none.image, 1, 1, false, 3, 1},
      {"a new frame without it", &none.image, 2, 1, false, 1, 2},
      {"the same again", &party.image, 2, 1, false, 1, 2},
      {"the same serial at another scale", &none.image, 2, 1.25, false, 1, 3},
      {"no serial", &party.image, 0, 1, false, 1, 4},
      {"no serial again", &party.image, 0, 1, false, 3, 5},
      {"own windows to blacken", &party.image, 5, 1, true, 1, 6},
      {"the same serial with own windows again", &party.image, 5, 1, true, 1, 7},
  };
  // One Check runs through all steps, so their order matters. The seventh reaches 3 because it and
  // the sixth both count the party, and the ninth counts again because the eighth stored serial 0
  // instead of 5.
  Check c;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    std::vector<img::Rect> own;
    if (s.own) own.push_back(party.geometry.party->window);
    EXPECT_EQ(c.Take(s.frame->Clone(), own, s.scale, s.serial).total, s.total);
    EXPECT_EQ(c.Counts(), s.counts);
  }
}

TEST(MeasuredPartySize, OneToSeven) {
  EXPECT_EQ(MeasuredPartySize(0), 1);
  EXPECT_EQ(MeasuredPartySize(3), 3);
  EXPECT_EQ(MeasuredPartySize(9), 7);
}

// Stands in for a capturer in Reopen, which calls only Close on it. Reopen destroys the old object
// after closing it, so Close also writes through closedFlag, which must outlive the object.
struct FakeCapturer {
  explicit FakeCapturer(int id, bool* closedFlag = nullptr) : id(id), closedFlag(closedFlag) {}
  void Close() {
    closed = true;
    if (closedFlag != nullptr) *closedFlag = true;
  }
  int id;
  bool* closedFlag;
  bool closed = false;
};

TEST(Reopen, KeepsTheOldCapturerWhenANewOneFails) {
  applog::ScopedLogCapture logs;
  auto held = std::make_unique<FakeCapturer>(1);
  // This pointer is valid only while held keeps the object, which is just what a failing maker
  // must leave true.
  FakeCapturer* old = held.get();
  std::function<bd::Result<std::unique_ptr<FakeCapturer>>()> failing = [] {
    return bd::Result<std::unique_ptr<FakeCapturer>>(std::unexpected(Errorf("capture: no output")));
  };
  Reopen(held, failing);
  EXPECT_EQ(held.get(), old);
  EXPECT_FALSE(old->closed);
  EXPECT_NE(logs.Text().find("client: reopen capture: capture: no output (keeping the old one)"),
            std::string::npos);

  std::function<bd::Result<std::unique_ptr<FakeCapturer>>()> working = [] {
    return bd::Result<std::unique_ptr<FakeCapturer>>(std::make_unique<FakeCapturer>(2));
  };
  bool oldClosed = false;
  held = std::make_unique<FakeCapturer>(1, &oldClosed);
  Reopen(held, working);
  EXPECT_EQ(held->id, 2);
  EXPECT_TRUE(oldClosed);
}

TEST(Snapshot, SavesThePicturesOfTheLastRecalibration) {
  const auto dir = std::filesystem::path(testing::TempDir()) / "party-snapshot";
  std::filesystem::remove_all(dir);
  const auto folder = SnapshotFolder(dir / "client.json");
  EXPECT_EQ(folder, dir / "calibration" / "last-reset");
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "stale.png") << "old";

  std::array<std::optional<img::Gray>, 6> pics;
  // The indexes follow kRegionKeys: 2 is level and 3 is exp. The other four stay empty and must
  // give no file.
  pics[2] = img::Gray(img::Rect::XYWH(0, 0, 8, 4), 255);
  pics[3] = img::Gray(img::Rect::XYWH(0, 0, 6, 3), 0);
  // The join waits for the background write, so the checks below see finished files.
  SaveSnapshot(folder, pics, "report line\n").join();

  EXPECT_FALSE(std::filesystem::exists(folder / "stale.png"));
  EXPECT_TRUE(std::filesystem::exists(folder / "level.png"));
  EXPECT_TRUE(std::filesystem::exists(folder / "exp.png"));
  EXPECT_FALSE(std::filesystem::exists(folder / "mapExpanded.png"));
  auto back = img::DecodeFile(folder / "level.png");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Width(), 8);
  std::ifstream in(folder / "report.txt");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "report line\n");
}

TEST(FailingRegions, MapTitlesByMissesAndExpBySuspicion) {
  // The map flags disagree with the misses: region 0 is invalid but not missed and passes, region
  // 1 is valid but missed and fails.
  const std::array<bool, 6> valid{false, true, true, true, false, true};
  EXPECT_EQ(FailingRegions(valid, {false, true}, false),
            (std::array<bool, 6>{false, true, false, false, true, false}));
  // Region 3 is valid here, so its failure comes from expSuspect alone.
  EXPECT_EQ(FailingRegions(valid, {false, false}, true),
            (std::array<bool, 6>{false, false, false, true, true, false}));
  EXPECT_EQ(DiagLine(1366, 768, 1, 4), "client 1366x768 scale 1.000 enlarged 4x");
  applog::ScopedLogCapture logs;
  const std::vector<std::string> files{"a.png", "b.txt"};
  LogSaved(files);
  EXPECT_EQ(logs.Lines().size(), 1u);
  EXPECT_NE(logs.Text().find("client: OCR keeps failing, saved b.txt"), std::string::npos);
}

}  // namespace
}  // namespace bd::party
