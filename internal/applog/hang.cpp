#include "applog/hang.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "applog/detail.h"
#include "applog/log.h"
#include "applog/task.h"
#include "base/files.h"
#include "base/format.h"
#include "base/timefmt.h"
#include "platform/platform.h"

namespace bd::applog {
namespace {

using namespace std::chrono_literals;

// A look more than this after the previous one means the process did not run
// in between (the PC slept, the process was suspended).
constexpr auto kLookGap = 3s;
constexpr auto kLookEvery = 1s;

int64_t UnixNanos(WallTime t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

WallTime FromUnixNanos(int64_t ns) {
  return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::nanoseconds(ns)));
}

// Round rounds d to a multiple of m, halfway values away from zero.
std::chrono::nanoseconds Round(std::chrono::nanoseconds d, std::chrono::nanoseconds m) {
  if (d < 0ns) return -Round(-d, m);
  auto r = d % m;
  return r + r < m ? d - r : d + (m - r);
}

std::string HangFileName(std::string_view comp, WallTime t) {
  return fmt::format("hang-{}-{}.log", comp, detail::LocalText(t, "%Y%m%d-%H%M%S"));
}

}  // namespace

struct HangWatch::State {
  std::filesystem::path dir;
  std::string comp;
  std::string what;
  std::atomic<int64_t> beat{0};  // nanoseconds since 1970 UTC; 0 before the first beat
  std::atomic<uint64_t> looks{0};
};

// Control owns the watch task; the task itself holds only the State, so the
// last handle's end stops and joins it.
struct HangWatch::Control {
  std::shared_ptr<State> state;
  std::mutex mu;  // guards task
  std::jthread task;

  ~Control() { Stop(); }

  void Stop() {
    std::lock_guard g(mu);
    if (!task.joinable()) return;
    task.request_stop();
    task.join();
  }
};

namespace {

// Dump writes the stacks of every task into a new hang file and keeps the
// newest few; returns the file's path.
Result<std::filesystem::path> Dump(const std::filesystem::path& dir, std::string_view comp,
                                   std::string_view what, WallTime t, WallTime since) {
  std::string stacks = BD_TRY(platform::Get().System().DumpStacks());
  BD_TRY(bd::MakeDirs(dir));
  std::string text = fmt::format(
      "{0} last answered at {1}, {2} before this dump at {3}.\n"
      "The stack of every task of the process follows; {0} is the task that runs the widget's "
      "message loop, the one that owns the windows.\n\n{4}",
      what, FormatLogTime(since), Dur(Round(t - since, 1ms)), FormatLogTime(t), stacks);
  std::filesystem::path path = dir / HangFileName(comp, t);
  BD_TRY(WriteFileAtomic(path, text, std::filesystem::perms(0644), TempName::Suffix));
  detail::PruneHangs(dir, comp, kHangFilesKept);
  return path;
}

}  // namespace

namespace detail {

HangLook::Result HangLook::Look(WallTime t, std::atomic<int64_t>& beat) {
  bool gap = t - last_ > kLookGap;
  last_ = t;
  int64_t b = beat.load();
  if (b == 0) return {};
  if (gap) {
    // Whatever happened while the process did not run is not a hang. A beat
    // that arrived meanwhile is newer and stays.
    beat.compare_exchange_strong(b, UnixNanos(t));
    stalled_ = false;
    return {};
  }
  WallTime bt = FromUnixNanos(b);
  auto d = t - bt;
  if (!stalled_) {
    if (d < kHangAfter) return {};
    stalled_ = true;
    since_ = bt;
    return {Event::kStall, bt, {}};
  }
  if (d >= kHangAfter) return {};  // a stall is reported once
  stalled_ = false;
  auto length = std::max<std::chrono::nanoseconds>(bt - since_, 1ms);
  return {Event::kReturn, since_, length};
}

std::vector<std::string> HangFiles(const std::filesystem::path& dir, std::string_view comp) {
  std::vector<std::string> names;
  std::string prefix = fmt::format("hang-{}-", comp);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code dec;
    if (it->is_directory(dec)) continue;
    std::string name = it->path().filename().string();
    if (name.starts_with(prefix) && name.ends_with(".log")) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

void PruneHangs(const std::filesystem::path& dir, std::string_view comp, size_t keep) {
  std::vector<std::string> names = HangFiles(dir, comp);
  for (size_t i = 0; i + keep < names.size(); i++) {
    std::error_code ec;
    std::filesystem::remove(dir / names[i], ec);
  }
}

std::string LastHang(const std::filesystem::path& dir, std::string_view comp, WallTime t) {
  std::vector<std::string> names = HangFiles(dir, comp);
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (auto mod = ModTime(dir / *it); mod && *mod > t) return *it;
  }
  return "";
}

}  // namespace detail

void HangWatch::Beat() const {
  if (control_) control_->state->beat.store(UnixNanos(Now()));
}

void HangWatch::Stop() {
  if (control_) control_->Stop();
}

uint64_t HangWatch::Looks() const { return control_ ? control_->state->looks.load() : 0; }

HangWatch WatchHang(std::filesystem::path dir, std::string comp, std::string what) {
  auto state = std::make_shared<HangWatch::State>();
  state->dir = std::move(dir);
  state->comp = std::move(comp);
  state->what = std::move(what);

  HangWatch w;
  w.control_ = std::make_shared<HangWatch::Control>();
  w.control_->state = state;
  // The first tick is due a second after this call, not after the task got
  // going, so that the ticks keep to the caller's clock.
  MonoTime first = Mono() + kLookEvery;
  w.control_->task = Go("hang watch", [state, first](std::stop_token st) {
    detail::HangLook judge;
    MonoTime next = first;
    while (SleepUntil(next, st)) {
      // Ticks missed while the process did not run are dropped, as a ticker
      // drops them.
      next += kLookEvery;
      if (MonoTime m = Mono(); next <= m) next = m + kLookEvery;

      WallTime t = Now();
      detail::HangLook::Result r = judge.Look(t, state->beat);
      if (r.event == detail::HangLook::Event::kStall) {
        std::string head = fmt::format("{} has not answered for {} (since {})", state->what,
                                       Dur(Round(t - r.since, 1s)), detail::LocalText(r.since, "%H:%M:%S"));
        auto path = Dump(state->dir, state->comp, state->what, t, r.since);
        if (path) {
          Errorf("{}: the stack of every task is in {}", head, path->string());
        } else {
          Errorf("{}; its stacks could not be written: {}", head, path.error());
        }
      } else if (r.event == detail::HangLook::Event::kReturn) {
        Notef("{} answered again after {}", state->what, Dur(Round(r.stalled, 100ms)));
      }
      state->looks.fetch_add(1);
    }
  });
  return w;
}

}  // namespace bd::applog
