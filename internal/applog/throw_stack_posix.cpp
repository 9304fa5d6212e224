// The stack of a failing task. By the time a catch block runs, the frames
// between the throw and the catch are gone, so the stack that a reader of a
// "panic" line needs (where the failure happened) must be taken at the throw.
// Every C++ throw goes through the runtime's __cxa_throw; this file defines
// it, records the throwing thread's backtrace into thread-local storage and
// hands over to the runtime's own definition. Guard reads the record.
//
// Throws are rare in this program (errors are values; exceptions are bugs),
// so the few microseconds of a backtrace per throw cost nothing that matters.

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "applog/detail.h"

namespace bd::applog::detail {
namespace {

constexpr int kMaxThrowFrames = 64;

// Trivially constructed so that no thread pays for it before it throws.
thread_local void* throwFrames[kMaxThrowFrames];
thread_local int throwFrameCount = 0;

using ThrowFunc = void (*)(void*, void*, void (*)(void*));

ThrowFunc RuntimeThrow() {
  static const ThrowFunc next = reinterpret_cast<ThrowFunc>(::dlsym(RTLD_NEXT, "__cxa_throw"));
  return next;
}

// backtrace() loads its unwinder on first use; do that at start-up rather than
// inside the first throw (which may be a std::bad_alloc).
[[maybe_unused]] const bool warmed = [] {
  void* frame[1];
  ::backtrace(frame, 1);
  RuntimeThrow();
  return true;
}();

// FormatFrame turns "module(mangled+0x1f) [0x...]" into "function (module+0x1f)".
std::string FormatFrame(const char* symbol) {
  std::string_view s(symbol);
  size_t open = s.find('(');
  size_t plus = s.find('+', open == std::string_view::npos ? 0 : open);
  size_t close = s.find(')', open == std::string_view::npos ? 0 : open);
  if (open == std::string_view::npos || plus == std::string_view::npos ||
      close == std::string_view::npos || plus > close || plus == open + 1) {
    return std::string(s);
  }
  std::string mangled(s.substr(open + 1, plus - open - 1));
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
  std::string func = status == 0 && name ? name.get() : mangled;
  return fmt::format("{} ({}{})", func, s.substr(0, open), s.substr(plus, close - plus));
}

}  // namespace

void ForgetThrowStack() { throwFrameCount = 0; }

std::string FormatFrames(void* const* frames, int n) {
  std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, n), &std::free);
  std::string out;
  for (int i = 0; i < n; i++) {
    out += "  ";
    out += symbols ? FormatFrame(symbols.get()[i]) : fmt::format("{}", frames[i]);
    out += '\n';
  }
  return out;
}

std::string ThrowStack() {
  int n = throwFrameCount;
  if (n == 0) {
    void* frames[kMaxThrowFrames];
    n = ::backtrace(frames, kMaxThrowFrames);
    return "(taken where the failure was caught)\n" + FormatFrames(frames, n);
  }
  // Drop the frames of the recording itself: everything up to and including
  // __cxa_throw (a sanitizer may add its own frame before ours).
  int first = 0;
  std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(throwFrames, n), &std::free);
  if (symbols) {
    for (int i = 0; i < n && i < 4; i++) {
      if (std::strstr(symbols.get()[i], "__cxa_throw")) first = i + 1;
    }
  }
  return FormatFrames(throwFrames + first, n - first);
}

}  // namespace bd::applog::detail

extern "C" {

// The runtime's declaration takes std::type_info*; the compiler's built-in
// one takes void*. Only the symbol matters for the link. clang (the fuzz
// build) holds the definition to <cxxabi.h>'s declaration, which g++ does not.
#if defined(__clang__)
void __cxa_throw(void* obj, std::type_info* type, void (*dest)(void*)) {
#else
[[noreturn]] void __cxa_throw(void* obj, void* type, void (*dest)(void*)) {
#endif
  using namespace bd::applog::detail;
  throwFrameCount = ::backtrace(throwFrames, kMaxThrowFrames);
  ThrowFunc next = RuntimeThrow();
  if (!next) std::abort();  // no runtime to hand over to: nothing sane is left
  next(obj, type, dest);
  __builtin_unreachable();
}

}  // extern "C"
