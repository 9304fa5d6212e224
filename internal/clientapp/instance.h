// The machine-wide single-instance lock that one running client holds, as the
// entry takes it.
#pragma once

#include <memory>
#include <string_view>

#include "base/error.h"
#include "platform/system.h"

namespace bd::clientapp {

// The name of the lock that one running client holds.
inline constexpr std::string_view kClientLock = "Global\\Brannockdale.Client";

// ErrAnotherClient: the single-instance lock is held by another client (or
// exists and may not be opened, which means the same).
const Error& ErrAnotherClient();

// Single is a held single-instance lock. It holds the lock until Release or
// destruction; a default-made Single holds nothing.
class Single {
 public:
  Single() = default;
  explicit Single(std::unique_ptr<platform::InstanceLock> lock) : lock_(std::move(lock)) {}
  ~Single() { Release(); }
  Single(Single&&) = default;
  Single& operator=(Single&& o) noexcept {
    if (this != &o) {
      Release();
      lock_ = std::move(o.lock_);
    }
    return *this;
  }

  // Release lets the lock go once; later calls do nothing.
  void Release() {
    if (lock_) lock_->Release();
    lock_.reset();
  }
  bool Held() const { return lock_ != nullptr; }

 private:
  std::unique_ptr<platform::InstanceLock> lock_;
};

// AcquireSingle takes the lock called name. ErrAnotherClient when another
// process holds it; any other failure is returned as the platform gave it.
Result<Single> AcquireSingle(std::string_view name);

}  // namespace bd::clientapp
