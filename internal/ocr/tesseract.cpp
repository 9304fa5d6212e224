// The Tesseract engine behind ocr::Engine.
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "applog/log.h"
#include "base/files.h"
#include "base/space.h"
#include "img/codec.h"
#include "ocr/ocr.h"
#include "ocr/parallel.h"
#include "ocr/picture.h"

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

// PixFree frees a Leptonica picture.
struct PixFree {
  void operator()(Pix* p) const { pixDestroy(&p); }
};
using PixPtr = std::unique_ptr<Pix, PixFree>;

// Binary makes a one-bit picture of a two-valued one: a set bit for each 0.
PixPtr Binary(const img::Gray& pic) {
  PixPtr pix(pixCreate(pic.Width(), pic.Height(), 1));
  if (pix == nullptr) return nullptr;
  detail::PackZeros(pic, pixGetData(pix.get()), pixGetWpl(pix.get()));
  return pix;
}

// One Tesseract handle. Its language data is loaded at its first read, so an
// engine is cheap to make and a mode that is never used costs nothing.
class Handle {
 public:
  Handle(const ModeSettings& settings, const std::filesystem::path& dataDir)
      : settings_(settings), dataDir_(PathUtf8(dataDir)), api_(new tesseract::TessBaseAPI) {}

  ~Handle() { End(); }

  void End() {
    if (api_ == nullptr) return;
    api_->End();
    api_.reset();
  }

  // Read recognises picture with the confidence of its least sure word; the
  // handle must not be ended.
  Result<Scored> Read(const img::Gray& picture, const detail::Sorted& sorted) {
    if (!ready_) BD_TRY(Init());
    if (sorted.shape == detail::Shape::kBinary) {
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
    const detail::Sorted sorted = detail::Sort(picture);
    if (sorted.shape == detail::Shape::kUniform) return Scored{};
    // The limit New sets holds for the thread that called it only: OpenMP
    // keeps it per thread, and a thread started later starts from the
    // process's default. Readers on other threads (the tooltip reader's
    // extra engines) set it here; two engines with their parallel regions on
    // took 40 times as long as one.
    detail::NoParallelRegions();
    auto m = std::size_t(mode);
    return handles_[m < kModes.size() ? m : kText].Read(picture, sorted);
  }

 private:
  std::array<Handle, 4> handles_;
  bool closed_ = false;
};

// LeptonicaVersion is Leptonica's version number, without the
// "leptonica-" its version text starts with.
std::string LeptonicaVersion() {
  char* text = getLeptonicaVersion();
  if (text == nullptr) return "(unknown)";
  std::string version(text);
  lept_free(text);
  constexpr std::string_view kPrefix = "leptonica-";
  if (version.starts_with(kPrefix)) version.erase(0, kPrefix.size());
  return version;
}

// ModelFile says which language model the engine loads: its path, or the
// default folder's when no folder is given, and whether the file is there.
std::string ModelFile(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) return "eng.traineddata in Tesseract's default folder";
  const std::filesystem::path model = dataDir / "eng.traineddata";
  std::error_code ec;
  return PathUtf8(model) + (std::filesystem::is_regular_file(model, ec) ? "" : " (missing)");
}

}  // namespace

Result<std::unique_ptr<Engine>> New(const std::filesystem::path& dataDir) {
  // One line per engine, so that a report of misreadings says which
  // libraries and model read.
  applog::Logf("ocr: Tesseract {}, Leptonica {}, model {}", tesseract::TessBaseAPI::Version(), LeptonicaVersion(),
               ModelFile(dataDir));
  // Tesseract runs its recognition on OpenMP worker threads that spin while
  // they wait. The engine reads small pictures on the capture loop beside the
  // running game: on a busy machine the spinning threads made one read of a
  // title line take seconds instead of milliseconds, so parallel regions are
  // turned off for the process (no other part of the program uses OpenMP).
  detail::NoParallelRegions();
  return std::make_unique<Tesseract>(dataDir);
}

}  // namespace bd::ocr
