/*
 * Draws the whole inbox in one pass from an InboxView: frame, header, toolbar, then the rows of
 * the layout and a note at the foot. PaintInbox first counts the selection and the read and unread
 * notices, since the toolbar's labels, its dimming and the select-all box depend on them. Later
 * fills cover earlier ones, so the order of drawing matters. The list and the selection are only
 * read here.
 */
#include "notices/inbox_paint.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "ui/window_helpers.h"

namespace bd::notices {

using gfx::Font;
using gfx::Rect;

void InboxButton(const gfx::Dc& dc, Rect r, std::string_view label, bool hovered, bool dimmed) {
  const gfx::Theme& t = dc.theme();
  dc.Fill(r, hovered && !dimmed ? t[gfx::kHover] : t[gfx::kPanel], 6, t[gfx::kLine]);
  // A label the language makes wider than its button ("Mark all read" in
  // Hebrew at a small size) takes the tiny face before it is cut.
  const Font font = ui::TextW(dc, label, Font::kSmall) <= r.w - 8 ? Font::kSmall : Font::kTiny;
  dc.Text(label, r, dimmed ? t[gfx::kDim] : t[gfx::kText], font, gfx::kAlignCenter);
}

void InboxCheck(const gfx::Dc& dc, Rect r, Tick tick, bool hoverBorder) {
  const gfx::Theme& t = dc.theme();
  const Rect box{r.x + 2, r.y + (r.h - 16) / 2, 16, 16};
  if (tick == Tick::kEmpty) {
    dc.Fill(box, t[gfx::kPanel], 4, hoverBorder ? t[gfx::kHover] : t[gfx::kLine]);
    return;
  }
  dc.Fill(box, t[gfx::kAccent], 4, t[gfx::kAccent]);
  dc.Text(tick == Tick::kChecked ? "✓" : "–", box, t[gfx::kBg], Font::kSymbol, gfx::kAlignCenter);
}

void PaintInbox(const gfx::Dc& dc, const InboxView& v) {
  const gfx::Theme& t = dc.theme();
  // Null info or selected falls back to these empty objects, so the rest of the paint needs no
  // null checks.
  static const BellInfo kNone;
  static const std::set<int64_t> kNoneSelected;
  const BellInfo& info = v.info ? *v.info : kNone;
  const std::set<int64_t>& sel = v.selected ? *v.selected : kNoneSelected;
  const int n = static_cast<int>(info.items.size());
  const InboxLayout l = MakeInboxLayout(n, v.first);

  int selected = 0;
  bool anyRead = false;
  bool anyUnread = false;
  for (const auto& item : info.items) {
    // Counts listed notices only: an id still selected after its notice left the list adds
    // nothing, so selected cannot exceed n.
    selected += sel.contains(item.id) ? 1 : 0;
    (item.Unread() ? anyUnread : anyRead) = true;
  }
  const bool some = selected > 0;

  dc.Fill({0, 0, kInboxWidth, InboxHeight(n)}, t[gfx::kPanel], 10, t[gfx::kAccent]);
  dc.Text(InboxTitle(selected, info.unread), {10, 4, l.mute.x - 14, 22}, t[gfx::kText], Font::kBody);
  InboxButton(dc, l.close, "×", v.hover.kind == HitKind::kClose, false);
  InboxButton(dc, l.mute, v.muted ? "Unmute" : "Mute", v.hover.kind == HitKind::kMute, false);
  dc.Fill({10, 29, 320, 1}, t[gfx::kLine], 0, t[gfx::kLine]);

  // Of three notices, three selected give a tick, one a dash, none an empty box. Asking some first
  // keeps an empty list, where 0 == 0, from looking ticked.
  const Tick all = some && selected == n ? Tick::kChecked : some ? Tick::kPartial : Tick::kEmpty;
  InboxCheck(dc, l.all, all, n == 0);
  // A selection keeps this button lit whatever the notices' state; without one it dims when
  // nothing is unread. The next two dim likewise when nothing is read.
  InboxButton(dc, l.markRead, some ? "Mark read" : "Mark all read", v.hover.kind == HitKind::kMarkRead,
              !some && !anyUnread);
  InboxButton(dc, l.markUnread, "Mark unread", v.hover.kind == HitKind::kMarkUnread, !some && !anyRead);
  InboxButton(dc, l.remove, some ? "Delete" : "Clear read", v.hover.kind == HitKind::kRemove, !some && !anyRead);

  for (const auto& row : l.rows) {
    const Notice& item = info.items[static_cast<size_t>(row.index)];
    const bool over =
        v.hover.row == row.index && (v.hover.kind == HitKind::kRowCheck || v.hover.kind == HitKind::kRowBody ||
                                     v.hover.kind == HitKind::kRowDelete);
    if (over) dc.Fill(row.line, t[gfx::kHover], 6, t[gfx::kHover]);
    dc.Fill({row.line.x + 6, row.line.y + row.line.h - 1, row.line.w - 12, 1}, t[gfx::kLine], 0, t[gfx::kLine]);
    InboxCheck(dc, row.check, sel.contains(item.id) ? Tick::kChecked : Tick::kEmpty, false);
    int x = row.body.x;
    // A notice without a text has two lines, not three with an empty one
    // between: its title and age stand together in the row's middle.
    const int top = row.body.y + (item.text.empty() ? kNoTextLift : 0);
    if (item.Unread()) {
      // The dot spans body.x to body.x + 8, and the 12 px shift leaves 4 before the title. Only
      // the title moves; text and age start at body.x.
      dc.Circle(row.body.x + 4, top + 10, 4, t[gfx::kBad]);
      x += 12;
    }
    dc.Text(item.title, {x, top, row.body.x + row.body.w - x, 18}, t[gfx::kText], Font::kBody,
            gfx::kAlignLeft | gfx::kAlignCut);
    // With a text at top + 17 the age goes to top + 33; without one it takes the text's place, at
    // body.y + 8 + 17 = body.y + 25.
    int ageY = top + 17;
    if (!item.text.empty()) {
      dc.Text(item.text, {row.body.x, top + 17, row.body.w, 16}, t[gfx::kText], Font::kSmall);
      ageY = top + 33;
    }
    std::string age = NoticeAge(item.at, v.now);
    if (!item.mapId.empty()) age = i18n::F("{age} · click to open the map", {"age", i18n::T(age)});
    dc.Text(age, {row.body.x, ageY, row.body.w, 15}, t[gfx::kDim], Font::kSmall);
    InboxButton(dc, row.del, "×", v.hover.kind == HitKind::kRowDelete && v.hover.row == row.index, false);
  }

  std::string note;
  gfx::Colour colour = t[gfx::kDim];
  // The first match wins: a warning outranks the rest, and an empty list not yet loaded says it is
  // loading, not that there is nothing.
  if (!info.note.empty()) {
    note = info.note;
    colour = t[gfx::kWarn];
  } else if (!info.loaded) {
    note = "Loading…";
  } else if (n == 0) {
    note = "Nothing here. Read notices are kept 7 days, unread ones 31 days.";
  } else if (n > kMaxRows) {
    note = "The wheel scrolls the list.";
  }
  if (note.empty()) return;
  // The longer notes (the empty list's, a translated warning) would be cut
  // in the small font: they step down to the tiny one rather than lose words.
  const Font font = dc.TextWidth(note, Font::kSmall) <= dc.Device(l.note.w) ? Font::kSmall : Font::kTiny;
  dc.Text(note, l.note, colour, font);
}

}  // namespace bd::notices
