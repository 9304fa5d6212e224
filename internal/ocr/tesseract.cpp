// The Tesseract engine behind ocr::Engine.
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
#include "ocr/serial_regions.h"

namespace bd::ocr {
namespace {

// Tesseract keeps box coordinates in 16-bit integers; a larger side is
// refused here instead of being misread or crashing inside it.
constexpr int kMaxSide = 32767;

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

bool Uniform(const img::Gray& pic) {
  const uint8_t first = pic.At(pic.Bounds().x0, pic.Bounds().y0);
  for (int y = pic.Bounds().y0; y < pic.Bounds().y1; ++y) {
    const uint8_t* row = pic.Row(y);
    for (int x = 0; x < pic.Width(); ++x) {
      if (row[x] != first) return false;
    }
  }
  return true;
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
  Result<Scored> Read(const img::Gray& picture) {
    if (!ready_) BD_TRY(Init());
    api_->SetImage(picture.Row(picture.Bounds().y0), picture.Width(), picture.Height(), 1,
                   int(picture.Stride()));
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
    if (Uniform(picture)) return Scored{};
    auto m = std::size_t(mode);
    return handles_[m < kModes.size() ? m : kText].Read(picture);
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
  return std::make_unique<Tesseract>(dataDir);
}

}  // namespace bd::ocr
