// Test support of the store readers: a scripted OCR engine and synthetic
// store frames.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ocr/ocr.h"
#include "tooltips/window.h"
#include "testkit/frame.h"

namespace bd::tooltips::testing {

// Call is one read the fake engine was asked for.
struct Call {
  int width = 0, height = 0;
  ocr::Mode mode{};
};

// ScriptEngine answers the listed texts in turn, then "" (or fails once
// failAt calls were made), recording every call.
class ScriptEngine : public ocr::Engine {
 public:
  explicit ScriptEngine(std::vector<std::string> texts = {}) : texts_(texts.begin(), texts.end()) {}
  Result<void> Close() override { return {}; }
  Result<std::string> Read(const img::Gray& pic, ocr::Mode mode) override {
    calls.push_back({pic.Width(), pic.Height(), mode});
    if (failAt >= 0 && static_cast<int>(calls.size()) > failAt) return Failf("ocr: scripted failure");
    if (answer) return answer(pic, mode, static_cast<int>(calls.size()) - 1);
    if (texts_.empty()) return std::string();
    std::string t = texts_.front();
    texts_.pop_front();
    return t;
  }
  void Add(std::vector<std::string> more) { texts_.insert(texts_.end(), more.begin(), more.end()); }

  std::vector<Call> calls;
  int failAt = -1;
  std::function<Result<std::string>(const img::Gray&, ocr::Mode, int)> answer;

 private:
  std::deque<std::string> texts_;
};

// A store frame with the given rows on a client of width x height, and the
// Window its store lies at.
struct StoreFrame {
  img::Image image;
  Window window;
};
inline StoreFrame DrawStore(const testkit::StoreWindowLook& scene, int width = 1366, int height = 768,
                            double scale = 0) {
  testkit::FrameLook fs;
  fs.scale = scale;
  fs.width = width;
  fs.height = height;
  fs.store = scene;
  auto f = testkit::DrawFrame(fs);
  if (!f) throw std::runtime_error(f.error().Message());
  return {f->image, Window{f->geometry.store->anchor, f->geometry.store->scale, scene.setup}};
}

// A row in one line.
inline testkit::StoreRowLook RowOf(std::string name, int64_t bundle, int64_t price, int qty = 0,
                                   testkit::StoreShade shade = testkit::StoreShade::kNormal) {
  return {std::move(name), bundle, price, qty, shade};
}

}  // namespace bd::tooltips::testing
