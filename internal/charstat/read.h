// Reading a found stat window by OCR: each row is cropped, enlarged smoothly
// and read; numbers are read several ways and voted on, pairs, ranges and
// bracketed stats are read again at larger sizes until they add up, and rows
// drawn in red are flagged. A read that never settles marks the reading
// uncertain, which keeps it from being sent.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "charstat/charstat.h"
#include "charstat/window.h"
#include "img/image.h"
#include "ocr/ocr.h"

namespace bd::charstat {

// Reading is what Read gives: the stats, and the first OCR error met (the
// reading goes on past it, so the stats are then incomplete).
struct Reading {
  Stats stats;
  std::optional<Error> err;
};

// Read reads the window w of frame with engine. The engine serves one read at
// a time: call Read from the one task that owns it.
Reading Read(const img::Image& frame, const Window& w, ocr::Engine& engine);

namespace detail {

// VoteDigits is the digit runs of an OCR text joined by blanks, after commas
// are dropped and the usual letter-for-digit confusions mapped (O, o to 0;
// I, l, | to 1; S to 5): "1,386 (40+5)" gives "1386 40 5".
std::string VoteDigits(std::string_view text);

// Vote picks the text of a number read as a single line (a) and as numbers
// (b); words, when set, reads it as words and is called only when a and b
// disagree. uncertain is set when the pick stays unconfirmed or has no digit.
std::string Vote(const std::string& a, const std::string& b,
                 const std::function<std::string()>& words, bool& uncertain);

// InkEnd is where a number's rectangle r ends: after its first run of ink
// columns (a column with a pixel whose dimmest channel is below 145), which
// gaps of up to g = max(2, round(4.5 s)) empty columns do not break, plus
// max(2, g / 2) columns, never beyond r. r.x1 when r holds no ink.
int InkEnd(const img::Image& frame, img::Rect r, double s);

// Red tells whether r holds at least 8 red pixels (R ≥ 200, G ≤ 90, B ≤ 90).
bool Red(const img::Image& frame, img::Rect r);

}  // namespace detail

}  // namespace bd::charstat
