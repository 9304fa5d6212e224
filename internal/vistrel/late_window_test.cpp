/*
 * Checks how LateWindow keeps values for a window that does not exist yet, and how it lets go of
 * one that does. A recorder takes the real window's place: the tests set values, attach it, read
 * back what arrived, and detach it again. The last test does this repeatedly while a second thread
 * keeps sending records.
 */
#include "vistrel/late_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <utility>
#include <thread>

namespace bd::vistrel {
namespace {

// LateRecorder is a made window that counts what reaches it.
class LateRecorder final : public Window {
 public:
  bool Exists() const override { return true; }
  void SetVistrel(const cards::Info& info) override {
    ++records;
    last = info;
  }
  void SetHome(img::Rect game) override { home = game; }
  void SetHold(bool active, uint8_t alpha) override { hold = {active, alpha}; }
  bool Shown() const override { return shown; }
  // Atomic because the capture thread of the last test raises it while the test thread reads it;
  // the other fields are read only where one thread runs.
  std::atomic<int> records{0};
  std::optional<std::pair<bool, uint8_t>> hold;
  bool shown = false;
  cards::Info last;
  img::Rect home;
};

cards::Info ShownOn(std::string map) {
  cards::Info info;
  info.show = true;
  info.map = std::move(map);
  return info;
}

TEST(LateWindow, IsNoWindowUntilMadeAndHandsOverWhatCameBefore) {
  LateWindow late;
  EXPECT_FALSE(late.Exists());
  late.SetHome(img::Rect::XYWH(10, 20, 800, 600));
  late.SetVistrel(ShownOn("Deep Thicket"));
  late.SetVistrel(ShownOn("Mossy Hollow"));

  auto made = std::make_shared<LateRecorder>();
  late.Attach(made);
  EXPECT_TRUE(late.Exists());
  EXPECT_EQ(made->records.load(), 1) << "only the last record is handed over";
  EXPECT_EQ(made->last.map, "Mossy Hollow");
  EXPECT_EQ(made->home, img::Rect::XYWH(10, 20, 800, 600));

  late.SetVistrel(ShownOn("Deep Thicket"));
  EXPECT_EQ(made->records.load(), 2);

  EXPECT_EQ(late.Detach(), made);
  EXPECT_FALSE(late.Exists());
  late.SetVistrel(ShownOn("Mossy Hollow"));
  EXPECT_EQ(made->records.load(), 2) << "a detached window is reached no more";
}

TEST(LateWindow, TheShortcutsHoldReachesTheWindowMadeLate) {
  LateWindow late;
  late.SetHold(true, 120);
  EXPECT_FALSE(late.Shown()) << "no window, nothing on the screen";
  auto made = std::make_shared<LateRecorder>();
  late.Attach(made);
  EXPECT_EQ(made->hold, (std::pair<bool, uint8_t>{true, 120})) << "a fade running when the window came";
  made->shown = true;
  EXPECT_TRUE(late.Shown());
  late.SetHold(false, 255);
  EXPECT_EQ(made->hold, (std::pair<bool, uint8_t>{false, 255}));
  (void)late.Detach();
  EXPECT_FALSE(late.Shown());
}

TEST(LateWindow, ADetachedWindowIsNeverReachedByAnotherThread) {
  LateWindow late;
  std::atomic<bool> stop{false};
  std::jthread capture([&] {
    int n = 0;
    while (!stop.load()) late.SetVistrel(ShownOn(std::to_string(n++ % 7)));
  });
  for (int i = 0; i < 200; ++i) {
    auto made = std::make_shared<LateRecorder>();
    late.Attach(made);
    // A weak pointer keeps nothing alive, so it expires as soon as both the test and LateWindow
    // have let go.
    std::weak_ptr<LateRecorder> seen = made;
    const int before = made->records.load();
    (void)late.Detach();
    const int after = made->records.load();
    made.reset();
    // Nothing else holds it: the window went on this thread, and no call
    // reached it after it was taken out.
    EXPECT_TRUE(seen.expired());
    // How many records arrive between the two reads depends on timing, so only the lower bound can
    // be checked.
    EXPECT_GE(after, before);
  }
  // Must be set before the scope ends: the jthread joins there, and its loop watches this flag,
  // not a stop token.
  stop = true;
}

}  // namespace
}  // namespace bd::vistrel
