// The whole-client frame's numbering by content and its sharing of the
// capturer's memory, on both capture paths of the simulated desktop.
#include "reader/frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim_platform.h"
#include "reader/mono_test_support.h"

namespace bd::reader {
namespace {

using namespace std::chrono_literals;

const img::RGBA kGreen{10, 200, 30, 255};
const img::RGBA kRed{200, 10, 10, 255};
const img::RGBA kChat{120, 120, 250, 255};
const img::RGBA kBlack{0, 0, 0, 255};

// A simulated desktop with one game window, a capturer of the named backend and the frame under
// test. Each Tick moves the clock on by 500 ms, because Get answers a repeated time from what it
// holds and would not capture again.
class SerialRig {
 public:
  explicit SerialRig(const std::string& backend) : scope_(sim_) {
    platform::sim::NewWindow game;
    game.exe = "MapleStory.exe";
    game.title = "MapleStory";
    game.window = img::Rect::XYWH(100, 100, 800, 630);
    game.client = client;
    game.picture = Game(kGreen);
    game_ = sim_.SimDesktop().AddWindow(game);
    auto c = capture::New(backend);
    EXPECT_TRUE(c.has_value());
    capt_ = std::move(*c);
  }

  img::Image Game(img::RGBA c) const {
    img::Image im(img::Rect{0, 0, client.Dx(), client.Dy()});
    im.Fill(im.Bounds(), c);
    return im;
  }

  // Tick takes the frame of the next tick.
  img::Image Tick() {
    now_ += 500ms;
    return frame.Get(*capt_, game_, client, now_, false);
  }

  void Show(img::RGBA c) { ASSERT_TRUE(sim_.SimDesktop().SetPicture(game_, Game(c))); }

  platform::Handle Chat(img::Rect r) {
    platform::sim::NewWindow w;
    w.exe = "chat.exe";
    w.title = "chat";
    w.window = r;
    w.fill = kChat;
    return sim_.SimDesktop().AddWindow(w);
  }

