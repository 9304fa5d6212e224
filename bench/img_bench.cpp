// The smooth scaler as the single-map view runs it on every zoom or pan
// step: the visible part of a 900 × 600 map picture at zoom 1, 2 and 3
// (the whole picture, its middle half, its middle third) scaled to the 900 ×
// 600 device pixels it shows in; bilinear beside it for scale.
#include <benchmark/benchmark.h>

#include "img/image.h"
#include "img/scale.h"
#include "img/smooth.h"

namespace bd::img {
namespace {

// MapPicture is an opaque 900 × 600 picture with detail in every row and
// column, and a clear corner so that the alpha path runs too.
const Image& MapPicture() {
  static const Image picture = [] {
    Image p(Rect::XYWH(0, 0, 900, 600));
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 900; ++x) {
        const uint8_t a = x < 60 && y < 60 ? 0 : 255;
        p.Set(x, y,
              {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 3), static_cast<uint8_t>((x ^ y) & 255), a});
      }
    }
    return p;
  }();
  return picture;
}

// VisiblePart is what the view shows of the picture at zoom z, centred.
Image VisiblePart(int z) {
  const Image& p = MapPicture();
  const int w = p.Width() / z, h = p.Height() / z;
  return p.View(Rect::XYWH((p.Width() - w) / 2, (p.Height() - h) / 2, w, h));
}

void BM_SmoothBGRA(benchmark::State& state) {
  const Image part = VisiblePart(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(SmoothBGRA(part, 900, 600));
  state.SetItemsProcessed(state.iterations() * 900 * 600);
}
BENCHMARK(BM_SmoothBGRA)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ScaleBilinear(benchmark::State& state) {
  const Image part = VisiblePart(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ScaleBilinear(part, 900, 600));
  state.SetItemsProcessed(state.iterations() * 900 * 600);
}
BENCHMARK(BM_ScaleBilinear)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bd::img
