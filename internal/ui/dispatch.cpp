/*
 * Fills three lookup tables with named handlers and routes a window message to the entry that
 * matches it. Application steps pile up in a list under their number, while a timer id or a system
 * message keeps its first handler and refuses later ones. Dispatch only reads the tables, and an
 * empty result tells the caller to fall back to the default behaviour.
 */
#include "ui/dispatch.h"

namespace bd::ui {

void Dispatcher::OnApp(uint32_t n, std::string name, std::function<void()> run) {
  app_[n].push_back({std::move(name), std::move(run)});
}

Result<void> Dispatcher::OnTimer(uint64_t id, std::string name, std::function<void()> run) {
  if (auto it = timers_.find(id); it != timers_.end()) {
    return Failf("ui: timer {} belongs to {} already, not to {}", id, it->second.name, name);
  }
  timers_.emplace(id, Step{std::move(name), std::move(run)});
  return Ok();
}

Result<void> Dispatcher::OnSystem(platform::MessageId id, std::string name,
                                  std::function<std::optional<int64_t>(const platform::Message&)> run) {
  if (auto it = system_.find(id); it != system_.end()) {
    return Failf("ui: message 0x{:04x} belongs to {} already, not to {}", id, it->second.name, name);
  }
  system_.emplace(id, SystemStep{std::move(name), std::move(run)});
  return Ok();
}

std::optional<int64_t> Dispatcher::Dispatch(const platform::Message& m) const {
  // Timers are settled here whether or not the id has an owner, so a kTimer entry in system_ would
  // not be reached.
  if (m.id == platform::msg::kTimer) {
    if (auto it = timers_.find(m.wParam); it != timers_.end()) it->second.run();
    return 0;
  }
  if (auto it = system_.find(m.id); it != system_.end()) return it->second.run(m);
  // Both bounds are exclusive: kApp itself ends as nullopt, and ids from kRegisteredFirst up are
  // answered through system_ alone.
  if (m.id > platform::msg::kApp && m.id < platform::msg::kRegisteredFirst) {
    auto it = app_.find(m.id - platform::msg::kApp);
    if (it == app_.end()) return std::nullopt;
    // A step may post more messages but never changes the table it runs from.
    for (const Step& step : it->second) step.run();
    return 0;
  }
  return std::nullopt;
}

std::vector<std::string> Dispatcher::AppSteps(uint32_t n) const {
  std::vector<std::string> names;
  if (auto it = app_.find(n); it != app_.end()) {
    for (const Step& s : it->second) names.push_back(s.name);
  }
  return names;
}

std::optional<std::string> Dispatcher::TimerStep(uint64_t id) const {
  if (auto it = timers_.find(id); it != timers_.end()) return it->second.name;
  return std::nullopt;
}

}  // namespace bd::ui
