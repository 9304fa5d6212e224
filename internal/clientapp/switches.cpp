/*
 * Publishes a changed copy of the settings by compare-and-swap, running change again on the newer
 * record whenever a swap fails.
 */
#include "clientapp/switches.h"

namespace bd::clientapp {

void LiveSettings::Change(const std::function<void(Switches&)>& change) {
  std::shared_ptr<const Switches> seen = current_.load();
  for (;;) {
    auto next = std::make_shared<Switches>(*seen);
    change(*next);
    if (current_.compare_exchange_weak(seen, std::shared_ptr<const Switches>(std::move(next)))) return;
  }
}

}  // namespace bd::clientapp
