// Test support: ids drawn in a known order, so that every table can name the
// ids a reading or an edit gives.
#pragma once

#include <cstdint>

#include "trends/ids.h"

namespace bd::trends {

// CountingIDs draws 0, 1, 2, ... (each below n), so new ids read w000000,
// w000001, ... in the order they are drawn.
class CountingIDs final : public IDSource {
 public:
  explicit CountingIDs(uint64_t next = 0) : next_(next) {}
  uint64_t Draw(uint64_t n) override { return next_++ % n; }

 private:
  uint64_t next_;
};

// WithCountingIDs installs a CountingIDs source for a test's lifetime.
class WithCountingIDs {
 public:
  explicit WithCountingIDs(uint64_t next = 0) : ids_(next), scope_(ids_) {}

 private:
  CountingIDs ids_;
  ScopedIDSource scope_;
};

}  // namespace bd::trends
