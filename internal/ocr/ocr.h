// The OCR engine: reads text from prepared pictures (black ink on white) with
// Tesseract, in one of four reading modes.
//
// One engine holds one Tesseract handle per mode, each set up once with its
// own page segmentation and character whitelist, so that a read never
// changes settings. An engine is NOT safe for concurrent use: its handles
// serve one read at a time. Use it from one task at a time; readers that work
// in parallel make one engine per task.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "base/error.h"
#include "img/image.h"

namespace bd::ocr {

// Mode says what kind of text a picture holds. Any value outside the four
// reads like kText.
enum class Mode : int {
  kText = 0,     // a uniform block of text, such as a two-line map title
  kNumbers = 1,  // one line of "0123456789,.[]%": the level and the EXP line
  kWords = 2,    // one line of letters, digits, space and "()/": job and name
  kLine = 3,     // one line of any characters, such as one map-title line
};

// Scored is a read with how sure the engine is of it: 0 (a guess) to 100.
struct Scored {
  std::string text;
  int confidence = 0;
};

// kSure is the confidence of an engine that cannot tell how sure it is.
inline constexpr int kSure = 100;

class Engine {
 public:
  virtual ~Engine() = default;

  // Close ends the engine's handles; later reads fail. Always succeeds;
  // closing twice is harmless.
  virtual Result<void> Close() = 0;

  // Read returns the text of picture in mode, without surrounding white
  // space; an empty text is no error. Fails for an empty or oversized
  // picture, a closed engine, or Tesseract's own errors. A data folder that
  // Tesseract cannot use shows here, at the first read of each mode.
  virtual Result<std::string> Read(const img::Gray& picture, Mode mode) = 0;

  // ReadScored reads like Read and tells how sure the engine is: Tesseract
  // gives the confidence of its least sure word (0 when it found no word).
  // An engine that cannot tell answers kSure.
  virtual Result<Scored> ReadScored(const img::Gray& picture, Mode mode) {
    auto text = Read(picture, mode);
    if (!text) return Fail(text.error());
    return Scored{std::move(*text), kSure};
  }
};

// New makes a Tesseract engine for the language "eng" over the folder that
// holds its trained data ("eng.traineddata"); an empty folder lets Tesseract
// use its own default. Tesseract loads its data at each mode's first read.
// It logs one line: "ocr: Tesseract %s, Leptonica %s, model %s", the model
// being the data file's path, marked "(missing)" when it is not there.
Result<std::unique_ptr<Engine>> New(const std::filesystem::path& dataDir);

}  // namespace bd::ocr
