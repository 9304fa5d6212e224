/*
 * Draws the catalogue and the settings overlay and answers the mouse, keyboard and item search
 * over them. Both hang on the tab's UIState: ui.cat shows the catalogue, ui.edit holds a working
 * copy of one widget, and opening one closes the other. Drawing the settings stores their layout
 * and categories in the Edit, which clicks, hover and hints then read; the catalogue's layout is
 * computed again from ui.drawn.catAbout. Edits reach the board only through saveSettings. Typed
 * text goes from Char to the search callback, comes back through Found and ends in AddPick.
 */
#include "trends/overlays.h"

#include <algorithm>

#include "applog/log.h"
#include "base/utf8.h"
#include "i18n/i18n.h"
#include "market/api/board.h"
#include "trends/chartsize.h"
#include "trends/interact.h"
#include "trends/views.h"
#include "trends/zoom.h"

namespace bd::trends {
namespace {

constexpr std::size_t kBoxMax = 40;  // the item box's characters

// Blank text has to return early: substr at npos would throw out_of_range.
std::string Trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// Splits the code into six-bit groups behind a lead byte: U+00E9 becomes 0xC3 (0xC0 | 3) and 0xA9
// (0x80 | 0x29). From 0x110000 on nothing is appended.
void AppendUTF8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Drops bytes from the end up to and including a lead byte, so one call removes a whole character:
// of C3 A9, A9 is a continuation byte and the loop goes on, then C3 ends it. An empty string stays
// empty.
void PopUTF8(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

// Null for an unknown kind or an index past its fields. Callers cast an int to size_t, so a
// negative index becomes a huge one and gives null too.
const Field* FieldAt(std::string_view kind, std::size_t i) {
  const Kind* k = KindOf(kind);
  return k && i < k->fields.size() ? &k->fields[i] : nullptr;
}

// ShownHeight is a widget's rows as the settings edit them: a chart's shown
// rows at the chart size g, else its stored rows.
int ShownHeight(const Widget& w, int g) { return ChartKind(w.kind) ? ClientRows(w.kind, w.h, g) : w.h; }

}  // namespace

// Pairs of stored value and label, the field's fixed choices first. Only the "cat" field goes on
// to list the data's categories, each being its own label.
std::vector<std::pair<std::string, std::string>> ChoiceValues(const protocol::MarketTrends& data,
                                                              std::string_view current, const Field& field) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Choice& c : field.values) out.emplace_back(c.value, c.label);
  if (field.key != "cat") return out;
  for (const std::string& c : Categories(data)) out.emplace_back(c, c);
  // A current category the data no longer lists gets a row at the end; without it the drop-down
  // could neither mark nor offer the value in use.
  if (!current.empty() && std::none_of(out.begin(), out.end(), [&](const auto& p) { return p.first == current; })) {
    out.emplace_back(current, current);
  }
  return out;
}

// The index's categories come first, then the chosen ones it lacks, so a category that has left
// the data still has a chip to switch it off with. The search runs over the growing list, so a
// chosen name is not added twice.
std::vector<std::string> CatsOffered(const protocol::MarketTrends& data, const std::vector<std::string>& chosen) {
  std::vector<std::string> out;
  for (const protocol::MarketTrendsIndex& s : data.index) out.push_back(s.name);
  for (const std::string& c : chosen) {
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  }
  return out;
}

// n goes in twice: as the count that picks the singular or plural form, and as the text for {n}.
std::string SizeLabel(int n, std::string_view one, std::string_view many) {
  return i18n::N(one, many, n, std::to_string(n));
}

void DrawSmallButton(Pen& p, Rect r, std::string_view text, bool hot, bool primary) {
  p.Fill(r, hot ? p[gfx::kHover] : p[gfx::kBg], 8, primary ? p[gfx::kAccent] : p[gfx::kLine]);
  p.Text(text, r, primary ? p[gfx::kAccent] : p[gfx::kText], Font::kSmall, gfx::kAlignCenter);
}

