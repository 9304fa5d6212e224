/*
 * Parses version texts of exactly three dot-separated numbers and compares two of them. Newer is
 * false when either text does not parse, so a malformed version never counts as newer.
 */
#include <charconv>

#include "base/space.h"
#include "update/update.h"

namespace bd::update {
namespace {

std::optional<int64_t> Part(std::string_view p) {
  // std::from_chars accepts no plus sign, so a single leading one is dropped here.
  if (!p.empty() && p.front() == '+') p.remove_prefix(1);
  if (p.empty()) return std::nullopt;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), v);
  if (ec != std::errc() || end != p.data() + p.size() || v < 0) return std::nullopt;
  return v;
}

}  // namespace

std::optional<Version> ParseVersion(std::string_view text) {
  text = TrimSpace(text);
  Version v{};
  for (int i = 0; i < 3; i++) {
    size_t dot = text.find('.');
    if ((i < 2) != (dot != std::string_view::npos)) return std::nullopt;
    auto n = Part(text.substr(0, dot));
    if (!n) return std::nullopt;
    v[i] = *n;
    text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  }
  return v;
}

bool Newer(std::string_view a, std::string_view b) {
  auto va = ParseVersion(a);
  auto vb = ParseVersion(b);
  return va && vb && *va > *vb;
}

}  // namespace bd::update
