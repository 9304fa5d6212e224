// Dispatcher: the three tables through which a window procedure turns
// messages into calls of the features that own them: application messages
// (App+n), timers by id, and system messages. The tables are data: each
// entry has a name and a function, and features add their own entries when
// they are assembled, so a feature that is not built has none.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "platform/windows.h"

namespace bd::ui {

// Step is one named handler of an application message or a timer.
struct Step {
  std::string name;
  std::function<void()> run;
};

// SystemStep answers a system message; nullopt leaves it to the default
// behaviour.
struct SystemStep {
  std::string name;
  std::function<std::optional<int64_t>(const platform::Message&)> run;
};

class Dispatcher {
 public:
  // OnApp adds a step to App+n; the steps of one number run in the order
  // they were added (the order the features are assembled in).
  void OnApp(uint32_t n, std::string name, std::function<void()> run);
  // OnTimer gives timer id its handler; an id has one owner, so a second
  // handler for it is an error.
  Result<void> OnTimer(uint64_t id, std::string name, std::function<void()> run);
  // OnSystem gives a system message (or a registered one) its handler; one
  // per message, a second is an error.
  Result<void> OnSystem(platform::MessageId id, std::string name,
                        std::function<std::optional<int64_t>(const platform::Message&)> run);

  // Dispatch answers m by the tables: App+n with steps runs them and
  // answers 0, App+n without any gets the default behaviour (nullopt); a
  // timer runs its step when it has one and answers 0 either way; a system
  // message answers what its handler answers; anything else gets the
  // default behaviour.
  std::optional<int64_t> Dispatch(const platform::Message& m) const;

  // The names in the tables, for traces and tests.
  std::vector<std::string> AppSteps(uint32_t n) const;
  std::optional<std::string> TimerStep(uint64_t id) const;

 private:
  std::map<uint32_t, std::vector<Step>> app_;
  std::map<uint64_t, Step> timers_;
  std::map<platform::MessageId, SystemStep> system_;
};

}  // namespace bd::ui