  // The order of these members matters: scope_ is built from sim_, and destruction runs in
  // reverse, so the frame and the capturer are gone before the platform they were made under.
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  const img::Rect client = img::Rect::XYWH(108, 120, 784, 600);
  platform::Handle game_;
  std::unique_ptr<capture::Capturer> capt_;
  ClientFrame frame;
  MonoTime now_ = t0;
};

class ClientFrameSerial : public ::testing::TestWithParam<std::string> {};

TEST_P(ClientFrameSerial, GrowsOnlyWhenThePictureOrItsCoversChange) {
  SerialRig rig(GetParam());
  EXPECT_EQ(rig.frame.Serial(), 0u);
  ASSERT_FALSE(rig.Tick().Empty());
  const uint64_t first = rig.frame.Serial();
  EXPECT_GT(first, 0u);

  struct Step {
    const char* what;
    std::function<void(SerialRig&)> change;
    bool grows;
  };
  // The lambdas hold chat by reference: the step that adds the window fills it in, and the later
  // steps move and remove that same window, so the steps must run in this order.
  platform::Handle chat = platform::Handle::kNone;
  const Step steps[] = {
      {"nothing changed", [](SerialRig&) {}, false},
      {"still nothing", [](SerialRig&) {}, false},
      {"the game shows another picture", [](SerialRig& r) { r.Show(kRed); }, true},
      {"the same picture again", [](SerialRig&) {}, false},
      {"a window comes over the game", [&chat](SerialRig& r) { chat = r.Chat(img::Rect::XYWH(50, 600, 200, 200)); },
       true},
      {"it stays", [](SerialRig&) {}, false},
      {"it moves",
       [&chat](SerialRig& r) { ASSERT_TRUE(r.sim_.SimDesktop().Move(chat, img::Rect::XYWH(60, 600, 200, 200))); },
       true},
      {"it goes", [&chat](SerialRig& r) { ASSERT_TRUE(r.sim_.SimDesktop().Remove(chat)); }, true},
      {"the game shows the first picture again", [](SerialRig& r) { r.Show(kGreen); }, true},
      {"and keeps it", [](SerialRig&) {}, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const uint64_t before = rig.frame.Serial();
    // A failed ASSERT inside a change leaves only that lambda; the tick below still runs.
    s.change(rig);
    ASSERT_FALSE(rig.Tick().Empty());
    // Exactly one more, since Get raises the serial once per differing frame. The comparison is
    // with the last frame only, so the return to green counts as a new picture although green was
    // seen before.
    EXPECT_EQ(rig.frame.Serial(), s.grows ? before + 1 : before);
  }
}

// The first two pictures stay referenced while later ticks capture. Were memory still in use
// handed out again, the red or the last green picture would show up in an older one.
TEST_P(ClientFrameSerial, AHeldFrameKeepsItsPixelsWhileLaterTicksCapture) {
  SerialRig rig(GetParam());
  const img::Image first = rig.Tick();
  ASSERT_FALSE(first.Empty());
  rig.Show(kRed);
  const img::Image second = rig.Tick();
  ASSERT_FALSE(second.Empty());
  rig.Show(kGreen);
  const img::Image third = rig.Tick();
  // Taken relative to the frame's own origin, which need not be (0, 0).
  const img::Point p{first.Bounds().x0 + 3, first.Bounds().y0 + 3};
  EXPECT_EQ(first.At(p.x, p.y), kGreen);
  EXPECT_EQ(second.At(p.x, p.y), kRed);
  EXPECT_EQ(third.At(p.x, p.y), kGreen);
}

TEST_P(ClientFrameSerial, BlackingOutNeverReachesTheCapturersPicture) {
  SerialRig rig(GetParam());
  rig.Chat(img::Rect::XYWH(50, 600, 200, 200));
  const img::Image pic = rig.Tick();
  ASSERT_FALSE(pic.Empty());
  // The chat window spans 50 to 250 across and 600 to 800 down on the screen. With the client at
  // (108, 120), offset (10, 590) is screen point (118, 710), which lies inside it.
  const img::Point covered{pic.Bounds().x0 + 10, pic.Bounds().y0 + 590};
  EXPECT_EQ(pic.At(covered.x, covered.y), kBlack);
  // The same tick's grab of the covered corner sees the chat window.
  const img::Rect corner = img::Rect::XYWH(rig.client.x0 + 10, rig.client.y0 + 590, 2, 2);
  auto grabbed = rig.capt_->Grab(std::span(&corner, 1));
  ASSERT_TRUE(grabbed.has_value());
  EXPECT_EQ(grabbed->front().At(0, 0), kChat);
  // A fresh view of the whole client must still show the chat colour: had Get blacked out the
  // shared picture itself, black could appear here.
  auto view = capture::View(*rig.capt_, rig.client);
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(view->At(view->Bounds().x0 + 10, view->Bounds().y0 + 590), kChat);
}

// Frames reuse memory: two pictures take turns while the game changes, and
// an unchanged desktop image is handed out as it is, without a copy.
TEST_P(ClientFrameSerial, ReusesItsMemoryFromTickToTick) {
  SerialRig rig(GetParam());
  // Gives the address of the tick's first pixel row. The test's own reference ends on return, so
  // only the frame and the capturer can keep that memory in use; the address is compared, not
  // read.
  auto memory = [&rig] {
    const img::Image pic = rig.Tick();
    return pic.Empty() ? nullptr : pic.Row(pic.Bounds().y0);
  };
  const uint8_t* first = memory();
  ASSERT_NE(first, nullptr);
  rig.Show(kRed);
  const uint8_t* second = memory();
  rig.Show(kGreen);
  const uint8_t* third = memory();
  // The frame still holds the first picture for its comparison while the second is captured. Once
  // the second replaces it, the first one's memory is free for the third.
  EXPECT_NE(second, first);
  EXPECT_EQ(third, first);
  // On both paths: the copy path knows the screen did not change since.
  const uint8_t* unchanged = memory();
  EXPECT_EQ(unchanged, third);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, ClientFrameSerial, ::testing::Values("gdi", "dxgi"));

}  // namespace
}  // namespace bd::reader