// The text box ends where the arrow's begins, 18 before the right edge: in a button 110 wide the
// text has 8 to 92 and the arrow 92 to 106.
void DrawDropButton(Pen& p, Rect r, std::string_view text, bool hot) {
  p.Fill(r, hot ? p[gfx::kHover] : p[gfx::kBg], 8, p[gfx::kLine]);
  p.Text(text, {r.x + 8, r.y, r.w - 26, r.h}, p[gfx::kText], Font::kSmall);
  p.Text("\u25BE", {r.x + r.w - 18, r.y, 14, r.h}, p[gfx::kAccent], Font::kSymbol, gfx::kAlignCenter);
}

// Works in two passes, since all cards share one height: the first measures every description, the
// second draws with the layout that results. The caller gets the measured height back because hit
// tests need the same value to arrive at the same rectangles.
int DrawTrendsCatalogue(Pen& p, const Board& board, const TabLayout& bl, Rect hot) {
  const std::vector<std::string_view> kinds = Catalogue();
  // The cards are as high as the longest description needs, in whole lines.
  const int lineH = p.LineH(Font::kScTiny);
  int about = 0;
  for (std::string_view kind : kinds) {
    if (const Kind* k = KindOf(kind)) about = std::max(about, p.WrapH(k->about, CatAboutWidth(bl.w), Font::kScTiny));
  }
  // Rounds up to whole lines: 40 high with lines of 13 gives 52 / 13 = 4 lines, so 52. The
  // division relies on LineH being at least 1, which DcPen sees to.
  about = (about + lineH - 1) / lineH * lineH;
  const CatLayout l = LayoutCatalogue(bl.w, bl.h, about);
  p.Fill(l.panel, p[gfx::kBg], 12, p[gfx::kAccent]);
  p.Text("Add a widget", {l.panel.x + 14, l.panel.y + 8, l.panel.w - 28, 26}, p[gfx::kText], Font::kBody);
  for (std::size_t i = 0; i < kinds.size() && i < l.cards.size(); ++i) {
    const Kind* k = KindOf(kinds[i]);
    if (!k) continue;
    const Rect c = l.cards[i], a = l.adds[i];
    p.Fill(c, p[gfx::kPanel], 10, p[gfx::kLine]);
    p.Text(k->title, {c.x + 8, c.y + 4, c.w - 16, 20}, p[gfx::kText], Font::kSmall);
    {
      // The card has the room (a panel too low for it scrolls nothing:
      // what does not fit is clipped rather than run under the button).
      const Rect room{c.x + 8, c.y + 24, c.w - 16, (c.h - 56) / lineH * lineH};
      // The clip ends with this block, so the Add button and the count below are drawn outside it.
      ClipTo clip(p, room);
      p.Wrapped(k->about, room, p[gfx::kDim], Font::kScTiny);
    }
    DrawSmallButton(p, a, "Add", a == hot, true);
    const auto n = std::count_if(board.widgets.begin(), board.widgets.end(),
                                 [&](const Widget& w) { return w.kind == kinds[i]; });
    if (n > 0) {
      // The count starts 8 after the button and stops 8 before the card's edge: a card at 377, 245
      // wide, with its button at 385, 60 wide, gives text from 453 to 614 with the card ending at
      // 622.
      p.Text(i18n::F("On your board: {n}", {"n", std::to_string(n)}), {a.x + a.w + 8, a.y, c.w - a.w - 24, a.h},
             p[gfx::kDim], Font::kScTiny);
    }
  }
  DrawSmallButton(p, l.close, "Close", l.close == hot, false);
  return about;
}

