#include "tick_frames.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "measure/exptable.h"

namespace bd::bench {
namespace {

img::Image Draw(const testkit::FrameSpec& f) {
  testkit::FrameSpec at = f;
  at.origin = {kClient.x0, kClient.y0};
  auto frame = testkit::DrawFrame(at);
  if (!frame) {
    std::fprintf(stderr, "tick frames: %s\n", frame.error().Message().c_str());
    std::exit(1);
  }
  return frame->image.WithOrigin({0, 0});
}

}  // namespace

std::string TessData() {
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') return env;
  return "/usr/share/tesseract-ocr/5/tessdata";
}

void SetExp(testkit::FrameSpec& f, int level, int64_t exp) {
  f.statusBar->level = level;
  f.statusBar->exp = exp;
  f.statusBar->expPercent =
      std::round(static_cast<double>(exp) * 10000.0 / static_cast<double>(measure::Requirement(level))) / 100;
}

std::vector<img::Image> Frames(const std::string& kind) {
  testkit::FrameSpec a;
  SetExp(a, 38, 38810);
  if (kind == "unchanged") return {Draw(a)};
  if (kind == "exp_only") {
    testkit::FrameSpec b = a;
    SetExp(b, 38, 39650);
    return {Draw(a), Draw(b)};
  }
  testkit::FrameSpec b = a;
  SetExp(b, 41, 52340);
  b.statusBar->job = "Bandit";
  b.statusBar->name = "Bramwell";
  b.minimap.street = "Ellinia";
  b.minimap.name = "North Forest";
  return {Draw(a), Draw(b)};
}

}  // namespace bd::bench
