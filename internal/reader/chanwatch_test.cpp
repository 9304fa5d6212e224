#include "reader/chanwatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "testkit/frame.h"
#include "reader/mono_test_support.h"

namespace bd::reader {
namespace {

using namespace std::chrono_literals;

// A stand-in OCR engine that answers with a fixed text and counts reads.
class CannedEngine : public ocr::Engine {
 public:
  explicit CannedEngine(std::string text) : text_(std::move(text)) {}
  Result<void> Close() override { return Ok(); }
  Result<std::string> Read(const img::Gray&, ocr::Mode mode) override {
    ++reads;
    lastMode = mode;
    if (fail) return Failf("ocr: broken");
    return text_;
  }
  int reads = 0;
  bool fail = false;
  ocr::Mode lastMode = ocr::Mode::kText;

 private:
  std::string text_;
};

img::Image Frame(testkit::FrameLook frameLook) {
  auto f = testkit::DrawFrame(frameLook);
  EXPECT_TRUE(f.has_value()) << f.error().Message();
  return f->image;
}

img::Image DialogFrame(int current, int picked) {
  testkit::FrameLook frameLook;
  frameLook.changeChannel = testkit::ChangeChannelLook{};
  frameLook.changeChannel->greyCells = {current};
  if (picked > 0) frameLook.changeChannel->blueCells = {picked};
  return Frame(frameLook);
}

img::Image BlackFrame() {
  testkit::FrameLook frameLook;
  frameLook.black = true;
  return Frame(frameLook);
}

img::Image GameFrame() { return Frame(testkit::FrameLook{}); }

TEST(WorldWord, LongestRunOfLetters) {
  struct Case {
    std::string_view text, want;
  };
  const Case cases[] = {
      {"Scania", "Scania"},
      {"Bera 12", "Bera"},
      {"ab", ""},
      {"Khaini Bera", "Khaini"},
      {"Bera Zeni", "Bera"},  // equal length: the first
      {"|Scania.", "Scania"},
      {"", ""},
      {"abcdefghijklmnopqrstu", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WorldWord(c.text), c.want) << c.text;
}

TEST(ChanWatch, PickedChannelConfirmedByABlackScreenWithinFourSeconds) {
  const img::Image dialog = DialogFrame(3, 12), black = BlackFrame();
  for (auto [after, want] : {std::pair{4000ms, 12}, std::pair{4100ms, 3}}) {
    ChanWatch w;
    ChanCheck c = w.Check(dialog, t0, true, false, nullptr);
    EXPECT_TRUE(c.found);
    EXPECT_TRUE(c.changed);
    EXPECT_EQ(w.currentChannel, 3);
    c = w.Check(black, t0 + after, true, false, nullptr);
    EXPECT_TRUE(c.black);
    EXPECT_TRUE(w.Black());
    EXPECT_EQ(w.currentChannel, want) << after.count();
    EXPECT_EQ(c.changed, want != 3);
  }
}

TEST(ChanWatch, ABlackScreenUnderAnotherWindowIsNotBlack) {
  ChanWatch w;
  w.Check(DialogFrame(3, 12), t0, true, false, nullptr);
  ChanCheck c = w.Check(BlackFrame(), t0 + 1s, false, false, nullptr);
  EXPECT_FALSE(c.black);
  EXPECT_EQ(w.currentChannel, 3);
  // The pick is still waiting: a black screen in the clear confirms it.
  w.Check(BlackFrame(), t0 + 2s, true, false, nullptr);
  EXPECT_EQ(w.currentChannel, 12);
}

TEST(ChanWatch, WorldReadOnceWhenTheDialogAppearsAndTheNameIsSettled) {
  CannedEngine eng("Bera 7");
  ChanWatch w;
  const img::Image dialog = DialogFrame(5, 0);
  w.Check(dialog, t0, true, /*settled=*/false, &eng);
  EXPECT_EQ(eng.reads, 0);
  EXPECT_EQ(w.currentWorld, "");
  // Still open, now settled: the world is due from its first appearance.
  w.Check(dialog, t0 + 500ms, true, true, &eng);
  EXPECT_EQ(eng.reads, 1);
  EXPECT_EQ(eng.lastMode, ocr::Mode::kLine);
  EXPECT_EQ(w.currentWorld, "Bera");
  w.Check(dialog, t0 + 1s, true, true, &eng);
  EXPECT_EQ(eng.reads, 1);
  // Closed and opened again a while later: read again; a failure keeps it.
  w.Check(GameFrame(), t0 + 2s, true, true, &eng);
  eng.fail = true;
  w.Check(dialog, t0 + 5s, true, true, &eng);
  EXPECT_EQ(eng.reads, 2);
  EXPECT_EQ(w.currentWorld, "Bera");
  EXPECT_EQ(w.currentChannel, 5);
}

TEST(ChanWatch, LoginScreenTakenOverOnceSettled) {
  testkit::FrameLook frameLook;
  frameLook.login = testkit::LoginLook{"Scania", 21, 40};
  const img::Image login = Frame(frameLook);
  CannedEngine eng("Scania");
  ChanWatch w;
  ChanCheck c = w.Check(login, t0, true, false, &eng);
  EXPECT_TRUE(c.login);
  EXPECT_FALSE(c.title);
  EXPECT_EQ(w.currentChannel, 0);
  // The same band is not read again.
  w.Check(login, t0 + 1s, true, false, &eng);
  EXPECT_EQ(eng.reads, 1);
  EXPECT_TRUE(w.TakeLogin());
  EXPECT_EQ(w.currentChannel, 21);
  EXPECT_EQ(w.currentWorld, "Scania");
  EXPECT_FALSE(w.TakeLogin());
}

TEST(ChanWatch, ForgetsOnAnotherCharacterOrTenSecondsWithoutTheBar) {
  ChanWatch w;
  ChanCheck first = w.Check(DialogFrame(7, 0), t0, true, false, nullptr);
  EXPECT_TRUE(first.found) << first.dialog.current;
  EXPECT_FALSE(w.Follow("Tamsin", false, t0));
  EXPECT_EQ(w.currentChannel, 7);
  EXPECT_TRUE(w.Follow("Orla", false, t0 + 1s));  // another character
  EXPECT_EQ(w.currentChannel, 0);
  EXPECT_FALSE(w.Follow("Orla", false, t0 + 2s));  // once only

  w.Check(DialogFrame(9, 0), t0 + 3s, true, false, nullptr);
  w.Check(GameFrame(), t0 + 4s, true, false, nullptr);
  EXPECT_FALSE(w.Follow("Orla", true, t0 + 5s));
  EXPECT_FALSE(w.Follow("Orla", true, t0 + 14900ms));
  EXPECT_EQ(w.currentChannel, 9);
  EXPECT_TRUE(w.Follow("Orla", true, t0 + 15s));
  EXPECT_EQ(w.currentChannel, 0);

  // While the screen is black the bar's absence does not count.
  w.Check(DialogFrame(2, 0), t0 + 20s, true, false, nullptr);
  w.Check(BlackFrame(), t0 + 21s, true, false, nullptr);
  EXPECT_FALSE(w.Follow("Orla", true, t0 + 21s));
  EXPECT_FALSE(w.Follow("Orla", true, t0 + 40s));
  EXPECT_EQ(w.currentChannel, 2);
}

TEST(DialogNote, FieldsByName) {
  channel::Dialog d{12, 30, img::Rect{1, 2, 3, 4}};
  EXPECT_EQ(DialogNote(d), "Change Channel window: {Current:12 Selected:30 World:(1,2)-(3,4)}\n");
}

// Real OCR of the two world bands (four reads in all).
TEST(ReadWorld, TesseractReadsTheSyntheticBands) {
  std::filesystem::path data = "/usr/share/tesseract-ocr/5/tessdata";
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') data = env;
  if (!std::filesystem::exists(data / "eng.traineddata")) GTEST_SKIP() << "no tessdata";
  auto eng = ocr::New(data);
  ASSERT_TRUE(eng.has_value());
  for (auto [w, h] : {std::pair{1366, 768}, std::pair{2732, 1536}}) {
    testkit::FrameLook frameLook;
    frameLook.width = w, frameLook.height = h;
    frameLook.changeChannel = testkit::ChangeChannelLook{};
    frameLook.changeChannel->world = "Khaini";
    img::Image dialog = Frame(frameLook);
    channel::Dialog d;
    ASSERT_TRUE(channel::Find(dialog, d));
    EXPECT_EQ(ReadWorld(dialog, d.world, **eng), "Khaini") << w;

    frameLook.changeChannel.reset();
    frameLook.login = testkit::LoginLook{"Scania", 3, 40};
    img::Image login = Frame(frameLook);
    channel::Login found;
    ASSERT_TRUE(channel::FindLogin(login, found));
    EXPECT_EQ(ReadLoginWorld(login, found.world, **eng), "Scania") << w;
  }
}

// The screens are searched once per frame by content: a frame of the serial
// already searched keeps what was found in it, while the watch's own state
// (the picked channel, its time limit) still moves with every check.
TEST(ChanWatchSerial, SearchesEachNewFrameOnceAndKeepsWhatItFound) {
  const img::Image dialog = DialogFrame(12, 30);
  const img::Image black = BlackFrame();
  const img::Image game = GameFrame();
  struct Step {
    const char* what;
    const img::Image* frame;
    uint64_t serial;
    MonoTime at;
    bool found, black;
    int channel, searches;
  };
  // Two frames of one serial are the same picture to the watch: the second
  // is not looked at (here it is another picture, which shows that it is not).
  const Step steps[] = {
      {"the dialog", &dialog, 1, t0, true, false, 12, 1},
      {"the same frame", &game, 1, t0 + 500ms, true, false, 12, 1},
      {"a new frame", &game, 2, t0 + 1s, false, false, 12, 2},
      {"the black screen of the change", &black, 3, t0 + 1500ms, false, true, 30, 3},
      {"still black", &game, 3, t0 + 2s, false, true, 30, 3},
      {"no serial: always searched", &game, 0, t0 + 2500ms, false, false, 30, 4},
      {"no serial again", &game, 0, t0 + 3s, false, false, 30, 5},
  };
  ChanWatch w;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const ChanCheck c = w.Check(*s.frame, s.at, true, true, nullptr, s.serial);
    EXPECT_EQ(c.found, s.found);
    EXPECT_EQ(c.black, s.black);
    EXPECT_EQ(w.currentChannel, s.channel);
    EXPECT_EQ(w.Searches(), s.searches);
  }
}

// The black test waits for a frame without other programs' windows: a frame
// first checked while covered is tested for black once it is clear.
TEST(ChanWatchSerial, TheBlackTestRunsWhenTheSameFrameComesClear) {
  const img::Image black = BlackFrame();
  ChanWatch w;
  EXPECT_FALSE(w.Check(black, t0, false, true, nullptr, 7).black);
  EXPECT_TRUE(w.Check(black, t0 + 500ms, true, true, nullptr, 7).black);
  EXPECT_EQ(w.Searches(), 1);
}

}  // namespace
}  // namespace bd::reader
