/*
 * Draws the names and combat rows of monster cards on a Board. For a row, the optional combat line
 * becomes parts for the mode the hints ask for; these are measured, lose their attacks note or get
 * a narrower gap when too wide, and are then painted from left to right. The fit functions only
 * measure, so a caller can ask for the same choice that the drawing functions make for that width
 * and mode. Nothing here keeps state between calls.
 */
#include "cards/cardtext.h"

#include <algorithm>
#include <array>

#include "cards/layout.h"
#include "cards/phase.h"
#include "i18n/i18n.h"

namespace bd::cards {
namespace {

using gfx::Font;

// The eight neighbours one pixel away: the edge of a far monster's name and the inner ring of the
// glow.
constexpr std::array<gfx::Point, 8> kAround = {
    {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
// Two pixels out, without the corners such as {2, 2}, so that the outer ring of the glow is
// rounded.
constexpr std::array<gfx::Point, 12> kOuter = {
    {{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, -2}, {1, -2}, {-1, 2}, {1, 2}}};

gfx::Rect Moved(gfx::Rect r, gfx::Point d) { return {r.x + d.x, r.y + d.y, r.w, r.h}; }

bool Splits(const Part& p) {
  return p.hits || p.pic == kBrokenHeart || p.pic == kBlueBrokenHeart || p.pic == kHeadstone;
}

// Everything from the first splitting part on goes to the second row, whether or not the later
// parts match themselves. With no match the second row is empty. The tail is copied out before the
// erase, which invalidates the iterator.
std::pair<std::vector<Part>, std::vector<Part>> Split(std::vector<Part> parts) {
  auto at = std::ranges::find_if(parts, Splits);
  std::vector<Part> two(at, parts.end());
  parts.erase(at, parts.end());
  return {std::move(parts), std::move(two)};
}

// FewerAttacks tells whether the note on the attacks a kill takes may be
// dropped to make room: it only says something when hits < attacks.
bool FewerAttacks(const Line& line) { return line && line->hits > 0 && line->hits < line->attacks; }

}  // namespace

// Compares levels by their difference, and a boss never gets that far. For a character of level
// 50, a monster of 55 or more is far, 51 to 54 above, 46 to 50 even, and 45 or less low.
gfx::Slot LevelSlot(const Monster& m, int64_t level) {
  if (m.boss) return gfx::kPurple;
  if (level < 1 || m.level < 1) return gfx::kText;
  const int64_t d = m.level - level;
  if (d >= 5) return gfx::kMobFar;
  if (d >= 1) return gfx::kMobAbove;
  if (d >= -4) return gfx::kMobEven;
  return gfx::kMobLow;
}

void DrawMonsterName(const Board& b, gfx::Rect r, int64_t level, gfx::Font font, const Monster& m) {
  const gfx::Slot slot = LevelSlot(m, level);
  // The edge is the whole text painted eight times, one pixel off each way, so it must come before
  // the name that covers its middle.
  if (slot == gfx::kMobFar) {
    for (gfx::Point d : kAround) {
      DrawPhasedText(b, m.name, m.phase, m.joined, b[gfx::kMobFarEdge], b[gfx::kMobFarEdge], font, Moved(r, d));
    }
  }
  DrawPhasedText(b, m.name, m.phase, m.joined, b[slot], b[gfx::kAccent], font, r);
}

void DrawPhasedText(const Board& b, std::string_view name, int64_t phase, bool joined, gfx::Colour colour,
                    gfx::Colour phaseColour, gfx::Font font, gfx::Rect r) {
  // The game's name for the monster, never looked up as an interface text.
  const i18n::Verbatim asIs;
  const auto [base, tag] = PhaseParts(name, phase);
  // A monster's name is any length: one longer than its place is cut.
  constexpr int kName = gfx::kAlignLeft | gfx::kAlignCut;
  if (tag.empty() && !joined) {
    b.dc.Text(name, r, colour, font, kName);
    return;
  }
  // 12 is the width DrawJoinedMark takes: two squares of 8, one shifted by 4.
  const int p = tag.empty() ? 12 : b.Width(tag, font);
  // The tag or mark is placed first and the name gets the rest, less a gap of 4, if at least 16
  // pixels remain. With a box of 100 and a tag of 20 the name may take 76; a name of 50 keeps its
  // 50 and the tag starts at 54.
  if (r.w - p - 4 >= 16) {
    const int bw = std::min(r.w - p - 4, b.Width(base, font));
    // A Latin name reads left to right in a mirrored window too, its phase
    // after it ("Mossback – 1"): the tag takes the mirrored start of the box
    // (the reader's right) and the name the place before it, so that the
    // mirroring does not put "– 1" in front of the name.
    const bool latinInMirror = b.dc.Rtl() && !gfx::HasRtlLetter(base);
    const int nameX = latinInMirror ? r.x + p + 4 : r.x;
    b.dc.Text(base, {nameX, r.y, bw, r.h}, colour, font, kName);
    const int x = latinInMirror ? r.x : r.x + bw + 4;
    if (!tag.empty()) {
      b.dc.Text(tag, {x, r.y, p + 1, r.h}, phaseColour, font);
    } else {
      DrawJoinedMark(b, x, r.y + r.h / 2, phaseColour);
    }
    return;
  }
  // Too narrow for both: the tag wins over the name, while a joined name without a tag is drawn
  // without its mark.
  if (!tag.empty()) {
    b.dc.Text(tag, r, phaseColour, font, kName);
  } else {
    b.dc.Text(name, r, colour, font, kName);
  }
}

// The outline goes first, because the filled square overlaps its lower left corner. Together they
// reach 6 pixels above and below centreY.
void DrawJoinedMark(const Board& b, int x, int centreY, gfx::Colour colour) {
  b.dc.Outline({x + 4, centreY - 6, 8, 8}, 2, colour);
  b.dc.Fill({x, centreY - 2, 8, 8}, colour, 2, colour);
}

// 22 is the emoji's 20 and a space of 2; DrawParts relies on the same numbers.
int PartWidth(const Board& b, const Part& p) { return b.Width(p.text, Font::kScSmall) + 22; }

int PartsWidth(const Board& b, const std::vector<Part>& parts, int gap) {
  int w = 0;
  for (const Part& p : parts) w += PartWidth(b, p);
  if (parts.size() > 1) w += gap * static_cast<int>(parts.size() - 1);
  return w;
}

void DrawParts(const Board& b, gfx::Rect r, const std::vector<Part>& parts, int gap, const Hints& hints) {
  std::vector<int> widths;
  for (const Part& p : parts) widths.push_back(PartWidth(b, p));
  const std::vector<int> at = Spread(widths, r.w, gap);
  for (size_t i = 0; i < parts.size(); ++i) {
    // Spread does not shrink a row that is too wide, so the parts from the first that would cross
    // the right edge on are left out.
    if (at[i] + widths[i] > r.w) break;
    const Part& p = parts[i];
    const int px = r.x + at[i];
    b.Emoji(p.pic, px, r.y + (r.h - 20) / 2, 20);
    const gfx::Rect text{px + 22, r.y, widths[i] - 22 + 2, r.h};
    // The glow is painted beneath the text, so it must come before it.
    if (hints.contains(p.key)) DrawGlow(b, p.text, text, Font::kScSmall, gfx::kAlignLeft);
    const gfx::Slot slot = p.hits ? gfx::kRed : p.acc ? gfx::kPink : gfx::kText;
    b.dc.Text(p.text, text, b[slot], Font::kScSmall);
  }
}

// The box is exactly as wide as the part, so DrawParts puts it at the box's left edge, which is
// flush right in r.
void DrawPartRight(const Board& b, gfx::Rect r, const Hints& hints, const Part& part) {
  const int pw = PartWidth(b, part);
  if (r.w < pw) return;
  DrawParts(b, {r.x + r.w - pw, r.y, pw, r.h}, {part}, 0, hints);
}

void DrawGlow(const Board& b, std::string_view text, gfx::Rect r, gfx::Font font, int align) {
  for (gfx::Point d : kOuter) b.dc.Text(text, Moved(r, d), b[gfx::kGlowOuter], font, align);
  for (gfx::Point d : kAround) b.dc.Text(text, Moved(r, d), b[gfx::kGlowInner], font, align);
}

int CardMode(const Hints& hints) { return hints.contains(kShowDamage) ? kDamageView : kHitsView; }

// Gives up room in steps: first the attacks note, then the wide gap. The gap of 3 is not measured
// again; a row still too wide is cut by DrawParts.
Fit CombatFit(const Board& b, const Line& line, int maxWidth, int mode) {
  Fit fit{Combat(line, true, mode), 8};
  if (FewerAttacks(line) && PartsWidth(b, fit.parts, 8) > maxWidth) fit.parts = Combat(line, false, mode);
  fit.gap = PartsWidth(b, fit.parts, 8) > maxWidth ? 3 : 8;
  return fit;
}

void DrawCombat(const Board& b, gfx::Rect r, const Line& line, const Hints& hints) {
  if (!line) {
    b.dc.Text(hints.contains(kNoStatsRead) ? kNoStatsText : kNoFiguresText, r, b[gfx::kDim], Font::kScTiny);
    return;
  }
  const Fit fit = CombatFit(b, line, r.w, CardMode(hints));
  DrawParts(b, r, fit.parts, fit.gap, hints);
}

std::pair<Fit, Fit> CombatSplitFit(const Board& b, const Line& line, int maxWidth, int mode) {
  auto [one, two] = Split(Combat(line, true, mode));
  // Only the second row is measured here, since the hits part that carries the note opens that
  // row.
  if (FewerAttacks(line) && PartsWidth(b, two, 8) > maxWidth) std::tie(one, two) = Split(Combat(line, false, mode));
  // Added after the split, as its picture would otherwise send it to the second row.
  if (auto magic = MagicAbove(line, mode)) one.push_back(*magic);
  const int gapOne = PartsWidth(b, one, 8) > maxWidth ? 3 : 8;
  const int gapTwo = PartsWidth(b, two, 8) > maxWidth ? 3 : 8;
  return {Fit{std::move(one), gapOne}, Fit{std::move(two), gapTwo}};
}

void DrawCombatSplit(const Board& b, gfx::Rect r, const Line& line, const Hints& hints, gfx::Rect second) {
  if (!line) {
    b.dc.Text(hints.contains(kNoStatsRead) ? kNoStatsText : kNoFiguresText, r, b[gfx::kDim], Font::kScTiny);
    return;
  }
  const auto [one, two] = CombatSplitFit(b, line, r.w, CardMode(hints));
  DrawParts(b, r, one.parts, one.gap, hints);
  DrawParts(b, second, two.parts, two.gap, hints);
}

}  // namespace bd::cards
