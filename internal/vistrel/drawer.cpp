/*
 * Orders a monster's drops, turns each into a row's two texts and paints them as a scrolling
 * panel. RatePercent gives the sort its number, while DrawerLine keeps the rate as written for
 * display. The height, the hit test and the drawing share the row constants, so a change to the
 * row layout has to reach all three. The scroll position is a first index that the caller holds
 * and passes in; nothing here keeps state between calls.
 */
#include "vistrel/drawer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "cards/paint.h"
#include "cards/phase.h"
#include "i18n/i18n.h"

namespace bd::vistrel {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

double RatePercent(std::string_view rate) {
  rate = Trim(rate);
  if (rate.ends_with('%')) rate.remove_suffix(1);
  rate = Trim(rate);
  double v = 0;
  auto [end, ec] = std::from_chars(rate.data(), rate.data() + rate.size(), v);
  // The number must use up the whole text: "1/4" stops at the slash and "2%%" keeps one sign, so
  // both give 0. from_chars also accepts "inf" and "nan", and a NaN would break the ordering that
  // RarestFirst sorts by.
  if (ec != std::errc{} || end != rate.data() + rate.size() || !std::isfinite(v)) return 0;
  return v;
}

cards::Monsters RarestFirst(cards::Monsters monsters) {
  for (cards::Monster& m : monsters) {
    std::ranges::stable_sort(m.drops, [](const protocol::VistrelDrop& a, const protocol::VistrelDrop& b) {
      const double ra = RatePercent(a.rate), rb = RatePercent(b.rate);
      // A missing rate reads as 0 and would otherwise sort as the rarest, so this comes before the
      // values are compared.
      if ((ra > 0) != (rb > 0)) return ra > 0;
      if (ra != rb) return ra < rb;
      return cards::LowerText(a.name) < cards::LowerText(b.name);
    });
  }
  return monsters;
}

std::pair<std::string, std::string> DrawerLine(const protocol::VistrelDrop& drop) {
  std::string rate = drop.rate;
  if (rate.empty()) rate = drop.seen ? "reported" : "no rate";
  return {std::string(Trim(drop.name)), rate};
}

int DrawerHeight(int drops) { return 38 + kDrawerRowHeight * std::clamp(drops, 1, kDrawerRows); }

int DrawerFirst(int first, int drops) {
  // A list shorter than the drawer has nothing to scroll.
  return std::max(0, std::min(first, drops - kDrawerRows));
}

int DrawerRowAt(int y, int first, int drops) {
  // Integer division truncates toward zero, so without this test y = 29 would give -1 / 28 = 0 and
  // hit the first row.
  if (y < kDrawerRowsTop) return -1;
  const int i = first + (y - kDrawerRowsTop) / kDrawerRowHeight;
  return i < drops ? i : -1;
}

SideSpan SideGeometry(int windowLeft, int windowRight, int fullWidth, bool towardLeft, double progress) {
  // Only the horizontal span matters here; the drawer's height is its own.
  const ui::SidePart part = ui::SideGeom({windowLeft, 0, windowRight, 1}, 0, 1, fullWidth, towardLeft, progress);
  if (part.Empty()) return {towardLeft ? windowLeft : windowRight, 0, towardLeft ? 0 : fullWidth};
  return {part.visible.x0, part.visible.Dx(), part.srcX};
}

void DrawDrawer(const cards::Board& b, const cards::Monster& m, int first, int hover,
                const std::map<std::string, img::Image>* pictures) {
  using gfx::Font;
  const int drops = static_cast<int>(m.drops.size());
  const int lh = DrawerHeight(drops);
  b.dc.Fill({0, 0, kDrawerWidth, lh}, b[gfx::kBg], 10, b[gfx::kAccent]);
  b.dc.Text(i18n::F("{name}'s items", {"name", m.name}), {10, 4, 210, 24}, b[gfx::kAccent], Font::kScSmall);
  b.dc.Fill({228, 5, 26, 20}, b[gfx::kPanel], 8, b[gfx::kLine]);
  b.dc.Text("\u00D7", {228, 5, 26, 20}, b[gfx::kText], Font::kSymbol, gfx::kAlignCenter);
  const int n = std::min(drops, kDrawerRows);
  first = std::clamp(first, 0, std::max(0, drops - n));
  for (int i = 0; i < n; ++i) {
    const protocol::VistrelDrop& d = m.drops[first + i];
    const int top = kDrawerRowHeight * i;
    // hover is an index into the drops, not a row on screen, so the highlight stays with its drop
    // when first changes.
    if (first + i == hover) b.dc.Fill({4, 31 + top, 248, 26}, b[gfx::kHover], 6, b[gfx::kHover]);
    const auto [name, rate] = DrawerLine(d);
    const img::Image* pic = nullptr;
    if (pictures != nullptr) {
      if (auto it = pictures->find(d.id); it != pictures->end()) pic = &it->second;
    }
    if (pic == nullptr || !b.Picture(*pic, 8, 32 + top, 24, false)) {
      b.dc.Fill({8, 32 + top, 24, 24}, b[gfx::kPanel], 6, b[gfx::kLine]);
      b.dc.Text(cards::Initials(name), {8, 32 + top, 24, 24}, b[gfx::kDim], Font::kScTiny, gfx::kAlignCenter);
    }
    const int rw = b.Width(rate, Font::kScSmall);
    {
      const i18n::Verbatim asIs;  // the monster's own name
      // The name gives way to the rate: with rw = 30 its box spans 40 to 212 and the rate starts
      // at 216.
      b.dc.Text(name, {40, 30 + top, 202 - rw, 28}, b[gfx::kText], Font::kScSmall);
    }
    b.dc.Text(rate, {246 - rw, 30 + top, rw + 4, 28}, b[d.rate.empty() ? gfx::kBlue : gfx::kYellow], Font::kScSmall,
              gfx::kAlignRight);
  }
  if (n > 0 && n < drops) {
    const int track = kDrawerRowHeight * n - 4;
    b.dc.Fill({255, 32, 3, track}, b[gfx::kLine], 1, b[gfx::kLine]);
    // With 12 drops the track is 248 and the thumb 248 * 9 / 12 = 186; at first = 3 it starts at
    // 32 + 62 = 94 and ends level with the track.
    const int length = std::max(8, track * n / drops);
    const int y = 32 + first * (track - length) / std::max(1, drops - n);
    b.dc.Fill({255, y, 3, length}, b[gfx::kDim], 1, b[gfx::kDim]);
  }
}

}  // namespace bd::vistrel
