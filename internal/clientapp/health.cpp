#include "clientapp/health.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "applog/log.h"
#include "applog/task.h"
#include "base/format.h"
#include "clientapp/controller.h"
#include "platform/platform.h"
#include "gamewin/window.h"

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

Process ProcessFigures() {
  Process p;
  p.residentMiB = statusField("VmRSS") / 1024;  // the file counts kB
  p.threads = std::max<int64_t>(1, statusField("Threads"));
  platform::GuiObjects g = platform::Get().Desktop().ObjectCounts();
  p.gdi = g.drawing;
  p.user = g.windows;
  return p;
}

bool RunTick(Controller& app, const std::function<void()>& body) {
  const MonoTime start = Mono();
  const bool failed = applog::Guard("capture tick", body);
  Health& h = app.capture.health;
  h.panics = failed ? h.panics + 1 : 0;
  if (h.panics >= kPanicLimit) return false;
  auto took = Mono() - start;
  h.ticks++;
  h.busy += took;
  h.slowest = std::max<std::chrono::nanoseconds>(h.slowest, took);
  LogHealth(app, start);
  return true;
}

void LogHealth(Controller& app, MonoTime t) {
  Health& h = app.capture.health;
  if (!h.next) {
    h.next = t + kHealthEvery;
    return;
  }
  if (t < *h.next) return;
  h.next = t + kHealthEvery;
  Process p = ProcessFigures();
  p.windows = platform::TakeCounts();
  applog::Logf("{}", HealthLine(app, p));
  h.ticks = 0;
  h.busy = {};
  h.slowest = {};
}

std::string DrawsText(const std::vector<platform::WindowCount>& windows, int64_t ticks) {
  std::string out = "draws per tick:";
  const double per = static_cast<double>(std::max<int64_t>(ticks, 1));
  bool any = false;
  for (const platform::WindowCount& w : windows) {
    if (w.paints == 0 && w.parts == 0 && w.presents == 0) continue;
    out += fmt::format("{} {} {:.2f} whole {:.2f} parts {:.2f} shown", any ? ";" : "", Quote(w.title),
                       w.paints / per, w.parts / per, w.presents / per);
    any = true;
  }
  if (!any) out += " none";
  return out;
}

std::string HealthLine(const Controller& app, const Process& p) {
  const Health& h = app.capture.health;
  auto avg = h.ticks > 0 ? h.busy / h.ticks : std::chrono::nanoseconds{0};
  auto st = app.link.status.load();
  const measure::Measurement* run = app.capture.meter.Measurement();
  // The run's latest sample; without a run measured (an unchanged game) the
  // level the last snapshot with one carried (a snapshot of a minimized or
  // gone game carries none), so the line never says 0 for a character whose
  // level is read.
  int64_t level = app.capture.lastSnapshot.level > 0 ? app.capture.lastSnapshot.level : h.level;
  if (run != nullptr && run->Current() != nullptr && run->Current()->level > 0) level = run->Current()->level;
  // Without store tracking the line reports no store and no ticks held.
  // The runtime figures are the process's own: resident memory and threads
  // stand where a garbage-collected runtime would report heap and tasks.
  return fmt::format(
      "health: capture {}, {} ticks avg {} slowest {}, link {}, map {}, level {}, store {}, {} ticks held, "
      "{} {}, resident {} MB, GDI {}, USER {}, {}",
      app.capture.capturer ? app.capture.capturer->Name() : "none", h.ticks, FormatDuration(roundMs(avg)),
      FormatDuration(roundMs(h.slowest)), app.link.sender ? sender::String(app.link.sender->Link()) : "none",
      Quote(st ? st->mapId : "?"), level, "none", 0, p.threads, p.threads == 1 ? "thread" : "threads", p.residentMiB,
      p.gdi, p.user, DrawsText(p.windows, h.ticks));
}

}  // namespace bd::clientapp