// Refreshes e.cats and e.lay before drawing, so the rectangles a click is tested against are the
// ones last drawn. For an unknown kind it draws nothing and leaves both as they were.
void DrawTrendsSettings(Pen& p, Edit& e, const protocol::MarketTrends& data, const TabLayout& bl, Rect hot) {
  const Kind* k = KindOf(e.kind);
  if (!k) return;
  // Must come before the layout, which makes one chip for each category; SettingsClick later uses
  // a chip's position as an index into e.cats.
  e.cats = CatsOffered(data, e.opts.cats);
  std::vector<std::string> shownCats;
  // Chips are measured by the translated names, as they are drawn, while e.cats keeps the
  // untranslated ones that the options store.
  for (const std::string& c : e.cats) shownCats.push_back(i18n::T(c));
  e.lay = LayoutSettings(e.kind, e.opts.items, shownCats, [&p](std::string_view t) { return p.TextW(t, Font::kScTiny); },
                         bl.w, bl.h);
  const SetLayout& l = e.lay;
  p.Fill(l.panel, p[gfx::kBg], 12, p[gfx::kAccent]);
  p.Text(i18n::F("Settings of {name}", {"name", i18n::T(k->title)}), {l.panel.x + 16, l.panel.y + 10, l.panel.w - 32, 24},
         p[gfx::kText], Font::kBody);
  {
    const int lineH = p.LineH(Font::kScTiny);
    // Rounds down to whole lines, so no line is cut through: with lines of 13, 34 leaves room for
    // two, 26 high.
    const Rect about{l.panel.x + 16, l.panel.y + 36, l.panel.w - 32, 34 / lineH * lineH};
    ClipTo clip(p, about);
    p.Wrapped(k->about, about, p[gfx::kDim], Font::kScTiny);
  }
  // Runs on across the fields: the layout keeps the chips of all fields in one list, in field
  // order, and each field takes up where the one before stopped.
  std::size_t chip = 0;
  for (std::size_t i = 0; i < k->fields.size() && i < l.fields.size(); ++i) {
    const Field& f = k->fields[i];
    const Rect r = l.fields[i];
    if (i < l.labels.size()) {
      // A label longer than its column wraps onto a second line in the
      // smaller font rather than losing its end.
      const Rect lr = l.labels[i];
      if (p.TextW(f.label, Font::kSmall) <= lr.w) {
        p.Text(f.label, lr, p[gfx::kDim], Font::kSmall);
      } else {
        p.Wrapped(f.label, {lr.x, lr.y + 1, lr.w, lr.h}, p[gfx::kDim], Font::kScTiny);
      }
    }
    switch (f.type) {
      case FieldType::kChoice: {
        const std::string cur = e.opts.Get(f.key);
        // A stored value without a matching choice is shown as it stands.
        std::string shown = cur;
        for (const auto& [v, label] : ChoiceValues(data, cur, f)) {
          if (v == cur) {
            shown = label;
            break;
          }
        }
        DrawDropButton(p, r, shown, r == hot);
        break;
      }
      case FieldType::kItems: {
        for (const Pick& pick : e.opts.items) {
          // Leaves only the chip loop; the item box below is still drawn.
          if (chip >= l.chips.size()) break;
          const Rect c = l.chips[chip++];
          p.Fill(c, p[gfx::kPanel], 11, p[gfx::kLine]);
          // A chip is a fixed width: a long name is cut.
          {
            const i18n::Verbatim asIs;  // the item's own name
            p.Text(pick.name, {c.x + 8, c.y, c.w - 26, c.h}, p[gfx::kText], Font::kScTiny,
                   gfx::kAlignLeft | gfx::kAlignCut);
          }
          p.Text("\u2715", {c.x + c.w - 18, c.y, 14, c.h}, p[gfx::kDim], Font::kScTiny, gfx::kAlignCenter);
        }
        const std::size_t limit = PickLimit(e.kind);
        // A limit of 0 does not count as full. SettingsClick makes the same test before it lets
        // the box take typing.
        const bool full = limit >= 1 && e.opts.items.size() >= limit;
        const Rect b = l.add;
        p.Fill(b, p[gfx::kPanel], 6, e.typing ? p[gfx::kAccent] : p[gfx::kLine]);
        const Rect t{b.x + 8, b.y, b.w - 16, b.h};
        if (!e.box.empty()) {
          p.Text(e.box, t, p[gfx::kText], Font::kSmall);
        } else {
          p.Text(full ? i18n::N("At most {n} item", "At most {n} items", limit, std::to_string(limit)) : i18n::T("Add an item: type its name"),
                 t, p[gfx::kDim], Font::kSmall);
        }
        if (e.typing) {
          // The caret stands one unit after the text but stays inside the box: with the text area
          // at 374 and 284 wide, text of 120 puts it at 495 and text of 400 holds it at 658.
          const int cx = std::min(t.x + (e.box.empty() ? 0 : p.TextW(e.box, Font::kSmall)) + 1, t.x + t.w);
          p.Fill({cx, b.y + 7, 1, b.h - 14}, p[gfx::kText], 0, p[gfx::kText]);
        }
        break;
      }
      case FieldType::kCats: {
        if (e.cats.empty()) p.Text("No category has an index yet.", r, p[gfx::kDim], Font::kScTiny);
        for (const std::string& cat : e.cats) {
          if (chip >= l.chips.size()) break;
          const Rect c = l.chips[chip++];
          // Compared by the untranslated name, the form SettingsClick stores.
          const bool on = std::find(e.opts.cats.begin(), e.opts.cats.end(), cat) != e.opts.cats.end();
          p.Fill(c, on ? p[gfx::kAccent] : p[gfx::kPanel], 11, on ? p[gfx::kAccent] : p[gfx::kLine]);
          p.Text(i18n::T(cat), {c.x + 8, c.y, c.w - 16, c.h}, on ? p[gfx::kOnAccent] : p[gfx::kText], Font::kScTiny);
        }
        break;
      }
    }
  }
  // A width of 0 means the layout has no size row, as for the watchlist. Where there is one, its
  // label follows those of the fields, hence the index fields.size().
  if (l.width.w > 0) {
    if (k->fields.size() < l.labels.size()) p.Text("Size", l.labels[k->fields.size()], p[gfx::kDim], Font::kSmall);
    DrawDropButton(p, l.width, SizeLabel(e.w, "1 column", "{n} columns"), l.width == hot);
    DrawDropButton(p, l.height, SizeLabel(e.h, "1 row", "{n} rows"), l.height == hot);
  }
  DrawSmallButton(p, l.save, "Save", l.save == hot, true);
  DrawSmallButton(p, l.cancel, "Cancel", l.cancel == hot, false);
}

