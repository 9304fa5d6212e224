/*
 * Lays out, draws and drives the favourites panel. Mouse and Click turn a point into a row and a
 * part of it through the same layout that drawing uses, then change the UI state or send a FavOp.
 * Typed characters go to the open share entry, or else to the open alias edit. The list and its
 * note sit behind a mutex because answers come in on other threads; everything else belongs to the
 * UI thread. Hooks are checked before use, so a panel without them still works as far as it can.
 */
#include "worldmap/favpanel.h"

#include <algorithm>
#include <cctype>

#include "cards/navbutton.h"
#include "i18n/i18n.h"
#include "mapview/mapview.h"
#include "ui/typing.h"
#include "ui/window_helpers.h"

namespace bd::worldmap {

using mapview::CrumbName;
using mapview::MapViewHooks;

namespace {

using gfx::Font;

constexpr Font kFavSmall = Font::kScSmall;
constexpr Font kFavBody = Font::kScBody;

// Half open: x 8 with w 24 covers 8 to 31. An empty rectangle is hit by no point, which is how
// absent parts stay out of the hit test.
bool FavIn(gfx::Point p, FavRect r) { return r.w > 0 && p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

std::string FavTrim(std::string_view s) {
  // The cast keeps the bytes of UTF-8 text from reaching isspace as negative values, which it does
  // not allow.
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string FavOwnName(const protocol::Favourite& f) { return f.name.empty() ? f.mapId : f.name; }

}  // namespace

int64_t FavLimit(const WorldFavourites& f) { return f.max != 0 ? f.max : kDefaultFavourites; }

int FavIndex(const WorldFavourites& f, std::string_view mapId) {
  for (size_t i = 0; i < f.maps.size(); ++i) {
    if (f.maps[i].mapId == mapId) return static_cast<int>(i);
  }
  return -1;
}

std::string FavLabel(const protocol::Favourite& f) {
  if (!f.alias.empty()) return f.alias;
  return FavOwnName(f);
}

// For a, b, c with i 2 and d -1 the result is a, c, b. With i 0 and d -1 the partner is -1, so the
// result is empty and the caller sends nothing.
std::vector<std::string> FavMoved(const std::vector<protocol::Favourite>& maps, int i, int d) {
  const int n = static_cast<int>(maps.size());
  const int j = i + d;
  if (i < 0 || i >= n || j < 0 || j >= n) return {};
  std::vector<std::string> order;
  order.reserve(maps.size());
  for (const protocol::Favourite& f : maps) order.push_back(f.mapId);
  std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
  return order;
}

FavLayout LayoutFavsWith(FavRect r, int count, int scroll, bool canShare, bool sharing) {
  FavLayout l;
  const int x = r.x, y = r.y, w = r.w, h = r.h;
  l.title = {x + 8, y, w - 48, 34};
  l.close = {x + w - 32, y + 6, 24, 24};
  // Rows start below the title, or below the entry line while sharing. In a panel 400 high at y 0
  // the foot starts at 360, so (360 - 38) / 30 gives 10 rows, and (360 - 90) / 30 gives 9 when
  // sharing.
  int t = y + 38;
  if (sharing) {
    l.shareLabel = {x + 8, y + 38, w - 16, 18};
    l.shareField = {x + 8, y + 56, w - 16, 26};
    t = y + 90;
  }
  l.foot = {x + 8, y + h - 40, w - 16, 34};
  // At least one row, however low the panel is.
  l.fit = std::max(1, (y + h - 40 - t) / kFavRowPitch);
  // A scroll past the end stops with the last row in view: 15 favourites, 10 rows and scroll 9
  // give first 5. A list shorter than the panel gives 0.
  l.first = std::max(0, std::min(scroll, count - l.fit));
  // The right edge of the up, down and edit buttons. In a panel 290 wide at x 0 it is 236 with a
  // share button and 260 without, and the name takes the room this leaves.
  const int e = canShare ? x + w - 54 : x + w - 30;
  for (int i = l.first; i < count && i - l.first < l.fit; ++i) {
    const int ry = t + kFavRowPitch * (i - l.first);
    FavRow row;
    row.line = {x + 8, ry, w - 16, 26};
    row.name = {x + 14, ry, e - x - 90, 26};
    row.up = {e - 72, ry + 2, 22, 22};
    row.down = {e - 48, ry + 2, 22, 22};
    row.edit = {e - 24, ry + 2, 22, 22};
    if (canShare) row.share = {x + w - 54, ry + 2, 22, 22};
    row.del = {x + w - 30, ry + 2, 22, 22};
    l.rows.push_back(row);
  }
  return l;
}

FavHit FavHitAt(gfx::Point p, const FavLayout& l) {
  if (FavIn(p, l.close)) return {kFavHitClose, -1};
  if (FavIn(p, l.shareField) || FavIn(p, l.shareLabel)) return {kFavHitEntry, -1};
  for (size_t i = 0; i < l.rows.size(); ++i) {
    const FavRow& r = l.rows[i];
    const int index = l.first + static_cast<int>(i);
    // The line comes last because it lies under all the buttons: tested first, it would take their
    // clicks. A point in the gap between two buttons counts as the row.
    const std::pair<FavRect, int> parts[] = {{r.up, kFavHitUp},       {r.down, kFavHitDown},    {r.edit, kFavHitEdit},
                                             {r.share, kFavHitShare}, {r.del, kFavHitDelete}, {r.line, kFavHitRow}};
    for (const auto& [rect, kind] : parts) {
      if (FavIn(p, rect)) return {kind, index};
    }
  }
  return {};
}

std::pair<std::string, bool> FavType(std::string_view text, uint32_t ch) {
  ui::Typed t = ui::TypeChar(text, ch, kAliasMax);
  return {std::move(t.text), t.changed};
}

std::pair<std::string, bool> ShareType(std::string_view text, uint32_t ch) {
  ui::Typed t = ui::TypeChar(text, ch, kRecipientsMax);
  return {std::move(t.text), t.changed};
}

void DrawWorldFavs(const gfx::Dc& dc, FavRect r, const WorldFavourites& favs, const FavUI& ui, bool canShare) {
  const gfx::Theme& t = dc.theme();
  const bool sharing = !ui.share.empty();
  const int count = static_cast<int>(favs.maps.size());
  // Laid out from the same inputs as LayoutNow, so what is drawn is where the clicks land.
  const FavLayout l = LayoutFavsWith(r, count, ui.scroll, canShare, sharing);
  dc.Fill(r, t[gfx::kBg], 0, t[gfx::kBg]);
  if (sharing) {
    const std::string map = ui.shareName.empty() ? ui.share : ui.shareName;
    dc.Text(i18n::F("Share {map} with:", {"map", map}), l.shareLabel, t[gfx::kText], kFavSmall);
    dc.Fill(l.shareField, t[gfx::kBg], 6, t[gfx::kAccent]);
    const FavRect in{l.shareField.x + 6, l.shareField.y, l.shareField.w - 12, l.shareField.h};
    if (ui.shareText.empty()) {
      dc.Text("|  Character names, comma separated", in, t[gfx::kDim], kFavSmall);
    } else {
      dc.Text(ui.shareText + "|", in, t[gfx::kText], kFavSmall);
    }
  }
  dc.Text("\u2605", {l.title.x, l.title.y, 20, l.title.h}, t[gfx::kYellow], Font::kSymbol);
  dc.Text("Favourites", {l.title.x + 22, l.title.y, l.title.w - 22, l.title.h}, t[gfx::kText], kFavBody);
  dc.Text(std::to_string(count) + " / " + std::to_string(FavLimit(favs)), l.title, t[gfx::kDim], kFavSmall,
          gfx::kAlignRight);
  dc.Text("\u00d7", l.close, t[gfx::kText], Font::kSymbol, gfx::kAlignCenter);

  for (size_t i = 0; i < l.rows.size(); ++i) {
    const FavRow& row = l.rows[i];
    const int index = l.first + static_cast<int>(i);
    // The layout was made for this list's count, so index is within it.
    const protocol::Favourite& f = favs.maps[static_cast<size_t>(index)];
    const bool hovered = index == ui.hover;
    dc.Fill(row.line, hovered ? t[gfx::kHover] : t[gfx::kPanel], 8, t[gfx::kLine]);
    if (!ui.edit.empty() && f.mapId == ui.edit) {
      dc.Fill(row.name, t[gfx::kBg], 6, t[gfx::kAccent]);
      dc.Text(ui.text + "|", {row.name.x + 4, row.name.y, row.name.w - 8, row.name.h}, t[gfx::kText], kFavSmall);
    } else {
      // A map's full name ("street : map") too long for the row gives way
      // to the map's own name; a name longer still is cut.
      const bool own = hovered && !f.alias.empty();
      // Hovering a row that has an alias shows the map's own name, dimmed, in place of the alias.
      std::string label = own ? FavOwnName(f) : FavLabel(f);
      // An alias is left whole here and cut when drawn, since it is the user's text and not a
      // "street : map" name.
      if (ui::TextW(dc, label, kFavSmall) > row.name.w && (own || f.alias.empty())) label = CrumbName(label);
      dc.Text(label, row.name, own ? t[gfx::kDim] : t[gfx::kText], kFavSmall, gfx::kAlignLeft | gfx::kAlignCut);
    }
    // The first row's up and the last row's down are drawn faint; a click on them still arrives,
    // and FavMoved answers it with an empty order.
    dc.Text("\u25b2", row.up, index == 0 ? t[gfx::kLine] : t[gfx::kText], Font::kSymbol, gfx::kAlignCenter);
    dc.Text("\u25bc", row.down, index == count - 1 ? t[gfx::kLine] : t[gfx::kText], Font::kSymbol,
            gfx::kAlignCenter);
    dc.Text("\u270e", row.edit, t[gfx::kAccent], Font::kSymbol, gfx::kAlignCenter);
    if (canShare) cards::DrawShareIcon(dc, row.share.x + 3, row.share.y + 2, row.share.w - 6, row.share.h - 4, t[gfx::kAccent]);
    dc.Text("\U0001f5d1", row.del, t[gfx::kRed], Font::kSymbol, gfx::kAlignCenter);
  }

  // The first case that holds wins: a note hides every hint, and the loading text comes before the
  // one for an empty list, which would be wrong until an answer is in.
  std::string foot;
  if (!favs.note.empty()) {
    foot = favs.note;
  } else if (!favs.loaded) {
    foot = "Loading your favourites\u2026";
  } else if (favs.maps.empty()) {
    foot = "Open a map, then click \u2606 at its top right.";
  } else if (sharing) {
    foot = "Enter shares, Esc cancels.";
  } else if (!ui.edit.empty()) {
    foot = "Enter keeps the alias, Esc drops it.";
  } else {
    foot = "Hover a name: the map's own. Shared with the web.";
  }
  // A narrow panel breaks a hint rather than cut it: its lines rise from
  // the foot's bottom into the room the rows leave free.
  const int need = dc.WrapH(foot, l.foot.w, kFavSmall);
  // The width of 100000 gives the height without wrapping, so this asks whether the foot needs a
  // second line.
  if (need > dc.WrapH(foot, 100000, kFavSmall)) {
    FavRect box = l.foot;
    const int rowsEnd = l.rows.empty() ? l.title.y + l.title.h : l.rows.back().line.y + l.rows.back().line.h;
    if (need > box.h) {
      // The bottom stays and the top rises, but no nearer than 4 to the last row. With the bottom
      // at 394, rows ending at 334 and a need of 48, the box runs from 346 to 394.
      const int bottom = box.y + box.h;
      box = {box.x, std::max(rowsEnd + 4, bottom - need), box.w, std::min(need, bottom - rowsEnd - 4)};
    }
    dc.Wrapped(foot, box, t[gfx::kDim], kFavSmall);
  } else {
    dc.Text(foot, l.foot, t[gfx::kDim], kFavSmall);
  }
}

// Both buttons are 26 wide, the star 6 from the right edge and the share button 4 to its left.
// Without sharing the star keeps its place.
void DrawFavStar(const gfx::Dc& dc, FavRect frame, bool favourite, bool canShare) {
  const gfx::Theme& t = dc.theme();
  const int x = frame.x, y = frame.y, w = frame.w;
  if (canShare) {
    dc.Fill({x + w - 62, y + 6, 26, 26}, t[gfx::kPanel], 13, t[gfx::kLine]);
    cards::DrawShareIcon(dc, x + w - 57, y + 11, 16, 16, t[gfx::kAccent]);
  }
  const FavRect star{x + w - 32, y + 6, 26, 26};
  dc.Fill(star, t[gfx::kPanel], 13, t[gfx::kLine]);
  dc.Text("\u2605", star, favourite ? t[gfx::kYellow] : t[gfx::kDim], Font::kIcon, gfx::kAlignCenter);
}

// --- the panel ---

void FavPanel::SetFavourites(WorldFavourites f) {
  {
    std::lock_guard lock(mu_);
    favs_ = std::move(f);
  }
  // Called with the lock released, so the hook may call Now.
  if (h_.wake) h_.wake();
}

WorldFavourites FavPanel::Now() const {
  // Returns a copy, so a caller can keep using it while another thread replaces the list.
  std::lock_guard lock(mu_);
  return favs_;
}

void FavPanel::send(FavOp op) {
  if (h_.send) h_.send(std::move(op));
}

void FavPanel::setNote(std::string note) {
  // The note lasts until the next SetFavourites, which replaces the list and note together.
  std::lock_guard lock(mu_);
  favs_.note = std::move(note);
}

void FavPanel::syncSides() {
  if (h_.syncSides) h_.syncSides();
}

void FavPanel::Opened() {
  // An alias left open from before is saved, not lost.
  EndEdit(true);
  ui_.asked = false;
  ui_.hover = -1;
  ui_.on = false;
  Ask();
}

void FavPanel::Ask() {
  // Asks once per opening. Without a send hook asked stays false, so a later call can still ask.
  if (ui_.asked || !h_.send) return;
  ui_.asked = true;
  send({.op = "list"});
}

void FavPanel::SearchTakes() {
  if (!ui_.on) return;
  EndEdit(true);
  ui_.on = false;
}

void FavPanel::TogglePanel() {
  // Closes only when the favourites are what the left window shows. If it is out with the search,
  // or not out, the press brings the favourites up.
  const bool wanted = h_.leftWanted && h_.leftWanted();
  if (wanted && ui_.on) {
    // Closing by the button drops a half-typed alias, unlike the other ways out of the panel.
    EndEdit(false);
    if (h_.slideLeft) h_.slideLeft(false);
  } else {
    if (h_.searchTyping && h_.searchTyping() && h_.endTyping) h_.endTyping();
    ui_.on = true;
    if (h_.use) h_.use("client:favourites");
    Ask();
    if (h_.slideLeft) h_.slideLeft(true);
  }
  // The Favourites button's light follows.
  if (h_.syncWorld) h_.syncWorld();
}

void FavPanel::ToggleStar() {
  const std::string chosen = h_.chosen ? h_.chosen() : std::string();
  if (chosen.empty()) return;
  const WorldFavourites f = Now();
  if (FavIndex(f, chosen) >= 0) {
    send({.op = "unstar", .mapId = chosen});
    return;
  }
  // Checked here to spare a request that would be refused; unstar comes before it, so a full list
  // can still be shortened.
  if (static_cast<int64_t>(f.maps.size()) < FavLimit(f)) {
    send({.op = "star", .mapId = chosen});
    return;
  }
  setNote(i18n::F("Favourites are full ({n}): remove one first.", {"n", std::to_string(f.maps.size())}));
  // Nothing was sent, so no answer will come to make the note show.
  if (h_.syncWorld) h_.syncWorld();
}

void FavPanel::StartShare(const std::string& mapId, const std::string& name) {
  if (mapId.empty() || !CanShare()) return;
  // Ends the edit before startTyping below, because EndEdit gives the keyboard back.
  EndEdit(true);
  // Toggled only when the favourites are not showing, since a toggle would otherwise close them.
  if (!(ui_.on && h_.leftWanted && h_.leftWanted())) TogglePanel();
  ui_.share = mapId;
  ui_.shareName = name;
  ui_.shareText.clear();
  // An old note would hide the foot's hint about Enter and Esc.
  setNote({});
  if (h_.startTyping) h_.startTyping();
  syncSides();
}

void FavPanel::EndShare(bool sendIt) {
  if (ui_.share.empty()) return;
  // Copied before the state is cleared. It is cleared before endTyping runs, so a FocusLost that
  // the hook might cause finds no entry and does nothing.
  const std::string names = FavTrim(ui_.shareText);
  const std::string mapId = ui_.share;
  ui_.share.clear();
  ui_.shareName.clear();
  ui_.shareText.clear();
  if (h_.endTyping) h_.endTyping();
  // Enter on an empty or blank entry just closes it.
  if (sendIt && !names.empty()) {
    // Set before sending: set afterwards, it could overwrite an answer that came in quickly on
    // another thread.
    setNote("Sharing\u2026");
    send({.op = "share", .mapId = mapId, .names = names});
  }
  syncSides();
}

void FavPanel::EndEdit(bool save) {
  if (ui_.edit.empty()) return;
  const std::string alias = FavTrim(ui_.text);
  const std::string mapId = ui_.edit;
  ui_.edit.clear();
  ui_.text.clear();
  if (h_.endTyping) h_.endTyping();
  // An empty alias is sent too; a favourite with an empty alias is labelled with the map's name.
  if (save) send({.op = "alias", .mapId = mapId, .alias = alias});
  syncSides();
}

void FavPanel::Char(uint32_t ch) {
  // The share entry comes first, and 13 (Enter) and 27 (Esc) are taken before typing so they never
  // become text.
  if (!ui_.share.empty()) {
    if (ch == 13) return EndShare(true);
    if (ch == 27) return EndShare(false);
    auto [text, changed] = ShareType(ui_.shareText, ch);
    if (!changed) return;
    ui_.shareText = std::move(text);
    syncSides();
    return;
  }
  if (ui_.edit.empty()) return;
  if (ch == 13) return EndEdit(true);
  if (ch == 27) return EndEdit(false);
  auto [text, changed] = FavType(ui_.text, ch);
  if (!changed) return;
  ui_.text = std::move(text);
  syncSides();
}

FavLayout FavPanel::LayoutNow() const {
  // Without an area hook a panel of 290 by 400 is assumed.
  const FavRect area = h_.area ? h_.area() : FavRect{0, 0, 290, 400};
  const WorldFavourites f = Now();
  return LayoutFavsWith(area, static_cast<int>(f.maps.size()), ui_.scroll, CanShare(), !ui_.share.empty());
}

void FavPanel::Mouse(int x, int y) {
  const FavHit hit = FavHitAt({x, y}, LayoutNow());
  // The kinds from row to share are consecutive numbers, so this range covers every part of a row;
  // the close button and the entry hover nothing.
  const int hover = hit.kind >= kFavHitRow && hit.kind <= kFavHitShare ? hit.index : -1;
  if (hover == ui_.hover) return;
  ui_.hover = hover;
  syncSides();
}

void FavPanel::Click(int x, int y) {
  // The hit is found before anything is ended: closing the share entry moves the rows up by 52,
  // and the click would then land on another row.
  const FavHit hit = FavHitAt({x, y}, LayoutNow());
  const WorldFavourites f = Now();
  const int n = static_cast<int>(f.maps.size());
  // The list may have been replaced since the layout was made, so the index is checked again. The
  // pointer goes into the local copy f and holds for the whole click.
  const protocol::Favourite* fav =
      hit.index >= 0 && hit.index < n ? &f.maps[static_cast<size_t>(hit.index)] : nullptr;
  // A click anywhere but the entry cancels the share.
  if (hit.kind != kFavHitEntry) EndShare(false);
  // Worked out before EndEdit, which clears the edited id. A click on the row being edited leaves
  // the edit open and opens no map.
  const bool editedRow = hit.kind == kFavHitRow && fav != nullptr && fav->mapId == ui_.edit;
  if (hit.kind != kFavHitEdit && !editedRow) EndEdit(true);
  switch (hit.kind) {
    case kFavHitClose:
      if (h_.slideLeft) h_.slideLeft(false);
      break;
    case kFavHitRow:
      if (fav != nullptr && !editedRow && h_.openMap) h_.openMap(fav->mapId);
      break;
    case kFavHitUp:
    case kFavHitDown: {
      // The list on screen stays as it is until the server's answer brings the new order.
      std::vector<std::string> order = FavMoved(f.maps, hit.index, hit.kind == kFavHitUp ? -1 : 1);
      if (!order.empty()) send({.op = "order", .order = std::move(order)});
      break;
    }
    case kFavHitEdit:
      if (fav == nullptr) break;
      // A second click on the edit button saves.
      if (fav->mapId == ui_.edit) {
        EndEdit(true);
      } else {
        // Another favourite's open edit is replaced without being sent.
        ui_.edit = fav->mapId;
        ui_.text = fav->alias;
        if (h_.startTyping) h_.startTyping();
      }
      break;
    case kFavHitDelete:
      if (fav != nullptr) send({.op = "unstar", .mapId = fav->mapId});
      break;
    case kFavHitShare:
      // The entry's label names the map itself, not the user's alias for it.
      if (fav != nullptr) StartShare(fav->mapId, fav->name.empty() ? fav->mapId : fav->name);
      break;
    default:
      break;
  }
  syncSides();
  if (h_.syncWorld) h_.syncWorld();
}

void FavPanel::Wheel(int delta) {
  const FavLayout l = LayoutNow();
  const int count = static_cast<int>(Now().maps.size());
  // One row per wheel event, whatever the size of delta.
  int scroll = delta > 0 ? ui_.scroll - 1 : ui_.scroll + 1;
  // The clamped value is stored, so turning past the end leaves nothing to turn back: 12
  // favourites in 10 rows stop at 2.
  scroll = std::max(0, std::min(scroll, count - l.fit));
  ui_.scroll = scroll;
  syncSides();
}

void FavPanel::FocusLost() {
  // Losing the keyboard cancels a share, which would reach other people, but saves an alias.
  if (!ui_.share.empty()) {
    EndShare(false);
  } else if (!ui_.edit.empty()) {
    EndEdit(true);
  }
}

void FavPanel::Draw(const gfx::Dc& dc, FavRect r) const { DrawWorldFavs(dc, r, Now(), ui_, CanShare()); }

MapViewHooks FavViewHooks(FavPanel& favs) {
  // The hooks keep this bare pointer, so favs must outlive them.
  FavPanel* f = &favs;
  MapViewHooks v;
  v.favourite = [f](const std::string& id) { return FavIndex(f->Now(), id) >= 0; };
  // The panel stars the map the world map has chosen, which is the one
  // the view shows; it alone knows the limit and the note when full.
  v.star = [f](const std::string&, bool) { f->ToggleStar(); };
  // The server's own number, still 0 before it named one; FavLimit's default is not applied here.
  v.favMax = [f] { return f->Now().max; };
  v.canShare = [f] { return f->CanShare(); };
  v.share = [f](const std::string& id, const std::string& name) { f->StartShare(id, name); };
  return v;
}

}  // namespace bd::worldmap
