#include "platform/platform.h"

#include <atomic>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include "base/clock.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_platform.h"

namespace bd::platform {
namespace {

std::atomic<Platform*> g_installed{nullptr};

// The environment variable that names a scenario file for the desktop.
constexpr const char* kDesktopVar = "BD_DESKTOP";

}  // namespace

// The default backend is the simulated desktop, prepared from the scenario
// that BD_DESKTOP names.
std::unique_ptr<Platform> NewDefaultPlatform() {
  auto p = std::make_unique<sim::SimPlatform>();
  const char* file = std::getenv(kDesktopVar);
  if (!file || file[0] == '\0') return p;
  auto s = sim::ReadScenario(file);
  if (!s) {
    // Logging is not set up when the platform is first used, and this must
    // reach whoever started the program with the variable.
    fmt::print(stderr, "platform: {}: {}; the desktop starts empty\n", kDesktopVar, s.error());
    return p;
  }
  sim::Apply(p->desktop(), *s);
  // Input steps play as the program pumps its messages, timed from now;
  // scene changes play on their own thread at their time.
  const MonoTime start = Mono();
  std::vector<sim::ScriptStep> input;
  std::vector<sim::ScriptStep> scene;
  for (sim::ScriptStep& step : s->steps) (sim::SceneChange(step.kind) ? scene : input).push_back(std::move(step));
  p->windows().Play(std::move(input), start);
  if (!scene.empty()) {
    p->timeline().Play(std::move(scene), start);
    p->timeline().Start();
  }
  return p;
}

Platform& Get() {
  if (Platform* p = g_installed.load(std::memory_order_acquire)) return *p;
  static const std::unique_ptr<Platform> fallback = NewDefaultPlatform();
  return *fallback;
}

ScopedPlatform::ScopedPlatform(Platform& p) : previous_(g_installed.exchange(&p)) {}

ScopedPlatform::~ScopedPlatform() { g_installed.store(previous_); }

}  // namespace bd::platform