// EndTyping has to run before the reset: it looks at ui.edit to see whether the keyboard is in
// use, and would do nothing once that is gone. Unsaved settings are dropped, and the hovered
// rectangle is cleared because it belonged to what was shown before.
void BoardInput::OpenCatalogue() {
  UIState& ui = tab_.ui();
  EndTyping();
  ui.edit.reset();
  ui.cat = true;
  ui.drawn.hot = {};
  sync();
}

// Copies the widget into ui.edit, so cancelling only has to drop the copy. A chart's height is
// copied as the rows shown at the present chart size, and saveSettings converts it back. The
// layout stays empty until the overlay is first drawn.
void BoardInput::OpenSettings(const Widget& w) {
  UIState& ui = tab_.ui();
  ui.cat = false;
  const int g = ChartSize(settings().Get(market::kMarketChartSize));
  ui.edit = Edit{.id = w.id, .kind = w.kind, .opts = w.opts, .w = w.w, .h = ShownHeight(w, g)};
  ui.drawn.hot = {};
  applog::Debugf("widget: market: trends: settings of {}", w.kind);
}

// Does nothing unless the item box is being typed in, so callers need not check first. Forgetting
// foundFor_ lets the same words start a new search next time; the text in the box is kept.
void BoardInput::EndTyping() {
  UIState& ui = tab_.ui();
  if (!ui.edit || !ui.edit->typing) return;
  ui.edit->typing = false;
  foundFor_.clear();
  if (f_.keyboard) f_.keyboard(false);
}

