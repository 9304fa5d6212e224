// The capturers on the simulated desktop.
#include "capture/capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "applog/log.h"
#include "capture/backends.h"
#include "base/clock.h"
#include "platform/platform.h"
#include "platform/sim/sim_platform.h"

namespace bd::capture {
namespace {

using namespace std::chrono_literals;
using img::Image;
using img::Rect;
using img::RGBA;

constexpr RGBA kTransparent{0, 0, 0, 0};
constexpr RGBA kOffScreen{0, 0, 0, 255};  // what the copy path shows off the monitors

// The game's picture tells every screen position apart.
RGBA PatternAt(int x, int y) { return {uint8_t(x & 255), uint8_t(y & 255), uint8_t((x >> 8) * 16 + (y >> 8)), 255}; }

Image Pattern(Rect r) {
  Image im(Rect{0, 0, r.Dx(), r.Dy()});
  for (int y = 0; y < r.Dy(); ++y) {
    for (int x = 0; x < r.Dx(); ++x) im.Set(x, y, PatternAt(r.x0 + x, r.y0 + y));
  }
  return im;
}

// The simulated desktop with the game filling the given monitors.
struct Screen {
  platform::sim::SimPlatform platform;
  platform::ScopedPlatform scope{platform};
  platform::Handle game;

