// Window handles as the platform layer names them and as Windows does, text
// between the program's UTF-8 and the Windows calls' UTF-16, and the
// system functions that not every Windows (nor Wine) has, looked up by name
// in the system folder when first asked for.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/types.h"

namespace bd::platform::win32 {

inline HWND Hwnd(Handle h) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(h)); }
inline Handle Of(HWND w) { return static_cast<Handle>(reinterpret_cast<uintptr_t>(w)); }

inline std::wstring ToWide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

inline std::string FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  }
  return out;
}

// SystemProc is function `name` of system library `dll`, nullptr where the
// system lacks it. The library is loaded from the system folder only (never
// from the program's folder or the working folder) and kept loaded.
inline FARPROC SystemProc(const wchar_t* dll, const char* name) {
  HMODULE m = ::GetModuleHandleW(dll);
  if (m == nullptr) m = ::LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (m == nullptr) return nullptr;
  return ::GetProcAddress(m, name);
}

// As SystemProc, typed: SystemFunction<decltype(&::Fn)>(L"x.dll", "Fn").
template <typename F>
F SystemFunction(const wchar_t* dll, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(SystemProc(dll, name)));
}

}  // namespace bd::platform::win32
