/*
 * Cuts a picture path down to its last element and decides, by fixed rules, which names may become
 * files and which paths may be fetched.
 */
#include "piclib/names.h"

#include <re2/re2.h>

#include "ctl/picture_path.h"

namespace bd::piclib {

std::string NameOf(std::string_view path) {
  while (path.ends_with('/')) path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  // Without a slash the whole input is the name; "/" was already trimmed to nothing and gives an
  // empty string.
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool SafeName(std::string_view name) {
  static const RE2 kSafe(R"(^[A-Za-z0-9._-]{1,80}\.(png|webp|gif)$)");
  return RE2::FullMatch(name, kSafe);
}

bool Fetchable(std::string_view path) { return ctl::PicturePath(path); }

}  // namespace bd::piclib
