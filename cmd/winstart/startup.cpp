// Linked into every Windows program of the project: before main runs, it
// points the libraries at the runtime data the program carries beside itself
// (the Windows build's zip has them there), unless the environment already
// names other data (the tests under Wine name the build's).
//   fonts.conf  fontconfig's configuration (FONTCONFIG_FILE, or
//               BD_FONTCONFIG_FILE for this program alone)
//   tzdata/     the IANA time-zone text data and CLDR's windowsZones.xml,
//               which the date library maps Windows' zone names with
//               (BD_TZDATA)
// Pango is told to draw through fontconfig and FreeType as on Linux, so that
// text is laid out and drawn the same (PANGOCAIRO_BACKEND).
//
// It also sets the order in which a thread's end releases its thread_local
// objects (ThreadEndsInOrder below).
#include <windows.h>

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <date/tz.h>

namespace {

std::filesystem::path ExeDir() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      buf.resize(n);
      return std::filesystem::path(buf).parent_path();
    }
    buf.resize(buf.size() * 2);
  }
}

std::string Utf8(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

void SetDefault(const char* name, const std::string& value) {
  if (std::getenv(name) != nullptr) return;
  ::_putenv_s(name, value.c_str());
  ::SetEnvironmentVariableA(name, value.c_str());
}

struct Startup {
  Startup() {
    const std::filesystem::path dir = ExeDir();
    // BD_FONTCONFIG_FILE names another configuration for this program only:
    // under Wine, FONTCONFIG_FILE would reach Wine's own Linux fontconfig
    // too, which cannot read a Windows path.
    const char* fc = std::getenv("BD_FONTCONFIG_FILE");
    SetDefault("FONTCONFIG_FILE", fc != nullptr && *fc != '\0' ? std::string(fc) : Utf8(dir / "fonts.conf"));
    SetDefault("PANGOCAIRO_BACKEND", "fc");
    const char* tz = std::getenv("BD_TZDATA");
    date::set_install(tz != nullptr ? std::string(tz) : Utf8(dir / "tzdata"));
  }
};

const Startup kStartup;

// MinGW's GCC keeps thread_local objects in storage the runtime allocates
// per thread (emulated TLS) and runs their destructors from a thread-exit
// hook of the C++ library; both are threads-library key destructors, run in
// the order the keys were made. The TLS key is made at the first thread_local
// access, before the C++ library's at the first thread_local with a
// destructor, so a thread's end freed the storage first and then ran the
// destructors on it: the widget's thread ended by freeing its kept Pango
// layouts from freed memory ("g_object_unref: assertion 'G_IS_OBJECT
// (object)' failed", a fault in GLib or in the heap) in most exits. One
// destructor registered before any thread_local is touched makes the C++
// library's key first: destructors run while the storage is still there.
void Nothing(void*) {}
int anchor = 0;

__attribute__((constructor(101))) void ThreadEndsInOrder() {
  __cxxabiv1::__cxa_thread_atexit(Nothing, &anchor, nullptr);
}

}  // namespace