// Drops the working copy without saving it. As in OpenCatalogue, typing ends while ui.edit still
// exists.
void BoardInput::CloseOverlay() {
  UIState& ui = tab_.ui();
  EndTyping();
  if (f_.closeDrop) f_.closeDrop();
  ui.cat = false;
  ui.edit.reset();
  ui.drawn.hot = {};
  sync();
}

void BoardInput::CatalogueClick(int x, int y, const TabLayout& bl) {
  UIState& ui = tab_.ui();
  // The description height must be the one last drawn: 28 more of it moves the second row of
  // buttons down by 56, and clicks would miss them.
  const CatLayout l = LayoutCatalogue(bl.w, bl.h, ui.drawn.catAbout);
  if (Contains(l.close, x, y) || !Contains(l.panel, x, y)) {
    CloseOverlay();
    return;
  }
  const std::vector<std::string_view> kinds = Catalogue();
  for (std::size_t i = 0; i < l.adds.size() && i < kinds.size(); ++i) {
    if (!Contains(l.adds[i], x, y)) continue;
    // Add returns a new board, which is saved only on success. On a full board the catalogue stays
    // open behind the notice.
    const Added a = Add(tab_.BoardNow(), kinds[i]);
    if (!a.added) {
      if (f_.notice) f_.notice("The board is full: remove a widget first.");
      return;
    }
    applog::Debugf("widget: market: trends: add {}", kinds[i]);
    ui.cat = false;
    ui.drawn.hot = {};
    ui.scroll = kScrollEndOfBoard;
    save(a.board);
    return;
  }
}

// Opens a list at the anchor, given in board units and converted here. The list shows translated
// labels, but pick receives the untranslated value of the chosen row. The callback holds its own
// copies of pairs and pick, since the row may be chosen after this function has returned.
void BoardInput::drop(Rect anchor, std::vector<std::pair<std::string, std::string>> pairs,
                      std::function<void(std::string)> pick, const std::string& current) {
  if (!f_.openDrop) return;
  const double z = Zoom();
  std::vector<std::string> labels;
  int selected = -1;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    labels.push_back(i18n::T(pairs[i].second));
    // The first match is marked; -1 stays when no value equals the current one.
    if (selected < 0 && pairs[i].first == current) selected = static_cast<int>(i);
  }
  const Rect a = FromBoard(anchor, z);
  // The list is 40 board units wider than its anchor: 110 wide at a zoom of 1.5 gives 225.
  const int width = static_cast<int>((anchor.w + 40) * z);
  (void)f_.openDrop(a, labels, selected, width, [this, pairs, pick](int row) {
    if (row < 0 || row >= static_cast<int>(pairs.size())) return;
    pick(pairs[static_cast<std::size_t>(row)].first);
    sync();
  });
}

