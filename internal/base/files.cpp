// The parts of the kept files that are the same on every system; the system
// calls are in files_posix.cpp and files_win32.cpp.
#include "base/files.h"

#include "base/files_detail.h"

namespace bd {

namespace detail {

std::string DisplayName(const std::filesystem::path& p) {
  std::string n = PathUtf8(p.filename());
  return n.empty() ? PathUtf8(p) : n;
}

}  // namespace detail

const Error& ErrNotExist() {
  static const Error e = Error::Sentinel("file does not exist");
  return e;
}

std::string PathUtf8(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

std::filesystem::path PathFromUtf8(std::string_view s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

}  // namespace bd
