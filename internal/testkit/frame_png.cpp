/*
 * Writes frames to disk as PNG, either to a given path or, for a checked name, into the folder the
 * environment names.
 */
#include "testkit/frame_png.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "img/codec.h"

namespace bd::testkit {
namespace {

// With no separators and no leading dot, a name can't step out of the folder.
bool PlainName(std::string_view name) {
  if (name.empty() || name.size() > 100 || name.front() == '.') return false;
  for (char ch : name) {
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
              ch == '.' || ch == '_' || ch == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

Result<void> SaveFrame(const std::filesystem::path& path, const img::Image& im) {
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // The error code decides, since a folder that already exists also makes the call return false.
    if (ec) return Failf("testkit: save frame {}: {}", path.string(), ec.message());
  }
  BD_TRYF(img::WritePNG(path, im), "testkit: save frame: {}");
  return Ok();
}

Result<void> SaveForLooking(std::string_view name, const img::Image& im) {
  // Checked before the variable, so a bad name fails even in runs that save nothing.
  if (!PlainName(name)) return Failf("testkit: bad frame name {:?}", name);
  const char* dir = std::getenv(kLookDirVariable);
  if (dir == nullptr || *dir == '\0') return Ok();
  return SaveFrame(std::filesystem::path(dir) / (std::string(name) + ".png"), im);
}

}  // namespace bd::testkit
