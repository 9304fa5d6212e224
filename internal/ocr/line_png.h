// Tesseract hands every line it reads to its LSTM as PNG: it encodes the
// line's grey picture with Leptonica's pixWriteMem and decodes it again with
// pixReadMem a moment later, in the same read. Leptonica encodes with
// libpng's adaptive row filters and zlib's default level and decodes through
// libpng and inflate, which together took about a twentieth of a read's CPU
// time for a picture that lives a few microseconds.
//
// The program defines both functions itself, so Tesseract's calls bind to
// them: a grey picture is written as an unfiltered PNG of stored (not
// compressed) deflate blocks (line_png_write.cpp), and exactly that form is
// read back by copying its rows (line_png_read.cpp). Both give the pictures
// Leptonica's own functions give; every other picture or PNG goes on to
// them. No other part of the program uses Leptonica.
#pragma once

#include <cstdint>

namespace bd::ocr::detail {

// StoredLines counts the grey pictures written as stored PNG since the start.
// Calling it also keeps the writer linked into every program that reads with
// the engine.
uint64_t StoredLines();

// kPngSignature opens every PNG; the writer writes it and the reader looks
// for it.
inline constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// ReadLines counts the stored PNGs read back by the program's own reader;
// like StoredLines, calling it keeps the reader linked.
uint64_t ReadLines();

}  // namespace bd::ocr::detail
