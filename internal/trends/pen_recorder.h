// Test support: a Pen that writes down what would be painted, so a test
// reads the board's arithmetic (rectangles, colours, texts) without pixels.
// Every character is kCharW board units wide in every font.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "gfx/palette.h"
#include "trends/pen.h"

namespace bd::trends {

class RecordingPen final : public Pen {
 public:
  static constexpr int kCharW = 6;

  struct Op {
    std::string what;  // "fill", "text", "wrapped", "poly", "polyline", "circle", "symbol", "eye", "grip",
                       // "picture", "coin", "pricechart", "marketchart", "charttip", "dash", "clip"
    gfx::Rect r{};
    Colour c{};
    std::string text{};
    Font font = Font::kBody;
    int align = 0;
    int corner = 0;
    Colour border{};
    std::vector<gfx::Point> points{};
    bool flag = false;  // an eye open, a price chart with its units band
  };

  explicit RecordingPen(bool light = false) : theme_(gfx::ThemeOf(light)) {}

  const gfx::Theme& Theme() const override { return theme_; }
  int TextW(std::string_view text, Font) override {
    int n = 0;
    for (unsigned char ch : text) {
      if ((ch & 0xC0) != 0x80) ++n;
    }
    return n * kCharW;
  }
  void Text(std::string_view text, gfx::Rect r, Colour c, Font font, int align) override {
    ops.push_back({.what = "text", .r = r, .c = c, .text = std::string(text), .font = font, .align = align});
  }
  void Wrapped(std::string_view text, gfx::Rect r, Colour c, Font font) override {
    ops.push_back({.what = "wrapped", .r = r, .c = c, .text = std::string(text), .font = font});
  }
  int LineH(Font) override { return 16; }
  // Lines of the recorder's character width, broken anywhere.
  int WrapH(std::string_view text, int width, Font font) override {
    const int per = std::max(1, width / kCharW);
    return (TextW(text, font) / kCharW + per - 1) / per * LineH(font);
  }
  void Fill(gfx::Rect r, Colour fill, int corner, Colour border) override {
    ops.push_back({.what = "fill", .r = r, .c = fill, .corner = corner, .border = border});
  }
  void Poly(std::span<const gfx::Point> pts, Colour c) override {
    ops.push_back({.what = "poly", .c = c, .points = {pts.begin(), pts.end()}});
  }
  void Polyline(std::span<const gfx::Point> pts, int width, Colour c) override {
    ops.push_back({.what = "polyline", .c = c, .corner = width, .points = {pts.begin(), pts.end()}});
  }
  void Circle(int cx, int cy, int r, Colour c) override {
    ops.push_back({.what = "circle", .r = {cx, cy, r, r}, .c = c});
  }
  void PushClip(gfx::Rect r) override { ops.push_back({.what = "clip", .r = r}); }
  void PopClip() override { ops.push_back({.what = "unclip"}); }
  void Symbol(Glyph g, gfx::Rect r, Colour c, Font font) override {
    ops.push_back({.what = "symbol", .r = r, .c = c, .font = font, .align = static_cast<int>(g)});
  }
  void Eye(gfx::Rect r, Colour c, bool open) override { ops.push_back({.what = "eye", .r = r, .c = c, .flag = open}); }
  void Grip(gfx::Rect r) override { ops.push_back({.what = "grip", .r = r}); }
  // Pictures listed in held are drawn; the others are not held.
  bool Picture(const std::string& icon, int x, int y, int size) override {
    if (!heldAll && !held.contains(icon)) return false;
    ops.push_back({.what = "picture", .r = {x, y, size, size}, .text = icon});
    return true;
  }
  void Coin(int x, int y, int size) override { ops.push_back({.what = "coin", .r = {x, y, size, size}}); }
  void PriceChart(gfx::Rect r, bool band, Colour bg, const pricechart::Plot& plot) override {
    ops.push_back({.what = "pricechart", .r = r, .c = bg, .text = plot.style, .flag = band});
  }
  void MarketChart(gfx::Rect r, std::span<const std::string> days, std::span<const pricechart::Series> series) override {
    ops.push_back({.what = "marketchart", .r = r, .align = static_cast<int>(series.size()),
                   .corner = static_cast<int>(days.size())});
  }
  void ChartTip(std::string_view text, int x, int y, gfx::Rect bounds) override {
    ops.push_back({.what = "charttip", .r = bounds, .text = std::string(text), .points = {{x, y}}});
  }
  void Dash(gfx::Point from, gfx::Point to, Colour c) override {
    ops.push_back({.what = "dash", .c = c, .points = {from, to}});
  }

  // Of are the ops of one kind, in order.
  std::vector<Op> Of(std::string_view what) const {
    std::vector<Op> out;
    std::copy_if(ops.begin(), ops.end(), std::back_inserter(out), [&](const Op& o) { return o.what == what; });
    return out;
  }
  // TextOp is the first text op with exactly text; null when none.
  const Op* TextOp(std::string_view text) const {
    for (const Op& o : ops) {
      if (o.what == "text" && o.text == text) return &o;
    }
    return nullptr;
  }
  bool HasText(std::string_view text) const { return TextOp(text) != nullptr; }

  std::vector<Op> ops;
  bool heldAll = true;
  std::set<std::string> held;

 private:
  const gfx::Theme& theme_;
};

}  // namespace bd::trends
