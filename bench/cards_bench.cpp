// One step of an animated monster picture in the monsters window: the part
// the window draws again when the picture's next frame is due (its card's
// face and the picture, on a canvas of the part's size, as the presenter
// draws a part), at the scales 1 and 1.5, with the picture facing either
// way. The frames are 120 x 120 pixels, as the server's GIFs come, six of
// them at 150 ms; a step shows the next frame.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "cards/board.h"
#include "cards/paint.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "piclib/picture.h"

namespace bd::cards {
namespace {

using std::chrono::milliseconds;

std::shared_ptr<const piclib::Animation> Frames() {
  std::vector<img::Image> frames;
  std::vector<milliseconds> delays;
  for (int f = 0; f < 6; ++f) {
    img::Image im(img::Rect::XYWH(0, 0, 120, 120));
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 120; ++x) {
        const int dx = x - 60, dy = y - 60 - f * 2;
        const bool in = dx * dx + dy * dy < 50 * 50;
        im.Set(x, y, in ? img::RGBA{static_cast<uint8_t>(40 * f), static_cast<uint8_t>(x * 2), 90, 255}
                        : img::RGBA{0, 0, 0, 0});
      }
    }
    frames.push_back(std::move(im));
    delays.push_back(milliseconds(150));
  }
  return piclib::NewAnimation(std::move(frames), std::move(delays));
}

void BM_AnimationStep(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(0)) / 2;
  const bool left = state.range(1) != 0;
  Info info;
  info.show = true;
  info.map = "Henesys Hunting Ground I";
  Monster m;
  m.id = "100100";
  m.name = "Snail";
  m.level = 2;
  m.exp = 3;
  info.monsters = {m};
  info.animated[m.id] = Frames();
  Scene scene;
  scene.info = &info;
  scene.cards = info.monsters;
  scene.shape.left = left;
  const Layout layout = scene.shape.CardsLayout(1, Extras(scene.cards, scene.open));
  const Rect c = layout.cards[0];
  const gfx::Rect r = PictureRect(scene.shape, {c.x, c.y, c.w, c.h});
  // The part in device pixels, a pixel more around, as the window asks.
  const int x0 = static_cast<int>(std::floor(r.x * scale)) - 1, y0 = static_cast<int>(std::floor(r.y * scale)) - 1;
  const int x1 = static_cast<int>(std::ceil((r.x + r.w) * scale)) + 1;
  const int y1 = static_cast<int>(std::ceil((r.y + r.h) * scale)) + 1;
  scene.only = gfx::Rect{static_cast<int>(std::floor(x0 / scale)), static_cast<int>(std::floor(y0 / scale)),
                         static_cast<int>(std::ceil(x1 / scale) - std::floor(x0 / scale)),
                         static_cast<int>(std::ceil(y1 / scale) - std::floor(y0 / scale))};
  const auto painter = gfx::Painter::New(scale);
  const int pw = static_cast<int>(std::ceil(layout.w * scale));
  int64_t step = 0;
  for (auto _ : state) {
    scene.elapsed = milliseconds(150 * step++);
    gfx::Canvas canvas(x1 - x0, y1 - y0);
    cairo_translate(canvas.Context(), -x0, -y0);
    gfx::Dc dc(canvas.Context(), pw, *painter, gfx::ThemeOf(false));
    const Board b(dc, dc.Context());
    DrawWindow(b, layout.w, layout.h, scene);
    canvas.Flush();
    benchmark::DoNotOptimize(canvas.Data());
  }
}
BENCHMARK(BM_AnimationStep)->ArgsProduct({{2, 3}, {0, 1}})->ArgNames({"scale2x", "left"});

}  // namespace
}  // namespace bd::cards
