// OnExit runs a function when its scope ends, on every way out (a return or
// an exception the task guard catches): the flags that mark work in flight
// are cleared by it.
#pragma once

#include <utility>

namespace bd::trends {

template <class F>
class OnExit {
 public:
  explicit OnExit(F f) : f_(std::move(f)) {}
  ~OnExit() { f_(); }
  OnExit(const OnExit&) = delete;
  OnExit& operator=(const OnExit&) = delete;

 private:
  F f_;
};

}  // namespace bd::trends
