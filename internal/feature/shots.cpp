#include "feature/shots.h"

#include <string_view>

namespace bd::feature {

std::string ShotPackage(const ShotStep& s) {
  if (!s.shows.empty()) return "internal/" + s.shows;
  return PackageOfSource(s.where.file_name());
}

std::string PackageOfSource(std::string_view file) {
  // The compiler names the file as it was given: absolute, or relative to
  // the build folder; the package is the folder under the last internal/.
  size_t at = file.rfind("internal/");
  while (at != std::string_view::npos && at > 0 && file[at - 1] != '/') {
    at = at == 0 ? std::string_view::npos : file.rfind("internal/", at - 1);
  }
  if (at == std::string_view::npos) return {};
  const std::string_view rest = file.substr(at + 9);
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos || slash == 0) return {};
  return "internal/" + std::string(rest.substr(0, slash));
}

}  // namespace bd::feature