// Tests the click against the layout of the last drawing, the first match winning: cancel or
// outside the panel, save, item box, size buttons, chips, then choice fields. Chips must come
// before the fields because their field's rectangle encloses them.
void BoardInput::SettingsClick(int x, int y, const TabLayout&) {
  UIState& ui = tab_.ui();
  if (!ui.edit) return;
  Edit& e = *ui.edit;
  const SetLayout& l = e.lay;
  // A click elsewhere ends typing and then still does its own work below.
  if (e.typing && !Contains(l.add, x, y)) EndTyping();
  if (Contains(l.cancel, x, y) || !Contains(l.panel, x, y)) {
    CloseOverlay();
    return;
  }
  if (Contains(l.save, x, y)) {
    saveSettings();
    return;
  }
  const std::string id = e.id;
  // A list's answer can come after this overlay has closed or another widget's has opened. The
  // edit is therefore looked up again by widget id, and the answer is dropped if it no longer
  // matches; a captured reference to e could dangle.
  auto editing = [this, id]() -> Edit* {
    UIState& u = tab_.ui();
    return u.edit && u.edit->id == id ? &*u.edit : nullptr;
  };
  if (l.add.w > 0 && Contains(l.add, x, y)) {
    const std::size_t limit = PickLimit(e.kind);
    if (limit >= 1 && e.opts.items.size() >= limit) return;
    if (!e.typing) {
      e.typing = true;
      if (f_.keyboard) f_.keyboard(true);
      sync();
    }
    return;
  }
  if (l.width.w > 0 && (Contains(l.width, x, y) || Contains(l.height, x, y))) {
    const bool wide = Contains(l.width, x, y);
    std::vector<std::pair<std::string, std::string>> pairs;
    // The values are written by to_string here, so the stoi in the callback has a number to read.
    for (int n = 1; n <= 3; ++n) {
      pairs.emplace_back(std::to_string(n), wide ? SizeLabel(n, "1 column", "{n} columns") : SizeLabel(n, "1 row", "{n} rows"));
    }
    drop(wide ? l.width : l.height, pairs,
         [editing, wide](std::string v) {
           if (Edit* ed = editing()) (wide ? ed->w : ed->h) = std::stoi(v);
         },
         std::to_string(wide ? e.w : e.h));
    return;
  }
  for (std::size_t c = 0; c < l.chips.size() && c < l.chipFor.size(); ++c) {
    if (!Contains(l.chips[c], x, y)) continue;
    const int setting = l.chipFor[c];
    // The chips of one setting stand together, so walking back to its first chip gives the
    // position within the setting: for chipFor {0, 0, 1, 1, 1} and c = 3, firstOf is 2 and pos is
    // 1.
    std::size_t firstOf = c;
    while (firstOf > 0 && l.chipFor[firstOf - 1] == setting) --firstOf;
    const std::size_t pos = c - firstOf;
    const Field* f = FieldAt(e.kind, static_cast<std::size_t>(setting));
    if (f && f->type == FieldType::kCats && pos < e.cats.size()) {
      const std::string cat = e.cats[pos];
      // A click switches the category over. Switching off works at any count; switching on is
      // ignored once kMaxCats are chosen.
      auto it = std::find(e.opts.cats.begin(), e.opts.cats.end(), cat);
      if (it != e.opts.cats.end()) {
        e.opts.cats.erase(it);
      } else if (e.opts.cats.size() < kMaxCats) {
        e.opts.cats.push_back(cat);
      }
    } else if (f && f->type == FieldType::kItems && pos < e.opts.items.size()) {
      e.opts.items.erase(e.opts.items.begin() + static_cast<std::ptrdiff_t>(pos));
    }
    // The layout keeps the old chips until the next drawing, so positions no longer match the
    // options after a removal and the loop must not go on.
    sync();
    return;
  }
  for (std::size_t i = 0; i < l.fields.size(); ++i) {
    const Field* f = FieldAt(e.kind, i);
    if (!f || f->type != FieldType::kChoice || !Contains(l.fields[i], x, y)) continue;
    const std::string key(f->key);
    const std::string cur = e.opts.Get(key);
    drop(l.fields[i], ChoiceValues(tab_.box().Trends().view, cur, *f),
         [editing, key](std::string v) {
           if (Edit* ed = editing()) ed->opts.Set(key, v);
         },
         cur);
    return;
  }
}

