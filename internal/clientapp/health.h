// The guarded tick and the 5-minute health line: how many ticks ran, how
// long they took, and what the process holds.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "platform/counts.h"

namespace bd::clientapp {

struct Controller;

// A tick that fails this many times in a row ends the program: a loop that
// can no longer read anything should not sit in the tray pretending to work.
inline constexpr int kPanicLimit = 20;

// The health line comes this often.
inline constexpr std::chrono::minutes kHealthEvery{5};

// Health is the bookkeeping behind the health line.
struct Health {
  std::optional<MonoTime> next;  // the next line; none before the first tick
  int64_t ticks = 0;
  std::chrono::nanoseconds busy{0};
  std::chrono::nanoseconds slowest{0};
  int panics = 0;  // failed ticks in a row
  // The level the latest snapshot with one carried: a snapshot while the
  // game is minimized or gone carries 0, and the character's level is still
  // the one read before.
  int64_t level = 0;
};

// Process is what the health line reports of the process itself.
struct Process {
  int64_t residentMiB = 0;  // resident memory
  int64_t threads = 0;
  int64_t gdi = 0;
  int64_t user = 0;
  // The drawings of the program's windows since the last line.
  std::vector<platform::WindowCount> windows;
};

// ProcessFigures reads the process's resident memory and thread count (0 when
// the system will not tell) and the platform's object counts.
Process ProcessFigures();

// RunTick runs body as one tick under the failure guard "capture tick" with
// its bookkeeping; false after the kPanicLimit-th failure in a row.
bool RunTick(Controller& app, const std::function<void()>& body);

// LogHealth writes the health line when it is due at the tick's start t.
void LogHealth(Controller& app, MonoTime t);

// DrawsText tells the windows' drawings: per window with any, its title,
// then whole drawings, parts drawn again and presentations that changed the
// screen, each per tick over ticks ("draws per tick: none" without any).
std::string DrawsText(const std::vector<platform::WindowCount>& windows, int64_t ticks);

// HealthLine is the health line's text.
std::string HealthLine(const Controller& app, const Process& p);

}  // namespace bd::clientapp
