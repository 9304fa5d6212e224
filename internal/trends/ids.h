// Where new widget ids come from: one replaceable source of random numbers
// for the package, as the clock is for time, so that a test or a tool can
// make every drawn id reproducible.
#pragma once

#include <cstdint>
#include <mutex>
#include <random>

namespace bd::trends {

// IDSource draws whole numbers uniformly. Its Draw may be called from any
// thread at once.
class IDSource {
 public:
  virtual ~IDSource() = default;
  // Draw is a number in [0, n), n > 0.
  virtual uint64_t Draw(uint64_t n) = 0;
};

// SeededIDs draws from a generator with a fixed seed: the same seed gives the
// same ids in the same order.
class SeededIDs final : public IDSource {
 public:
  explicit SeededIDs(uint64_t seed) : gen_(seed) {}
  uint64_t Draw(uint64_t n) override;

 private:
  std::mutex mu_;
  std::mt19937_64 gen_;
};

// GetIDSource is the installed source: a generator seeded from the system's
// random device unless a ScopedIDSource installed another.
IDSource& GetIDSource();

// ScopedIDSource installs a source for its lifetime and then restores the
// one installed before. The source must outlive every thread that draws.
class ScopedIDSource {
 public:
  explicit ScopedIDSource(IDSource& s);
  ~ScopedIDSource();
  ScopedIDSource(const ScopedIDSource&) = delete;
  ScopedIDSource& operator=(const ScopedIDSource&) = delete;

 private:
  IDSource* previous_;
};

}  // namespace bd::trends
