// Test helpers shared by the reading and checking tests: the one Tesseract
// engine of the test program, an engine wrapper that records every read, an
// engine that fails, and the synthetic stat window.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "charstat/window.h"
#include "ocr/ocr.h"
#include "testkit/frame.h"

namespace bd::charstat::testing {

// The test program's one Tesseract engine, made before the first test and
// closed after the last (Tesseract's caches must not outlive the program's
// end with a handle still open).
class EngineEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    std::filesystem::path data = "/usr/share/tesseract-ocr/5/tessdata";
    const char* env = std::getenv("TESSDATA_PREFIX");
    if (env != nullptr && *env != '\0') data = env;
    if (!std::filesystem::exists(data / "eng.traineddata")) return;
    if (auto e = ocr::New(data)) engine = std::move(*e);
  }
  void TearDown() override {
    if (engine) (void)engine->Close();
    engine.reset();
  }
  std::unique_ptr<ocr::Engine> engine;
};
inline EngineEnv* const kEngineEnv =
    static_cast<EngineEnv*>(::testing::AddGlobalTestEnvironment(new EngineEnv));

// SharedEngine is the test program's Tesseract engine; none when the English
// data is missing.
inline ocr::Engine* SharedEngine() { return kEngineEnv->engine.get(); }

// Recorder reads through another engine and notes each read's mode and
// picture height (the height grows with the read's multiplier).
class Recorder : public ocr::Engine {
 public:
  struct Call {
    ocr::Mode mode;
    int height;
  };
  explicit Recorder(ocr::Engine& e) : e_(e) {}
  Result<void> Close() override { return Ok(); }
  Result<std::string> Read(const img::Gray& pic, ocr::Mode mode) override {
    calls.push_back({mode, pic.Height()});
    return e_.Read(pic, mode);
  }
  std::vector<Call> calls;

 private:
  ocr::Engine& e_;
};

// Failing reads nothing from the read numbered from on (counting from 1):
// each such read fails with "read N failed".
class Failing : public ocr::Engine {
 public:
  explicit Failing(int from = 1) : from_(from) {}
  Result<void> Close() override { return Ok(); }
  Result<std::string> Read(const img::Gray&, ocr::Mode) override {
    if (++reads < from_) return std::string("38");
    return Failf("read {} failed", reads);
  }
  int reads = 0;

 private:
  int from_;
};

// Painted is a client area of w × h pixels with the stat window st.
struct Painted {
  img::Image image;
  std::vector<img::Rect> covers;  // for tests that lay a window over it
  testkit::StatWindowGeometry geometry;
};
inline Painted Paint(int w, int h, const testkit::StatWindowLook& st) {
  testkit::FrameLook frameLook;
  frameLook.width = w, frameLook.height = h;
  frameLook.statWindow = st;
  auto f = testkit::DrawFrame(frameLook);
  EXPECT_TRUE(f.has_value()) << f.error().Message();
  if (!f) return {};
  return {std::move(f->image), {}, *f->geometry.statWindow};
}

}  // namespace bd::charstat::testing
