#include "applog/task.h"

#include <cxxabi.h>

#include <exception>
#include <memory>
#include <typeinfo>

#include "applog/detail.h"
#include "applog/log.h"
#include "base/clock.h"
#include "base/error.h"
#include "platform/platform.h"

namespace bd::applog {
namespace {

// DescribeCurrent writes the exception being handled as a panic value:
// the text it carries, else the name of its type.
std::string DescribeCurrent() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (const Error& e) {
    return e.Message();
  } catch (const std::string& s) {
    return s;
  } catch (const char* s) {
    return s ? s : "(null)";
  } catch (...) {
    const std::type_info* t = abi::__cxa_current_exception_type();
    if (!t) return "unknown failure";
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(t->name(), nullptr, nullptr, &status), &std::free);
    return fmt::format("a thrown {}", status == 0 && name ? name.get() : t->name());
  }
}

// RegisterSelf names the calling thread in stack dumps; a full table only
// costs the dumps this thread's name.
std::unique_ptr<platform::ThreadTag> RegisterSelf(std::string_view name) {
  auto tag = platform::Get().System().RegisterThread(name);
  return tag ? std::move(*tag) : nullptr;
}

// Merged fires when either of two stop tokens fires. It must live on the
// task's own stack: its callbacks refer to it.
struct Merged {
  std::stop_source source;
  std::stop_callback<std::function<void()>> a, b;
  Merged(std::stop_token x, std::stop_token y)
      : a(std::move(x), [this] { source.request_stop(); }),
        b(std::move(y), [this] { source.request_stop(); }) {}
};

}  // namespace

bool Guard(std::string_view name, const std::function<void()>& fn) {
  detail::ForgetThrowStack();
  try {
    fn();
    return false;
  } catch (abi::__forced_unwind&) {
    throw;  // a thread being cancelled must finish unwinding
  } catch (...) {
    std::string stack = detail::ThrowStack();
    Errorf("panic in {}: {}\n{}", name, DescribeCurrent(), stack);
    return true;
  }
}

std::jthread Run(std::string name, std::stop_token stop, TaskFunc fn) {
  return std::jthread([name = std::move(name), stop = std::move(stop), fn = std::move(fn)](std::stop_token own) {
    auto tag = RegisterSelf(name);
    Merged merged(stop, own);
    std::stop_token st = merged.source.get_token();
    for (;;) {
      if (!Guard(name, [&] { fn(st); })) return;
      if (!SleepFor(kRestartDelay, st)) return;
      Warnf("{}: starting again after a panic", name);
    }
  });
}

std::jthread Go(std::string name, TaskFunc fn) {
  return std::jthread([name = std::move(name), fn = std::move(fn)](std::stop_token own) {
    auto tag = RegisterSelf(name);
    Guard(name, [&] { fn(own); });
  });
}

}  // namespace bd::applog
