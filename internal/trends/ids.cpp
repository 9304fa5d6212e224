/*
 * Keeps the installed source in one atomic pointer, where null stands for the system-seeded
 * default.
 */
#include "trends/ids.h"

#include <atomic>

namespace bd::trends {
namespace {

IDSource& SystemIDs() {
  static SeededIDs source{std::random_device{}()};
  return source;
}

std::atomic<IDSource*> installed{nullptr};

}  // namespace

uint64_t SeededIDs::Draw(uint64_t n) {
  std::lock_guard lock(mu_);
  return std::uniform_int_distribution<uint64_t>(0, n - 1)(gen_);
}

IDSource& GetIDSource() {
  IDSource* s = installed.load(std::memory_order_acquire);
  return s ? *s : SystemIDs();
}

// Scopes must end in reverse order of creation, since each destructor restores the pointer it
// found.
ScopedIDSource::ScopedIDSource(IDSource& s) : previous_(installed.exchange(&s, std::memory_order_acq_rel)) {}

ScopedIDSource::~ScopedIDSource() { installed.store(previous_, std::memory_order_release); }

}  // namespace bd::trends
