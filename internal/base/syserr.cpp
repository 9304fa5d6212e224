/*
 * Turns an errno value into text, or into its number when the C library has no description.
 */
#include "base/syserr.h"

#include <cstring>
#include <system_error>

namespace bd {

std::string ErrnoText(int err) {
#ifdef __GLIBC__
  // The description without the C library's translation.
  const char* d = strerrordesc_np(err);
  if (d == nullptr) return "errno " + std::to_string(err);
  std::string s(d);
#else
  std::string s = std::generic_category().message(err);
  if (s.empty() || s.starts_with("Unknown error")) return "errno " + std::to_string(err);
#endif
  // Two leading capitals suggest an abbreviation, so only a lone first capital is lowered.
  if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z' && !(s.size() > 1 && s[1] >= 'A' && s[1] <= 'Z')) {
    s[0] = static_cast<char>(s[0] - 'A' + 'a');
  }
  return s;
}

}  // namespace bd
