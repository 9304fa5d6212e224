// The Tesseract engine behind ocr::Engine.
#include <leptonica/allheaders.h>
#include <omp.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <tesseract/baseapi.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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

// The white kept around a one-bit picture's ink: columns on each side, rows
// above and below. Narrower margins read the same down to 16 columns, but
// rows fewer than about 48 change what Tesseract finds; both keep room.
constexpr int kKeptBesideInk = 32;
constexpr int kKeptAboveInk = 64;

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
  int inkY0 = 0, inkY1 = 0;  // the rows holding zeros, picture-relative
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
  const auto w = static_cast<std::size_t>(pic.Width());
  // Each row is summed in one branch-free pass the compiler can vectorise;
  // only a row with ink is searched again for its first and last zero.
  uint8_t differs = 0, otherValue = 0;
  int64_t zeros = 0;
  Sorted s;
  s.inkX0 = pic.Width();
  for (int y = pic.Bounds().y0; y < pic.Bounds().y1; ++y) {
    const uint8_t* row = pic.Row(y);
    uint32_t rowZeros = 0;
    for (std::size_t x = 0; x < w; ++x) {
      const uint8_t v = row[x];
      differs |= static_cast<uint8_t>(v ^ first);
      // 0 and 255 wrap to 1 and 0; every other value lands above 1.
      otherValue |= static_cast<uint8_t>(static_cast<uint8_t>(v + 1) > 1);
      rowZeros += v == 0;
    }
    if (rowZeros == 0) continue;
    if (zeros == 0) s.inkY0 = y - pic.Bounds().y0;
    s.inkY1 = y - pic.Bounds().y0 + 1;
    zeros += rowZeros;
    const auto* at = static_cast<const uint8_t*>(std::memchr(row, 0, w));
    s.inkX0 = std::min(s.inkX0, static_cast<int>(at - row));
    std::size_t last = w;
    while (row[last - 1] != 0) --last;
    s.inkX1 = std::max(s.inkX1, static_cast<int>(last));
  }
  if (differs == 0) {
    s.shape = Shape::kUniform;
    return s;
  }
  // Tesseract's rule is "ink below a quarter of the pixels", as a double.
  const double quarter = double(int64_t(pic.Width()) * pic.Height()) * 0.25;
  s.shape = otherValue == 0 && double(zeros) < quarter ? Shape::kBinary : Shape::kGray;
  return s;
}

// PixFree frees a Leptonica picture.
struct PixFree {
  void operator()(Pix* p) const { pixDestroy(&p); }
};
using PixPtr = std::unique_ptr<Pix, PixFree>;

// Reversed turns a word's bits end for end.
uint32_t Reversed(uint32_t v) {
  v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
  v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
  v = ((v >> 4) & 0x0f0f0f0fu) | ((v & 0x0f0f0f0fu) << 4);
  return __builtin_bswap32(v);
}

// ZerosOf32 is a word with bit i set where p[i] is 0, for 32 bytes.
uint32_t ZerosOf32(const uint8_t* p) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const auto lo = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), zero)));
  const auto hi = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), zero)));
  return lo | hi << 16;
#else
  uint32_t word = 0;
  for (int i = 0; i < 32; ++i) word |= uint32_t(p[i] == 0) << i;
  return word;
#endif
}

// Binary makes a one-bit picture of a two-valued one: a set bit for each 0.
PixPtr Binary(const img::Gray& pic) {
  PixPtr pix(pixCreate(pic.Width(), pic.Height(), 1));
  if (pix == nullptr) return nullptr;
  l_uint32* data = pixGetData(pix.get());
  const int wpl = pixGetWpl(pix.get());
  const int w = pic.Width();
  const int whole = w & ~31;
  for (int y = 0; y < pic.Height(); ++y) {
    const uint8_t* row = pic.Row(pic.Bounds().y0 + y);
    l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * wpl;
    // Leptonica's bit order: the word's highest bit is the leftmost pixel.
    for (int x = 0; x < whole; x += 32) line[x >> 5] = Reversed(ZerosOf32(row + x));
    for (int x = whole; x < w; ++x) {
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
      // The white far from the ink only costs Tesseract's layout analysis a
      // pass over it: it is left out, with wide margins kept around the ink
      // (the line Tesseract cuts out for its LSTM reaches a few pixels past
      // the ink, and its row finding looks at the white above and below).
      const img::Rect b = picture.Bounds();
      const img::Rect kept{b.x0 + std::max(0, sorted.inkX0 - kKeptBesideInk),
                           b.y0 + std::max(0, sorted.inkY0 - kKeptAboveInk),
                           b.x0 + std::min(picture.Width(), sorted.inkX1 + kKeptBesideInk),
                           b.y0 + std::min(picture.Height(), sorted.inkY1 + kKeptAboveInk)};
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
