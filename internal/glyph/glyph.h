// The glyph matcher: reads the status bar's short number lines (the EXP line
// "38,810[13.19%]", the HP and MP lines "[1386/1386]") and its level from a
// prepared crop without OCR.
//
// A line is cut into character boxes (runs of columns that hold ink), each
// box is described by a small shape feature, and named after the nearest
// shape learnt from a few labelled sample crops embedded in the program. The
// whole line is refused as soon as one box lies far from every learnt shape,
// so that callers fall back to OCR rather than take a misread.
//
// Input pictures are prepared as OCR input is (roi::Prepare and friends):
// black ink on white, enlarged by an integer scale. A pixel is ink when its
// value is at most 127.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "img/image.h"

namespace bd::glyph {

// Sample is one labelled picture to learn from.
struct Sample {
  img::Gray img;
  std::string text;   // the picture's true text, one character per glyph
  std::string group;  // the sample family; shapes are learnt per group
};

// Feature describes one glyph relative to its line.
struct Feature {
  // Ink coverage of a 5 × 7 grid over the glyph's box, row by row from the
  // top (cell of row i, column j at i * 5 + j), in ninths.
  std::array<double, 35> grid{};
  double w = 0;       // the box's width over the line height
  double top = 0;     // box top minus line top, over the line height
  double bottom = 0;  // box bottom + 1 minus line top, over the line height
  bool mark = false;  // a short glyph that sits low: "." and ","
};

// Shape is one learnt character of one group.
struct Shape {
  std::string group;
  char32_t ch = 0;
  Feature f;
};

// Reader names glyphs after learnt shapes. A built Reader is only read:
// any number of tasks may call Read at once.
class Reader {
 public:
  Reader() = default;
  // A reader of the given shapes; earlier shapes win ties.
  explicit Reader(std::vector<Shape> shapes) : shapes_(std::move(shapes)) {}

  // Read returns the text of the line in pic; nullopt when the picture holds
  // no glyph or any glyph lies farther than kMaxDistance from every shape.
  std::optional<std::string> Read(const img::Gray& pic) const;

  // The shapes in the order their (group, character) was first met.
  std::span<const Shape> Shapes() const { return shapes_; }

 private:
  std::vector<Shape> shapes_;
};

// The farthest a glyph may lie from its nearest shape and still be read.
inline constexpr double kMaxDistance = 0.06;

// Learn averages the features of each character per group over the
// samples. Fails when a sample's glyph count differs from its text's
// character count, or when a character is a mark in one sample of its group
// and not in another.
Result<Reader> Learn(std::span<const Sample> samples);

// FileTree reads one file of a read-only tree by its "/"-separated path.
using FileTree = std::function<Result<std::string_view>(const std::string& path)>;

// EmbeddedFiles reads the files embedded into the program (base/resources.h).
FileTree EmbeddedFiles();

// LoadSamples reads folder + "/labels.txt" and the PNG pictures it names.
// Each line that is neither blank nor a "#" comment is "<file> <text>"; the
// group is the file name's first two "-" separated parts when it has at
// least three ("exp-4k-1x-a.png" is in "exp-4k"), else the whole name.
Result<std::vector<Sample>> LoadSamples(const FileTree& files, std::string_view folder);

// HUD is the shared reader of the embedded samples (folder "samples"),
// loaded and learnt at the first call. Every call returns that same result,
// a failure included: it is not tried again. Safe to call from any task.
const Result<Reader>& HUD();

namespace detail {

// Box is one glyph's box: first and last column, first and last ink row
// within those columns (all inclusive).
struct Box {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

// Cut returns the runs of columns that hold ink, left to right; touching
// glyphs form one box.
std::vector<Box> Cut(const img::Gray& pic);

// Features finds the line in pic's boxes and describes each glyph, dropping
// short boxes high in the line (specks, apostrophes).
std::vector<Feature> Features(const img::Gray& pic);

// Dist is the distance between two features: infinite between a mark and a
// glyph, box geometry alone between two marks.
double Dist(const Feature& a, const Feature& b);

}  // namespace detail

}  // namespace bd::glyph
