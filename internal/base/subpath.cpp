/*
 * Judges the path by its parts alone, so "sub/../x" is refused although it would end up inside.
 */
#include "base/subpath.h"

namespace bd {

bool StaysInside(const std::filesystem::path& rel) {
  if (rel.empty() || rel.has_root_path()) return false;
  for (const std::filesystem::path& part : rel) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace bd
