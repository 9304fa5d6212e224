#include "platform/sim/timeline.h"

#include <algorithm>
#include <cstdio>

#include "img/codec.h"

namespace bd::platform::sim {
namespace {

// The topmost window with the title, or kNone.
Handle Titled(Desktop& d, std::string_view title) {
  for (Handle h : d.Windows()) {
    auto w = d.Window(h);
    if (w && w->title == title) return h;
  }
  return Handle::kNone;
}

// The longest a waiting timeline sleeps before it reads the clock again, so
// that new steps and a clock that jumps are noticed.
constexpr std::chrono::milliseconds kLongestWait{500};

}  // namespace

bool SceneChange(ScriptStep::Kind kind) {
  using K = ScriptStep::Kind;
  return kind == K::kPicture || kind == K::kClose || kind == K::kOpen;
}

void PlaySceneChange(Desktop& d, const ScriptStep& s) {
  using K = ScriptStep::Kind;
  if (s.kind == K::kOpen) {
    if (!s.window) return;
    Handle h = d.AddWindow(*s.window);
    (void)d.SetForeground(h);
    return;
  }
  Handle h = Titled(d, s.title);
  if (h == Handle::kNone) return;
  if (s.kind == K::kClose) {
    (void)d.Remove(h);
  } else if (s.kind == K::kPicture) {
    auto pic = img::DecodeFile(s.picture);
    if (!pic) {
      std::fprintf(stderr, "platform: scene step at %lld ms: %s\n", static_cast<long long>(s.at.count()),
                   pic.error().Message().c_str());
      return;
    }
    (void)d.SetPicture(h, std::move(*pic));
  }
}

Timeline::~Timeline() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Timeline::Play(std::vector<ScriptStep> steps, MonoTime start) {
  std::erase_if(steps, [](const ScriptStep& s) { return !SceneChange(s.kind); });
  std::stable_sort(steps.begin(), steps.end(),
                   [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
  {
    std::lock_guard lock(mu_);
    steps_.assign(std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
    start_ = start;
  }
  wake_.notify_all();
}

size_t Timeline::PlayDue() {
  size_t played = 0;
  for (;;) {
    ScriptStep step;
    {
      std::lock_guard lock(mu_);
      if (steps_.empty() || Mono() < start_ + steps_.front().at) return played;
      step = std::move(steps_.front());
      steps_.pop_front();
    }
    // Played without the lock: reading a picture takes a while.
    PlaySceneChange(desktop_, step);
    ++played;
  }
}

void Timeline::Start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] {
    for (;;) {
      PlayDue();
      std::unique_lock lock(mu_);
      if (stopping_) return;
      MonoTime until = Mono() + kLongestWait;
      if (!steps_.empty()) until = std::min(until, start_ + steps_.front().at);
      // On the base clock, so that a test's clock drives the thread too.
      GetClock().WaitUntil(wake_, lock, until);
      if (stopping_) return;
    }
  });
}

}  // namespace bd::platform::sim
