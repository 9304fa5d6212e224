#include "clientapp/health.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "applog/log.h"
#include "applog/task.h"
#include "base/format.h"
#include "clientapp/loop.h"
#include "platform/platform.h"

namespace bd::clientapp {
namespace {

// statusField reads one "Name:  value" line of the process's status file; 0
// where there is no such file.
int64_t statusField(std::string_view name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, name.size(), name) != 0 || line.size() <= name.size() || line[name.size()] != ':') {
      continue;
    }
    std::istringstream rest(line.substr(name.size() + 1));
    int64_t v = 0;
    rest >> v;
    return v;
  }
  return 0;
}

std::chrono::milliseconds roundMs(std::chrono::nanoseconds d) {
  return std::chrono::round<std::chrono::milliseconds>(d);
}

}  // namespace

Process processFigures() {
  Process p;
  p.residentMiB = statusField("VmRSS") / 1024;  // the file counts kB
  p.threads = std::max<int64_t>(1, statusField("Threads"));
  platform::GuiObjects g = platform::Get().Desktop().ObjectCounts();
  p.gdi = g.drawing;
  p.user = g.windows;
  return p;
}

bool runTick(Loop& l, const std::function<void()>& body) {
  const MonoTime start = Mono();
  const bool failed = applog::Guard("capture tick", body);
  Health& h = l.health;
  h.panics = failed ? h.panics + 1 : 0;
  if (h.panics >= kPanicLimit) return false;
  auto took = Mono() - start;
  h.ticks++;
  h.busy += took;
  h.slowest = std::max<std::chrono::nanoseconds>(h.slowest, took);
  logHealth(l, start);
  return true;
}

void logHealth(Loop& l, MonoTime t) {
  Health& h = l.health;
  if (!h.next) {
    h.next = t + kHealthEvery;
    return;
  }
  if (t < *h.next) return;
  h.next = t + kHealthEvery;
  applog::Logf("{}", healthLine(l, processFigures()));
  h.ticks = 0;
  h.busy = {};
  h.slowest = {};
}

std::string healthLine(const Loop& l, const Process& p) {
  const Health& h = l.health;
  auto avg = h.ticks > 0 ? h.busy / h.ticks : std::chrono::nanoseconds{0};
  auto st = l.status.load();
  const measure::Measurement* run = l.exp.Measurement();
  int level = 0;
  if (run != nullptr && run->Current() != nullptr) level = run->Current()->level;
  // The store tracking is not built: it has no state and holds no ticks.
  // The runtime figures are the process's own: resident memory and threads
  // stand where a garbage-collected runtime would report heap and tasks.
  return fmt::format(
      "health: capture {}, {} ticks avg {} slowest {}, link {}, map {}, level {}, store {}, {} ticks held, "
      "{} {}, resident {} MB, GDI {}, USER {}",
      l.capt ? l.capt->Name() : "none", h.ticks, FormatDuration(roundMs(avg)), FormatDuration(roundMs(h.slowest)),
      l.snd ? sender::String(l.snd->Link()) : "none", Quote(st ? st->mapId : "?"), level, "none", 0, p.threads,
      p.threads == 1 ? "thread" : "threads", p.residentMiB, p.gdi, p.user);
}

}  // namespace bd::clientapp
