/*
 * Keeps one locked book of figures per window. A mark from MarkPart waits there until that
 * window's next CountPresentation uses it up.
 */
#include "platform/counts.h"

#include <algorithm>
#include <mutex>

namespace bd::platform {
namespace {

struct Book {
  std::mutex mu;
  std::vector<WindowCount> counts;
  std::vector<Handle> parts;  // marked for their next presentation
};

Book& book() {
  static Book* b = new Book;  // lives to the very end: windows may present during exit
  return *b;
}

}  // namespace

void MarkPart(Handle h) {
  Book& b = book();
  std::lock_guard lock(b.mu);
  // Marking twice before a presentation still counts as one part.
  if (std::ranges::find(b.parts, h) == b.parts.end()) b.parts.push_back(h);
}

void CountPresentation(Handle h, std::string_view title, bool changed, int64_t pixels) {
  Book& b = book();
  std::lock_guard lock(b.mu);
  auto it = std::ranges::find(b.counts, h, &WindowCount::window);
  if (it == b.counts.end()) {
    b.counts.push_back({.window = h, .title = std::string(title)});
    // Taken afresh because push_back may move the elements.
    it = b.counts.end() - 1;
  }
  if (auto part = std::ranges::find(b.parts, h); part != b.parts.end()) {
    b.parts.erase(part);
    ++it->parts;
  } else {
    ++it->paints;
  }
  // An unchanged partial drawing uses up its mark and adds to parts, but leaves presents and
  // pixels alone.
  if (changed) {
    ++it->presents;
    it->pixels += pixels;
  }
}

std::vector<WindowCount> PeekCounts() {
  Book& b = book();
  std::lock_guard lock(b.mu);
  return b.counts;
}

std::vector<WindowCount> TakeCounts() {
  Book& b = book();
  std::lock_guard lock(b.mu);
  std::vector<WindowCount> out;
  // Marks in parts stay, so one set before the take still applies afterwards.
  out.swap(b.counts);
  return out;
}

}  // namespace bd::platform
