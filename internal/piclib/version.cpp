/*
 * Reads the end of a picture version as a base-36 number, letters in either case, and gives the
 * zero time as soon as a character does not fit.
 */
#include "piclib/version.h"

#include <cstdint>
#include <limits>

namespace bd::piclib {

WallTime VerTime(std::string_view version) {
  const size_t dash = version.rfind('-');
  if (dash == std::string_view::npos) return {};
  const std::string_view digits = version.substr(dash + 1);
  if (digits.empty()) return {};
  // Seconds beyond what the clock can hold are no time either.
  constexpr int64_t kMaxSeconds = std::numeric_limits<int64_t>::max() / 1'000'000'000 / 36;
  int64_t seconds = 0;
  for (const char c : digits) {
    int d = 0;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'z') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'Z') {
      d = c - 'A' + 10;
    } else {
      return {};
    }
    // Tested before the multiplication, so that seconds * 36 cannot overflow however long the text
    // is.
    if (seconds > kMaxSeconds) return {};
    // For "m-1a", 1 and then 1 * 36 + 10 give 46 seconds.
    seconds = seconds * 36 + d;
  }
  return WallTime{} + std::chrono::seconds(seconds);
}

}  // namespace bd::piclib