  explicit Screen(std::vector<Rect> monitors = {{0, 0, 1920, 1080}}) {
    std::vector<platform::Monitor> ms;
    Rect all;
    for (Rect m : monitors) {
      ms.push_back({m, m, 96, ms.empty()});
      all = all.Empty()
                ? m
                : Rect{std::min(all.x0, m.x0), std::min(all.y0, m.y0), std::max(all.x1, m.x1), std::max(all.y1, m.y1)};
    }
    SimDesktop().SetMonitors(ms);
    platform::sim::NewWindow w;
    w.exe = "MapleStory.exe";
    w.title = "MapleStory";
    w.window = all;
    w.picture = Pattern(all);
    game = SimDesktop().AddWindow(w);
  }
  platform::sim::Desktop& SimDesktop() { return platform.SimDesktop(); }
};

std::unique_ptr<Capturer> Must(std::string_view backend) {
  auto c = New(backend);
  EXPECT_TRUE(c.has_value()) << c.error().Message();
  return c ? std::move(*c) : nullptr;
}

// Where a grabbed picture differs from the screen under r: the first wrong
// pixel, or "" when it matches. Off the monitors it must show `off`.
std::string Differs(const Image& pic, Rect r, Rect monitors, RGBA off) {
  if (r.Empty()) return pic.Empty() ? "" : "not empty";
  if (pic.Bounds() != Rect{0, 0, r.Dx(), r.Dy()}) return "bounds";
  for (int y = 0; y < r.Dy(); ++y) {
    for (int x = 0; x < r.Dx(); ++x) {
      const img::Point p{r.x0 + x, r.y0 + y};
      RGBA want = monitors.Contains(p) ? PatternAt(p.x, p.y) : off;
      if (pic.At(x, y) != want) return fmt::format("pixel {},{}", x, y);
    }
  }
  return "";
}

TEST(New, AcceptsOnlyTheExactNames) {
  Screen s;
  struct Case {
    std::string_view backend;
    std::string name;  // the capturer's Name, or the error
  };
  const Case cases[] = {
      {"gdi", "gdi"},
      {"dxgi", "dxgi"},
      {"auto", "dxgi"},
      {"", "dxgi"},
      {"AUTO", "unknown capture backend \"AUTO\""},
      {"Gdi", "unknown capture backend \"Gdi\""},
      {" dxgi", "unknown capture backend \" dxgi\""},
      {"d3d\n", "unknown capture backend \"d3d\\n\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backend);
    auto got = New(c.backend);
    EXPECT_EQ(got ? (*got)->Name() : got.error().Message(), c.name);
  }
}

TEST(Grab, EveryBackendCopiesTheRectanglesInOrder) {
  Screen s;
  const Rect rects[] = {{100, 200, 140, 216}, {0, 0, 1, 1}, {500, 10, 500, 30}, {1800, 1000, 1920, 1080}};
  for (std::string_view backend : {"gdi", "dxgi", "auto"}) {
    SCOPED_TRACE(backend);
    auto c = Must(backend);
    auto pics = c->Grab(rects);
    ASSERT_TRUE(pics.has_value()) << pics.error().Message();
    ASSERT_EQ(pics->size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(Differs((*pics)[i], rects[i], {0, 0, 1920, 1080}, kOffScreen), "") << i;
    }
    EXPECT_TRUE((*pics)[2].Empty());  // zero width: an empty picture, no error
    EXPECT_TRUE(c->Grab({}).value().empty());
    c->Close();
  }
}

// CountedCopies is the platform's rectangle copy path, counting its copies.
class CountedCopies final : public platform::Capture {
 public:
  explicit CountedCopies(platform::Capture& inner) : inner_(inner) {}
  Result<std::unique_ptr<platform::Duplication>> Duplicate(int output) override { return inner_.Duplicate(output); }
  Result<Image> CopyScreen(Rect r) override {
    ++copies;
    return inner_.CopyScreen(r);
  }
  std::optional<uint64_t> Changes() override { return inner_.Changes(); }
  int copies = 0;

 private:
  platform::Capture& inner_;
};

// A grab of an unchanged screen reads nothing: it hands out the last grab's
// pictures, each the caller's own to write. Whatever changed on the screen
// (the game's frame, a window over the rectangles) is read again, never the
// pictures of before.
TEST(Grab, GdiReadsTheScreenOnlyWhenItChanged) {
  Screen s;
  CountedCopies counted(s.platform.Capture());
  auto gdi = detail::NewGdi(counted);
  const std::vector<Rect> rects = {{100, 200, 140, 216}, {500, 10, 500, 30}, {1800, 1000, 1920, 1080}};
  const Rect screen{0, 0, 1920, 1080};

  auto first = gdi->Grab(rects);
  ASSERT_TRUE(first.has_value()) << first.error().Message();
  EXPECT_EQ(counted.copies, 2) << "an empty rectangle is no copy";
  // The caller writes what it was handed (the tick blanks our windows out).
  (*first)[0].Fill((*first)[0].Bounds(), RGBA{1, 2, 3, 255});

  auto again = gdi->Grab(rects);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(counted.copies, 2) << "an unchanged screen was read again";
  for (size_t i = 0; i < rects.size(); ++i) EXPECT_EQ(Differs((*again)[i], rects[i], screen, kOffScreen), "") << i;
  EXPECT_NE((*again)[0].Row(0), (*first)[0].Row(0)) << "two grabs share their pixels";

  // Other rectangles are read.
  const std::vector<Rect> other = {{100, 200, 140, 217}};
  ASSERT_TRUE(gdi->Grab(other).has_value());
  EXPECT_EQ(counted.copies, 3);

  Image drawn(screen);
  drawn.Fill(drawn.Bounds(), RGBA{9, 99, 199, 255});
  ASSERT_TRUE(s.SimDesktop().SetPicture(s.game, drawn).has_value());
  auto after = gdi->Grab(rects);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(counted.copies, 5) << "the game's new frame was not read";
  EXPECT_EQ((*after)[0].At(0, 0), (RGBA{9, 99, 199, 255}));
  EXPECT_EQ((*after)[2].At(119, 79), (RGBA{9, 99, 199, 255}));

  // Another program's window over a rectangle.
  platform::sim::NewWindow w;
  w.exe = "notepad.exe";
  w.title = "Notes";
  w.window = {1790, 990, 1920, 1080};
  Image white(Rect{0, 0, 130, 90});
  white.Fill(white.Bounds(), RGBA{255, 255, 255, 255});
  w.picture = white;
  (void)s.SimDesktop().AddWindow(w);
  auto covered = gdi->Grab(rects);
  ASSERT_TRUE(covered.has_value());
  EXPECT_EQ(counted.copies, 7) << "a window over the rectangles was not read";
  EXPECT_EQ((*covered)[2].At(0, 0), (RGBA{255, 255, 255, 255}));
  EXPECT_EQ((*covered)[0].At(0, 0), (RGBA{9, 99, 199, 255}));
}

TEST(Grab, DxgiLeavesWhatIsOffTheOutputTransparent) {
  Screen s;
  // Half off the monitor's right edge; the centre (1915, 110) is on it.
  const Rect r{1890, 100, 1940, 120};
  auto dxgi = Must("dxgi");
  Image pic = dxgi->Grab(std::span(&r, 1)).value().at(0);
  EXPECT_EQ(Differs(pic, r, {0, 0, 1920, 1080}, kTransparent), "");
  // The copy path shows black there.
  Image copy = Must("gdi")->Grab(std::span(&r, 1)).value().at(0);
  EXPECT_EQ(Differs(copy, r, {0, 0, 1920, 1080}, kOffScreen), "");
}

TEST(Grab, DxgiServesAllRectanglesFromTheOutputUnderTheirCentre) {
  Screen s({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}});
  auto dxgi = Must("dxgi");
  const Rect second{1920, 0, 3840, 1080};
  // The union (100, 10)-(3900, 30) has its centre (2000, 20) on the second
  // output; the rectangle on the first is not on it.
  const Rect rects[] = {{100, 10, 120, 30}, {3000, 10, 3900, 30}};
  auto pics = dxgi->Grab(rects).value();
  EXPECT_EQ(Differs(pics[0], rects[0], second, kTransparent), "");
  EXPECT_EQ(Differs(pics[1], rects[1], second, kTransparent), "");
  // A rectangle on the first output alone moves the duplication there.
  pics = dxgi->Grab(std::span(&rects[0], 1)).value();
  EXPECT_EQ(Differs(pics[0], rects[0], {0, 0, 1920, 1080}, kTransparent), "");
  // Off every output.
  const Rect off{5000, 0, 5010, 10};
  auto err = dxgi->Grab(std::span(&off, 1));
  ASSERT_FALSE(err.has_value());
  EXPECT_EQ(err.error().Message(), "no DXGI output contains point (5005,5)");
}

TEST(Grab, DxgiWaitsForItsFirstImageThenKeepsTheLast) {
  Screen s;
  s.SimDesktop().DelayFirstImage(2);
  const Rect r{10, 10, 20, 20};
  for (std::string_view backend : {"dxgi", "auto"}) {
    SCOPED_TRACE(backend);
    auto c = Must(backend);
    for (int i = 0; i < 2; ++i) {
      auto first = c->Grab(std::span(&r, 1));
      ASSERT_FALSE(first.has_value());
      EXPECT_TRUE(first.error().Is(ErrNoFrameYet()));
      EXPECT_EQ(first.error().Message(), "no frame yet");
    }
    EXPECT_EQ(c->Name(), "dxgi");
    // Then the image, and on a still desktop the same image again.
    for (int i = 0; i < 3; ++i) {
      auto pics = c->Grab(std::span(&r, 1));
      ASSERT_TRUE(pics.has_value()) << pics.error().Message();
      EXPECT_EQ(Differs(pics->at(0), r, {0, 0, 1920, 1080}, kTransparent), "");
    }
    // A change shows at the next grab.
    Image changed = Pattern({0, 0, 1920, 1080});
    changed.Fill({10, 10, 11, 11}, {1, 2, 3, 255});
    ASSERT_TRUE(s.SimDesktop().SetPicture(s.game, changed));
    EXPECT_EQ(c->Grab(std::span(&r, 1)).value().at(0).At(0, 0), (RGBA{1, 2, 3, 255}));
    ASSERT_TRUE(s.SimDesktop().SetPicture(s.game, Pattern({0, 0, 1920, 1080})));
  }
}

TEST(Grab, DxgiReopensALostDuplicationAndWaitsForItsImage) {
  Screen s;
  const Rect r{10, 10, 20, 20};
  auto dxgi = Must("dxgi");
  ASSERT_TRUE(dxgi->Grab(std::span(&r, 1)).has_value());
  s.SimDesktop().FailDuplication(1);
  auto lost = dxgi->Grab(std::span(&r, 1));
  ASSERT_FALSE(lost.has_value());
  EXPECT_FALSE(lost.error().Is(ErrNoFrameYet()));
  // The new duplication has no image yet: the old one's is not reused.
  s.SimDesktop().DelayFirstImage(1);
  auto again = dxgi->Grab(std::span(&r, 1));
  ASSERT_FALSE(again.has_value());
  EXPECT_TRUE(again.error().Is(ErrNoFrameYet()));
  EXPECT_TRUE(dxgi->Grab(std::span(&r, 1)).has_value());
}

TEST(View, DxgiSharesItsFrameInOutputCoordinates) {
  Screen s({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}});
  auto dxgi = Must("dxgi");
  const Rect r{2000, 50, 2100, 66};
  auto v = View(*dxgi, r);
  ASSERT_TRUE(v.has_value()) << v.error().Message();
  EXPECT_EQ(v->Bounds(), (Rect{80, 50, 180, 66}));
  EXPECT_TRUE(v->SamePixels(Pattern(r)));
  // Cut to the output.
  v = View(*dxgi, {3780, 1000, 3880, 1100});
  ASSERT_TRUE(v.has_value()) << v.error().Message();
  EXPECT_EQ(v->Bounds(), (Rect{1860, 1000, 1920, 1080}));
  auto empty = View(*dxgi, {2500, 100, 2500, 100});
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error().Message(), "rectangle (2500,100)-(2500,100) is off the captured output");
}