// Puts the edited options and size on the board as it is now, not as it was when the overlay
// opened, so changes made meanwhile are kept. Needs ui.edit to be set, which SettingsClick has
// checked.
void BoardInput::saveSettings() {
  UIState& ui = tab_.ui();
  const Edit e = *ui.edit;
  const Board board = tab_.BoardNow();
  const int at = board.Find(e.id);
  // The widget was removed while its settings were open: there is nothing to change, so the
  // overlay closes and the board is saved as it stands.
  if (at < 0) {
    CloseOverlay();
    save(board);
    return;
  }
  const Widget& w = board.widgets[static_cast<std::size_t>(at)];
  const Board withOpts = SetOpts(board, e.id, e.opts);
  const int atNew = withOpts.Find(e.id);
  // A refusal shows only in the result, so the options now on the board are compared with the
  // cleaned form of those asked for. Comparing with e.opts itself could take mere cleaning for a
  // refusal.
  if (atNew < 0 || withOpts.widgets[static_cast<std::size_t>(atNew)].opts != CleanOpts(e.kind, e.opts)) {
    // The options would not fit the account's size: nothing is stored, the
    // overlay stays for the user to change them.
    if (f_.notice) f_.notice("The board is full: remove a widget first.");
    return;
  }
  int h = e.h;
  if (ChartKind(w.kind)) {
    const int g = ChartSize(settings().Get(market::kMarketChartSize));
    // An unchanged height keeps the stored rows exactly, so saving other settings does not send
    // them through the conversion to shown rows and back. Only a new height is converted.
    h = e.h == ClientRows(w.kind, w.h, g) ? w.h : BoardRows(w.kind, e.h, g);
  }
  const Board next = Resize(withOpts, e.id, e.w, h);
  EndTyping();
  ui.edit.reset();
  ui.drawn.hot = {};
  if (f_.closeDrop) f_.closeDrop();
  save(next);
}

// Returns the button's own rectangle, which the drawing functions compare with each button to
// highlight it, or an empty one when nothing is hit. The first rectangle in the list that holds
// the point wins.
Rect BoardInput::OverlayHot(int x, int y, const TabLayout& bl) {
  UIState& ui = tab_.ui();
  std::vector<Rect> rects;
  if (ui.cat) {
    const CatLayout l = LayoutCatalogue(bl.w, bl.h, ui.drawn.catAbout);
    rects.push_back(l.close);
    rects.insert(rects.end(), l.adds.begin(), l.adds.end());
  } else if (ui.edit) {
    const SetLayout& l = ui.edit->lay;
    rects = {l.save, l.cancel, l.width, l.height, l.add};
    rects.insert(rects.end(), l.fields.begin(), l.fields.end());
    rects.insert(rects.end(), l.chips.begin(), l.chips.end());
  }
  for (const Rect& r : rects) {
    // Skips the parts this widget does not have, which the layout leaves empty, such as the
    // watchlist's size buttons.
    if (r.w >= 1 && Contains(r, x, y)) return r;
  }
  return {};
}

// The item box is tested first: it is also among OverlayHot's rectangles and would otherwise get
// the hand.
int BoardInput::OverlayCursor(int x, int y, const TabLayout& bl) {
  UIState& ui = tab_.ui();
  if (ui.edit && ui.edit->lay.add.w > 0 && Contains(ui.edit->lay.add, x, y)) return kCursorBeam;
  return OverlayHot(x, y, bl).w > 0 ? kCursorHand : kCursorArrow;
}

// Gives the hints for whichever overlay is open, and none when both are closed. Their rectangles
// come from the same layouts as the hit tests, so a hint covers what a click would reach.
std::vector<ui::Hint> BoardInput::OverlayHints(const TabLayout& bl) {
  UIState& ui = tab_.ui();
  std::vector<ui::Hint> out;
  if (ui.cat) {
    const CatLayout l = LayoutCatalogue(bl.w, bl.h, ui.drawn.catAbout);
    const std::vector<std::string_view> kinds = Catalogue();
    for (std::size_t i = 0; i < l.adds.size() && i < kinds.size(); ++i) {
      const Kind* k = KindOf(kinds[i]);
      out.push_back({l.adds[i], i18n::F("Add {name} to the board.", {"name", i18n::T(k ? k->title : kinds[i])})});
    }
    out.push_back({l.close, "Close the list of widgets."});
    return out;
  }
  if (!ui.edit) return out;
  const SetLayout& l = ui.edit->lay;
  out.push_back({l.add, "Type 2 letters or more of an item's name, then pick it in the list."});
  out.push_back({l.save, "Keep these settings."});
  out.push_back({l.cancel, "Close without keeping them."});
  for (std::size_t c = 0; c < l.chips.size() && c < l.chipFor.size(); ++c) {
    const Field* f = FieldAt(ui.edit->kind, static_cast<std::size_t>(l.chipFor[c]));
    out.push_back({l.chips[c], f && f->type == FieldType::kItems
                                   ? "Click to take this item off."
                                   : "Click to show this category, or to stop showing it (5 at most)."});
  }
  return out;
}

