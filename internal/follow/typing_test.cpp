/*
 * Checks when the typing watch ends and who has the foreground afterwards, on a fake clock and a
 * simulated desktop. A test calls Start with some window in front, moves the foreground to the
 * entry as a feature would, then steps the clock and ticks by hand; no real timer is waited for.
 */
#include "follow/typing.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace bd::follow {
namespace {

using namespace std::chrono_literals;
using platform::Rect;

// The entry (y 100 to 400) and the list (y 400 to 500) touch but do not overlap, so a pointer at y
// 200 is on the entry alone and one at y 450 on the list alone.
class TypingDesk : public ::testing::Test {
 protected:
  static constexpr uint64_t kTimer = 33;

  TypingDesk() : clockScope_(clock_) {
    game_ = sim_.SimDesktop().AddWindow(
        {.exe = "game.exe", .className = "GameClass", .window = Rect::XYWH(0, 0, 1280, 720)});
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Own", [](const platform::Message&) { return std::nullopt; }}));
    widget_ = *sim_.Windows().Create({"Own", "control", Rect::XYWH(1300, 0, 400, 500), {}});
    entry_ = *sim_.Windows().Create({"Own", "market", Rect::XYWH(100, 100, 300, 300), {}});
    list_ = *sim_.Windows().Create({"Own", "list", Rect::XYWH(100, 400, 300, 100), {}});
    (void)sim_.Windows().Show(entry_, platform::ShowCommand::kShowNoActivate);
    (void)sim_.Windows().Show(list_, platform::ShowCommand::kShowNoActivate);
    sim_.SimWindows().SwitchForeground(game_);
    watch_.emplace(sim_, widget_, [this] { return game_; });
  }
  // Runs the checks every 250 ms for d; the time the watch ended, if it did.
  std::optional<std::chrono::milliseconds> Run(std::chrono::milliseconds d) {
    for (auto t = 250ms; t <= d; t += 250ms) {
      clock_.Advance(250ms);
      if (watch_->Tick(idle_, kTimer, entry_, {list_}, Mono())) return t;
    }
    return std::nullopt;
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::Handle game_, widget_, entry_, list_;
  std::optional<TypingWatch> watch_;
  TypingIdle idle_;
};

// Away ends at 1250 ms and not 1000: the first tick, at 250 ms, sets awaySince, and a full second
// has passed at the fifth. On the list the silence counts from Start, so 4000 ms is met exactly.
TEST_F(TypingDesk, WhenThePlayerHasMovedOn) {
  const struct {
    const char* what;
    platform::Point cursor;
    bool button, composing;
    std::optional<std::chrono::milliseconds> ends;
  } cases[] = {
      {"on the entry: never", {200, 200}, false, false, std::nullopt},
      {"on the list: after 4 s without a key", {200, 450}, false, false, 4000ms},
      {"away: after 1 s", {800, 600}, false, false, 1250ms},
      {"away with a button held: never", {800, 600}, true, false, std::nullopt},
      {"away composing: never", {800, 600}, false, true, std::nullopt},
  };
  for (const auto& c : cases) {
    sim_.SimWindows().SwitchForeground(game_);
    ASSERT_TRUE(watch_->Start(idle_, kTimer, Mono()));
    idle_.composing = c.composing;
    sim_.SimWindows().MovePointer(c.cursor);
    if (c.button) sim_.SimWindows().KeyDown(platform::key::kLeftButton);
    // This comes after Start, which must still find the game in front to set fromGame.
    sim_.SimWindows().SwitchForeground(entry_);  // made activatable for typing
    EXPECT_EQ(Run(10s), c.ends) << c.what;
    // The simulated button would otherwise stay down into the next case and keep that watch going.
    if (c.button) sim_.SimWindows().KeyUp(platform::key::kLeftButton);
    if (c.ends) {
      EXPECT_EQ(sim_.Desktop().Foreground(), game_) << c.what << ": the game got the keyboard back";
    }
  }
}

TEST_F(TypingDesk, KeysKeepItGoingAndAStartElsewhereGivesNothingBack) {
  auto browser =
      sim_.SimDesktop().AddWindow({.exe = "browser.exe", .className = "B", .window = Rect::XYWH(0, 0, 10, 10)});
  sim_.SimWindows().SwitchForeground(browser);
  ASSERT_TRUE(watch_->Start(idle_, kTimer, Mono()));
  EXPECT_FALSE(idle_.fromGame);
  sim_.SimWindows().MovePointer({200, 450});  // on the list
  sim_.SimWindows().SwitchForeground(entry_);
  // Each round stops 1 s short of the quiet limit, so 12 s pass without an end. The last key then
  // sets the start of the final 4 s.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Run(3s), std::nullopt);
    idle_.lastKey = Mono();  // the player types on
  }
  EXPECT_EQ(Run(5s), 4000ms);
  EXPECT_EQ(sim_.Desktop().Foreground(), entry_) << "the typing began elsewhere than the game";
}

TEST_F(TypingDesk, AMinimizedGameStaysMinimized) {
  ASSERT_TRUE(watch_->Start(idle_, kTimer, Mono()));
  sim_.SimWindows().MovePointer({800, 600});
  sim_.SimWindows().SwitchForeground(entry_);
  // fromGame is set here, so it is the minimized state alone that keeps the game from the
  // foreground.
  sim_.SimDesktop().SetMinimized(game_, true);
  EXPECT_TRUE(Run(2s).has_value());
  EXPECT_EQ(sim_.Desktop().Foreground(), entry_);
}

}  // namespace
}  // namespace bd::follow
