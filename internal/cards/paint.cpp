/*
 * Paints the monster window: frame, captions, cards, drop strips, group rings and scroll bar.
 * DrawWindow is the entry; it gets every position from the shape's layout and draws each visible
 * card in one of three forms, which share the helpers for pictures, traits, elements and texts.
 * Text widths are measured on the Board first, so that a text without room can be shortened or
 * left out. The layers rely on their order, as later ones cover earlier ones. For an animated
 * picture drawn again, a short path repaints just the card's face and the picture.
 */
#include "cards/paint.h"

#include <algorithm>

#include "cards/cardtext.h"
#include "cards/combat.h"
#include "cards/phase.h"
#include "ui/window_helpers.h"

namespace bd::cards {
namespace {

using gfx::Font;

gfx::Rect G(Rect r) { return {r.x, r.y, r.w, r.h}; }

// Strips spaces and tabs only. The result is a view into the caller's text and must not outlive
// it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Known elements in their drawing order within a group.
struct Group {
  std::string_view label;
  gfx::Slot slot;
  // Points into the monster being drawn, so a Group must not outlive that monster.
  const std::vector<std::string>* names;
};

// Counts the names that have a picture. Names without one are skipped in drawing, so they must not
// count towards a width either.
int Known(const std::vector<std::string>& names) {
  return static_cast<int>(std::ranges::count_if(names, [](const std::string& n) { return ElementEmoji(n) >= 0; }));
}

// An animation wins over a still picture, but one without frames falls through to the still. The
// pointer leads into info; null makes DrawPicture show the initials.
const img::Image* PictureOf(const Info& info, const std::string& id, std::chrono::milliseconds elapsed) {
  if (auto it = info.animated.find(id); it != info.animated.end() && it->second && !it->second->frames.empty()) {
    return &it->second->frames[FrameAt(*it->second, elapsed)];
  }
  if (auto it = info.pictures.find(id); it != info.pictures.end()) return &it->second;
  return nullptr;
}

std::string ExpText(const Monster& m) { return "EXP " + StatRange(m.exp, m.expMax); }

}  // namespace

// Matches exact lower-case names. Callers take a negative result as an element to leave out, not
// as an error.
int ElementEmoji(std::string_view element) {
  if (element == "ice") return 5;
  if (element == "fire") return 4;
  if (element == "holy") return 7;
  if (element == "poison") return 6;
  if (element == "lightning") return 2;
  return -1;
}

// Wraps elapsed into one cycle and walks through the delays. With delays of 100, 50 and 100 ms and
// a total of 250, an elapsed time of 370 leaves 120, then 20 after the first delay, which is frame
// 1.
size_t FrameAt(const piclib::Animation& anim, std::chrono::milliseconds elapsed) {
  if (anim.total.count() <= 0 || anim.frames.empty()) return 0;
  auto t = elapsed % anim.total;
  // The remainder keeps the sign of elapsed: -30 in a cycle of 250 becomes 220.
  if (t.count() < 0) t += anim.total;
  for (size_t i = 0; i < anim.delays.size() && i < anim.frames.size(); ++i) {
    if (t < anim.delays[i]) return i;
    t -= anim.delays[i];
  }
  // Reached when the delays add up to less than the total; the first frame fills the rest of the
  // cycle.
  return 0;
}

// Follows the same walk as FrameAt, so both must agree on where a frame ends. With the delays 100,
// 50 and 100 ms, an elapsed time of 370 leaves 30 ms of frame 1.
std::chrono::milliseconds UntilNextFrame(const piclib::Animation& anim, std::chrono::milliseconds elapsed) {
  using std::chrono::milliseconds;
  // Zero means that nothing will change; a running animation gives at least 1 ms.
  if (anim.total.count() <= 0 || anim.frames.size() < 2) return milliseconds(0);
  auto t = elapsed % anim.total;
  if (t.count() < 0) t += anim.total;
  for (size_t i = 0; i < anim.delays.size() && i < anim.frames.size(); ++i) {
    if (t < anim.delays[i]) return std::max(milliseconds(1), anim.delays[i] - t);
    t -= anim.delays[i];
  }
  return std::max(milliseconds(1), anim.total - (elapsed % anim.total));
}

// Takes the first two characters of the trimmed name, or fewer if it is shorter. An empty name
// gives an empty text.
std::string Initials(std::string_view name) {
  name = Trim(name);
  size_t end = 0;
  for (int chars = 0; chars < 2 && end < name.size(); ++chars) {
    // Steps over the lead byte; the loop below then takes the UTF-8 continuation bytes (10xxxxxx),
    // so a letter such as "é", two bytes long, is not cut in half.
    ++end;
    while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
  }
  return std::string(name.substr(0, end));
}

// One extra height per card, in the order of the cards. An opened card without drops gets none,
// which is the same condition under which DrawWindow draws no strip; the two must stay alike.
std::vector<int> Extras(const Monsters& cards, const Opened& open) {
  std::vector<int> out;
  for (const Monster& m : cards) out.push_back(open.Has(m.id) && !m.drops.empty() ? kStripExtra : 0);
  return out;
}

int BaseHeight(const Shape& shape) { return shape.CardHeight(); }

// The initials in a box stand in both when there is no picture and when the Board reports that it
// could not draw it.
void DrawPicture(const Board& b, int x, int y, int size, const img::Image* picture, bool mirror, const Monster& m) {
  if (picture != nullptr && b.Picture(*picture, x, y, size, mirror)) return;
  b.dc.Fill({x, y, size, size}, b[gfx::kHover], 6, b[gfx::kLine]);
  b.dc.Text(Initials(m.name), {x, y, size, size}, b[gfx::kDim], Font::kScSmall, gfx::kAlignCenter);
}

// Returns the width used, so that the elements can follow: one picture takes 22 + 14 = 36, two
// take 58, and none takes 0, without a gap.
int DrawTraits(const Board& b, int x, int y, const Monster& m) {
  int k = 0;
  for (std::optional<int> pic : {DefensePicture(m), AttackPicture(m)}) {
    if (!pic) continue;
    b.Emoji(*pic, x + 22 * k, y + 2, 20);
    ++k;
  }
  return k > 0 ? 22 * k + 14 : 0;
}

// Returns the width used. The label waits for the first element with a picture, so a group of
// unknown names leaves neither a label nor a gap.
int DrawElements(const Board& b, int x, int y, int rowHeight, const Monster& m) {
  int cx = x;
  for (const Group& g : {Group{"weak", gfx::kGood, &m.weak}, Group{"resists", gfx::kOrange, &m.strong}}) {
    bool drew = false;
    for (const std::string& name : *g.names) {
      const int pic = ElementEmoji(name);
      if (pic < 0) continue;
      if (!drew) {
        const int lw = b.Width(g.label, Font::kScTiny);
        b.dc.Text(g.label, {cx, y, lw + 2, rowHeight}, b[g.slot], Font::kScTiny);
        cx += lw + 4;
        drew = true;
      }
      b.Emoji(pic, cx, y + 2, 20);
      cx += 22;
    }
    if (drew) cx += 6;
  }
  return cx - x;
}

// Adds up what DrawElements uses without drawing: the label and 4, then 22 for each known element
// and a gap of 6. A change to the spacing there has to be repeated here.
int ElementsWidth(const Board& b, const Monster& m) {
  int w = 0;
  if (int n = Known(m.weak); n > 0) w += b.Width("weak", Font::kScTiny) + 4 + 22 * n + 6;
  if (int n = Known(m.strong); n > 0) w += b.Width("resists", Font::kScTiny) + 4 + 22 * n + 6;
  return w;
}

int WideNeed(const Board& b, const Monster& m) {
  int w = ElementsWidth(b, m);
  const std::string meso = MesoShort(m);
  // 94 is the 56 to the left of the traits plus the 38 that DrawCardWide sets aside beside the
  // meso text; 64 is the same 56 plus the right margin of 8.
  w += meso.empty() ? 64 : b.Width(meso, Font::kScSmall) + 94;
  if (m.exp != 0) w += b.Width(ExpText(m), Font::kScSmall) + 8;
  if (DefensePicture(m)) w += 22;
  if (AttackPicture(m)) w += 22;
  return w;
}

void DrawMeso(const Board& b, gfx::Rect r, std::string_view text) {
  if (text.empty()) return;
  const int tw = b.Width(text, Font::kScSmall);
  b.dc.Text(text, r, b[gfx::kYellow], Font::kScSmall, gfx::kAlignRight);
  // The picture goes to the left of the right-aligned text and gives way first: in a box 100 wide
  // it is dropped once the text is wider than 78.
  if (r.w >= tw + 22) b.Emoji(13, r.x + r.w - tw - 22, r.y + (r.h - 20) / 2, 20);
}

void DrawLevel(const Board& b, gfx::Rect r, const Monster& m) {
  // Without a level not even the pill's background is drawn.
  if (m.level == 0) return;
  b.dc.Fill({r.x + 2, r.y + 3, r.w - 4, r.h - 6}, b[gfx::kHover], 6, b[gfx::kHover]);
  b.dc.Text(CardRange(b, m.level, m.levelMax, "Lv ", r.w), r, b[gfx::kOrange], Font::kScSmall, gfx::kAlignCenter);
}

// Tries shorter and shorter texts until one fits, the prefix included. For 1200 to 1500 these are
// "1,200–1,500", "1.2k–1.5k", "1,200+" and "1.2k+"; the last is returned without measuring.
std::string CardRange(const Board& b, int64_t value, int64_t max, std::string_view prefix, int maxWidth) {
  const std::string p(prefix);
  const std::string full = p + StatRange(value, max);
  // A single value, with max zero or equal to it, is never shortened, even if it is wider than
  // maxWidth.
  if (value >= max) return full;
  auto fits = [&](const std::string& s) { return b.Width(s, Font::kScSmall) <= maxWidth; };
  if (fits(full)) return full;
  if (std::string s = p + Compact(value) + "\u2013" + Compact(max); fits(s)) return s;
  if (std::string s = p + ui::Thousands(value) + "+"; fits(s)) return s;
  return p + Compact(value) + "+";
}

// pictures may be null. A drop whose picture is absent or cannot be drawn gets a box with its
// initials.
void DrawStrip(const Board& b, gfx::Rect r, const std::vector<protocol::VistrelDrop>& drops, int first,
               const std::map<std::string, img::Image>* pictures) {
  const int n = static_cast<int>(drops.size());
  const Strip s = LayoutStrip({r.x, r.y, r.w, r.h}, n, first);
  b.dc.Fill(r, b[gfx::kBg], 6, b[gfx::kLine]);
  for (size_t i = 0; i < s.icons.size(); ++i) {
    // Counts from the start that LayoutStrip settled on, which need not be the first that was
    // asked for.
    const protocol::VistrelDrop& d = drops[s.first + i];
    const gfx::Rect slot = G(s.icons[i]);
    const img::Image* pic = nullptr;
    if (pictures != nullptr) {
      if (auto it = pictures->find(d.id); it != pictures->end()) pic = &it->second;
    }
    if (pic != nullptr && b.Picture(*pic, slot.x, slot.y, 32, false)) continue;
    b.dc.Fill(slot, b[gfx::kHover], 6, b[gfx::kLine]);
    b.dc.Text(Initials(d.name), slot, b[gfx::kDim], Font::kScTiny, gfx::kAlignCenter);
  }
  if (s.left.w > 0) {
    const bool back = s.first > 0;
    // With 20 drops, 8 icons and a start of 12, the last drop is in view and the right arrow goes
    // dim.
    const bool forward = s.first + static_cast<int>(s.icons.size()) < n;
    b.dc.Text("\u2039", G(s.left), b[back ? gfx::kAccent : gfx::kDim], Font::kIcon, gfx::kAlignCenter);
    b.dc.Text("\u203A", G(s.right), b[forward ? gfx::kAccent : gfx::kDim], Font::kIcon, gfx::kAlignCenter);
  }
}

// Cards in the wide shape get a horizontal track, the others a vertical one. The track is 4 pixels
// thick and centred in the bar; a bar without width means there is nothing to draw.
void DrawBar(const Board& b, bool wide, const Layout& layout) {
  const Rect bar = layout.bar;
  if (bar.w == 0) return;
  const gfx::Rect track = wide ? gfx::Rect{bar.x, bar.y + (bar.h - 4) / 2, bar.w, 4}
                               : gfx::Rect{bar.x + (bar.w - 4) / 2, bar.y, 4, bar.h};
  b.dc.Fill(track, b[gfx::kLine], 2, b[gfx::kLine]);
  b.dc.Fill(G(layout.thumb), b[gfx::kAccent], 2, b[gfx::kAccent]);
}

void DrawClose(const Board& b, gfx::Rect r, bool hovered) {
  if (hovered) b.dc.Fill(r, b[gfx::kBad], 6, b[gfx::kBad]);
  b.dc.Text("\u2715", r, b[gfx::kText], Font::kSymbol, gfx::kAlignCenter);
}

// Finds runs of two or more neighbours in the same group, as half-open index pairs. Groups A, A,
// B, none, C, C give (0, 2) and (4, 6). Joined cards and cards without a group end a run and start
// none.
std::vector<std::pair<int, int>> RingRuns(const Monsters& cards) {
  std::vector<std::pair<int, int>> out;
  const int n = static_cast<int>(cards.size());
  int i = 0;
  while (i < n) {
    if (cards[i].group.empty() || cards[i].joined) {
      ++i;
      continue;
    }
    int j = i + 1;
    while (j < n && cards[j].group == cards[i].group && !cards[j].joined) ++j;
    if (j - i >= 2) out.emplace_back(i, j);
    // j is at least i + 1, so the loop moves on, and the card that ended this run can start the
    // next.
    i = j;
  }
  return out;
}

void DrawGroupRings(const Board& b, const Monsters& cards, const std::vector<Rect>& rects, int64_t level) {
  for (auto [i, j] : RingRuns(cards)) {
    // A run that reaches past the laid-out rectangles is skipped; copying it would read beyond the
    // end of rects.
    if (j > static_cast<int>(rects.size())) continue;
    const std::vector<Rect> run(rects.begin() + i, rects.begin() + j);
    // The whole ring takes its colour from the first card of the run.
    const gfx::Colour c = b[LevelSlot(cards[i], level)];
    for (const Rect& ring : GroupRings(run, 2)) {
      b.dc.Outline(G(ring), 10, c);
      b.dc.Outline({ring.x + 1, ring.y + 1, ring.w - 2, ring.h - 2}, 9, c);
    }
  }
}

Hints CardHints(const Info& info, const Monsters& cards, bool damage) {
  Hints hints(info.buffedParts.begin(), info.buffedParts.end());
  // none_of is true for an empty list, so the test for cards comes first; otherwise an empty
  // window would claim that no stats were read.
  if (!cards.empty() && std::ranges::none_of(cards, [](const Monster& m) { return m.combat.has_value(); })) {
    hints.emplace(kNoStatsRead);
  }
  if (damage) hints.emplace(kShowDamage);
  return hints;
}

namespace {

// Where the texts beside the picture begin and how much of the second row is taken; the sum of the
// two is the first free x on that row.
struct Top {
  int nameX;
  int rowW;
};

// The pictures' places in the card forms.
constexpr int kPictureSize = 44;
constexpr int kMinPictureSize = 52;
constexpr int kMinSmallPictureSize = 32;

// Draws the picture and, beside it on the second row, the traits and then the elements, each
// starting where the one before ended.
Top PictureAndRows(const Board& b, int x, int y, const img::Image* picture, bool mirror, const Monster& m) {
  DrawPicture(b, x + 6, y + 4, kPictureSize, picture, mirror, m);
  const int tw = DrawTraits(b, x + 56, y + 32, m);
  const int ew = DrawElements(b, x + 56 + tw, y + 32, 24, m);
  return {x + 56, tw + ew};
}

// FirstRow is the name, level pill, EXP, meso and spawns of the tall card
// and the hover card.
void FirstRow(const Board& b, gfx::Rect r, int64_t level, const Monster& m) {
  // The columns are measured from the right edge and the name takes what is left. For w = 500 the
  // name spans 56 to 222, the level 224 to 274, EXP 276 to 324, meso 328 to 428 and spawns 432 to
  // 492.
  const int x = r.x, y = r.y, w = r.w;
  DrawMonsterName(b, {x + 56, y + 4, w - 334, 28}, level, Font::kScBody, m);
  DrawLevel(b, {x + w - 276, y + 4, 50, 28}, m);
  if (m.exp > 0) {
    b.dc.Text(CardRange(b, m.exp, m.expMax, "", 48), {x + w - 224, y + 4, 48, 28}, b[gfx::kGreen], Font::kScSmall,
              gfx::kAlignRight);
  }
  DrawMeso(b, {x + w - 172, y + 4, 100, 28}, MesoShort(m));
  b.dc.Text(Spawns(m), {x + w - 68, y + 4, 60, 28}, b[gfx::kBlue], Font::kScSmall, gfx::kAlignRight);
}

}  // namespace

// Has to match the places where PictureAndRows and DrawCardMin put the picture, since
// DrawPictureOnly repaints it from this rectangle.
gfx::Rect PictureRect(const Shape& shape, gfx::Rect r) {
  if (shape.minimal) {
    const int p = shape.minSmall ? kMinSmallPictureSize : kMinPictureSize;
    return {r.x + 6, r.y + 3, p, p};
  }
  return {r.x + 6, r.y + 4, kPictureSize, kPictureSize};
}

void DrawCard(const Board& b, gfx::Rect r, const img::Image* picture, bool mirror, int64_t level, const Monster& m,
              const Hints& hints) {
  const int x = r.x, y = r.y, w = r.w;
  const Top top = PictureAndRows(b, x, y, picture, mirror, m);
  DrawCombat(b, {x + 8, y + 58, w - 16, 26}, m.combat, hints);
  if (auto part = MagicAbove(m.combat, CardMode(hints))) {
    // The part gets only the room on the second row that traits and elements have left free.
    const int d = top.nameX + top.rowW;
    DrawPartRight(b, {d, y + 32, x + w - d - 8, 24}, hints, *part);
  }
  FirstRow(b, r, level, m);
}

void DrawCardWide(const Board& b, gfx::Rect r, const img::Image* picture, bool mirror, int64_t level,
                  const Monster& m, const Hints& hints) {
  const int x = r.x, y = r.y, w = r.w;
  const Top top = PictureAndRows(b, x, y, picture, mirror, m);
  DrawCombatSplit(b, {x + 8, y + 58, w - 16, 26}, m.combat, hints, {x + 8, y + 84, w - 16, 26});
  DrawMonsterName(b, {x + 56, y + 4, w - 178, 28}, level, Font::kScBody, m);
  DrawLevel(b, {x + w - 120, y + 4, 52, 28}, m);
  b.dc.Text(Spawns(m), {x + w - 68, y + 4, 60, 28}, b[gfx::kBlue], Font::kScSmall, gfx::kAlignRight);
  const int d = top.nameX + top.rowW;
  int right = x + w - 8;
  if (const std::string meso = MesoShort(m); !meso.empty()) {
    const int mw = b.Width(meso, Font::kScSmall);
    const int at = x + w - mw - 32;
    if (at < d) return;  // no room: neither meso nor EXP
    DrawMeso(b, {at, y + 32, mw + 24, 24}, meso);
    // Leaves 6 pixels between EXP and the meso picture. For x = 0, w = 400 and a meso text of 60,
    // the meso starts at 308 and EXP ends at 302.
    right = x + w - mw - 38;
  }
  if (m.exp != 0) {
    const std::string text = ExpText(m);
    const int ev = b.Width(text, Font::kScSmall);
    const int e = right - ev - 2;
    // EXP is left out whole when it would run into the elements.
    if (e >= d) b.dc.Text(text, {e, y + 32, ev + 2, 24}, b[gfx::kGreen], Font::kScSmall, gfx::kAlignRight);
  }
}

void DrawCardMin(const Board& b, gfx::Rect r, const img::Image* picture, bool mirror, const Hints& hints,
                 const Monster& m, bool small) {
  const int P = small ? kMinSmallPictureSize : kMinPictureSize;
  const int x = r.x, y = r.y, w = r.w;
  DrawPicture(b, x + 6, y + 3, P, picture, mirror, m);
  const auto cols = MinCols({x, y, w, r.h}, small);
  // One entry per column. An empty one leaves its column blank, so the other figures keep their
  // places from card to card.
  std::array<std::optional<Part>, 4> parts;
  if (m.combat) {
    const std::vector<Part> all = Combat(m.combat, false, kAllParts);
    if (!all.empty()) parts[0] = all.front();
    if (auto it = std::ranges::find(all, int{kDashingAway}, &Part::pic); it != all.end()) parts[1] = *it;
    parts[2] = MinHits(m.combat);
    parts[3] = MinTake(m.combat);
  } else {
    // A monster without combat figures says so where they would stand, as
    // the full card does, rather than leave its card blank.
    const gfx::Rect row{cols[0].x, y + (P - 18) / 2, cols[3].x + cols[3].w - cols[0].x, 24};
    b.dc.Text(hints.contains(kNoStatsRead) ? kNoStatsText : kNoFiguresText, row, b[gfx::kDim], Font::kScTiny);
  }
  for (int k = 0; k < 4; ++k) {
    if (!parts[k]) continue;
    const int cw = cols[k].w;
    // The last column may reach into the card's margin and the gap before
    // it, so that a long range ("90–180") is drawn whole, not dropped.
    const int spare = k == 3 ? 20 : 0;
    const int pw = std::min(PartsWidth(b, {*parts[k]}, 0), cw + spare);
    // Centres the part on its column; a wider part sticks out on both sides, so 56 in a column of
    // 40 starts 8 further left. The minimum then keeps it 4 pixels inside the card's right edge.
    const int at = std::min(cols[k].x + (cw - pw) / 2, x + w - 4 - pw);
    DrawParts(b, {at, y + (P - 18) / 2, pw, 24}, {*parts[k]}, 0, hints);
  }
  const int tw = DrawTraits(b, x + 6, y + P + 4, m);
  const int ey = y + P + 6;
  int ex = x + tw + 6 + (tw > 0 ? 10 : 0);
  for (const std::string& name : m.weak) {
    const int pic = ElementEmoji(name);
    if (pic < 0) continue;
    b.Emoji(pic, ex, ey, 20);
    // The underline replaces the "weak" label of the larger cards and has the same colour;
    // resisted elements get an orange one below.
    b.dc.Fill({ex + 1, ey + 21, 18, 2}, b[gfx::kGood], 1, b[gfx::kGood]);
    ex += 22;
  }
  if (const int j = Known(m.strong); j > 0) {
    // This group ends at the right edge, so its size must be known before drawing: two elements
    // start 48 pixels from the edge.
    ex = x + w - 22 * j - 4;
    for (const std::string& name : m.strong) {
      const int pic = ElementEmoji(name);
      if (pic < 0) continue;
      b.Emoji(pic, ex, ey, 20);
      b.dc.Fill({ex + 1, ey + 21, 18, 2}, b[gfx::kOrange], 1, b[gfx::kOrange]);
      ex += 22;
    }
  }
}

void DrawMode(const Board& b, bool hovered, const Shape& shape) {
  // In this form the toggle shares the title bar, and DrawWindow moves the title right to x = 32
  // to make room. Otherwise it has a row of 20 pixels that ends at the shape's top.
  const bool header = shape.wide && !shape.minimal && !shape.bare;
  const int ty = header ? 0 : shape.Top() - 20;
  const int th = header ? 36 : 20;
  b.dc.Text(shape.minimal ? "\u25B8" : "\u25BE", {8, ty, 22, th}, b[hovered ? gfx::kAccent : gfx::kDim],
            Font::kSymbol, gfx::kAlignCenter);
}

// Only the caption of the current sort gets the accent colour and an arrow; hovering changes the
// colour of the others alone.
void DrawCaption(const Board& b, std::string_view current, bool descending, bool hovered, const Caption& c) {
  const gfx::Rect r = G(c.r);
  if (c.key != current) {
    b.dc.Text(c.label, r, b[hovered ? gfx::kText : gfx::kDim], Font::kScTiny, c.align);
    return;
  }
  b.dc.Text(c.label, r, b[gfx::kAccent], Font::kScTiny, c.align);
  const std::string_view arrow = descending ? "\u25BC" : "\u25B2";
  const int lw = b.Width(c.label, Font::kScTiny);
  const int aw = b.Width(arrow, Font::kScTiny);
  int ax = r.x + lw + 2;
  // A centred label ends at half of r.w + lw: in a width of 100, a label of 40 ends at 70 and the
  // arrow starts at 72.
  if (c.align == gfx::kAlignCenter) ax = r.x + (r.w + lw) / 2 + 2;
  // A right-aligned label leaves no room after it, so the arrow goes in front.
  if (c.align == gfx::kAlignRight) ax = r.x + r.w - lw - aw - 4;
  b.dc.Text(arrow, {ax, r.y, aw + 2, r.h}, b[gfx::kAccent], Font::kScTiny);
}

namespace {

// DrawPictureOnly draws what a window's drawing shows inside a part lying
// within one card's picture: the card's face under the picture, and the
// picture. Nothing else of the window reaches there (the picture stands
// inside the card, away from its edge and its rows). False when the part
// lies within no card's picture.
bool DrawPictureOnly(const Board& b, const Scene& scene, const Layout& layout) {
  static const Info kNone;
  const Info& info = scene.info != nullptr ? *scene.info : kNone;
  // Read without a test: the caller must have made sure that scene.only is set.
  const gfx::Rect o = *scene.only;
  for (size_t i = 0; i < scene.cards.size() && i < layout.cards.size(); ++i) {
    if (layout.cards[i].w == 0) continue;
    const gfx::Rect r = G(layout.cards[i]);
    const gfx::Rect p = PictureRect(scene.shape, r);
    // Allows 2 pixels around the picture. It stands at least 3 pixels inside the card, so this
    // still keeps clear of the card's edge.
    if (o.x < p.x - 2 || o.y < p.y - 2 || o.x + o.w > p.x + p.w + 2 || o.y + o.h > p.y + p.h + 2) continue;
    const Monster& m = scene.cards[i];
    if (static_cast<int>(i) == scene.marks.hoverCard && !m.drops.empty()) {
      b.dc.Fill({r.x - 2, r.y - 2, r.w + 4, r.h + 4}, b[gfx::kAccent], 10, b[gfx::kAccent]);
    }
    b.dc.Fill(r, b[gfx::kPanel], 8, b[gfx::kLine]);
    DrawPicture(b, p.x, p.y, p.w, PictureOf(info, m.id, scene.elapsed), !scene.shape.left, m);
    return true;
  }
  return false;
}

}  // namespace

// Draws the whole scene, or the part in scene.only, from back to front. A scene without info is
// drawn with an empty Info, so the window still gets its frame and controls.
void DrawWindow(const Board& b, int w, int h, const Scene& scene) {
  static const Info kNone;
  const Info& info = scene.info != nullptr ? *scene.info : kNone;
  const Shape& shape = scene.shape;
  // An animated picture drawn again: its card's face and the picture alone.
  if (scene.only &&
      DrawPictureOnly(b, scene, shape.CardsLayout(static_cast<int>(scene.cards.size()), Extras(scene.cards, scene.open)))) {
    return;
  }
  // Frame and header.
  if (shape.bare) {
    b.dc.Fill({0, 0, w, h}, b[gfx::kBg], 12, b[gfx::kBg]);
  } else {
    b.dc.Fill({0, 0, w, h}, b[gfx::kBg], 12, b[gfx::kLine]);
    b.dc.Fill({1, 1, w - 2, 35}, b[gfx::kPanel], 0, b[gfx::kPanel]);
    const int tw = b.Width("Vistrel", Font::kScTitle);
    const int tx = shape.wide && !shape.minimal ? 32 : 10;
    b.dc.Text("Vistrel", {tx, 0, tw + 2, 36}, b[gfx::kAccent], Font::kScTitle);
    b.Header("menu_vistrel", tx + tw + 6, 1, 34);
    const int cw = b.Width("Velmadex", Font::kScSmall);
    b.dc.Text("Velmadex", {w - cw - 40, 0, cw + 2, 36}, b[gfx::kDim], Font::kScSmall, gfx::kAlignRight);
    // The map's name gets the space between the header picture and the right-hand label, ending 6
    // pixels before it. In a narrow window that space would turn negative, hence the floor of 0.
    b.dc.Text(info.map, {tx + tw + 48, 0, std::max(0, w - cw - tx - tw - 94), 36}, b[gfx::kText], Font::kScSmall);
  }
  // Layout.
  const Monsters& cards = scene.cards;
  const Layout layout = shape.CardsLayout(static_cast<int>(cards.size()), Extras(cards, scene.open));
  // Captions, mode toggle, close mark.
  const std::string_view current = CurrentSort(scene.look.sort);
  for (const Caption& c : CaptionRows(layout.cols, static_cast<int>(cards.size()), shape)) {
    DrawCaption(b, current, scene.look.descending, c.key == scene.marks.sortHover, c);
  }
  DrawMode(b, scene.marks.modeHover, shape);
  if (shape.bare) {
    // Without a header the close mark lies over the content, so it shows only while the mouse is
    // over the window.
    if (scene.marks.mouseOver) {
      b.dc.Fill({w - 28, 8, 22, 20}, b[gfx::kPanel], 6, b[gfx::kLine]);
      DrawClose(b, {w - 28, 8, 22, 20}, scene.marks.closeHover);
    }
  } else {
    DrawClose(b, {w - 30, 7, 22, 22}, scene.marks.closeHover);
  }
  // Hints for every card.
  const Hints hints = CardHints(info, cards, scene.look.damage);
  // Cards.
  const int base = BaseHeight(shape);
  for (size_t i = 0; i < cards.size() && i < layout.cards.size(); ++i) {
    const Rect cr = layout.cards[i];
    // The layout gives no width to a card that has no place in the window.
    if (cr.w == 0) continue;
    const Monster& m = cards[i];
    const gfx::Rect r = G(cr);
    // A card (with its hover ring) wholly outside the part drawn now.
    if (const auto& o = scene.only;
        o && (r.x + r.w + 3 <= o->x || r.x - 3 >= o->x + o->w || r.y + r.h + 3 <= o->y || r.y - 3 >= o->y + o->h)) {
      // The hover ring reaches 2 pixels beyond the card; the test allows 3, so a card is not
      // skipped while its ring may still show.
      continue;
    }
    if (static_cast<int>(i) == scene.marks.hoverCard && !m.drops.empty()) {
      // Filled 2 pixels larger and before the card's face, which then covers all but a ring.
      b.dc.Fill({r.x - 2, r.y - 2, r.w + 4, r.h + 4}, b[gfx::kAccent], 10, b[gfx::kAccent]);
    }
    b.dc.Fill(r, b[gfx::kPanel], 8, b[gfx::kLine]);
    const img::Image* picture = PictureOf(info, m.id, scene.elapsed);
    const bool mirror = !shape.left;
    if (shape.minimal) {
      DrawCardMin(b, r, picture, mirror, hints, m, shape.minSmall);
    } else if (shape.wide) {
      DrawCardWide(b, r, picture, mirror, info.level, m, hints);
    } else {
      DrawCard(b, r, picture, mirror, info.level, m, hints);
    }
    if (scene.open.Has(m.id) && !m.drops.empty()) {
      // The strip starts at the card's normal height, in the extra space that Extras asked for.
      // Without a set of drop pictures, DrawStrip gets null and shows initials.
      DrawStrip(b, {r.x + 8, r.y + base, r.w - 16, kStripHeight}, m.drops, scene.open.First(m.id),
                info.dropPictures ? &*info.dropPictures : nullptr);
    }
  }
  // Comes after the loop so that no card's face covers a ring.
  DrawGroupRings(b, cards, layout.cards, info.level);
  DrawBar(b, shape.wide, layout);
}

}  // namespace bd::cards
