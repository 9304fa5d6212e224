// How a picture goes to Tesseract: sorted by its values, and a two-valued
// one packed one bit a pixel.
#pragma once

#include <cstdint>

#include "img/image.h"

namespace bd::ocr::detail {

// What Read hands Tesseract: a two-valued picture whose ink is a small part
// of it goes over as one bit a pixel (PackZeros).
enum class Shape { kUniform, kBinary, kGray };

struct Sorted {
  Shape shape = Shape::kGray;
  int inkX0 = 0, inkX1 = 0;  // the columns holding zeros, picture-relative
  int inkY0 = 0, inkY1 = 0;  // the rows holding zeros, picture-relative
};

// Sort sorts a picture: of one value, two-valued with little ink, or
// anything else; the ink's columns and rows are those of its zeros.
//
// The scanner's preparations are black ink (0) on white (255). Handed over as
// bytes, Tesseract thresholds them with Otsu's method: for two values the
// first threshold, 0, is the best split, and while the pixels at or below it
// are under a quarter of the picture it takes them as the ink, so its binary
// picture is exactly the zeros. Handed over as one bit a pixel, it skips that
// thresholding (a histogram and a pass over every pixel per read) and uses the
// bits as they are; where it needs grey values (the line it gives the LSTM)
// it turns the bits back into 0 and 255, the same bytes. With more ink,
// Tesseract may take the white as ink instead, so such a picture, or one with
// other values, goes over as bytes.
Sorted Sort(const img::Gray& pic);

// PackZeros writes pic as one bit a pixel into words rows of wpl 32-bit
// words each (Leptonica's layout: the leftmost pixel is a word's highest
// bit), a set bit for each 0. The words must start cleared: bits past the
// picture's width are left as they are.
void PackZeros(const img::Gray& pic, uint32_t* words, int wpl);

}  // namespace bd::ocr::detail
