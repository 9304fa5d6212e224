// The stack of a failing task on Windows (see throw_stack_posix.cpp for why
// it is taken at the throw). The linker sends every C++ throw here
// (--wrap=__cxa_throw, set in this package's CMakeLists.txt): the throwing
// thread's frames are recorded and the runtime's own __cxa_throw goes on.
// Frames are written as module+offset; the program carries no symbols.
#include <windows.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "applog/detail.h"
#include "base/files.h"

namespace bd::applog::detail {
namespace {

constexpr int kMaxThrowFrames = 62;  // RtlCaptureStackBackTrace's limit

thread_local void* throwFrames[kMaxThrowFrames];
thread_local int throwFrameCount = 0;

}  // namespace

void ForgetThrowStack() { throwFrameCount = 0; }

std::string FormatFrames(void* const* frames, int n) {
  std::string out;
  for (int i = 0; i < n; i++) {
    HMODULE module = nullptr;
    wchar_t name[MAX_PATH] = L"?";
    if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             static_cast<LPCWSTR>(frames[i]), &module)) {
      ::GetModuleFileNameW(module, name, MAX_PATH);
    }
    const auto offset = reinterpret_cast<uintptr_t>(frames[i]) - reinterpret_cast<uintptr_t>(module);
    out += fmt::format("  ({}+0x{:x})\n", PathUtf8(std::filesystem::path(name).filename()), offset);
  }
  return out;
}

std::string ThrowStack() {
  if (throwFrameCount == 0) {
    void* frames[kMaxThrowFrames];
    const int n = ::RtlCaptureStackBackTrace(0, kMaxThrowFrames, frames, nullptr);
    return "(taken where the failure was caught)\n" + FormatFrames(frames, n);
  }
  return FormatFrames(throwFrames, throwFrameCount);
}

}  // namespace bd::applog::detail

extern "C" {

[[noreturn]] void __real___cxa_throw(void* obj, void* type, void (*dest)(void*));

[[noreturn]] void __wrap___cxa_throw(void* obj, void* type, void (*dest)(void*)) {
  using namespace bd::applog::detail;
  // Skips this frame: the stack starts where the throw was written.
  throwFrameCount = ::RtlCaptureStackBackTrace(1, kMaxThrowFrames, throwFrames, nullptr);
  __real___cxa_throw(obj, type, dest);
}

}  // extern "C"
