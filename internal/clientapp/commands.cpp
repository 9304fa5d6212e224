#include "clientapp/commands.h"

#include <fmt/format.h>

#include "base/format.h"
#include "clientapp/calibrate.h"
#include "clientapp/run.h"

namespace bd::clientapp {
namespace {

constexpr size_t kExeColumns = 24;

// Columns counts characters, not bytes, so that a name with accents lines up
// with the others.
size_t Columns(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

Result<void> runClient(const std::filesystem::path& configPath, bool showWidget, const Config& cfg) {
  return run(configPath, showWidget, cfg);
}

Result<void> runCalibrate(const std::filesystem::path& outDir, const Config& cfg) { return calibrate(outDir, cfg); }

Result<void> runOCR(const std::filesystem::path& image, const Config& cfg) { return ocrImage(image, cfg); }

std::string windowLines(const std::vector<gamewin::Window>& windows) {
  std::string out;
  for (const gamewin::Window& w : windows) {
    size_t pad = kExeColumns > Columns(w.exe) ? kExeColumns - Columns(w.exe) : 0;
    out += fmt::format("{}{:{}} pid={:<6} {}\n", w.exe, "", pad, w.pid, Quote(w.title));
  }
  return out;
}

Result<void> listWindows(std::FILE* out) {
  std::string text = windowLines(gamewin::Candidates());
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
    return Failf("windows: writing the list failed");
  }
  return Ok();
}

}  // namespace bd::clientapp
