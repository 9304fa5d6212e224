/*
 * Fetches the system's message for a Windows error code and trims its ending and first capital to
 * fit inside a longer text.
 */
#include "base/syserr.h"

#include <system_error>

namespace bd {

std::string SystemErrorText(uint32_t err) {
  std::string s = std::system_category().message(static_cast<int>(err));
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.' || s.back() == ' ')) s.pop_back();
  // Tested after trimming, so a message of nothing but line ends also falls back to the number.
  if (s.empty() || s.starts_with("Unknown error")) return "error " + std::to_string(err);
  if (s[0] >= 'A' && s[0] <= 'Z' && !(s.size() > 1 && s[1] >= 'A' && s[1] <= 'Z')) {
    s[0] = static_cast<char>(s[0] - 'A' + 'a');
  }
  return s;
}

}  // namespace bd