TEST(View, OtherCapturersGrabTheRectangle) {
  Screen s;
  const Rect r{300, 40, 340, 60};
  auto gdi = Must("gdi");
  auto v = View(*gdi, r);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(Differs(*v, r, {0, 0, 1920, 1080}, kOffScreen), "");
  s.SimDesktop().FailCopy(1);
  EXPECT_FALSE(View(*gdi, r).has_value());
}

// An unchanged screen gives the very same picture again, not a new copy (the
// frame's comparison then costs nothing); once the game draws, the view is
// copied anew into other memory and the picture still held keeps its pixels.
TEST(View, GdiKeepsThePictureOfAnUnchangedScreen) {
  Screen s;
  const Rect r{300, 40, 340, 60};
  auto gdi = Must("gdi");
  auto first = View(*gdi, r);
  ASSERT_TRUE(first.has_value());
  auto again = View(*gdi, r);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->Row(again->Bounds().y0), first->Row(first->Bounds().y0)) << "an unchanged screen was copied again";
  // Another rectangle is another copy.
  auto other = View(*gdi, Rect{300, 40, 340, 61});
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(Differs(*other, Rect{300, 40, 340, 61}, {0, 0, 1920, 1080}, kOffScreen), "");
  again = View(*gdi, r);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(Differs(*again, r, {0, 0, 1920, 1080}, kOffScreen), "");
  const Image held = again->Clone();

  Image drawn(Rect{0, 0, 1920, 1080});
  drawn.Fill(drawn.Bounds(), RGBA{9, 99, 199, 255});
  ASSERT_TRUE(s.SimDesktop().SetPicture(s.game, drawn).has_value());
  auto after = View(*gdi, r);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->At(after->Bounds().x0, after->Bounds().y0), (RGBA{9, 99, 199, 255})) << "the game's new frame";
  EXPECT_NE(after->Row(after->Bounds().y0), again->Row(again->Bounds().y0));
  EXPECT_TRUE(again->SamePixels(held)) << "a picture still held was written";
}

