// Painting the pinned quests' column and the share bar: the column's title
// with its count, the order box and the direction button, the rows with
// their share and unpin marks and the drop marker of a drag; the bar over
// the detail pane in which the player types who to share a quest with.
#include <algorithm>

#include "base/space.h"
#include "i18n/i18n.h"
#include "quests/paint.h"

namespace bd::quests {

using gfx::kAlignCenter;
using gfx::kAlignCut;
using gfx::kAlignLeft;

// Neither number is held against the other here: three pins with a maximum of 8 give "Doing
// (3/8)".
std::string PinsTitle(size_t n, int64_t max) {
  return i18n::F("Doing ({n}/{max})", {"n", std::to_string(n), "max", std::to_string(max)});
}

// An empty key means the player's own order, which has no direction, so it gets the two-way arrow
// whatever rev says. Otherwise rev flips the key's natural way: "exp" points down and reversed up,
// "name" points up and reversed down.
std::string_view PinsDirSymbol(std::string_view key, bool rev) {
  if (key.empty()) return "\u2195";
  // The most EXP or meso comes first, the lowest name or level first.
  const bool most = key == "exp" || key == "meso";
  return most != rev ? "\u2193" : "\u2191";
}

// Only blanks count as nothing to send: "   " gives false, "  Bo, Cy " gives true. The names
// themselves are not looked at.
bool ShareSendable(std::string_view names) { return !TrimSpace(names).empty(); }

namespace {

bool PinOrderKnown(std::string_view key) {
  return std::any_of(kQuestPinOrders.begin(), kQuestPinOrders.end(),
                     [key](const QuestOrderKey& o) { return o.key == key; });
}

// The hit carries the name as painted, so a pin without a name passes on its "Quest {id}" text.
void PinHit(std::vector<QuestHit>& hits, Rect r, std::string kind, const protocol::QuestPin& p,
            const std::string& shown) {
  hits.push_back(QuestHit{r, std::move(kind), p.id, shown, {}, {}, 0});
}

}  // namespace

// Besides painting, this leaves in out what presses, drags and scrolling measure by: the hits, the
// first row's top and the rows' height. sc.data must not be null.
void DrawQuestPins(Pen& pen, QuestsScene& sc, QuestsPainted& out) {
  const gfx::Theme& t = pen.Theme();
  const QuestsWinLayout& l = sc.layout;
  const QuestsData& data = *sc.data;
  // Cleared before the fold is looked at, so a folded column keeps no hits from when it was open.
  out.pinsHits.clear();
  const Rect P = l.pins;
  // The fold tab points the way the column goes: out from the window's
  // edge to open it, back to that edge to fold it; a mirrored window has
  // that edge on the left.
  const bool mirrored = pen.Mirrored();
  const char* const outward = mirrored ? "\u25b8" : "\u25c2";
  const char* const back = mirrored ? "\u25c2" : "\u25b8";
  if (P.w <= 0) {
    const Rect tab = l.pinsPull;
    pen.Fill(tab, t[gfx::kPanel], 8, t[gfx::kLine]);
    pen.Text(outward, {tab.x, tab.y + 4, tab.w, 22}, t[gfx::kAccent], kFontSymbol, kAlignCenter);
    if (!data.pins.empty()) {
      pen.Text(std::to_string(data.pins.size()), {tab.x, tab.y + 28, tab.w, 20}, t[gfx::kText], kFontSmall,
               kAlignCenter);
    }
    out.pinsH = 0;
    out.pinsTop = 0;
    return;
  }
  const int x = P.x, y = P.y, w = P.w, h = P.h;
  pen.Fill(P, t[gfx::kPanel], 10, t[gfx::kLine]);
  pen.Text(PinsTitle(data.pins.size(), data.pinsMax), {x + 10, y + 6, w - 50, 24}, t[gfx::kAccent], kFontBody,
           kAlignLeft | kAlignCut);
  pen.Text(back, l.pinsPull, t[gfx::kAccent], kFontSymbol, kAlignCenter);

  // An unknown key such as "bogus" is painted as the player's own order, so the box, the arrow and
  // the rows agree. The stored setting stays as it is.
  const std::string key = PinOrderKnown(sc.pinsOrder) ? sc.pinsOrder : std::string();
  const bool sorted = !key.empty();
  const Rect box = l.pinsOrder;
  const gfx::Colour boxInk = sorted ? t[gfx::kBad] : t[gfx::kDim];
  pen.Fill(box, t[gfx::kPanel], box.h / 2, sorted ? t[gfx::kBad] : t[gfx::kLine]);
  pen.Text(i18n::F("Order: {order}", {"order", QuestPinOrderText(key)}), {box.x + 6, box.y, box.w - 12, box.h},
           boxInk, kFontSmall, kAlignCenter | kAlignCut);
  const Rect dir = l.pinsDir;
  pen.Fill(dir, t[gfx::kPanel], dir.h / 2, t[gfx::kLine]);
  pen.Text(PinsDirSymbol(key, sc.pinsRev), dir, sorted ? t[gfx::kAccent] : t[gfx::kDim], kFontSymbol,
           kAlignCenter);

  // Keeps scrolled rows from painting over the title and the buttons above them.
  const Rect clip{x + 6, y + kPinsRowsTop, w - 12, h - 70};
  pen.Clipped(clip, [&] {
    int top = y - sc.pinsScroll + kPinsRowsTop;
    // A note from the data goes before the hint and can stand above rows; the hint shows only when
    // there are no pins. Either one pushes the rows down by kPinsNoteH.
    if (!data.pinsNote.empty()) {
      pen.Wrapped(data.pinsNote, {x + 10, top, w - 20, kPinsNoteH}, t[gfx::kDim], kFontSmall);
      top += kPinsNoteH;
    } else if (data.pins.empty()) {
      pen.Wrapped(i18n::T("Pin a quest you are doing: it shows here, on this character, on any PC."),
                  {x + 10, top, w - 20, kPinsNoteH}, t[gfx::kDim], kFontSmall);
      top += kPinsNoteH;
    }
    // Taken after the scroll and the note, so row i starts at pinsTop + i * kPinRowH on screen.
    out.pinsTop = top;
    const std::vector<protocol::QuestPin> pins = QuestPinsSorted(data.pins, key, sc.pinsRev, data.list);
    // A press that has not moved far enough is still a click and paints no drag.
    const QuestPinDrag* drag = sc.pinPress != nullptr && sc.pinPress->moved ? sc.pinPress : nullptr;
    int row = 0;
    for (const protocol::QuestPin& p : pins) {
      // During a drag the light follows the dragged pin instead of the open quest.
      const bool lit = drag != nullptr ? p.id == drag->id : p.id == data.detailID;
      if (lit) pen.Fill({x + 6, top, w - 12, kPinRowH - 2}, t[gfx::kHover], 8, t[gfx::kAccent]);
      if (drag != nullptr && drag->to != drag->from && row == drag->to) {
        // A pin moved down lands after the target row, one moved up lands before it. From 0 to 2
        // the line lies at the bottom of row 2, from 2 to 0 just above row 0.
        const int at = drag->from < drag->to ? top + kPinRowH - 1 : top - 2;
        pen.Fill({x + 10, at, w - 20, 3}, t[gfx::kAccent], 1, t[gfx::kAccent]);
      }
      const std::string shown = p.name.empty() ? i18n::F("Quest {id}", {"id", p.id}) : p.name;
      pen.Text(shown, {x + 12, top + 2, w - 82, 20}, t[gfx::kText], kFontSmall, kAlignLeft | kAlignCut);
      // QuestLevelText takes an Entry, so the pin's two levels are put into an otherwise default
      // one.
      questtypes::Entry levels;
      levels.lvMin = p.lvMin;
      levels.lvMax = p.lvMax;
      if (const std::string lv = QuestLevelText(levels); !lv.empty()) {
        pen.Text(lv, {x + 12, top + 20, w - 82, 18}, t[gfx::kOrange], kFontTiny, kAlignLeft | kAlignCut);
      }
      pen.ShareIcon(x + w - 61, top + 10, 18, 18, t[gfx::kAccent]);
      pen.Text("\u00d7", {x + w - 36, top + 7, 24, 24}, t[gfx::kDim], kFontSymbol, kAlignCenter);
      // The three areas leave gaps of 4 pixels and never overlap: the quest's ends at x + w - 68,
      // share runs from x + w - 64 to x + w - 40, and unpin starts at x + w - 36.
      PinHit(out.pinsHits, {x + 6, top, w - 74, kPinRowH - 2}, "quest", p, shown);
      PinHit(out.pinsHits, {x + w - 64, top + 7, 24, 24}, "share", p, shown);
      PinHit(out.pinsHits, {x + w - 36, top + 7, 24, 24}, "unpin", p, shown);
      top += kPinRowH;
      ++row;
    }
    // Adding the scroll back makes this the full height of the content: three rows without a note
    // give 3 * kPinRowH at any scroll.
    out.pinsH = top + sc.pinsScroll - y - kPinsRowsTop;
  });
}

// Later fills cover earlier ones, so the order is veil, shadow, bar, title strip, then field and
// buttons.
void DrawQuestShareBar(Pen& pen, const QuestsScene& sc) {
  if (sc.share == nullptr) return;
  const QuestsWinLayout& l = sc.layout;
  const Rect S = l.share;
  if (S.w <= 0) return;
  const gfx::Theme& t = pen.Theme();
  const Rect D = l.detail;
  // The veil keeps the pane's links from showing through under the bar.
  const int veilTop = S.y - 8;
  // Stays one pixel inside the pane's border. With D.y 100, D.h 300 and S.y 200 it runs from 192
  // to 399; a pane too small gives zero, not a negative size.
  pen.Fill({D.x + 1, veilTop, D.w < 3 ? 0 : D.w - 2, std::max(0, D.y + D.h - 1 - veilTop)}, t[gfx::kPanel], 0,
           t[gfx::kPanel]);
  pen.Fill({S.x + 3, S.y + 4, S.w, S.h}, t[gfx::kLine], 12, t[gfx::kLine]);
  pen.Fill(S, t[gfx::kBg], 12, t[gfx::kAccent]);
  pen.Fill({S.x + 1, S.y + 1, S.w - 2, 34}, t[gfx::kAccent], 11, t[gfx::kAccent]);
  // Squares off the strip's lower rounded corners, which begin at S.y + 24 (1 + 34 - 11).
  pen.Fill({S.x + 1, S.y + 24, S.w - 2, 10}, t[gfx::kAccent], 0, t[gfx::kAccent]);
  pen.ShareIcon(S.x + 10, S.y + 8, 18, 18, t[gfx::kOnAccent]);
  pen.Text(i18n::F("Share {name} with:", {"name", sc.share->name}), {S.x + 34, S.y + 1, S.w - 44, 34},
           t[gfx::kOnAccent], kFontBody, kAlignLeft | kAlignCut);

  const Rect F = l.shareField;
  pen.Fill(F, t[gfx::kPanel], 8, t[gfx::kAccent]);
  const Rect inner{F.x + 10, F.y, F.w - 20, F.h};
  // The "|" is a painted caret and never becomes part of the text.
  if (sc.share->text.empty()) {
    pen.Text(i18n::T("Character names, separated by commas") + "|", inner, t[gfx::kDim], kFontBody,
             kAlignLeft | kAlignCut);
  } else {
    pen.Text(sc.share->text + "|", inner, t[gfx::kText], kFontBody, kAlignLeft | kAlignCut);
  }
  const Rect send = l.shareSend, cancel = l.shareCancel;
  // The width ends the hint 8 pixels before Cancel.
  pen.Text(i18n::T("Enter sends \u00b7 Esc cancels"), {S.x + 12, send.y, std::max(0, cancel.x - S.x - 20), 30},
           t[gfx::kDim], kFontTiny, kAlignLeft | kAlignCut);
  pen.Fill(cancel, t[gfx::kPanel], 15, t[gfx::kLine]);
  pen.Text(i18n::T("Cancel"), cancel, t[gfx::kText], kFontSmall, kAlignCenter | kAlignCut);
  // This sets only the colours. A press on the dim Send still closes the bar, with nothing shared.
  const bool ready = ShareSendable(sc.share->text);
  pen.Fill(send, ready ? t[gfx::kAccent] : t[gfx::kPanel], 15, t[gfx::kAccent]);
  pen.Text(i18n::T("Send"), send, ready ? t[gfx::kOnAccent] : t[gfx::kDim], kFontSmall, kAlignCenter | kAlignCut);
}

}  // namespace bd::quests
