#include "ui/typing.h"

#include "base/utf8.h"

namespace bd::ui {
namespace {

bool Continues(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

Typed TypeChar(std::string_view text, uint32_t code, size_t cap) {
  Typed out{std::string(text), false};
  if (code == kBackspaceChar) {
    if (out.text.empty()) return out;
    size_t end = out.text.size() - 1;
    // A lead byte ends the walk back; a text of stray continuation bytes
    // loses one byte at a time.
    while (end > 0 && Continues(static_cast<unsigned char>(out.text[end])) && out.text.size() - end < 4) --end;
    if (Continues(static_cast<unsigned char>(out.text[end]))) end = out.text.size() - 1;
    out.text.erase(end);
    out.changed = true;
    return out;
  }
  if (code < 32 || code == 127 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return out;
  if (CodePoints(out.text) >= cap) return out;
  AppendUtf8(out.text, code);
  out.changed = true;
  return out;
}

}  // namespace bd::ui
