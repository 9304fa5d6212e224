#include "platform/platform.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include <fmt/format.h>

#include "base/clock.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_platform.h"
#ifdef _WIN32
#include "platform/win32/win32_platform.h"
#else
#include "platform/x11/x11_platform.h"
#endif

namespace bd::platform {
namespace {

std::atomic<Platform*> g_installed{nullptr};

// The environment variable that names a scenario file for the desktop.
constexpr const char* kDesktopVar = "BD_DESKTOP";

// Why the default backend is an empty simulated desktop. Kept, not printed:
// nothing may reach the console before the program's own first lines.
std::mutex g_noteMu;
std::string g_note;

void KeepNote(std::string note) {
  std::lock_guard lock(g_noteMu);
  g_note = std::move(note);
}

}  // namespace

// The default backend: the simulated desktop prepared from the scenario that
// BD_DESKTOP names; on Windows the Windows desktop; else the X11 desktop
// DISPLAY names when it answers; else an empty simulated desktop, and one
// line that says why.
std::unique_ptr<Platform> NewDefaultPlatform() {
  KeepNote("");
  const char* file = std::getenv(kDesktopVar);
  if (!file || file[0] == '\0') {
#ifdef _WIN32
    return std::make_unique<win32::Win32Platform>();
#else
    const char* display = std::getenv("DISPLAY");
    if (!display || display[0] == '\0') {
      KeepNote(fmt::format("platform: neither {} nor DISPLAY is set; the desktop is simulated and empty", kDesktopVar));
      return std::make_unique<sim::SimPlatform>();
    }
    auto x = x11::X11Platform::Open(display);
    if (x) return std::move(*x);
    KeepNote(fmt::format("platform: {}; the desktop is simulated and empty", x.error()));
    return std::make_unique<sim::SimPlatform>();
#endif
  }
  auto p = std::make_unique<sim::SimPlatform>();
  auto s = sim::ReadScenario(file);
  if (!s) {
    // Logging is not set up when the platform is first used, and this must
    // reach whoever started the program with the variable.
    fmt::print(stderr, "platform: {}: {}; the desktop starts empty\n", kDesktopVar, s.error());
    return p;
  }
  sim::Apply(p->SimDesktop(), *s);
  // Input steps play as the program pumps its messages, timed from now;
  // scene changes play on their own thread at their time.
  const MonoTime start = Mono();
  std::vector<sim::ScriptStep> input;
  std::vector<sim::ScriptStep> scene;
  for (sim::ScriptStep& step : s->steps) (sim::SceneChange(step.kind) ? scene : input).push_back(std::move(step));
  p->SimWindows().Play(std::move(input), start);
  if (!scene.empty()) {
    p->timeline().Play(std::move(scene), start);
    p->timeline().Start();
  }
  return p;
}

std::string BackendNote() {
  std::lock_guard lock(g_noteMu);
  return g_note;
}

Platform& Get() {
  if (Platform* p = g_installed.load(std::memory_order_acquire)) return *p;
  static const std::unique_ptr<Platform> fallback = NewDefaultPlatform();
  return *fallback;
}

ScopedPlatform::ScopedPlatform(Platform& p) : previous_(g_installed.exchange(&p)) {}

ScopedPlatform::~ScopedPlatform() { g_installed.store(previous_); }

}  // namespace bd::platform
