// Pen: everything the Trends board draws with, in board units. The board's
// drawing goes through it alone, so one implementation paints through a
// drawing context (DcPen) and a test's implementation writes down what
// would be painted and checks the board's arithmetic without pixels.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"
#include "pricechart/model.h"
#include "ui/controls.h"
#include "ui/icon_cache.h"

namespace bd::trends {

using gfx::Colour;
using gfx::Font;

// The symbol glyphs of the board's frames and header, each drawn from the
// symbol font when it holds the glyph and by a drawn stand-in otherwise.
enum class Glyph : int {
  kHandle,   // ⠿ the drag handle
  kGear,     // ⚙ the settings button
  kClose,    // ✕ the close button
  kRestore,  // ↻ the restore button
  kPlus,     // ➕ the add button
  kMinus,    // ➖
};

class Pen {
 public:
  virtual ~Pen() = default;

  virtual const gfx::Theme& Theme() const = 0;
  Colour operator[](gfx::Slot s) const { return Theme()[s]; }

  // TextW is a text's width in font, translated, in board units rounded up.
  virtual int TextW(std::string_view text, Font font) = 0;
  virtual void Text(std::string_view text, gfx::Rect r, Colour c, Font font, int align = gfx::kAlignLeft) = 0;
  virtual void Wrapped(std::string_view text, gfx::Rect r, Colour c, Font font) = 0;
  // LineH is the height of one wrapped line in font, board units.
  virtual int LineH(Font font) = 0;
  // WrapH is the height text wrapped to width needs in font, board units.
  virtual int WrapH(std::string_view text, int width, Font font) = 0;
  virtual void Fill(gfx::Rect r, Colour fill, int corner, Colour border) = 0;
  virtual void Poly(std::span<const gfx::Point> points, Colour c) = 0;
  virtual void Polyline(std::span<const gfx::Point> points, int width, Colour c) = 0;
  virtual void Circle(int cx, int cy, int r, Colour c) = 0;
  virtual void PushClip(gfx::Rect r) = 0;
  virtual void PopClip() = 0;

  // The shared pieces drawn by other packages.
  virtual void Symbol(Glyph g, gfx::Rect r, Colour c, Font font) = 0;
  virtual void Eye(gfx::Rect r, Colour c, bool open) = 0;
  virtual void Grip(gfx::Rect r) = 0;
  // Picture draws an item's picture (by its icon name) size × size with
  // its top-left at (x, y); nothing when the picture is not held, and
  // then false.
  virtual bool Picture(const std::string& icon, int x, int y, int size) = 0;
  // Coin draws the mesos coin size × size.
  virtual void Coin(int x, int y, int size) = 0;
  virtual void PriceChart(gfx::Rect r, bool band, Colour bg, const pricechart::Plot& plot) = 0;
  virtual void MarketChart(gfx::Rect r, std::span<const std::string> days,
                           std::span<const pricechart::Series> series) = 0;
  virtual void ChartTip(std::string_view text, int x, int y, gfx::Rect bounds) = 0;
  virtual void Dash(gfx::Point from, gfx::Point to, Colour c) = 0;
};

// ClipTo keeps a clip for a scope.
class ClipTo {
 public:
  ClipTo(Pen& p, gfx::Rect r) : p_(p) { p_.PushClip(r); }
  ~ClipTo() { p_.PopClip(); }
  ClipTo(const ClipTo&) = delete;
  ClipTo& operator=(const ClipTo&) = delete;

 private:
  Pen& p_;
};

// Pictures finds an item's picture by its icon name; null when not held.
using Pictures = std::function<ui::Picture(const std::string& icon)>;

// DcPen paints through a drawing context. The glyph check, the icon cache
// and the picture lookup are the caller's and must outlive it.
class DcPen final : public Pen {
 public:
  DcPen(const gfx::Dc& dc, ui::GlyphCheck& glyphs, ui::IconCache& icons, Pictures pictures)
      : dc_(dc), glyphs_(glyphs), icons_(icons), pictures_(std::move(pictures)) {}
  ~DcPen() override;

  const gfx::Theme& Theme() const override { return dc_.theme(); }
  int TextW(std::string_view text, Font font) override;
  void Text(std::string_view text, gfx::Rect r, Colour c, Font font, int align) override;
  void Wrapped(std::string_view text, gfx::Rect r, Colour c, Font font) override;
  int LineH(Font font) override;
  int WrapH(std::string_view text, int width, Font font) override;
  void Fill(gfx::Rect r, Colour fill, int corner, Colour border) override;
  void Poly(std::span<const gfx::Point> points, Colour c) override;
  void Polyline(std::span<const gfx::Point> points, int width, Colour c) override;
  void Circle(int cx, int cy, int r, Colour c) override;
  void PushClip(gfx::Rect r) override;
  void PopClip() override;
  void Symbol(Glyph g, gfx::Rect r, Colour c, Font font) override;
  void Eye(gfx::Rect r, Colour c, bool open) override;
  void Grip(gfx::Rect r) override;
  bool Picture(const std::string& icon, int x, int y, int size) override;
  void Coin(int x, int y, int size) override;
  void PriceChart(gfx::Rect r, bool band, Colour bg, const pricechart::Plot& plot) override;
  void MarketChart(gfx::Rect r, std::span<const std::string> days,
                   std::span<const pricechart::Series> series) override;
  void ChartTip(std::string_view text, int x, int y, gfx::Rect bounds) override;
  void Dash(gfx::Point from, gfx::Point to, Colour c) override;

 private:
  const gfx::Dc& dc_;
  ui::GlyphCheck& glyphs_;
  ui::IconCache& icons_;
  Pictures pictures_;
  std::vector<std::unique_ptr<gfx::Dc::ClipScope>> clips_;
};

// SymbolHeld tells whether the symbol font holds a code point (asked once
// per code point for the process).
bool SymbolHeld(const gfx::Dc& dc, char32_t cp);

}  // namespace bd::trends
