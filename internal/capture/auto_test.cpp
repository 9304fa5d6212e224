// The automatic capturer's state machine, over stand-in backends and a fake
// clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "applog/log.h"
#include "base/clock.h"
#include "capture/backends.h"

namespace bd::capture {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr img::RGBA kFromDxgi{255, 0, 0, 255};
constexpr img::RGBA kFromGdi{0, 0, 255, 255};

img::Image Marked(img::RGBA c) {
  img::Image im(img::Rect{0, 0, 1, 1});
  im.Set(0, 0, c);
  return im;
}

// What the stand-in DXGI backends do, shared by every one the capturer opens.
struct Script {
  int failGrabs = 0;     // the next grabs that fail
  int failViews = 0;     // the next views that fail
  bool noFrame = false;  // grabs and views answer "no frame yet"
  int failOpens = 0;     // the next openings that fail
  int opens = 0;         // openings tried
  int grabs = 0;         // grabs that reached a DXGI backend
  int closes = 0;
};

class FakeDxgi : public detail::DuplicationBackend {
 public:
  explicit FakeDxgi(Script& s) : s_(s) {}
  void Close() override { ++s_.closes; }
  Result<std::vector<img::Image>> Grab(std::span<const img::Rect> rects) override {
    ++s_.grabs;
    if (s_.noFrame) return Fail(ErrNoFrameYet());
    if (s_.failGrabs > 0) {
      --s_.failGrabs;
      return Failf("boom");
    }
    return std::vector<img::Image>(rects.size(), Marked(kFromDxgi));
  }
  Result<img::Image> View(img::Rect) override {
    if (s_.noFrame) return Fail(ErrNoFrameYet());
    if (s_.failViews > 0) {
      --s_.failViews;
      return Failf("view boom");
    }
    return Marked(kFromDxgi);
  }
  std::string Name() const override { return "fake dxgi"; }

 private:
  Script& s_;
};

class FakeGdi : public Capturer {
 public:
  explicit FakeGdi(int* closes) : closes_(closes) {}
  void Close() override { ++*closes_; }
  Result<std::vector<img::Image>> Grab(std::span<const img::Rect> rects) override {
    return std::vector<img::Image>(rects.size(), Marked(kFromGdi));
  }
  std::string Name() const override { return "fake gdi"; }

 private:
  int* closes_;
};

class AutoCapturerTest : public ::testing::Test {
 protected:
  AutoCapturerTest() : scoped_(clock_) {
    capturer_ = detail::NewAuto(
        [this]() -> Result<std::unique_ptr<detail::DuplicationBackend>> {
          ++script_.opens;
          if (script_.failOpens > 0) {
            --script_.failOpens;
            return Failf("no device");
          }
          return std::make_unique<FakeDxgi>(script_);
        },
        std::make_unique<FakeGdi>(&gdiCloses_));
  }

  // Grab of two rectangles; which backend answered.
  std::string Grab() {
    const img::Rect rects[] = {{0, 0, 1, 1}, {5, 5, 6, 6}};
    auto pics = capturer_->Grab(rects);
    if (!pics) return pics.error().Is(ErrNoFrameYet()) ? "no frame yet" : pics.error().Message();
    EXPECT_EQ(pics->size(), 2u);
    img::RGBA c = pics->at(0).At(0, 0);
    return c == kFromDxgi ? "dxgi" : c == kFromGdi ? "gdi" : "?";
  }

  // Switches to GDI with five failed grabs.
  void FailFive() {
    script_.failGrabs = 5;
    for (int i = 0; i < 5; ++i) ASSERT_EQ(Grab(), "gdi") << "grab " << i + 1;
    ASSERT_EQ(capturer_->Name(), "gdi");
  }

  // Tells whether DXGI is tried again after d more and not after d − 1 s;
  // a grab at each moment.
  void ExpectPause(std::chrono::seconds d) {
    const int opens = script_.opens;
    clock_.Advance(d - 1s);
    Grab();
    EXPECT_EQ(script_.opens, opens) << "tried before " << d.count() << "s";
    clock_.Advance(1s);
    Grab();
    EXPECT_EQ(script_.opens, opens + 1) << "not tried at " << d.count() << "s";
  }

  // DXGI is tried again after pause, and its trial fails five times.
  void FailTrial(std::chrono::seconds pause) {
    script_.failGrabs = 5;
    ExpectPause(pause);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(Grab(), "gdi");
    ASSERT_EQ(capturer_->Name(), "gdi");
  }

  FakeClock clock_;
  ScopedClock scoped_;
  applog::ScopedLogCapture log_;
  Script script_;
  int gdiCloses_ = 0;
  std::unique_ptr<Capturer> capturer_;
};

TEST_F(AutoCapturerTest, FourFailuresThenASuccessKeepDxgi) {
  script_.failGrabs = 4;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Grab(), "gdi");
  EXPECT_EQ(capturer_->Name(), "dxgi");
  EXPECT_EQ(Grab(), "dxgi");
  // The count started again: four more failures still do not switch.
  script_.failGrabs = 4;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Grab(), "gdi");
  EXPECT_EQ(Grab(), "dxgi");
  EXPECT_EQ(script_.closes, 0);
  EXPECT_THAT(log_.Lines(), IsEmpty());
}

TEST_F(AutoCapturerTest, TheFifthFailureInARowSwitchesToGdi) {
  FailFive();
  EXPECT_EQ(script_.closes, 1);
  EXPECT_THAT(log_.Lines(),
              ElementsAre("ERROR capture: DXGI failed 5 times (boom), switching to GDI"));
  // GDI serves without asking DXGI.
  const int grabs = script_.grabs;
  EXPECT_EQ(Grab(), "gdi");
  EXPECT_EQ(script_.grabs, grabs);
}