// The capturers never read the program's own windows, whatever their
// affinity: the game under them shows.
TEST(Capture, TheProgramsOwnWindowsAreNeverRead) {
  Screen s;
  platform::sim::NewWindow widget;
  widget.own = true;
  widget.window = {100, 100, 300, 200};
  widget.style.topmost = true;
  const platform::Handle h = s.SimDesktop().AddWindow(widget);
  Image bitmap(Rect{0, 0, 200, 100});
  bitmap.Fill(bitmap.Bounds(), {250, 250, 0, 255});
  ASSERT_TRUE(s.SimDesktop().Present(h, bitmap));
  const Rect r{90, 90, 310, 210};
  for (bool excluded : {false, true}) {
    ASSERT_TRUE(s.SimDesktop().SetDisplayAffinity(
        h, excluded ? platform::Affinity::kExcludeFromCapture : platform::Affinity::kNone));
    for (std::string_view backend : {"gdi", "dxgi", "auto"}) {
      SCOPED_TRACE(fmt::format("{} excluded {}", backend, excluded));
      auto c = Must(backend);
      Image pic = c->Grab(std::span(&r, 1)).value().at(0);
      EXPECT_EQ(Differs(pic, r, {0, 0, 1920, 1080}, kOffScreen), "");
      EXPECT_NE(pic.At(100, 50), (RGBA{250, 250, 0, 255}));
    }
  }
}

TEST(Capture, AutoAnswersDxgiFailuresWithGdiAndComesBack) {
  FakeClock clock;
  ScopedClock scoped(clock);
  applog::ScopedLogCapture log;
  Screen s;
  auto c = Must("auto");
  const Rect rects[] = {{10, 10, 20, 20}, {1000, 500, 1100, 516}};
  s.SimDesktop().FailDuplication(5);
  for (int i = 0; i < 5; ++i) {
    auto pics = c->Grab(rects);
    ASSERT_TRUE(pics.has_value()) << pics.error().Message();
    EXPECT_EQ(Differs(pics->at(1), rects[1], {0, 0, 1920, 1080}, kOffScreen), "");
  }
  EXPECT_EQ(c->Name(), "gdi");
  clock.Advance(60s);
  ASSERT_TRUE(c->Grab(rects).has_value());
  EXPECT_EQ(c->Name(), "dxgi");
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].starts_with("ERROR capture: DXGI failed 5 times (")) << lines[0];
  EXPECT_EQ(lines[1], "capture: trying DXGI again");
  EXPECT_EQ(lines[2], "capture: DXGI works again");
}

}  // namespace
}  // namespace bd::capture
