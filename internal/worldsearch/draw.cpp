/*
 * Paints the world search panel from the state in SearchView and the rectangles its layout gives.
 * DrawWorldSearch goes from top to bottom: frame, trail, mode tabs, search box, filters, then the
 * visible rows of the list, each passed to the drawing for its kind. Drawing also writes to the
 * view: the trail's rectangles, the width of the quests label and the corrected scroll position,
 * so a draw is not a pure read. A rectangle without width in the filter layout means that the
 * control is not there in this mode.
 */
#include "worldsearch/draw.h"

#include <algorithm>

#include "cards/board.h"
#include "cards/cardtext.h"
#include "cards/paint.h"
#include "i18n/i18n.h"
#include "ui/controls.h"
#include "worldsearch/keys.h"
#include "worldsearch/lines.h"

namespace bd::worldsearch {
namespace {

using gfx::Font;
using gfx::Rect;

constexpr int kSearchRowH = kSearchLineH;

// Prompt is the search box's text while nothing is typed in mode.
std::string_view SearchPrompt(std::string_view mode) {
  if (mode == "maps") return "Type a map's name\u2026";
  if (mode == "monster") return "Type a monster's name\u2026";
  if (mode == "item") return "Type an item's name\u2026";
  if (mode == "npc") return "Type an NPC's name\u2026";
  // Any mode not named above, the search of everything among them, gets this text.
  return "Type any name: a map, monster, item or NPC\u2026";
}

// The pointer may be null while a picture is still missing, so it is tested before the bounds are
// read.
bool SearchHasPicture(const Pic& p) { return p && !p->Bounds().Empty(); }

void DrawResultLine(const cards::Board& b, const SearchLine& line, Rect r, bool chosen, int64_t level) {
  const gfx::Dc& dc = b.dc;
  int x = r.x + 6;
  // A name row keeps room for the picture even without one: 6 + 20 + 6 = 32. The texts thus line
  // up and do not jump when the picture arrives. Other rows start at 6.
  if (line.name) {
    if (SearchHasPicture(line.picture)) b.Picture(*line.picture, r.x + 6, r.y + 3, 20, false);
    x = r.x + 32;
  }
  int subW = 0;
  if (!line.sub.empty()) {
    // The note after a name takes at most half the row: a long one is cut.
    subW = std::min(b.Width(line.sub, Font::kScTiny) + 4, (r.w - 6) / 2);
    dc.Text(line.sub, {r.x + r.w - 8 - subW, r.y, subW, kSearchRowH}, b[gfx::kYellow], Font::kScTiny,
            gfx::kAlignRight | gfx::kAlignCut);
  }
  // The name ends 4 before the sub text. In a row 300 wide with a sub text of 100, the sub text
  // fills 192 to 292 and the name stops at 188.
  const Rect name{x, r.y, r.x + r.w - subW - 12 - x, kSearchRowH};
  // A level or the boss mark tells a monster from other names. The temporary monster carries just
  // the fields set here, and the player's level goes along to the drawing of the name.
  if (line.name && (line.level > 0 || line.boss)) {
    protocol::VistrelMonster m;
    m.name = line.text;
    m.level = line.level;
    m.boss = line.boss;
    m.phase = line.phase;
    cards::DrawMonsterName(b, name, level, Font::kScSmall, m);
    return;
  }
  // The accent marks the chosen map only; a row that is a name keeps the plain colour.
  const gfx::Colour c = !line.name && chosen ? b[gfx::kAccent] : b[gfx::kText];
  cards::DrawPhasedText(b, line.text, line.phase, false, c, b[gfx::kAccent], Font::kScSmall, name);
}

}  // namespace

// The caption is followed by a thin line at half height that fills the rest. With a width of 200
// and a caption of 40 the line starts at 48 and is 152 long, ending at the right edge; a caption
// too long for that gets a line of length zero. The optional rule above reaches 4 past both sides.
void DrawSectionCaption(const gfx::Dc& dc, Rect r, std::string_view caption, bool rule) {
  const gfx::Theme& t = dc.theme();
  if (rule) dc.Fill({r.x - 4, r.y - 2, r.w + 8, 1}, t[gfx::kLine], 0, t[gfx::kLine]);
  const cards::Board b(dc, dc.Context());
  const int tw = b.Width(caption, Font::kScTiny);
  dc.Text(caption, {r.x, r.y, tw + 4, r.h}, t[gfx::kDim], Font::kScTiny);
  dc.Fill({r.x + tw + 8, r.y + r.h / 2, std::max(r.w - tw - 8, 0), 1}, t[gfx::kLine], 0, t[gfx::kLine]);
}

// The first flag that fits decides how the line is drawn, so the order of the branches matters.
// questsLabelW is written only by the quests line and is left alone by the others; the caller
// needs it to know where the button is.
void DrawSearchCardLine(const gfx::Dc& dc, Rect r, const SearchLine& line, int& questsLabelW, bool lit) {
  const cards::Board b(dc, dc.Context());
  const int x = r.x, y = r.y, w = r.w, h = r.h;
  if (line.section) {
    DrawSectionCaption(dc, {x + 6, y + 4, w - 12, h - 4}, line.label, false);
  } else if (line.title) {
    dc.Fill({x + 2, y + 2, w - 4, h - 4}, b[gfx::kHover], 6, b[gfx::kAccent]);
    // The text moves right to 34, which is 8 + 20 + 6, only when the picture was really drawn;
    // otherwise it starts at 8 and no gap is left.
    if (SearchHasPicture(line.picture) && b.Picture(*line.picture, x + 8, y + (h - 20) / 2, 20, false)) {
      dc.Text(line.text, {x + 34, y, w - 42, h}, b[gfx::kText], Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
    } else {
      dc.Text(line.text, {x + 8, y, w - 16, h}, b[gfx::kText], Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
    }
  } else if (line.questsPad) {
    // The quests button's second row: drawn with its first.
  } else if (!line.questsOf.empty()) {
    const std::string label = QuestsLabel(line.quests);
    // A long label gives way to the button: at its widest, w - 76, the button still starts 60
    // before the right edge.
    const int lw = std::min(b.Width(label, Font::kScSmall), std::max(w - 76, 0));
    dc.Text(label, {x + 8, y, lw + 2, h}, b[gfx::kYellow], Font::kScSmall);
    // The caller adds 8 more to find the button, which gives the lw + 16 used just below. Change
    // both places together.
    questsLabelW = lw + 8;
    const Rect button{x + lw + 16, y, kQuestsButton, kQuestsButton};
    dc.Fill(button, lit ? b[gfx::kHover] : b[gfx::kBg], kQuestsButton / 2, lit ? b[gfx::kAccent] : b[gfx::kLine]);
    b.Header("menu_quests", button.x + 8, button.y + 8, kQuestsButton - 16);
  } else if (!line.link.empty()) {
    dc.Text("\u2022 " + line.label, {x + 14, y, w - 22, h}, b[gfx::kAccent], Font::kScSmall);
  } else if (line.across) {
    if (line.trait) {
      b.Emoji(line.pic, x + 8, y + (h - 20) / 2, 20);
      dc.Text(line.label, {x + 32, y, w - 40, h}, b[gfx::kText], Font::kScSmall);
    } else {
      dc.Text(line.label, {x + 8, y, w - 16, h}, gfx::SegColour(b.t, line.kind), Font::kScSmall);
    }
  } else {
    const int vw = b.Width(line.value, Font::kScSmall);
    // The value takes what it needs, up to about two thirds of the line. With w = 316 the limit is
    // 200: a value 150 wide gets 154, one 400 wide gets 200. The label has the rest, less a gap of
    // 6. Without a label the value has the whole line.
    const int column = line.label.empty() ? w - 16 : std::min((2 * w - 32) / 3, vw + 4);
    dc.Text(line.label, {x + 8, y, w - column - 22, h}, b[gfx::kDim], Font::kScSmall);
    dc.Text(line.value, {x + w - column - 8, y, column, h}, gfx::SegColour(b.t, line.kind), Font::kScSmall,
            gfx::kAlignRight);
  }
}

void DrawSearchTrail(const gfx::Dc& dc, Rect r, const std::vector<Crumb>& trail, std::vector<Rect>& rects) {
  const gfx::Theme& t = dc.theme();
  // One rectangle for each crumb under the same index, left empty for those not shown, so a
  // position in rects is also a position in the trail. An empty trail clears the old ones.
  rects.assign(trail.size(), Rect{});
  if (trail.empty()) {
    dc.Text("Maps you choose line up here.", r, t[gfx::kDim], Font::kScTiny);
    return;
  }
  const cards::Board b(dc, dc.Context());
  std::vector<std::string> names;
  std::vector<int> widths;
  for (const Crumb& c : trail) {
    names.push_back(CrumbName(c.id, c.name));
    widths.push_back(b.Width(names.back(), Font::kScTiny));
  }
  const std::vector<bool> shown = TrailFit(widths, r.w);
  int x = r.x;
  for (size_t i = 0; i < trail.size(); ++i) {
    if (!shown[i]) continue;
    // Cut to the room left in the strip and never negative, even when the arrows have used it up.
    // Two names 40 and 50 wide lie at 0 to 42 and 54 to 106, with an arrow 12 wide after each.
    const int w = std::max(0, std::min(widths[i] + 2, r.x + r.w - x));
    rects[i] = {x, r.y, w, r.h};
    dc.Text(names[i], rects[i], t[gfx::kAccent], Font::kScTiny);
    x += w;
    dc.Text("\u203A", {x, r.y, 12, r.h}, t[gfx::kDim], Font::kScTiny, gfx::kAlignCenter);
    x += 12;
  }
}

void DrawSearchFilters(const gfx::Dc& dc, SearchView& v, const SearchFilterLayout& l) {
  const gfx::Theme& t = dc.theme();
  const cards::Board b(dc, dc.Context());
  const std::string mode = v.Mode();
  const SearchForm& form = v.Form();
  const settingsfile::Settings s = v.Settings();
  const SearchPrefs prefs = SearchPrefsOf(s, mode);
  const bool open = s.Get(kMapFindMore);
  // 1. The filters button with the count of filters set.
  dc.Fill(l.filters, t[gfx::kBg], 6, t[gfx::kLine]);
  const int n = form.Active(mode);
  // Leaves 20 at the right for the arrow, which is drawn over the last 16.
  const Rect label{l.filters.x + 4, l.filters.y, l.filters.w - 20, l.filters.h};
  if (n > 0) {
    dc.Text(i18n::F("Filters ({n})", {"n", std::to_string(n)}), label, t[gfx::kAccent], Font::kScTiny,
            gfx::kAlignCenter);
  } else {
    dc.Text("Filters", label, t[gfx::kText], Font::kScTiny, gfx::kAlignCenter);
  }
  dc.Text(open ? "\u25B4" : "\u25BE", {l.filters.x + l.filters.w - 16, l.filters.y, 12, l.filters.h}, t[gfx::kDim],
          Font::kSymbol, gfx::kAlignCenter);
  // 2 to 4. Order, direction, grouping.
  ui::DropButton(dc, l.order, SearchOrderLabel(prefs.order));
  dc.Fill(l.dir, t[gfx::kBg], 6, t[gfx::kLine]);
  dc.Text(prefs.desc ? "\u2193" : "\u2191", l.dir, t[gfx::kText], Font::kSymbol, gfx::kAlignCenter);
  dc.Fill(l.group, prefs.group ? t[gfx::kAccent] : t[gfx::kBg], 6, t[gfx::kAccent]);
  // Three bars with one right edge, 7 past the middle: widths 14, 12 and 10, each starting 2
  // further in and 4 lower than the one before.
  for (int m = 0; m < 3; ++m) {
    const gfx::Colour c = prefs.group ? t[gfx::kOnAccent] : t[gfx::kDim];
    dc.Fill({l.group.x + l.group.w / 2 + 2 * m - 7, l.group.y + 6 + 4 * m, 14 - 2 * m, 2}, c, 0, c);
  }
  // 5. Captions.
  for (const SearchFilterLayout::Caption& c : l.labels) dc.Text(c.text, c.rect, t[gfx::kDim], Font::kScTiny);
  // 6. Number fields.
  for (size_t i = 0; i < l.nums.size(); ++i) {
    // Fields come in pairs, the lower bound at even indices and the upper at odd ones, in the same
    // order as form.num.
    const Rect f = l.nums[i];
    if (f.w <= 0) continue;
    // TypingNum counts the fields from 1, because 0 stands for the search box.
    const bool typed = v.Typing() && v.TypingNum() == static_cast<int>(i) + 1;
    dc.Fill(f, t[gfx::kHover], 6, typed ? t[gfx::kAccent] : t[gfx::kLine]);
    std::string text = form.num[i] + (typed ? "|" : "");
    // Tested after the cursor is added, so an empty field being typed in shows the cursor and not
    // the "min" or "max" hint.
    const bool empty = text.empty();
    if (empty) text = i % 2 == 0 ? "min" : "max";
    dc.Text(text, {f.x + 6, f.y, f.w - 12, f.h}, empty ? t[gfx::kDim] : t[gfx::kText], Font::kScSmall);
    // The dash is drawn by the lower field and centred in the gap before its partner, so it is
    // left out when the upper field is not there.
    if (i % 2 == 0 && i + 1 < l.nums.size() && l.nums[i + 1].w > 0) {
      const int gap = l.nums[i + 1].x - (f.x + f.w);
      dc.Text("\u2013", {f.x + f.w, f.y, gap, f.h}, t[gfx::kDim], Font::kScSmall, gfx::kAlignCenter);
    }
  }
  // 7. Weaknesses.
  if (!l.weak.empty()) {
    dc.Text("Weak", l.weakLabel, t[gfx::kDim], Font::kScTiny);
    // The buttons and kSearchElements are matched by index, so the loop stops at the shorter of
    // the two.
    for (size_t i = 0; i < l.weak.size() && i < kSearchElements.size(); ++i) {
      const Rect r = l.weak[i];
      const std::string_view key = kSearchElements[i];
      const bool on = std::ranges::find(form.weak, key) != form.weak.end();
      dc.Fill(r, on ? t[gfx::kAccent] : t[gfx::kBg], r.h / 2, on ? t[gfx::kAccent] : t[gfx::kLine]);
      // A negative kind means that the element has no emoji; the empty set sign is drawn instead.
      if (const int kind = cards::ElementEmoji(key); kind >= 0) {
        b.Emoji(kind, r.x + (r.w - 20) / 2, r.y + (r.h - 20) / 2, 20);
      } else {
        dc.Text("\u2205", r, on ? t[gfx::kOnAccent] : t[gfx::kText], Font::kSymbol, gfx::kAlignCenter);
      }
    }
  }
  // 8 and 9. Type, category, class.
  if (l.type.w > 0) {
    ui::DropButton(dc, l.type, SearchTypeLabel(form.type));
    ui::DropButton(dc, l.cat, SearchCatLabel(form.cat, v.Cats()));
  }
  if (l.job.w > 0) ui::DropButton(dc, l.job, SearchJobLabel(form.job));
}

void DrawWorldSearch(const gfx::Dc& dc, SearchView& v, Rect r, const ui::HotSpot& hot) {
  const gfx::Theme& t = dc.theme();
  const cards::Board b(dc, dc.Context());
  const SearchPanelLayout pl = v.LayoutIn(r.x, r.y, r.w, r.h);
  const SearchLayout& l = pl.panel;
  const settingsfile::Settings s = v.Settings();
  const bool pinned = s.Get(kMapLeftPin);
  const bool hereKnown = !v.Here().empty();
  const std::string mode = v.Mode();
  dc.Fill(l.panel, t[gfx::kPanel], 10, t[gfx::kLine]);
  // The title with the search picture.
  const int tw = std::min(b.Width("Search", Font::kScBody) + 2, l.title.w - 30);
  dc.Text("Search", {l.title.x, l.title.y, tw, l.title.h}, t[gfx::kText], Font::kScBody);
  b.Header("menu_search", l.title.x + tw + 4, l.title.y + (l.title.h - 26) / 2, 26);
  DrawSectionCaption(dc, l.find, "Find", false);
  dc.Fill(l.reset, t[gfx::kBg], l.reset.h / 2, t[gfx::kLine]);
  dc.Text("\u21BA Reset", l.reset, v.Nothing() ? t[gfx::kDim] : t[gfx::kText], Font::kScTiny,
          gfx::kAlignCenter);
  ui::SideButton(dc, l.pin, "pin", pinned, false);
  dc.Fill(l.close, t[gfx::kBg], 8, t[gfx::kLine]);
  dc.Text("\u00D7", l.close, t[gfx::kText], Font::kSymbol, gfx::kAlignCenter);
  // Back to the player's map, muted while it is not known.
  const std::string_view back = "\u27F2 Back to your map";
  if (hereKnown) {
    dc.Fill(l.back, v.BackHover() ? t[gfx::kHover] : t[gfx::kPanel], 8, t[gfx::kAccent]);
    dc.Text(back, l.back, t[gfx::kAccent], Font::kScBody, gfx::kAlignCenter);
  } else {
    dc.Fill(l.back, t[gfx::kBg], 8, t[gfx::kLine]);
    dc.Text(back, l.back, t[gfx::kDim], Font::kScBody, gfx::kAlignCenter);
  }
  DrawSearchTrail(dc, l.trail, v.Trail(), v.TrailRects());
  // The mode tabs.
  for (size_t i = 0; i < l.tabs.size() && i < kSearchModes.size(); ++i) {
    const Rect tab = l.tabs[i];
    const std::string_view label = kSearchModes[i].label;
    // A label that would not fit with 3 to spare on each side takes the smaller font, decided for
    // each tab on its own.
    const Font font = b.Width(label, Font::kSmall) > tab.w - 6 ? Font::kScTiny : Font::kSmall;
    const bool on = kSearchModes[i].key == mode;
    dc.Fill(tab, on ? t[gfx::kAccent] : t[gfx::kBg], 8, on ? t[gfx::kAccent] : t[gfx::kLine]);
    dc.Text(label, tab, on ? t[gfx::kOnAccent] : t[gfx::kText], font, gfx::kAlignCenter);
  }
  // The search box.
  const bool typingText = v.Typing() && v.TypingNum() == 0;
  dc.Fill(l.box, t[gfx::kHover], 8, typingText ? t[gfx::kAccent] : t[gfx::kDim]);
  const Rect boxText{l.box.x + 8, l.box.y, l.box.w - 16, l.box.h};
  // While the maps of one monster, item or NPC are shown, its name takes the place of the typed
  // text, even if some text is still held.
  if (!v.Of().empty()) {
    dc.Text("\u25C2 " + v.OfName(), boxText, t[gfx::kAccent], Font::kScSmall);
  } else if (typingText) {
    dc.Text(v.Text() + "|", boxText, t[gfx::kText], Font::kScSmall);
  } else if (!v.Text().empty()) {
    dc.Text(v.Text(), boxText, t[gfx::kText], Font::kScSmall);
  } else {
    dc.Text(SearchPrompt(mode), boxText, t[gfx::kDim], Font::kScSmall);
  }
  if (mode == "maps") {
    ui::DropButton(dc, l.region, v.Region().empty() ? std::string("Any region") : v.Region());
    ui::DropButton(dc, l.town, v.Town().empty() ? std::string("Any town") : v.Town());
  }
  if (pl.form.filters.w > 0) DrawSearchFilters(dc, v, pl.form);
  // The list: the search card first, then the results.
  const WorldSearch shown = v.View();
  // The result is not used, so the call is made for its effect on the view. Keep it before
  // LinesNow, which gives the lines drawn below.
  v.CardLines(shown, l.list.w);
  const std::vector<SearchLine> lines = v.LinesNow();
  const int n = static_cast<int>(lines.size());
  if (n == 0) {
    // The note is drawn here only when there are no lines at all, and the early return leaves the
    // scroll position as it was.
    if (!shown.note.empty()) {
      dc.Text(shown.note, {l.list.x + 6, l.list.y, l.list.w - 12, 40}, t[gfx::kDim], Font::kScSmall,
              gfx::kAlignCenter);
    }
    return;
  }
  const int rows = std::max(0, std::min(l.rows, n));
  int& scroll = v.Scroll();
  // Scroll is a reference into the view, so the correction stays after the draw, for instance when
  // a shorter answer comes. With 30 lines and 12 rows a position of 45 becomes 18. As rows is at
  // most n, the upper limit is never below zero, which std::clamp needs.
  scroll = std::clamp(scroll, 0, n - rows);
  const std::string chosen = v.Chosen();
  const int64_t level = v.Level();
  for (int i = 0; i < rows; ++i) {
    const SearchLine& line = lines[static_cast<size_t>(scroll + i)];
    const Rect row{l.list.x, l.list.y + kSearchRowH * i, l.list.w, kSearchRowH};
    if (line.card) {
      // The same place where DrawSearchCardLine puts the button, worked out from the label width
      // last stored in the view. The button lights up only when the hot spot has exactly this
      // rectangle.
      const Rect button{l.list.x + v.QuestsLabelW() + 8, row.y, kQuestsButton, kQuestsButton};
      // The row is 6 narrower than the list, which keeps it clear of the scroll bar in the last 5.
      DrawSearchCardLine(dc, {row.x, row.y, row.w - 6, kSearchRowH}, line, v.QuestsLabelW(), hot.shape && hot.r == button);
    } else if (line.head) {
      dc.Fill({row.x + 2, row.y + 2, row.w - 10, 22}, t[gfx::kBg], 6, t[gfx::kLine]);
      dc.Text(line.folded ? "\u25B8" : "\u25BE", {row.x + 6, row.y, 14, kSearchRowH}, t[gfx::kDim], Font::kSymbol,
              gfx::kAlignCenter);
      dc.Text(line.text, {row.x + 24, row.y, row.w - 76, kSearchRowH}, t[gfx::kText], Font::kScSmall);
      dc.Text(line.sub, {row.x + row.w - 56, row.y, 44, kSearchRowH}, t[gfx::kDim], Font::kScTiny, gfx::kAlignRight);
    } else if (line.more) {
      dc.Text(line.text, {row.x, row.y, row.w - 6, kSearchRowH}, t[gfx::kAccent], Font::kScTiny, gfx::kAlignCenter);
    } else {
      // Ids of names are not compared with the chosen map, so a monster with the same id is not
      // marked.
      DrawResultLine(b, line, row, !line.name && line.id == chosen, level);
    }
  }
  // Without a thumb the track is left out too. The thumb's top counts from the top of the list,
  // not of the panel, and the track covers just the rows drawn.
  if (const std::optional<SearchThumbAt> thumb = SearchThumb(n, rows, scroll)) {
    dc.Fill({l.list.x + l.list.w - 5, l.list.y + 2, 3, rows * kSearchRowH - 4}, t[gfx::kLine], 1, t[gfx::kLine]);
    dc.Fill({l.list.x + l.list.w - 5, l.list.y + thumb->top, 3, thumb->length}, t[gfx::kDim], 1, t[gfx::kDim]);
  }
}

}  // namespace bd::worldsearch
