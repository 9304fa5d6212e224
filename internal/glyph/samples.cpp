// Loading the labelled sample pictures and the shared status-bar reader.
#include <string>
#include <vector>

#include "base/format.h"
#include "base/resources.h"
#include "base/space.h"
#include "glyph/glyph.h"
#include "img/codec.h"

namespace bd::glyph {
namespace {

// A label line is a file name and a short text; anything longer is not a
// label file.
constexpr std::size_t kMaxLine = 64 * 1024;
constexpr std::string_view kPNGSignature = "\x89PNG\r\n\x1a\n";

// "exp-4k-1x-a.png" is in the group "exp-4k"; a name of fewer than three
// parts is a group of its own.
std::string GroupOf(std::string_view file) {
  std::size_t first = file.find('-');
  if (first == std::string_view::npos) return std::string(file);
  std::size_t second = file.find('-', first + 1);
  if (second == std::string_view::npos) return std::string(file);
  return std::string(file.substr(0, second));
}

// The sample's picture as 8-bit gray: the decoder gives RGBA, and the
// samples are gray, so red carries the value.
img::Gray ToGray(const img::Image& im) {
  img::Gray g(im.Bounds());
  for (int y = im.Bounds().y0; y < im.Bounds().y1; ++y) {
    for (int x = im.Bounds().x0; x < im.Bounds().x1; ++x) g.Set(x, y, im.At(x, y).r);
  }
  return g;
}

// File names come from the label file; they name files of the folder only.
bool PlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace

FileTree EmbeddedFiles() {
  return [](const std::string& path) -> Result<std::string_view> {
    std::optional<std::string_view> data = res::Open(path);
    if (!data) return Failf("open {}: file does not exist", path);
    return *data;
  };
}

Result<std::vector<Sample>> LoadSamples(const FileTree& files, std::string_view folder) {
  const std::string dir(folder);
  std::string_view labels = BD_TRY(files(dir + "/labels.txt"));
  std::vector<Sample> samples;
  while (!labels.empty()) {
    std::size_t end = labels.find('\n');
    std::string_view raw = labels.substr(0, end);
    labels.remove_prefix(end == std::string_view::npos ? labels.size() : end + 1);
    if (raw.size() > kMaxLine) return Failf("glyph: labels.txt: a line is longer than 64 KiB");

    std::string_view line = TrimSpace(raw);
    if (line.empty() || line.front() == '#') continue;
    std::size_t blank = line.find_first_of(" \t");
    if (blank == std::string_view::npos) return Failf("glyph: bad label line {}", Q{line});
    std::string_view file = line.substr(0, blank);
    if (!PlainFileName(file)) return Failf("glyph: bad label line {}", Q{line});

    std::string_view data = BD_TRY(files(dir + "/" + std::string(file)));
    if (!data.starts_with(kPNGSignature)) {
      return Failf("glyph: {}: {}", file, Error("not a PNG picture"));
    }
    Result<img::Image> im = img::Decode(data);
    if (!im) return Failf("glyph: {}: {}", file, im.error());
    samples.push_back({ToGray(*im), std::string(TrimSpace(line.substr(blank + 1))), GroupOf(file)});
  }
  return samples;
}

const Result<Reader>& HUD() {
  // A function-local static is built once, even when several tasks ask at
  // the same time; a failure is kept like a success.
  static const Result<Reader> hud = []() -> Result<Reader> {
    std::vector<Sample> samples = BD_TRY(LoadSamples(EmbeddedFiles(), "samples"));
    return Learn(samples);
  }();
  return hud;
}

}  // namespace bd::glyph