// Duplicates are told by id, not by name. The box is emptied and typing ends even when the item is
// already there or the limit is reached.
void BoardInput::AddPick(const std::string& id, const std::string& name) {
  UIState& ui = tab_.ui();
  if (!ui.edit) return;
  Edit& e = *ui.edit;
  const std::size_t limit = PickLimit(e.kind);
  const bool have = std::any_of(e.opts.items.begin(), e.opts.items.end(), [&](const Pick& p) { return p.id == id; });
  if (!have && e.opts.items.size() < limit) e.opts.items.push_back({.id = id, .name = name, .at = 0});
  e.box.clear();
  EndTyping();
  sync();
}

// The words to search for, or "" when there are too few: " a " trims to one character and gives
// "", "ab " gives "ab". Char and Found both use it, so a reply can be matched with what is typed
// now.
std::string BoardInput::ItemWords() const {
  const UIState& ui = tab_.ui();
  if (!ui.edit || !ui.edit->typing) return "";
  std::string t = Trimmed(ui.edit->box);
  return CodePoints(t) > 1 ? t : "";
}

// Returns true when the item box has taken the character, which holds for ignored control
// characters too; false means nobody is typing here. Enter (13) and Escape (27) end typing but
// leave the overlay open.
bool BoardInput::Char(char32_t c) {
  UIState& ui = tab_.ui();
  if (!ui.edit || !ui.edit->typing) return false;
  Edit& e = *ui.edit;
  if (c == 13 || c == 27) {
    EndTyping();
    sync();
    return true;
  }
  if (c == 8) {
    PopUTF8(e.box);
  } else if (c >= 32 && c != 127 && CodePoints(e.box) < kBoxMax) {
    // The length is checked before appending, so the box stops at kBoxMax characters.
    AppendUTF8(e.box, c);
  }
  const std::string words = ItemWords();
  // Searches only when the trimmed words change: a space typed after "ab" starts no new search.
  // Falling below two characters closes the list of results.
  if (words != foundFor_) {
    foundFor_ = words;
    if (words.empty()) {
      if (f_.closeDrop) f_.closeDrop();
    } else if (f_.find) {
      f_.find(words);
    }
  }
  sync();
  return true;
}

// Shows search results under the item box. A reply is dropped unless its words are still the ones
// typed, so a slow answer cannot replace the list for newer text.
void BoardInput::Found(const std::string& words, const std::vector<std::pair<std::string, std::string>>& items) {
  UIState& ui = tab_.ui();
  if (!ui.edit || !ui.edit->typing || words.empty() || words != ItemWords() || !f_.openDrop) return;
  // No results leave the screen as it is; a list already open is not closed.
  if (items.empty()) return;
  const double z = Zoom();
  std::vector<std::string> labels;
  for (const auto& it : items) labels.push_back(it.second);
  const Rect a = FromBoard(ui.edit->lay.add, z);
  const int width = std::max(a.w, static_cast<int>(300 * z));
  (void)f_.openDrop(a, labels, -1, width, [this, items](int row) {
    if (row < 0 || row >= static_cast<int>(items.size())) return;
    // AddPick checks again that settings are open and that the limit allows the item, as either
    // may have changed while the list was up.
    AddPick(items[static_cast<std::size_t>(row)].first, items[static_cast<std::size_t>(row)].second);
  });
}

}  // namespace bd::trends
