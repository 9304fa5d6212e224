#include "ui/routes.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace bd::ui {
namespace {

// Keyed by the platform too: tests run several simulated desktops in one
// process, whose handles may repeat.
using Key = std::pair<const platform::Platform*, platform::Handle>;

std::mutex routesMu;
std::map<Key, std::shared_ptr<const platform::WindowProc>>& RouteTable() {
  static std::map<Key, std::shared_ptr<const platform::WindowProc>> table;
  return table;
}

std::shared_ptr<const platform::WindowProc> FindRoute(const platform::Platform* p, platform::Handle h) {
  std::lock_guard lock(routesMu);
  auto it = RouteTable().find({p, h});
  return it == RouteTable().end() ? nullptr : it->second;
}

}  // namespace

Result<platform::Handle> CreateRouted(platform::Platform& p, const platform::WindowParams& params,
                                      platform::WindowProc proc) {
  auto made = p.Windows().Create(params);
  if (!made) {
    // The class is registered once per platform, by its first window; the
    // procedure outlives every window of the class.
    const platform::Platform* self = &p;
    BD_TRY(p.Windows().RegisterClass({params.className, [self](const platform::Message& m) -> std::optional<int64_t> {
                                        auto route = FindRoute(self, m.window);
                                        return route ? (*route)(m) : std::nullopt;
                                      }}));
    made = p.Windows().Create(params);
  }
  if (!made) return made;
  std::lock_guard lock(routesMu);
  RouteTable()[{&p, *made}] = std::make_shared<const platform::WindowProc>(std::move(proc));
  return made;
}

void DestroyRouted(platform::Platform& p, platform::Handle h) {
  if (h == platform::Handle::kNone) return;
  {
    std::lock_guard lock(routesMu);
    RouteTable().erase({&p, h});
  }
  (void)p.Windows().Destroy(h);
}

bool Routed(const platform::Platform& p, platform::Handle h) { return FindRoute(&p, h) != nullptr; }

}  // namespace bd::ui
