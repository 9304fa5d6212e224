/*
 * Finds the short label a hint line may open with, for one line or for a whole text cut at its
 * newlines. The text version tries the first line and stops with nothing when that has no label;
 * otherwise it asks the one-line version about each line in turn, so labels and lines match by
 * index.
 */
#include "ui/hints.h"

namespace bd::ui {
namespace {

// Characters counts code points, not bytes.
size_t Characters(std::string_view s) {
  size_t n = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so skipping them counts the two bytes
  // of "ö" once.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

size_t Words(std::string_view s) {
  size_t n = 0;
  bool in = false;
  for (char c : s) {
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    if (!space && !in) ++n;
    in = !space;
  }
  return n;
}

}  // namespace

std::string HintLabel(std::string_view line) {
  const size_t colon = line.find(": ");
  if (colon == std::string_view::npos || colon == 0) return "";
  const std::string_view head = line.substr(0, colon);
  if (Characters(head) > 24 || Words(head) > 4) return "";
  if (head.find_first_of(".!?\n\r") != std::string_view::npos) return "";
  return std::string(head) + ":";
}

std::vector<std::string> HintLineLabels(std::string_view text) {
  std::vector<std::string> labels;
  if (HintLabel(text.substr(0, text.find('\n'))).empty()) return labels;
  size_t start = 0;
  while (true) {
    // A text ending in a newline has an empty last line, and so an empty last label: "A: b\n"
    // gives "A:" and "".
    const size_t end = text.find('\n', start);
    labels.push_back(HintLabel(text.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return labels;
}

}  // namespace bd::ui
