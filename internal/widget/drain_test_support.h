// UiDrain: a test's way to know that the widget's UI thread has handled what
// was posted to it, or served its timers, so that the test may then assert
// that something did not happen (a sleep proves nothing on a slow machine).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "testkit/soon.h"
#include "ui/dispatch.h"
#include "widget/widget.h"

namespace bd::widget::testing {

class UiDrain {
 public:
  // App+90 and timer 990 are no feature's.
  static constexpr uint32_t kAppMarker = 90;
  static constexpr uint64_t kTimerProbe = 990;

  // PlugInto counts the markers and the probes the widget handles; before Run.
  void PlugInto(Widget& w) {
    w.Plug([this](ui::Dispatcher& t, Widget& self) {
      t.OnApp(kAppMarker, "test: marker", [this] { ++marks_; });
      (void)t.OnTimer(kTimerProbe, "test: probe", [this, &self] {
        (void)self.platform().Windows().KillTimer(self.Window(), kTimerProbe);
        ++probes_;
      });
    });
  }

  // Drain posts a marker and waits until the UI thread has handled it, three
  // times: what was queued before is handled, and what that posted in turn.
  // A timer due on a stepped fake clock comes through the queue once no
  // posted message waits, so the later rounds let it fire and its posts be
  // handled too. The widget's window must exist (a post before it is lost).
  [[nodiscard]] bool Drain(const Widget& w) {
    for (int i = 0; i < 3; ++i) {
      const int before = marks_.load();
      w.Post(kAppMarker);
      if (!testkit::Soon([&] { return marks_.load() > before; })) return false;
    }
    return true;
  }

  // OutlastTimers sets a timer of its own to fire after d and waits until it
  // has: the UI thread serves due timers earliest first, so every timer of
  // the widget's that is due by then (one of a shorter interval that is still
  // set, above all) has fired before it. For the real clock.
  [[nodiscard]] bool OutlastTimers(const Widget& w, std::chrono::milliseconds d) {
    const int before = probes_.load();
    if (!w.platform().Windows().SetTimer(w.Window(), kTimerProbe, d)) return false;
    return testkit::Soon([&] { return probes_.load() > before; }) && Drain(w);
  }

 private:
  std::atomic<int> marks_{0};
  std::atomic<int> probes_{0};
};

}  // namespace bd::widget::testing
