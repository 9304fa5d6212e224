// Small services the windows share: a tool window following the control
// widget (click-through, its group's place, the z-order), mirrored pictures
// for things that face a way, the two-pixel line segment, text fitting
// (word wrap, ellipsis, thousands separators) and opening links and
// folders. UI thread only, except the pure text helpers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "gfx/dc.h"
#include "img/image.h"
#include "platform/platform.h"
#include "ui/stacking.h"

namespace bd::ui {

// TextMeasure is a text's width in any consistent unit.
using TextMeasure = std::function<int(std::string_view)>;
// MeasureOr is measure, or 7 pixels per code point when none is given.
TextMeasure MeasureOr(TextMeasure measure);

// WheelScroll is a list's scroll after a wheel turn: a negative delta (the
// wheel turned toward the user) one line down, any other one line up,
// within 0 .. lines − visible.
int WheelScroll(int scroll, int lines, int visible, int delta);

// WrapWords breaks text at white space into lines no wider than width;
// a word wider than width is a line of its own, never broken. A text
// without words gives no lines.
std::vector<std::string> WrapWords(std::string_view text, int width, const TextMeasure& measure);

// WrapPiece is one unit a line can be broken before: lead is the width it
// takes after another piece on its line (a separator), fit the width it
// must find room for there, advance the width it adds (trailing spaces
// count in advance, never in fit). A lineBreak piece holds nothing: it ends
// the line it is on (kept even when empty) and starts the next.
struct WrapPiece {
  int lead = 0;
  int fit = 0;
  int advance = 0;
  bool lineBreak = false;
};
// WrapLine is the pieces [begin, end) of one line, a line break that ended
// it not included; a line may hold nothing (two line breaks in a row).
struct WrapLine {
  size_t begin = 0;
  size_t end = 0;
  friend bool operator==(const WrapLine&, const WrapLine&) = default;
};
// BreakLines fills lines greedily to width: a piece goes to a new line when
// the line holds something and its width, the piece's lead and fit are
// above width; a piece wider than width stands alone, never broken. The
// last line is kept only when it holds something.
std::vector<WrapLine> BreakLines(const std::vector<WrapPiece>& pieces, int width);

// EllipsisFit is text when it fits width, else its longest prefix that
// fits with "…" after it (white space trimmed before the "…"); "…" alone
// when no prefix fits.
std::string EllipsisFit(std::string_view text, int width, const TextMeasure& measure);

// Thousands writes n with "," between groups of three digits (base's
// formatting, which the charts below the toolkit use too).
using bd::Thousands;

// TextW is a text's width in logical pixels in font, rounded up.
int TextW(const gfx::Dc& dc, std::string_view text, gfx::Font font);

// Mirror is a copy of picture turned left to right, with its origin at
// (0, 0).
img::Image Mirror(const img::Image& picture);

// Segment draws a line two logical pixels wide from (x1, y1) to (x2, y2);
// nothing when the points coincide.
void Segment(const gfx::Dc& dc, int x1, int y1, int x2, int y2, gfx::Colour c);
// SegmentCorners are the four corners Segment fills.
std::vector<gfx::Point> SegmentCorners(int x1, int y1, int x2, int y2);

// OpenURL opens an address that starts with exactly "http://" or
// "https://" in the browser; anything else is ignored. Failures are not
// reported.
void OpenURL(platform::Platform& p, std::string_view address);
// OpenFolder shows an existing directory in the file browser; anything
// else is ignored. Never through a shell.
void OpenFolder(platform::Platform& p, const std::filesystem::path& dir);

// FollowWidget is what every tool window does each time it is placed or
// shown: take clicks or let them through, mark its group as opened last
// when it heads one and was not on screen, and take its place in the
// stacking (topmost when onTop). Writes the style only when it changes.
void FollowWidget(platform::Platform& p, Stacking& stacking, platform::Handle window, bool clickable, bool onTop);

}  // namespace bd::ui
