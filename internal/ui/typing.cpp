#include "ui/typing.h"

namespace bd::ui {
namespace {

bool Continues(unsigned char b) { return (b & 0xC0) == 0x80; }

void AppendUTF8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

size_t CodePoints(std::string_view text) {
  size_t n = 0;
  for (unsigned char b : text) {
    if (!Continues(b)) ++n;
  }
  return n;
}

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
  AppendUTF8(out.text, code);
  out.changed = true;
  return out;
}

}  // namespace bd::ui
