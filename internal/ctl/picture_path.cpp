/*
 * Judges paths by their text alone. PicPath and PicturePath share GamePicName, so each path that
 * PicPath builds also passes PicturePath.
 */
#include "ctl/picture_path.h"

#include <algorithm>

namespace bd::ctl {
namespace {

constexpr std::string_view kStoreFolders[] = {"/images/", "/maps/"};
constexpr std::string_view kGamePicExt = ".png";
constexpr size_t kGamePicNameLen = 64;

}  // namespace

bool GamePicName(std::string_view name) {
  return name.size() == kGamePicNameLen &&
         std::ranges::all_of(name, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string PicPath(std::string_view name) {
  if (!GamePicName(name)) return {};
  return std::string(kGamePicsFolder) + std::string(name) + std::string(kGamePicExt);
}

bool PicturePath(std::string_view path) {
  if (path.starts_with(kGamePicsFolder)) {
    std::string_view name = path.substr(kGamePicsFolder.size());
    if (!name.ends_with(kGamePicExt)) return false;
    // What remains must be the bare name, so a slash, a dot or a second extension in it fails the
    // hex check.
    name.remove_suffix(kGamePicExt.size());
    return GamePicName(name);
  }
  // Refuses ".." anywhere, even within a file name such as "/images/a..b.png".
  if (path.find("..") != std::string_view::npos) return false;
  return std::ranges::any_of(kStoreFolders, [&](std::string_view f) { return path.starts_with(f); });
}

}  // namespace bd::ctl
