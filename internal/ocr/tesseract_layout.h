// The program takes over a few of Tesseract's internal methods (the index
// step, the time-step writes and copies, and the input layer of its
// network), which read the library's own objects. Their layout is not part
// of Tesseract's interface.
#pragma once

#include <atomic>
#include <mutex>

namespace bd::ocr::detail {

// CheckedTesseractLayout tells whether the loaded Tesseract is a version
// whose object layout the program's overrides were checked against.
bool CheckedTesseractLayout();

// VirtualTableOf is what the library's objects of a class hold as their
// virtual table pointer, given the class's table symbol (_ZTV...): the
// table's address past its offset and type slots. Null when the library
// has no such table.
const void* VirtualTableOf(const char* tableSymbol);

// Takeover is the decision, made once, whether the program's own versions
// of a group of the library's methods take the library's calls. A call asks
// Taken (one load); until the decision, it asks Decide, which runs the
// group's check once (the engine's start makes it early).
class Takeover {
 public:
  bool Taken() const { return taken_.load(std::memory_order_relaxed); }
  bool Decide(bool (*check)()) {
    std::call_once(once_, [&] { taken_.store(check(), std::memory_order_relaxed); });
    return Taken();
  }

 private:
  std::atomic<bool> taken_{false};
  std::once_flag once_;
};

}  // namespace bd::ocr::detail
