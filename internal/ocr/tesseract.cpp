// The Tesseract engine behind ocr::Engine.
#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/space.h"
#include "img/codec.h"
#include "ocr/ocr.h"
#include "ocr/line_png.h"
#include "ocr/serial_regions.h"

namespace bd::ocr {
namespace {

// Tesseract keeps box coordinates in 16-bit integers; a larger side is
// refused here instead of being misread or crashing inside it.
constexpr int kMaxSide = 32767;

// The white columns kept on each side of a one-bit picture's ink.
constexpr int kKeptBesideInk = 64;

// One reading mode's fixed settings.
struct ModeSettings {
  std::string_view name;
  tesseract::PageSegMode psm;
  const char* whitelist;  // nullptr: every character
};

// Indexed by Mode. The whitelists keep each mode's reads to the characters
// its regions can show, which also keeps the parsers' work small.
constexpr std::array<ModeSettings, 4> kModes = {{
    {"text", tesseract::PSM_SINGLE_BLOCK, nullptr},
    {"num", tesseract::PSM_SINGLE_LINE, "0123456789,.[]%"},
    {"word", tesseract::PSM_SINGLE_LINE,
     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ()/"},
    {"line", tesseract::PSM_SINGLE_LINE, nullptr},
}};
constexpr std::size_t kText = 0, kNum = 1, kWord = 2, kLine = 3;

// What Read hands Tesseract: a two-valued picture whose ink is a small part
// of it goes over as one bit a pixel (see Binary).
enum class Shape { kUniform, kBinary, kGray };

struct Sorted {
  Shape shape = Shape::kGray;
  int inkX0 = 0, inkX1 = 0;  // the columns holding zeros, picture-relative
};

// Sorts a picture: of one value, two-valued with little ink, or anything else.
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
Sorted Sort(const img::Gray& pic) {
  const uint8_t first = pic.At(pic.Bounds().x0, pic.Bounds().y0);
  bool uniform = true, twoValued = true;
  int64_t zeros = 0;
  Sorted s;
  s.inkX0 = pic.Width();
  for (int y = pic.Bounds().y0; y < pic.Bounds().y1; ++y) {
    const uint8_t* row = pic.Row(y);
    for (int x = 0; x < pic.Width(); ++x) {
      const uint8_t v = row[x];
      uniform = uniform && v == first;
      if (v == 0) {
        ++zeros;
        s.inkX0 = std::min(s.inkX0, x);
        s.inkX1 = std::max(s.inkX1, x + 1);
      }
      twoValued = twoValued && (v == 0 || v == 255);
    }
  }
  if (uniform) {
    s.shape = Shape::kUniform;
    return s;
  }
  // Tesseract's rule is "ink below a quarter of the pixels", as a double.
  const double quarter = double(int64_t(pic.Width()) * pic.Height()) * 0.25;
  s.shape = twoValued && double(zeros) < quarter ? Shape::kBinary : Shape::kGray;
  return s;
}

// PixFree frees a Leptonica picture.
struct PixFree {
  void operator()(Pix* p) const { pixDestroy(&p); }
};
using PixPtr = std::unique_ptr<Pix, PixFree>;

// Binary makes a one-bit picture of a two-valued one: a set bit for each 0.
PixPtr Binary(const img::Gray& pic) {
  PixPtr pix(pixCreate(pic.Width(), pic.Height(), 1));
  if (pix == nullptr) return nullptr;
  l_uint32* data = pixGetData(pix.get());
  const int wpl = pixGetWpl(pix.get());
  for (int y = 0; y < pic.Height(); ++y) {
    const uint8_t* row = pic.Row(pic.Bounds().y0 + y);
    l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * wpl;
    for (int x = 0; x < pic.Width(); ++x) {
      // Leptonica's bit order: the word's highest bit is the leftmost pixel.
      if (row[x] == 0) line[x >> 5] |= 0x80000000u >> (x & 31);
    }
  }
  return pix;
}

// One Tesseract handle. Its language data is loaded at its first read, so an
// engine is cheap to make and a mode that is never used costs nothing.
class Handle {
 public:
  Handle(const ModeSettings& settings, const std::filesystem::path& dataDir)
      : settings_(settings), dataDir_(dataDir.string()), api_(new tesseract::TessBaseAPI) {}

  ~Handle() { End(); }

  void End() {
    if (api_ == nullptr) return;
    api_->End();
    api_.reset();
  }

  // Read recognises picture with the confidence of its least sure word; the
  // handle must not be ended.
  Result<Scored> Read(const img::Gray& picture, const Sorted& sorted) {
    if (!ready_) BD_TRY(Init());
    if (sorted.shape == Shape::kBinary) {
      // The white columns far from the ink only cost Tesseract's layout
      // analysis a pass over them: they are left out, with a wide margin kept
      // beside the ink (the line Tesseract cuts out for its LSTM reaches a
      // few pixels past the ink), and every row kept.
      const img::Rect b = picture.Bounds();
      const img::Rect kept{b.x0 + std::max(0, sorted.inkX0 - kKeptBesideInk), b.y0,
                           b.x0 + std::min(picture.Width(), sorted.inkX1 + kKeptBesideInk), b.y1};
      PixPtr pix = Binary(picture.View(kept));
      if (pix == nullptr) return Failf("ocr: {}: no memory for a picture", settings_.name);
      // Tesseract keeps its own copy.
      api_->SetImage(pix.get());
    } else {
      api_->SetImage(picture.Row(picture.Bounds().y0), picture.Width(), picture.Height(), 1,
                     int(picture.Stride()));
    }
    if (api_->Recognize(nullptr) != 0) {
      api_->Clear();
      return Failf("ocr: {}: recognition failed", settings_.name);
    }
    std::unique_ptr<char[]> text(api_->GetUTF8Text());
    // A line is only as sure as its weakest word: one doubtful letter in a
    // name makes the whole name doubtful.
    int confidence = -1;
    if (std::unique_ptr<int[]> words(api_->AllWordConfidences()); words != nullptr) {
      for (int i = 0; words[i] >= 0; ++i) confidence = confidence < 0 ? words[i] : std::min(confidence, words[i]);
    }
    api_->Clear();
    if (text == nullptr) return Failf("ocr: {}: no text result", settings_.name);
    return Scored{std::string(TrimSpace(text.get())), std::max(confidence, 0)};
  }

 private:
  Result<void> Init() {
    const char* path = dataDir_.empty() ? nullptr : dataDir_.c_str();
    if (api_->Init(path, "eng") != 0) {
      return Failf("ocr: {}: cannot load the language \"eng\" from {}", settings_.name,
                   dataDir_.empty() ? std::string("Tesseract's default folder") : dataDir_);
    }
    api_->SetPageSegMode(settings_.psm);
    if (settings_.whitelist != nullptr &&
        !api_->SetVariable("tessedit_char_whitelist", settings_.whitelist)) {
      return Failf("ocr: {}: cannot set the character whitelist", settings_.name);
    }
    // Every row is taken as proportional text, so the page layout skips its
    // fixed-pitch analysis (a few percent of a read). The text comes from the
    // LSTM, which reads the row's picture whatever its pitch was judged; the
    // game's fonts are proportional anyway. bench/readings is unchanged.
    if (!api_->SetVariable("textord_all_prop", "1")) {
      return Failf("ocr: {}: cannot turn off the fixed-pitch analysis", settings_.name);
    }
    ready_ = true;
    return Ok();
  }

  const ModeSettings& settings_;
  std::string dataDir_;
  std::unique_ptr<tesseract::TessBaseAPI> api_;
  bool ready_ = false;
};

class Tesseract final : public Engine {
 public:
  explicit Tesseract(const std::filesystem::path& dataDir)
      : handles_{Handle(kModes[kText], dataDir), Handle(kModes[kNum], dataDir),
                 Handle(kModes[kWord], dataDir), Handle(kModes[kLine], dataDir)} {}

  Result<void> Close() override {
    closed_ = true;
    for (std::size_t i : {kText, kWord, kLine, kNum}) handles_[i].End();
    return Ok();
  }

  Result<std::string> Read(const img::Gray& picture, Mode mode) override {
    auto scored = ReadScored(picture, mode);
    if (!scored) return Fail(scored.error());
    return std::move(scored->text);
  }

  Result<Scored> ReadScored(const img::Gray& picture, Mode mode) override {
    if (closed_) return Failf("ocr: engine closed");
    if (picture.Empty()) return Failf("ocr: empty picture");
    if (picture.Width() > kMaxSide || picture.Height() > kMaxSide ||
        int64_t(picture.Width()) * picture.Height() > img::kDefaultMaxPixels) {
      return Failf("ocr: picture of {}x{} pixels is too large", picture.Width(),
                   picture.Height());
    }
    // A picture of one value holds no text; Tesseract would only log page
    // statistics about it.
    const Sorted sorted = Sort(picture);
    if (sorted.shape == Shape::kUniform) return Scored{};
    auto m = std::size_t(mode);
    return handles_[m < kModes.size() ? m : kText].Read(picture, sorted);
  }

 private:
  std::array<Handle, 4> handles_;
  bool closed_ = false;
};

}  // namespace

Result<std::unique_ptr<Engine>> New(const std::filesystem::path& dataDir) {
  // Tesseract runs its recognition on OpenMP worker threads that spin while
  // they wait. The engine reads small pictures on the capture loop beside the
  // running game: on a busy machine the spinning threads made one read of a
  // title line take seconds instead of milliseconds, so parallel regions are
  // turned off for the process (no other part of the program uses OpenMP).
  omp_set_max_active_levels(0);
  // Binds Tesseract's parallel regions to the serial ones of this program.
  (void)detail::SerialRegions();
  // Binds Tesseract's PNG copies of its lines to the stored writer.
  (void)detail::StoredLines();
  return std::make_unique<Tesseract>(dataDir);
}

}  // namespace bd::ocr
