/*
 * Paints the quests window from a QuestsScene and hands back a QuestsPainted: the clickable
 * rectangles, the pictures still wanted and the scrollable heights of the list and the detail
 * pane. DrawQuestsWin paints the frame, then the list, the pane and the pins, each adding its part
 * to the same result. The drawing functions speak to a Pen; DcPen carries those calls to a gfx::Dc
 * and turns sizes into device pixels where pictures need it. Hits are appended in paint order, so
 * the card, which lies over the pane, has to be drawn after it.
 */
#include "quests/paint.h"

#include <algorithm>
#include <array>

#include "gfx/blit.h"
#include "gfx/pictures.h"
#include "i18n/i18n.h"
#include "ui/controls.h"
#include "ui/window_helpers.h"
#include "cards/navbutton.h"

namespace bd::quests {

using gfx::kAlignCenter;
using gfx::kAlignCut;
using gfx::kAlignLeft;
using gfx::Seg;
using questtypes::Detail;
using questtypes::Entry;
using questtypes::Part;

// --- the drawing context's pen ---

DcPen::DcPen(const gfx::Dc& dc, ui::IconCache& icons, Queue queue, cards::NavPix* nav)
    : dc_(dc), icons_(icons), queue_(std::move(queue)), nav_(nav) {}

void DcPen::Fill(Rect r, Colour fill, int corner, Colour border) { dc_.Fill(r, fill, corner, border); }

void DcPen::Text(std::string_view text, Rect r, Colour c, Font f, int align) { dc_.Text(text, r, c, f, align); }

void DcPen::Wrapped(std::string_view text, Rect r, Colour c, Font f) { dc_.Wrapped(text, r, c, f); }

int DcPen::WrapH(std::string_view text, int width, Font f) { return dc_.WrapH(text, width, f); }

// An empty text has no width and is not measured.
int DcPen::W(std::string_view text, Font f) { return text.empty() ? 0 : ui::TextW(dc_, text, f); }

void DcPen::Runs(const std::vector<Seg>& runs, Rect r, Font f) {
  // One after the other from the left edge; the blanks between runs only
  // move the next one, and a run that does not fit what is left of the line
  // ends in "…" (a facts line may be longer than a narrow column).
  int x = r.x;
  const int right = r.x + r.w;
  for (const Seg& run : runs) {
    if (x >= right) break;
    // The blanks at a run's end are measured but not drawn. A run of blanks alone gives npos, so
    // its ink is empty: nothing is drawn and x still moves on.
    const size_t end = run.text.find_last_not_of(' ');
    const std::string_view ink = end == std::string::npos ? std::string_view() : std::string_view(run.text).substr(0, end + 1);
    const int w = W(ink, f);
    if (!ink.empty()) {
      // One unit of slack is added to the measured width so that a run that fits is not cut; at
      // the line's end the remaining space is the limit, and kAlignCut shortens the text there.
      dc_.Text(ink, {x, r.y, std::min(right - x, w + 1), r.h}, gfx::SegColour(dc_.theme(), run.kind), f,
               kAlignLeft | kAlignCut);
    }
    // The step takes the full text with its blanks, unlike the drawn width, or neighbouring runs
    // would touch.
    x += W(run.text, f);
  }
}

// Returns whether something was drawn; callers use false to fall back to another picture. The size
// is fitted in layout units first and the icon is then asked for in device pixels, so it is
// blitted without another scaling step.
bool DcPen::Picture(const ui::Picture& p, int x, int y, int box) {
  if (!p || p->Width() <= 0 || p->Height() <= 0) return false;
  const auto [fw, fh] = QuestFitSize(p->Width(), p->Height(), box);
  const ui::Icon icon = icons_.Sized(p, dc_.Device(fw), dc_.Device(fh));
  if (!icon) return false;
  // Centres the fitted picture in its box: one of 32 by 20 in a box of 32 starts 0 to the right
  // and 6 down.
  const int px = dc_.Device(x + (box - fw) / 2), py = dc_.Device(y + (box - fh) / 2);
  gfx::Blit(dc_, icon->bgra, icon->width, icon->height, px, py);
  return true;
}

void DcPen::HeaderPicture(const ui::Picture& p, int x, int boxH, int size) {
  ui::DrawHeaderPicture(dc_, icons_, p, x, boxH, size);
}

void DcPen::Clipped(Rect r, const std::function<void()>& draw) {
  // The scope must stay a named variable: the clip has to last while draw() runs, and a temporary
  // would be gone at the end of its own statement.
  const auto scope = dc_.Clip(r);
  draw();
}

void DcPen::Slider(Rect icon, int opacity, Rect track, Rect label) {
  // The knob stands on the track's end at 100 % and reaches past it by its
  // radius: the value starts clear of it.
  constexpr int kKnobReach = 6 + 3;
  // With the track ending at 200 and a label at 205, the value starts at 209; a label at 215 stays
  // where it is.
  const int from = std::max(label.x, track.x + track.w + kKnobReach);
  ui::AlphaSlider(dc_, icon, opacity, kFontSmall, track, {from, label.y, label.w, label.h});
}

void DcPen::Grip(Rect r) { ui::Grip(dc_, r); }

void DcPen::ShareIcon(int x, int y, int w, int h, Colour c) { cards::DrawShareIcon(dc_, x, y, w, h, c); }

// The button is not painted through dc_ but handed to the queue as finished pixels with a device
// position. Without a queue or a picture source, or when the size rounds to less than one pixel,
// nothing is queued.
void DcPen::NavButton(Rect r, int state) {
  if (!queue_ || nav_ == nullptr) return;
  const int w = dc_.Device(r.w), h = dc_.Device(r.h);
  if (w < 1 || h < 1) return;
  const gfx::Pixels& pix = nav_->Pixels(state, w, h, dc_.Device(cards::kNavGlowMargin));
  if (pix.empty()) return;
  // A pressed button sits two layout units lower; the shift is added before the conversion, so it
  // scales with the rest.
  const int down = state == cards::kNavPressed ? 2 : 0;
  queue_({dc_.Device(r.x), dc_.Device(r.y + down), w, h, pix});
}

// --- small rules ---

int SliderValue(int64_t questsOpacity, bool translucent, int64_t opacity) {
  // The window's own value wins from 1 upwards and is held to 20 to 100: 5 gives 20 and 150 gives
  // 100. Zero or less means no value of its own, and the general opacity counts if translucent is
  // set.
  if (questsOpacity >= 1) return static_cast<int>(std::clamp<int64_t>(questsOpacity, 20, 100));
  if (translucent) return static_cast<int>(opacity);
  return 100;
}

// With group heads present, their counts are summed and the quest rows are ignored, so no quest is
// counted twice and the number does not depend on which rows stand under the heads. Heads of 3 and
// 5 with three quest rows between them give 8. Without heads, each row that is not a divider
// counts as one.
int ShownCount(const std::vector<QuestRow>& rows) {
  int heads = 0, sum = 0, plain = 0;
  for (const QuestRow& r : rows) {
    if (r.head) {
      ++heads;
      sum += r.count;
    } else if (!r.divider) {
      ++plain;
    }
  }
  return heads > 0 ? sum : plain;
}

// A total of 0 means there is no list to count, so the list's note stands instead, or the loading
// text if there is no note. With n equal to total the plural form is chosen by the total;
// otherwise it reads like "12 of 340 quests".
std::string CountText(int n, int total, std::string_view listNote) {
  if (total == 0) return listNote.empty() ? i18n::T("Loading the quests\u2026") : std::string(listNote);
  if (n == total) return i18n::N("{n} quest", "{n} quests", total, std::to_string(total));
  return i18n::F("{n} of {total} quests", {"n", std::to_string(n), "total", std::to_string(total)});
}

std::string OrderLabel(int j, const QuestFilter& f) {
  // The index is held to 0 to 3, the entries used here, so a stray j cannot read outside the
  // table.
  const QuestOrderKey& o = kQuestOrders[static_cast<size_t>(std::clamp(j, 0, 3))];
  std::string label = i18n::T(o.label);
  if (f.order != o.key) return label;
  // The arrow tells which end comes first: the most EXP or meso first, the
  // lowest name or level first.
  const bool most = o.key == "exp" || o.key == "meso";
  // For "exp" with rev unset this is true and the arrow points down; for a name or level order
  // with rev unset it points up. Setting rev turns either one round.
  const bool down = most ? !f.rev : f.rev;
  return label + " " + (down ? "\u2193" : "\u2191");
}

// Tells whether a chip narrows the list. The idle value differs by field: an area is an index, so
// 0 is already a choice and a negative value means none, while 0 is the idle value of the group,
// band, EXP and meso filters.
bool ChipActive(int chip, const QuestFilter& f) {
  switch (chip) {
    case kChipGroup:
      return f.group != 0;
    case kChipMine:
      return f.mine;
    case kChipBand:
      return f.band > 0;
    case kChipArea:
      return f.area >= 0;
    case kChipExp:
      return f.expAt > 0;
    case kChipMeso:
      return f.mesoAt > 0;
    default:
      return false;
  }
}

// DrawRows steps down the list by this height, also for rows it does not paint, so it has to agree
// with what is drawn inside a row. A quest row is taller when it has a reason line to show.
int RowHeight(const QuestRow& r) {
  if (r.head) return kHeadH;
  if (r.divider) return kDividerH;
  return r.why.empty() ? kQuestRowH : kQuestRowWhyH;
}

std::string JobClasses(const std::vector<int64_t>& jobs) {
  static constexpr std::array<std::string_view, 6> kClasses{"Beginner", "Warrior", "Magician",
                                                            "Bowman",   "Thief",   "Pirate"};
  std::array<bool, 6> has{};
  for (int64_t j : jobs) {
    // The hundreds of a job number pick the class: 112 / 100 is 1, Warrior. Negative numbers and
    // those from 600 up have no entry in the table and are passed over.
    if (j >= 0 && j < 600) has[static_cast<size_t>(j / 100)] = true;
  }
  std::string out;
  // Names come out in table order and once each, whatever order the jobs had: 210, 112 and 120
  // give "Warrior, Magician".
  for (size_t i = 0; i < has.size(); ++i) {
    if (!has[i]) continue;
    if (!out.empty()) out += ", ";
    out += i18n::T(kClasses[i]);
  }
  return out;
}

namespace {

const ui::Picture& MenuPicture(std::string_view name) {
  // The pictures are fetched at the first call and kept for the life of the program, which is what
  // makes returning a reference sound. A name other than the two tested below gets the quests
  // picture.
  static const ui::Picture kQuests = gfx::HeaderPicture("menu_quests");
  static const ui::Picture kWorld = gfx::HeaderPicture("menu_world_map");
  static const ui::Picture kSearch = gfx::HeaderPicture("menu_search");
  if (name == "menu_world_map") return kWorld;
  if (name == "menu_search") return kSearch;
  return kQuests;
}

// QuestPic draws the picture of path in the box; a path the data does not
// hold is wanted.
bool QuestPic(Pen& pen, QuestsScene& sc, QuestsPainted& out, const std::string& path, int x, int y, int box) {
  // No path means there is no picture to ask for, so nothing is added to wanted.
  if (path.empty()) return false;
  ui::Picture p = sc.pic ? sc.pic(path) : nullptr;
  if (!p) {
    // A path is added at each miss, so two rows with the same NPC put it in the list twice.
    out.wanted.push_back(path);
    return false;
  }
  return pen.Picture(p, x, y, box);
}

std::string Upper(std::string s) {
  for (char& c : s) {
    // Only ASCII letters change. The bytes of a multi-byte UTF-8 letter lie outside a to z and
    // pass through whole.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

void Hit(std::vector<QuestHit>& hits, Rect r, std::string kind, std::string id = {}, std::string name = {},
         std::string pic = {}, std::string game = {}) {
  // The closing 0 is the link number: these hits stand alone, while DrawQuestText numbers the
  // pieces of a link from 1.
  hits.push_back(QuestHit{r, std::move(kind), std::move(id), std::move(name), std::move(pic), std::move(game), 0});
}

void DrawCountLine(Pen& pen, const QuestsScene& sc) {
  const gfx::Theme& t = pen.Theme();
  const Rect c = sc.layout.count;
  const int total = static_cast<int>(sc.data->list.size());
  const int n = ShownCount(sc.rows);
  // A filter by item replaces the usual count with the item's name and a cross. While the list is
  // still empty the branch is skipped, so the loading text or the list's note can show.
  if (sc.filter.ids && total > 0) {
    // The text stops c.h + 4 short of the line's end to leave room for the cross.
    pen.Text(i18n::F("Quests that give {item}: {n}", {"item", sc.filter.gives, "n", std::to_string(n)}),
             {c.x, c.y, c.w - c.h - 4, c.h}, t[gfx::kAccent], kFontSmall, kAlignLeft | kAlignCut);
    pen.Text("\u00d7", GivesSquare(sc.layout), t[gfx::kText], kFontSmall, kAlignCenter);
    return;
  }
  pen.Text(CountText(n, total, sc.data->listNote), c, t[gfx::kDim], kFontSmall, kAlignLeft | kAlignCut);
}

// Builds the facts under a quest's name, leaving out what is zero or unset. The two blanks closing
// a run are the gap to the next one; Runs steps over them without drawing them.
std::vector<Seg> ListFacts(const Entry& q) {
  std::vector<Seg> runs;
  if (std::string lv = QuestLevelText(q); !lv.empty()) runs.push_back({lv + "  ", gfx::kSegLevel});
  if (q.exp > 0) runs.push_back({i18n::F("{n} EXP", {"n", ui::Thousands(q.exp)}) + "  ", gfx::kSegExp});
  if (q.meso > 0) runs.push_back({i18n::F("{n} meso", {"n", ui::Thousands(q.meso)}) + "  ", gfx::kSegPercent});
  if (q.repeat == "daily") runs.push_back({i18n::T("Daily") + "  ", gfx::kSegInfo});
  if (q.repeat == "weekly") runs.push_back({i18n::T("Weekly") + "  ", gfx::kSegInfo});
  if (q.event) runs.push_back({i18n::T("Event"), gfx::kSegInfo});
  return runs;
}

void DrawRows(Pen& pen, QuestsScene& sc, QuestsPainted& out);

}  // namespace

// Clears the old hits before painting, since each visible row adds its own, and clips to the list
// so that rows half scrolled out are cut at its edges.
void DrawQuestList(Pen& pen, QuestsScene& sc, QuestsPainted& out) {
  const Rect L = sc.layout.list;
  out.listHits.clear();
  pen.Clipped(L, [&] { DrawRows(pen, sc, out); });
}

namespace {

// Walks through all rows with a running top edge but paints only those touching the list, so the
// full height comes out at the end even though few rows are drawn.
void DrawRows(Pen& pen, QuestsScene& sc, QuestsPainted& out) {
  const gfx::Theme& t = pen.Theme();
  const Rect L = sc.layout.list;
  if (sc.rows.empty() && !sc.data->listNote.empty()) {
    pen.Wrapped(sc.data->listNote, {L.x + 8, L.y + 8, L.w - 16, 120}, t[gfx::kDim], kFontBody);
    out.listH = 0;
    return;
  }
  int top = L.y - sc.listScroll;
  for (const QuestRow& row : sc.rows) {
    const int h = RowHeight(row);
    const int bottom = top + h;
    // Rows out of sight add no hits and want no pictures; only their height counts. A long list
    // therefore asks for the NPC pictures that are needed now.
    if (bottom >= L.y && top <= L.y + L.h) {
      if (row.head) {
        std::string label;
        if (row.byRegion) {
          label = row.region.empty() ? i18n::T("Elsewhere") : row.region;
        } else if (row.npc) {
          label = row.npc->name;
        } else {
          label = i18n::T("Starts by itself");
        }
        pen.Fill({L.x, top + 39, L.w, 1}, t[gfx::kLine], 0, t[gfx::kLine]);
        // A closed group's arrow points along the reading direction.
        const char* const closed = pen.Mirrored() ? "\u25c2" : "\u25b8";
        pen.Text(row.open ? "\u25be" : closed, {L.x, top, 16, kHeadH}, t[gfx::kAccent], kFontSymbol, kAlignCenter);
        if (row.byRegion) {
          // A region has no picture of its own and takes the world map's. An NPC's group tries its
          // picture and shows the quests one as long as QuestPic cannot draw it.
          pen.Picture(MenuPicture("menu_world_map"), L.x + 18, top + 4, 32);
        } else if (!QuestPic(pen, sc, out, row.npc ? row.npc->pic : std::string(), L.x + 18, top + 4, 32)) {
          pen.Picture(MenuPicture("menu_quests"), L.x + 18, top + 4, 32);
        }
        pen.Text(label, {L.x + 58, top, L.w - 96, kHeadH}, t[gfx::kText], kFontBody, kAlignLeft | kAlignCut);
        pen.Text(std::to_string(row.count), {L.x + L.w - 34, top, 30, kHeadH}, t[gfx::kDim], kFontSmall,
                 kAlignCenter);
        // The group's key travels in the name field of the hit, with the id left empty.
        Hit(out.listHits, {L.x, top, L.w, kHeadH}, "group", "", row.key);
      } else if (row.divider) {
        const std::string label = i18n::T("Found by their chain or NPC");
        // The label is capped so that the line after it keeps at least 6 units. In a list 300
        // wide, a label of 150 gives a line from 164 to 296.
        const int m = std::min(L.w - 24, pen.W(label, kFontSmall));
        pen.Text(label, {L.x + 4, top, m + 4, kDividerH}, t[gfx::kDim], kFontSmall, kAlignLeft | kAlignCut);
        pen.Fill({L.x + m + 14, top + 15, L.w - m - 18, 1}, t[gfx::kLine], 0, t[gfx::kLine]);
      } else {
        const Entry& q = row.quest;
        // The test for an empty id keeps a row without one from being marked when detailID is
        // empty too.
        if (!q.id.empty() && q.id == sc.data->detailID) {
          pen.Fill({L.x, top + 1, L.w, h - 2}, t[gfx::kHover], 8, t[gfx::kAccent]);
        }
        if (!QuestPic(pen, sc, out, q.npc ? q.npc->pic : std::string(), L.x + 4, top + 7, 42)) {
          pen.Picture(MenuPicture("menu_quests"), L.x + 4, top + 7, 42);
        }
        {
          // Kept in a block of its own so that it ends before the facts below, which are interface
          // texts and must be looked up.
          const i18n::Verbatim asIs;  // the quest's own name
          pen.Text(q.name, {L.x + 54, top + 6, L.w - 58, 22}, t[gfx::kText], kFontBody, kAlignLeft | kAlignCut);
        }
        pen.Runs(ListFacts(q), {L.x + 54, top + 28, L.w - 58, 20}, kFontSmall);
        if (!row.why.empty()) {
          pen.Text(row.why, {L.x + 54, top + 50, L.w - 58, 18}, t[gfx::kAccent], kFontTiny, kAlignLeft | kAlignCut);
        }
        Hit(out.listHits, {L.x, top + 1, L.w, h - 2}, "quest", q.id, q.name);
      }
    }
    top = bottom;
  }
  // Takes the list's position and scroll out again, leaving the sum of the row heights. With the
  // list at 100, a scroll of 40 and rows of 500 in all, top ends at 560 and 560 - 100 + 40 is 500.
  out.listH = top - L.y + sc.listScroll;
}

}  // namespace

int DrawQuestText(Pen& pen, const std::vector<Part>& parts, bool draw, int x0, int y0, int width,
                  std::vector<QuestHit>* hits) {
  // Measures and draws with the same placing code, so the height returned without draw matches the
  // height with it. At least one line's height is returned, even for empty parts; hits may be null
  // when no links are to be recorded.
  const gfx::Theme& t = pen.Theme();
  // Every word here is the quest's own text from the server: measured and
  // drawn as it is, never looked up as an interface text.
  const i18n::Verbatim asIs;
  const std::vector<QuestWord> words = QuestWords(parts);
  const int blank = pen.W(" ", kFontBody);
  // The words are placed first, line by line, so that a line can be turned
  // round before it is drawn.
  struct Placed {
    int x, y, w;
  };
  // Runs parallel to words: at[i] is the place of words[i], which the later loops rely on.
  std::vector<Placed> at;
  at.reserve(words.size());
  int x = x0, y = y0;
  for (const QuestWord& w : words) {
    const int ww = pen.W(w.text, kFontBody);
    // A word goes to a new line when it would pass the right edge: in a width of 200, with 170
    // used, a word of 40 does. The test x > x0 leaves a word wider than the whole line at the
    // line's start instead of adding empty lines before it.
    if (w.brk || (x > x0 && x + ww > x0 + width)) {
      x = x0;
      y += kTextLineH;
    }
    at.push_back({x, y, ww});
    // The blank counts for the next word's place but not in the width stored above, so it takes no
    // part in a line's right end or in a link's hit.
    x += ww + (w.space ? blank : 0);
  }
  if (!draw) return y - y0 + kTextLineH;

  // A mirrored pane places every box from the right, which would read the
  // words of a left-to-right text backwards: such a paragraph keeps its
  // reading order, each line turned round within its own length, so it
  // still starts at the pane's reading edge.
  if (pen.Mirrored()) {
    size_t i = 0;
    while (i < words.size()) {
      // A paragraph reaches up to the next forced break. One right-to-left letter anywhere in it
      // leaves the whole paragraph as placed, so its lines never mix directions.
      size_t end = i + 1;
      while (end < words.size() && !words[end].brk) ++end;
      bool rtl = false;
      for (size_t k = i; k < end && !rtl; ++k) rtl = gfx::HasRtlLetter(words[k].text);
      if (!rtl) {
        for (size_t a = i; a < end;) {
          // Words that share a y form one line; each line is turned on its own.
          size_t b = a + 1;
          while (b < end && at[b].y == at[a].y) ++b;
          const int right = at[b - 1].x + at[b - 1].w;
          // Swaps the line end for end inside its own length. With x0 at 10, a word at 10 of width
          // 30 and one at 45 of width 20, right is 65; the first moves to 35 and the second to 10.
          for (size_t k = a; k < b; ++k) at[k].x = x0 + right - (at[k].x + at[k].w);
          a = b;
        }
      }
      i = end;
    }
  }

  int linkPart = -1;   // the part of the link being recorded, -1 for none
  int linkName1 = 0;   // its number
  size_t linkHit = 0;  // its last hit
  for (size_t i = 0; i < words.size(); ++i) {
    const QuestWord& w = words[i];
    const Placed& p = at[i];
    const Part& part = parts[static_cast<size_t>(w.part)];
    Colour c = t[gfx::kText];
    // The part's kind decides the colour first; the colour letter counts only for parts of none of
    // the kinds listed.
    const std::string& k = part.kind;
    if (k == "map") {
      c = t[gfx::kAccent];
    } else if (k == "mob") {
      c = t[gfx::kOrange];
    } else if (k == "npc") {
      c = t[gfx::kBlue];
    } else if (k == "count" || k == "held") {
      c = t[gfx::kDim];
    } else if (k == "item" || k == "icon") {
      c = t[gfx::kYellow];
    } else if (part.color == "b") {
      c = t[gfx::kBlue];
    } else if (part.color == "d") {
      c = t[gfx::kAccent];
    } else if (part.color == "g") {
      c = t[gfx::kGreen];
    } else if (part.color == "r") {
      c = t[gfx::kBad];
    }
    pen.Text(w.text, {p.x, p.y, p.w + 2, kTextLineH}, c, kFontBody, kAlignLeft);
    const bool link = k == "map" || k == "mob" || k == "npc" || k == "item";
    // An "icon" part shares the item colour but is not a link. A word that is no link also ends
    // the one being recorded.
    if (!link) {
      linkPart = -1;
    } else if (hits != nullptr) {
      if (linkPart == w.part && linkHit < hits->size() && (*hits)[linkHit].r.y == p.y) {
        // The next piece of a link on the same line widens its hit to
        // cover both, whichever way the line was turned.
        QuestHit& h = (*hits)[linkHit];
        const int l = std::min(h.r.x, p.x);
        const int r = std::max(h.r.x + h.r.w, p.x + p.w);
        h.r.x = l;
        h.r.w = r - l;
      } else {
        // A link that wraps gets a hit per line, and they share one number: the position of its
        // first hit plus one. With four hits already there, a new link gets 5 and keeps it on its
        // next line. Counting from 1 leaves 0 for hits outside any link.
        if (linkPart != w.part) linkName1 = static_cast<int>(hits->size()) + 1;
        hits->push_back(
            QuestHit{{p.x, p.y, p.w, kTextLineH}, part.kind, part.id, part.text, part.pic, part.game, linkName1});
        linkHit = hits->size() - 1;
        linkPart = w.part;
      }
    }
  }
  return y - y0 + kTextLineH;
}

namespace {

// Detail is the running state of one pane paint.
struct PaneRun {
  Pen& pen;
  QuestsScene& sc;
  QuestsPainted& out;
  const gfx::Theme& t;
  // P is the whole pane and C the inset area that the text is laid out in and clipped to.
  Rect P, C;
  // The next free top edge. Each helper draws at y and moves it down by what it used, so the order
  // of calls is the order on the screen.
  int y = 0;

  void Heading(std::string_view title) {
    y += 8;
    pen.Text(i18n::T(title), {C.x, y, C.w, 26}, t[gfx::kAccent], kFontBody, kAlignLeft | kAlignCut);
    y += 28;
  }
  void SubHeading(std::string_view title) {
    // The title is translated first and capitalised after; the other way round the lookup would
    // get a different text.
    pen.Text(Upper(i18n::T(title)), {C.x, y, C.w, 20}, t[gfx::kDim], kFontTiny, kAlignLeft | kAlignCut);
    y += 20;
  }
  // Lays out label, picture, name and place in fixed steps; the place starts after the measured
  // name. One map is shown by name, several as a count, and with none the space stays empty.
  void NPCRow(std::string_view label, const questtypes::NPC& npc) {
    pen.Text(i18n::T(label), {C.x, y, 110, 32}, t[gfx::kDim], kFontSmall, kAlignLeft | kAlignCut);
    QuestPic(pen, sc, out, npc.pic, C.x + 112, y + 1, 30);
    int nw = 0;
    {
      const i18n::Verbatim asIs;  // the NPC's own name
      nw = pen.W(npc.name, kFontBody);
      pen.Text(npc.name, {C.x + 148, y, nw + 4, 32}, t[gfx::kBlue], kFontBody, kAlignLeft);
    }
    // Covers the picture and the name but not the label or the place: 36 units from the picture's
    // left to the name's start, plus the name.
    Hit(out.detailHits, {C.x + 112, y, nw + 36, 32}, "npc", "", npc.name, npc.pic, npc.game);
    std::string places;
    if (npc.maps.size() == 1) {
      places = npc.maps[0].name;
    } else if (npc.maps.size() > 1) {
      const auto n = static_cast<int64_t>(npc.maps.size());
      places = i18n::N("{n} map", "{n} maps", n, std::to_string(n));
    }
    if (!places.empty()) {
      const i18n::Verbatim asIs;  // a map's own name, or the count already in the player's language
      pen.Text(places, {C.x + nw + 156, y, C.w - nw - 156, 32}, t[gfx::kDim], kFontSmall, kAlignLeft | kAlignCut);
    }
    y += 34;
  }
  // Draws one monster or item with its amount. A missing picture leaves its space empty, so the
  // names stay in one column. A monster of level 12 wanted 50 times reads "× 50   Lv 12" after its
  // name.
  void NeedRow(std::string_view kind, const questtypes::Ref& ref, int64_t count, int64_t level, bool unknown) {
    QuestPic(pen, sc, out, ref.pic, C.x, y + 2, 30);
    int nw = 0;
    {
      const i18n::Verbatim asIs;  // the monster's or the item's own name
      nw = pen.W(ref.name, kFontBody);
      pen.Text(ref.name, {C.x + 38, y, nw + 4, 34}, kind == "mob" ? t[gfx::kOrange] : t[gfx::kYellow], kFontBody,
               kAlignLeft);
    }
    std::string facts = "\u00d7 " + ui::Thousands(count);
    if (kind == "mob" && level > 0) facts += "   " + i18n::F("Lv {level}", {"level", std::to_string(level)});
    if (unknown) facts += "   " + i18n::T("Source unknown");
    pen.Text(facts, {C.x + nw + 44, y, C.w - nw - 44, 34}, t[gfx::kText], kFontSmall, kAlignLeft | kAlignCut);
    Hit(out.detailHits, {C.x, y, nw + 44, 34}, std::string(kind), ref.id, ref.name, ref.pic, ref.game);
    y += 36;
  }
  void LinkList(std::string_view title, const std::vector<questtypes::Link>& links, bool numbered,
                const std::string& openID) {
    // An empty list leaves no subheading behind.
    if (links.empty()) return;
    SubHeading(title);
    int i = 0;
    for (const questtypes::Link& l : links) {
      ++i;
      const std::string text = numbered ? std::to_string(i) + ". " + l.name : l.name;
      const i18n::Verbatim asIs;  // the quest's own name
      const int tw = std::min(C.w, pen.W(text, kFontBody));
      const bool open = l.id == openID;
      pen.Text(text, {C.x + 8, y, tw + 4, 26}, open ? t[gfx::kText] : t[gfx::kAccent], kFontBody,
               kAlignLeft | kAlignCut);
      // The quest already open is shown in the plain text colour and gets no hit, as following it
      // would lead nowhere new.
      if (!open) Hit(out.detailHits, {C.x + 8, y, tw, 26}, "quest", l.id, l.name);
      y += 26;
    }
  }
};

void DrawPaneHeader(PaneRun& r, const Detail& d) {
  Pen& pen = r.pen;
  const gfx::Theme& t = r.t;
  const QuestsData& data = *r.sc.data;
  const bool pinned =
      std::any_of(data.pins.begin(), data.pins.end(), [&](const protocol::QuestPin& p) { return p.id == d.id; });
  const std::string label = i18n::T(pinned ? "Pinned" : "Pin");
  const int lw = pen.W(label, kFontSmall);
  const int R = r.P.x + r.P.w;
  if (data.pinsNote.empty()) {
    // With the pane's right edge at 500 and a label 30 wide, the pin button runs from 394 to 448
    // and the share button from 456 to 486. A note about the pins hides the first; the second
    // keeps its place.
    const Rect b{R - lw - 76, r.y + 2, lw + 24, 28};
    pen.Fill(b, pinned ? t[gfx::kAccent] : t[gfx::kPanel], 14, t[gfx::kAccent]);
    pen.Text(label, b, pinned ? t[gfx::kOnAccent] : t[gfx::kText], kFontSmall, kAlignCenter);
    // The last field carries the present state, "on" for a pinned quest.
    Hit(r.out.detailHits, b, "pin", d.id, d.name, "", pinned ? "on" : "off");
  }
  const Rect share{R - 44, r.y + 2, 30, 28};
  pen.Fill(share, t[gfx::kPanel], 14, t[gfx::kLine]);
  pen.ShareIcon(R - 38, r.y + 7, 18, 18, t[gfx::kAccent]);
  Hit(r.out.detailHits, share, "share", d.id, d.name);
  // Ends the name 12 units before the pin button. The space is held back even when that button is
  // hidden, so the wrapping does not depend on it.
  const int nw = r.P.w - lw - 100;
  int nh = 0;
  {
    const i18n::Verbatim asIs;  // the quest's own name
    // The height is measured with the same font, width and Verbatim setting as the drawing below;
    // it also decides how far the rest of the pane moves down.
    nh = pen.WrapH(d.name, nw, kFontTitle);
    pen.Wrapped(d.name, {r.C.x, r.y, nw, nh}, t[gfx::kText], kFontTitle);
  }
  r.y += nh + 2;
  std::vector<Seg> runs;
  const std::string gap = "   ";
  if (std::string lv = QuestLevelText(d); !lv.empty()) runs.push_back({lv + gap, gfx::kSegLevel});
  if (!d.areaName.empty()) runs.push_back({d.areaName + gap, gfx::kSegDim});
  if (d.repeat == "daily") runs.push_back({i18n::T("Daily") + gap, gfx::kSegInfo});
  if (d.repeat == "weekly") runs.push_back({i18n::T("Weekly") + gap, gfx::kSegInfo});
  if (d.event) runs.push_back({i18n::T("Event") + gap, gfx::kSegInfo});
  if (std::string jobs = JobClasses(d.jobs); !jobs.empty()) runs.push_back({jobs + gap, gfx::kSegDim});
  if (d.fame > 0) runs.push_back({i18n::F("Needs {n} fame", {"n", ui::Thousands(d.fame)}), gfx::kSegMalus});
  pen.Runs(runs, {r.C.x, r.y, r.C.w, 22}, kFontSmall);
  r.y += 24;
  if (std::string ev = QuestEventText(d.from, d.until); !ev.empty()) {
    pen.Text(ev, {r.C.x, r.y, r.C.w, 20}, t[gfx::kDim], kFontSmall, kAlignLeft | kAlignCut);
    r.y += 22;
  }
  if (!d.chain.empty()) {
    pen.Text(d.chain, {r.C.x, r.y, r.C.w, 20}, t[gfx::kDim], kFontSmall, kAlignLeft | kAlignCut);
    r.y += 22;
  }
}

void DrawPaneBody(PaneRun& r, const Detail& d) {
  Pen& pen = r.pen;
  const gfx::Theme& t = r.t;
  if (d.startNpc) {
    r.NPCRow("Starts with", *d.startNpc);
  } else if (d.selfStart) {
    pen.Text(i18n::T("Starts by itself."), {r.C.x, r.y, r.C.w, 26}, t[gfx::kDim], kFontSmall, kAlignLeft);
    r.y += 28;
  }
  // The end row is left out when the same NPC starts and ends the quest, told by the game field
  // rather than by the name.
  if (d.endNpc && (!d.startNpc || d.startNpc->game != d.endNpc->game)) r.NPCRow("Ends with", *d.endNpc);

  // Holds pointers into d, so the three texts are walked without copying their parts.
  const std::pair<std::string_view, const std::vector<Part>*> texts[] = {
      {"Before you start", &d.start}, {"While you do it", &d.doing}, {"When it is done", &d.done}};
  bool described = false;
  for (const auto& [title, parts] : texts) {
    if (parts->empty()) continue;
    // The heading waits for the first text that has something in it, so a quest without texts
    // shows no empty section.
    if (!described) r.Heading("Description");
    described = true;
    r.SubHeading(title);
    r.y += DrawQuestText(pen, *parts, true, r.C.x, r.y, r.C.w, &r.out.detailHits) + 4;
  }

  if (!d.items.empty() || !d.mobs.empty()) {
    r.Heading("To do");
    // The get pointer may be null; the test before unknown guards that, and such a need gets no
    // remark about its source.
    for (const questtypes::Need& n : d.items) r.NeedRow("item", n, n.count, n.level, n.get && n.get->unknown);
    for (const questtypes::Need& n : d.mobs) r.NeedRow("mob", n, n.count, n.level, n.get && n.get->unknown);
  }
  if (!d.startItems.empty()) {
    r.Heading("You get when it starts");
    for (const questtypes::Need& n : d.startItems) r.NeedRow("item", n, n.count, n.level, n.get && n.get->unknown);
  }

  std::vector<Seg> facts;
  if (d.exp > 0) facts.push_back({i18n::F("{n} EXP", {"n", ui::Thousands(d.exp)}) + "    ", gfx::kSegExp});
  if (d.meso > 0) facts.push_back({i18n::F("{n} meso", {"n", ui::Thousands(d.meso)}) + "    ", gfx::kSegPercent});
  if (d.fameGain > 0) facts.push_back({i18n::F("{n} fame", {"n", ui::Thousands(d.fameGain)}), gfx::kSegInfo});
  if (!facts.empty() || !d.rewards.empty() || !d.skills.empty()) {
    r.Heading("Rewards");
    if (!facts.empty()) {
      pen.Runs(facts, {r.C.x, r.y, r.C.w, 26}, kFontBody);
      r.y += 30;
    }
    // Two passes over the rewards: first those that are certain, then the ones picked at random,
    // gathered under a single line of explanation whatever their order in the data.
    for (const questtypes::Prize& p : d.rewards) {
      if (!p.pick) r.NeedRow("item", p, p.count, 0, false);
    }
    bool first = true;
    for (const questtypes::Prize& p : d.rewards) {
      if (!p.pick) continue;
      if (first) {
        pen.Text(i18n::T("One of these, at random:"), {r.C.x, r.y, r.C.w, 24}, t[gfx::kDim], kFontSmall,
                 kAlignLeft | kAlignCut);
        r.y += 26;
        first = false;
      }
      r.NeedRow("item", p, p.count, 0, false);
    }
    if (!d.skills.empty()) {
      std::string names;
      for (const questtypes::Ref& s : d.skills) names += (names.empty() ? "" : ", ") + s.name;
      const i18n::Verbatim asIs;  // the skills' own names
      pen.Text(names, {r.C.x, r.y, r.C.w, 24}, t[gfx::kText], kFontSmall, kAlignLeft | kAlignCut);
      r.y += 26;
    }
  }

  // A chain of one holds no other quest, so it does not count as one.
  if (!d.before.empty() || !d.after.empty() || d.chainQuests.size() > 1) {
    r.Heading("Chain");
    r.LinkList("Complete first", d.before, false, d.id);
    r.LinkList("Opens", d.after, false, d.id);
    if (d.chainQuests.size() > 1) r.LinkList("The whole chain", d.chainQuests, true, d.id);
  }
}

}  // namespace

// Paints either a message or the quest, and the card on top if one is open. Unlike the list, the
// pane lays out its whole content at each paint, because a part's place is known only after those
// above it.
void DrawQuestDetail(Pen& pen, QuestsScene& sc, QuestsPainted& out) {
  const gfx::Theme& t = pen.Theme();
  const Rect P = sc.layout.detail;
  out.detailHits.clear();
  pen.Fill(P, t[gfx::kPanel], 10, t[gfx::kLine]);
  const Rect C{P.x + 12, P.y + 10, P.w - 24, P.h - 20};
  const QuestsData& data = *sc.data;
  if (!data.detail) {
    // A failure is tested first and so wins over loading; with neither, the user is asked to
    // choose a quest.
    const char* msg = data.failed    ? "This quest could not be loaded."
                      : data.loading ? "Loading the quest\u2026"
                                     : "Choose a quest on the left.";
    pen.Clipped(C, [&] {
      pen.Text(i18n::T(msg), {C.x, P.y + 50, C.w, 30}, t[gfx::kDim], kFontBody, kAlignCenter | kAlignCut);
    });
    out.detailH = 0;
    return;
  }
  // The first line starts 10 below the pane's top, moved up by the scroll. The helpers work in
  // these shifted positions and need not know about scrolling.
  PaneRun r{pen, sc, out, t, P, C, P.y - sc.detailScroll + 10};
  pen.Clipped(C, [&] {
    DrawPaneHeader(r, *data.detail);
    DrawPaneBody(r, *data.detail);
  });
  // Takes the scroll and the pane's position out again. With P.y at 50, a scroll of 100 and 600 of
  // content, r.y ends at 560 and the height is 610, the top margin included.
  out.detailH = sc.detailScroll + r.y - P.y;
  // Comes after the clipped block so that the card covers the pane, is not cut at the inset area
  // and adds its hits behind the pane's.
  if (sc.card != nullptr) DrawQuestCard(pen, sc, out);
}

namespace {

struct CardLine {
  std::string text;
  Colour ink;
  // Set for lines that can be clicked. Its rectangle is empty here and filled in by DrawQuestCard,
  // which knows where the line stands.
  std::optional<QuestHit> hit;
};

// Chooses the lines by the card's kind; an unknown kind, or an item without source data, gives
// none and the card shows just its head and buttons.
std::vector<CardLine> CardLines(const QuestCard& card, const gfx::Theme& t) {
  std::vector<CardLine> lines;
  auto add = [&](std::string text, Colour ink, std::optional<QuestHit> hit = std::nullopt) {
    lines.push_back({std::move(text), ink, std::move(hit)});
  };
  if (card.kind == "mob") {
    if (card.need && card.need->level > 0) {
      add(i18n::F("Lv {level}", {"level", std::to_string(card.need->level)}), t[gfx::kOrange]);
    }
  } else if (card.kind == "npc") {
    if (!card.npc || card.npc->maps.empty()) {
      add(i18n::T("Brannockdale does not know yet where this NPC stands."), t[gfx::kDim]);
    } else {
      add(i18n::T("Stands on"), t[gfx::kDim]);
      for (const questtypes::Place& p : card.npc->maps) {
        add("  " + p.name, t[gfx::kAccent], QuestHit{{}, "map", p.map, p.name, "", "", 0});
      }
    }
  } else if (card.kind == "item" && card.need && card.need->get) {
    const questtypes::Get& g = *card.need->get;
    if (g.given) add(i18n::T("The quest gives it to you when it starts."), t[gfx::kGreen]);
    if (!g.droppers.empty()) {
      add(i18n::T("Dropped by"), t[gfx::kDim]);
      for (const questtypes::Ref& d : g.droppers) add("  " + d.name, t[gfx::kOrange]);
      // Stands inside the droppers' block, so the remainder is only mentioned after at least one
      // name.
      if (g.more > 0) add("  " + i18n::N("and {n} more", "and {n} more", g.more, std::to_string(g.more)), t[gfx::kDim]);
    }
    if (!g.quests.empty()) {
      add(i18n::T("A reward of"), t[gfx::kDim]);
      for (const questtypes::Link& q : g.quests) {
        add("  " + q.name, t[gfx::kAccent], QuestHit{{}, "quest", q.id, q.name, "", "", 0});
      }
    }
    if (g.unknown) add(i18n::T("Brannockdale does not know yet where it comes from."), t[gfx::kDim]);
  }
  // Caps the card's height; what is cut is the end of the list, so the order of the calls above is
  // also an order of importance.
  if (lines.size() > static_cast<size_t>(kCardLines)) lines.resize(kCardLines);
  return lines;
}

}  // namespace

void DrawQuestCard(Pen& pen, QuestsScene& sc, QuestsPainted& out) {
  if (sc.card == nullptr) return;
  QuestCard& card = *sc.card;
  const gfx::Theme& t = pen.Theme();
  const Rect P = sc.layout.detail;
  const std::vector<CardLine> lines = CardLines(card, t);
  const int n = static_cast<int>(lines.size());
  const bool npc = card.kind == "npc";
  const std::string quests = i18n::F("{name}'s quests", {"name", card.ref.name});
  const std::string search = i18n::T("Search");
  int lq = pen.W(quests, kFontSmall);
  const int ls = pen.W(search, kFontSmall);
  // The sum of the button row drawn below: 139 for the first button and its gap, ls + 58 for the
  // search with its gap, and lq + 50 for the NPC's quests, so lq + ls + 247. Without the last
  // button and the gap before it, ls + 189 remains.
  const int content = npc ? lq + ls + 247 : ls + 189;
  int D = std::max(content + 24, 320);
  if (D > P.w - 8 && P.w - 8 > 320) {
    // A card too wide for the pane takes the excess from the last button's label, down to 40. In a
    // pane of 408 with lq 150 and ls 50, the card would be 471 wide against 400 allowed, so lq
    // becomes 79 and the label is cut.
    lq = std::max(40, lq - (D - (P.w - 8)));
    D = P.w - 8;
  }
  // 48 for the head, 24 a line, a gap of 12, the buttons' 52 and 12 below them.
  const int H = 24 * n + 124;
  // Pulls the card inside the right edge first and the left edge last, so a card wider than the
  // pane keeps its left side in view. The same holds for the top in the next line.
  const int X = std::max(P.x + 4, std::min(card.at.x, P.x + P.w - D - 4));
  const int Y = std::max(P.y + 4, std::min(card.at.y, P.y + P.h - 24 * n - 128));
  // The corrected place is written back to the scene's card, so it is the starting point of the
  // next paint.
  card.at = {X, Y, D, H};
  pen.Fill(card.at, t[gfx::kPanel], 10, t[gfx::kAccent]);
  // Recorded before the card's own buttons and lines, whose hits follow it in the list.
  Hit(out.detailHits, card.at, "card");
  // An NPC without a picture of its own shows the quests' one, as its row
  // in the list does, rather than an empty square.
  if (!QuestPic(pen, sc, out, card.ref.pic, X + 12, Y + 12, 32) && npc) {
    pen.Picture(MenuPicture("menu_quests"), X + 12, Y + 12, 32);
  }
  {
    const i18n::Verbatim asIs;  // the monster's or the item's own name
    pen.Text(card.ref.name, {X + 52, Y + 12, D - 88, 32}, t[gfx::kText], kFontBody, kAlignLeft | kAlignCut);
  }
  const Rect close{X + D - 32, Y + 10, 24, 24};
  pen.Text("\u00d7", close, t[gfx::kDim], kFontSymbol, kAlignCenter);
  Hit(out.detailHits, close, "cardclose");
  int ly = Y + 48;
  for (const CardLine& l : lines) {
    const Rect lr{X + 12, ly, D - 24, 24};
    pen.Text(l.text, lr, l.ink, kFontSmall, kAlignLeft | kAlignCut);
    if (l.hit) {
      // Works on a copy, as the lines are const and the rectangle is only known now.
      QuestHit h = *l.hit;
      h.r = lr;
      if (h.kind == "map") {
        // Leaves room for the map sign after the text: capped at D - 50, the sign ends at the
        // card's margin of 12. The hit shrinks to text and sign, while a quest line keeps the full
        // width.
        const int tw = std::min(D - 50, pen.W(l.text, kFontSmall));
        pen.Picture(MenuPicture("menu_world_map"), X + tw + 18, ly + 2, 20);
        h.r.w = tw + 26;
      }
      out.detailHits.push_back(std::move(h));
    }
    ly += 24;
  }
  const int by = ly + 12;
  int bx = X + 12;
  std::string targetKind, target;
  if (card.kind == "mob") {
    targetKind = "monster";
    target = card.ref.id;
  } else if (npc) {
    targetKind = "npc";
    // An NPC is sought by name, a monster or an item by id. Another kind leaves the target empty,
    // which disables the button below.
    target = card.ref.name;
  } else if (card.kind == "item") {
    targetKind = "item";
    target = card.ref.id;
  }
  const bool active = !target.empty() && !sc.gameAway;
  // The picture reaches 8 units past the button on either side, 143 against the 127 that can be
  // clicked. Disabled, it is still drawn but gets no hit.
  pen.NavButton({bx - 8, by, 143, 52}, active ? (sc.navHot ? cards::kNavHovered : cards::kNavEnabled)
                                              : cards::kNavDisabled);
  if (active) Hit(out.detailHits, {bx, by, 127, 52}, "nav", target, card.ref.name, "", targetKind);
  bx += 139;
  // Draws a button at bx and moves bx past it, so calls go from left to right. The label starts 12
  // in and the sign of 20 ends 12 before the edge, which makes the width lw + 50.
  auto button = [&](const std::string& label, int lw, const ui::Picture& pic, QuestHit hit) {
    const Rect box{bx, by + 11, lw + 50, 30};
    pen.Fill(box, t[gfx::kAccent], 15, t[gfx::kAccent]);
    pen.Picture(pic, bx + lw + 18, by + 16, 20);
    pen.Text(label, {bx + 12, by + 11, lw + 2, 30}, t[gfx::kOnAccent], kFontSmall, kAlignLeft | kAlignCut);
    hit.r = box;
    out.detailHits.push_back(std::move(hit));
    bx += lw + 58;
  };
  const std::string kindWord = card.kind == "mob" ? "monster" : card.kind;
  button(search, ls, MenuPicture("menu_search"), QuestHit{{}, "search", "", card.ref.name, "", kindWord, 0});
  if (npc) button(quests, lq, MenuPicture("menu_quests"), QuestHit{{}, "npcquests", "", card.ref.name, "", "", 0});
}

// Paints from back to front: background and title bar first, then the controls and the panes, with
// the hover bars last. The result holds what this paint found and starts empty each time.
QuestsPainted DrawQuestsWin(Pen& pen, QuestsScene& sc) {
  QuestsPainted out;
  const gfx::Theme& t = pen.Theme();
  const QuestsWinLayout& l = sc.layout;
  const QuestFilter& f = sc.filter;
  const int w = l.w, h = l.h;
  pen.Fill({0, 0, w, h}, t[gfx::kBg], 12, t[gfx::kLine]);
  pen.Fill({1, 1, w - 2, 43}, t[gfx::kPanel], 0, t[gfx::kPanel]);
  const std::string title = i18n::T("Quests");
  const int tw = pen.W(title, kFontTitle);
  pen.Text(title, {l.title.x, 0, tw + 2, 44}, t[gfx::kAccent], kFontTitle, kAlignLeft);
  pen.HeaderPicture(MenuPicture("menu_quests"), l.title.x + tw + 8, 44, 40);
  pen.Fill(l.close, t[gfx::kPanel], 8, t[gfx::kLine]);
  pen.Text("\u00d7", l.close, t[gfx::kText], kFontSymbol, kAlignCenter);

  pen.Fill(l.field, t[gfx::kPanel], 8, sc.typing ? t[gfx::kAccent] : t[gfx::kLine]);
  const Rect fieldText{l.field.x + 10, l.field.y, l.field.w - 20, l.field.h};
  if (f.text.empty() && !sc.typing) {
    pen.Text(i18n::T("Quest, chain or NPC"), fieldText, t[gfx::kDim], kFontBody, kAlignLeft | kAlignCut);
  } else {
    // The end of what is typed shows when it is longer than the field.
    pen.Text(sc.typing ? f.text + "|" : f.text, fieldText, t[gfx::kText], kFontBody, kAlignLeft | kAlignCut);
  }

  for (int j = 0; j < 4; ++j) {
    const Rect r = l.orders[static_cast<size_t>(j)];
    const bool on = f.order == kQuestOrders[static_cast<size_t>(j)].key;
    pen.Fill(r, on ? t[gfx::kAccent] : t[gfx::kPanel], r.h, on ? t[gfx::kAccent] : t[gfx::kLine]);
    pen.Text(OrderLabel(j, f), r, on ? t[gfx::kOnAccent] : t[gfx::kText], kFontSmall, kAlignCenter | kAlignCut);
  }
  for (int i = 0; i < kChips; ++i) {
    const Rect r = l.chips[static_cast<size_t>(i)];
    const bool on = ChipActive(i, f);
    // An idle chip is dim; an active one is pink for the group and takes the kBad colour
    // otherwise, border and text alike.
    const Colour ink = !on ? t[gfx::kDim] : (i == kChipGroup ? t[gfx::kPink] : t[gfx::kBad]);
    pen.Fill(r, t[gfx::kPanel], r.h, on ? ink : t[gfx::kLine]);
    pen.Text(QuestChipText(i, sc.data->areas, f), {r.x + 6, r.y, r.w - 12, r.h}, ink, kFontSmall,
             kAlignCenter | kAlignCut);
  }
  DrawCountLine(pen, sc);
  DrawQuestList(pen, sc, out);
  DrawQuestDetail(pen, sc, out);
  DrawQuestPins(pen, sc, out);

  pen.Fill({0, l.foot.y, w, 1}, t[gfx::kLine], 0, t[gfx::kLine]);
  pen.Slider(l.alphaIcon, sc.opacity, l.alphaTrack, l.alphaLabel);
  if (!sc.data->note.empty()) {
    const int x = l.alphaLabel.x + l.alphaLabel.w + 12;
    // Starts 12 after the opacity label and ends 28 before the window's right edge.
    pen.Text(sc.data->note, {x, l.foot.y, w - l.alphaLabel.x - l.alphaLabel.w - 40, l.foot.h}, t[gfx::kWarn],
             kFontSmall, kAlignLeft | kAlignCut);
  }
  pen.Grip(l.grip);
  DrawQuestShareBar(pen, sc);
  // The hover: a bar under what the pointer is on, and under its partner.
  for (const Rect& r : {sc.hot, sc.hot2}) {
    // An empty rectangle means there is nothing to mark, which is how a missing partner is passed
    // over.
    if (r.w > 0 && r.h > 0) pen.Fill({r.x, r.y + r.h - 2, r.w, 2}, t[gfx::kAccent], 0, t[gfx::kAccent]);
  }
  return out;
}

}  // namespace bd::quests