TEST_F(AutoCapturerTest, DxgiIsTriedAgainAfterAMinute) {
  FailFive();
  ExpectPause(60s);
  EXPECT_EQ(capturer_->Name(), "dxgi");
  EXPECT_EQ(Grab(), "dxgi");
  EXPECT_THAT(log_.Lines(), ElementsAre(::testing::StartsWith("ERROR capture: DXGI failed 5"),
                                        "capture: trying DXGI again", "capture: DXGI works again"));
}

TEST_F(AutoCapturerTest, FailedTrialsDoubleThePauseAndASuccessResetsIt) {
  FailFive();
  FailTrial(60s);
  FailTrial(120s);
  ExpectPause(240s);  // this trial works
  EXPECT_EQ(capturer_->Name(), "dxgi");
  FailFive();
  ExpectPause(60s);
  EXPECT_THAT(log_.Lines(),
              ElementsAre("ERROR capture: DXGI failed 5 times (boom), switching to GDI",
                          "capture: trying DXGI again",
                          "capture: DXGI failed again (boom): GDI, DXGI tried again in 2m0s",
                          "capture: trying DXGI again",
                          "capture: DXGI failed again (boom): GDI, DXGI tried again in 4m0s",
                          "capture: trying DXGI again", "capture: DXGI works again",
                          "ERROR capture: DXGI failed 5 times (boom), switching to GDI",
                          "capture: trying DXGI again", "capture: DXGI works again"));
}

TEST_F(AutoCapturerTest, FailedReopeningsStepThePauseUpToHalfAnHour) {
  FailFive();
  script_.failOpens = 100;
  for (auto pause : {60s, 120s, 240s, 480s, 960s, 1800s, 1800s}) {
    ExpectPause(pause);
    EXPECT_EQ(capturer_->Name(), "gdi");
  }
  script_.failOpens = 0;
  ExpectPause(1800s);
  EXPECT_EQ(capturer_->Name(), "dxgi");
  // Failed reopenings leave no line of their own.
  EXPECT_THAT(log_.Lines(), ElementsAre(::testing::StartsWith("ERROR capture: DXGI failed 5"),
                                        "capture: trying DXGI again", "capture: DXGI works again"));
}

TEST_F(AutoCapturerTest, NoFrameYetIsAWorkingGrab) {
  script_.failGrabs = 4;
  for (int i = 0; i < 4; ++i) Grab();
  script_.noFrame = true;
  EXPECT_EQ(Grab(), "no frame yet");
  script_.noFrame = false;
  script_.failGrabs = 4;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Grab(), "gdi");
  EXPECT_EQ(capturer_->Name(), "dxgi");

  // It also ends a trial.
  FailFive();
  clock_.Advance(60s);
  script_.noFrame = true;
  EXPECT_EQ(Grab(), "no frame yet");
  EXPECT_EQ(log_.Lines().back(), "capture: DXGI works again");
}

TEST_F(AutoCapturerTest, ViewFallsBackWithoutJudgingDxgi) {
  auto view = [&]() -> std::string {
    auto v = dynamic_cast<Viewer&>(*capturer_).View({0, 0, 4, 4});
    if (!v) return v.error().Message();
    return v->At(0, 0) == kFromDxgi ? "dxgi" : "gdi";
  };
  script_.failViews = 10;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(view(), "gdi");
  EXPECT_EQ(capturer_->Name(), "dxgi");
  EXPECT_EQ(view(), "dxgi");
  script_.noFrame = true;
  EXPECT_EQ(view(), "no frame yet");
  script_.noFrame = false;

  // A view that works does not end a trial: the trial's failures still
  // lengthen the pause.
  FailFive();
  clock_.Advance(60s);
  EXPECT_EQ(view(), "dxgi");
  FailFive();
  EXPECT_EQ(log_.Lines().back(),
            "capture: DXGI failed again (boom): GDI, DXGI tried again in 2m0s");
  // While GDI serves, views come from GDI.
  EXPECT_EQ(view(), "gdi");
}

TEST_F(AutoCapturerTest, CloseClosesBothBackends) {
  capturer_->Close();
  EXPECT_EQ(script_.closes, 1);
  EXPECT_EQ(gdiCloses_, 1);
}

TEST(NewAuto, WithoutDxgiTheRunUsesPlainGdi) {
  FakeClock clock;
  ScopedClock scoped(clock);
  applog::ScopedLogCapture log;
  int opens = 0, gdiCloses = 0;
  auto c = detail::NewAuto(
      [&]() -> Result<std::unique_ptr<detail::DuplicationBackend>> {
        ++opens;
        return Failf("create D3D11 device: no adapter");
      },
      std::make_unique<FakeGdi>(&gdiCloses));
  EXPECT_EQ(c->Name(), "fake gdi");  // the GDI backend itself
  EXPECT_EQ(dynamic_cast<Viewer*>(c.get()), nullptr);
  clock.Advance(24h);
  const img::Rect r{0, 0, 1, 1};
  ASSERT_TRUE(c->Grab(std::span(&r, 1)).has_value());
  EXPECT_EQ(opens, 1);
  EXPECT_THAT(log.Lines(),
              ElementsAre("ERROR capture: DXGI unavailable (create D3D11 device: no adapter), "
                          "using GDI"));
}

}  // namespace
}  // namespace bd::capture
