// ScopedZone sets the process's time zone for a test and puts it back, so
// local times written by the code under test read the same everywhere.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "base/proc.h"

namespace bd::testkit {

class ScopedZone {
 public:
  explicit ScopedZone(const char* tz) {
    if (const char* old = ::getenv("TZ")) old_ = old;
    SetEnv("TZ", tz);
    ::tzset();
  }
  ~ScopedZone() {
    if (old_) {
      SetEnv("TZ", old_->c_str());
    } else {
      UnsetEnv("TZ");
    }
    ::tzset();
  }
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace bd::testkit
