/*
 * Holds the map panel's selection, scroll and open state, and turns clicks, right clicks and wheel
 * turns into changes of that state, of the settings or into calls to the callbacks in o_. Each
 * event rebuilds the lines from the stored panel and the settings, then finds the row by the index
 * the hit test returns. The setters replace the panel and combat figures under mu_, and readers
 * get copies. The other state is changed without that lock, so choosing, input and layout must
 * share one thread.
 */
#include "mappanel/panel_view.h"

#include <algorithm>

#include "applog/log.h"
#include "mappanel/controller.h"
#include "mappanel/keys.h"

namespace bd::mappanel {

// Steps to the following key and wraps at the end: "spawns" is index 6 of 7, and (6 + 1) % 7 leads
// back to "level". An empty or unknown key gives the first one. The key list must not be empty.
std::string NextSortKey(std::string_view key, std::span<const std::string_view> keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) return std::string(keys[(i + 1) % keys.size()]);
  }
  return std::string(keys.front());
}

void PanelView::SetWorldPanel(const WorldPanel& p) {
  {
    // The lock ends before wake is called, so wake may read the panel back through this object
    // without waiting on its own thread's lock.
    std::lock_guard lock(mu_);
    panel_ = p.Clone();
  }
  call(o_.wake);
}

void PanelView::SetWorldPanelCombat(const PanelCombat& c) {
  {
    std::lock_guard lock(mu_);
    combat_ = c;
  }
  call(o_.wake);
}

// An empty panel stands for none received yet. Its empty mapId keeps it from matching any chosen
// map.
WorldPanel PanelView::Panel() const {
  std::lock_guard lock(mu_);
  return panel_ ? panel_->Clone() : WorldPanel{};
}

PanelCombat PanelView::Combat() const {
  std::lock_guard lock(mu_);
  return combat_;
}

settingsfile::Settings PanelView::Settings() const { return o_.settings ? o_.settings() : settingsfile::Settings{}; }

// Without an update callback the change is dropped, and f never runs.
void PanelView::change(const std::function<void(settingsfile::Settings&)>& f) {
  if (o_.update) o_.update(f);
}

// Choosing the map that is already chosen keeps its scroll and open rows, but can still slide the
// panel out. With "crumb" the map being left goes onto the trail; an empty id clears the trail.
void PanelView::ChooseFrom(const std::string& id, bool crumb, bool slide) {
  applog::Debugf("widget: world map: choose \"{}\"", id);
  if (id != chosen_) {
    if (id.empty()) {
      trail_.clear();
    } else if (crumb && !chosen_.empty()) {
      // Must run before chosen_ changes, since ChosenName finds a name only while the stored panel
      // belongs to chosen_. If that panel has not arrived, the crumb's name is empty.
      trail_.push_back({chosen_, ChosenName()});
      // Drops the oldest crumbs from the front and keeps the newest kTrailMax.
      if (trail_.size() > kTrailMax) trail_.erase(trail_.begin(), trail_.end() - kTrailMax);
    }
    chosen_ = id;
    // Scroll offsets and open rows refer to the previous map's lines. They are reset before the
    // choose callback runs, so it already sees the new state.
    monScroll_ = itemScroll_ = 0;
    npcFocus_.clear();
    monOpen_.clear();
    itemOpen_.clear();
    if (o_.choose) o_.choose(id);
  }
  if (!id.empty() && slide && o_.slide) o_.slide(true);
  call(o_.redraw);
}

std::string PanelView::ChosenName() const {
  std::lock_guard lock(mu_);
  return panel_ && panel_->mapId == chosen_ ? panel_->mapName : std::string();
}

// While the stored panel still belongs to another map, this gives an empty one with the loading
// note, so the old map's lines never appear under the new choice.
WorldPanel PanelView::Shown() const {
  std::lock_guard lock(mu_);
  if (panel_ && panel_->mapId == chosen_) return panel_->Clone();
  WorldPanel p;
  p.mapId = chosen_;
  p.note = std::string(kNoteLoading);
  return p;
}

int PanelView::Width() const { return PanelWidth(static_cast<int>(Settings().Get(kMapRightW))); }

PanelLayout PanelView::Layout() const {
  // Laid out for the lines shown, as the panel is drawn (windows.cpp).
  const PanelLines lines = Lines(Shown());
  return LayoutPanel(0, 0, Width(), o_.height ? o_.height() : 0, static_cast<int>(lines.monsters.size()),
                     static_cast<int>(lines.items.size()));
}

// Expands the panel to the exact lines on screen, including the open item's card and wrapped
// summaries. Hit indexes and scroll limits count these lines, so handlers must look rows up here
// and not in the plain row builders.
PanelLines PanelView::Lines(const WorldPanel& p) const {
  const settingsfile::Settings s = Settings();
  const std::string show = PanelShowOf(s.Get(kMapItemShow), p);
  const std::string monKey = s.Get(kMapMonSort);
  const bool monDesc = MonsterDescending(monKey, s.Get(kMapMonFlip));
  const std::string itemKey = s.Get(kMapItemSort);
  const bool itemDesc = ItemDescending(itemKey, s.Get(kMapItemFlip));
  PanelLines out;
  out.items = ItemRowsFolded(show, monKey, monDesc, itemKey, itemDesc, folded_, p);
  // Needed only for the list widths. Calling Layout() here would recurse without end, because
  // Layout() itself calls Lines() for the row counts.
  const PanelLayout l = LayoutPanel(0, 0, Width(), kLinesH);
  out.monsters = MonsterRowsGrouped(monKey, monDesc, monOpen_, s.Get(kMapPhaseGroupsClosed), p);
  const ui::TextMeasure measure = Measure();
  if (!itemOpen_.empty()) {
    // The flag is true only if the "more" line last clicked carried the key of the card now open.
    out.items = WithItemCardFull(out.items, itemOpen_, l.itemList.w - 28, measure, droppersAll_ == itemOpen_, p);
  }
  out.monsters = WrapSummaryRows(out.monsters, l.monList.w - 28, measure);
  return out;
}

// Rows are looked up in freshly built lines and the index is checked against them before use.
void PanelView::ClickAt(int x, int y) {
  const WorldPanel p = Shown();
  const PanelLayout l = Layout();
  const PanelHitResult hit = PanelHitAt(x, y, monScroll_, itemScroll_, l);
  switch (hit.kind) {
    case kHitPin:
    case kHitMonSort:
    case kHitMonDir:
    case kHitItemSort:
    case kHitItemDir: {
      change([&](settingsfile::Settings& s) {
        if (hit.kind == kHitPin) s.Set(kMapRightPin, !s.Get(kMapRightPin));
        if (hit.kind == kHitMonSort) {
          // A new key starts in its own direction: from a flipped "exp" the next click gives an
          // unflipped "meso".
          s.Set(kMapMonSort, NextSortKey(s.Get(kMapMonSort), kMonsterSortKeys));
          s.Set(kMapMonFlip, false);
        }
        if (hit.kind == kHitMonDir) s.Set(kMapMonFlip, !s.Get(kMapMonFlip));
        if (hit.kind == kHitItemSort) {
          s.Set(kMapItemSort, NextSortKey(s.Get(kMapItemSort), kItemSortKeys));
          s.Set(kMapItemFlip, false);
        }
        if (hit.kind == kHitItemDir) s.Set(kMapItemFlip, !s.Get(kMapItemFlip));
      });
      // The order of the lines has changed, so both lists return to the top. Monster sorting also
      // orders the item list's groups. Pinning moves no line and keeps the scroll.
      if (hit.kind != kHitPin) monScroll_ = itemScroll_ = 0;
      call(o_.sync);
      return;
    }
    case kHitClose:
      change([](settingsfile::Settings& s) { s.Set(kMapRightPin, false); });
      if (o_.slide) o_.slide(false);
      return;
    case kHitItemShow:
      OpenItemShow(l.itemShow, p);
      return;
    case kHitMonList: {
      const PanelRows rows = Lines(p).monsters;
      if (hit.index < 0 || hit.index >= static_cast<int>(rows.size())) return;
      const PanelRow& r = rows[static_cast<size_t>(hit.index)];
      if (r.phaseHead) {
        ToggleGroups();
      } else if (!r.search.empty()) {
        if (o_.search) o_.search({r.search, r.id, r.name, r.picture});
      } else if (!r.detail && !r.head) {
        OpenMonster(r.id, p);
      }
      return;
    }
    case kHitItemList: {
      const PanelRows rows = Lines(p).items;
      if (hit.index < 0 || hit.index >= static_cast<int>(rows.size())) return;
      const PanelRow& r = rows[static_cast<size_t>(hit.index)];
      if (r.head) {
        // A head that was never clicked has no entry; the lookup adds it as false, so the first
        // click folds it.
        folded_[r.id] = !folded_[r.id];
        call(o_.sync);
      } else if (!r.search.empty()) {
        call(o_.hidePrices);
        if (o_.search) o_.search({r.search, r.id, r.name, r.picture});
      } else if (r.item && !r.detail) {
        OpenItem(ItemCardKey(r), hit.index, p);
      } else if (!r.link.empty()) {
        if (o_.searchName) o_.searchName(r.link);
      } else if (!r.more.empty()) {
        // A second click on the same line clears the key and shortens the list again.
        droppersAll_ = droppersAll_ == r.more ? std::string() : r.more;
        call(o_.sync);
      }
      return;
    }
    default:
      return;
  }
}

void PanelView::ToggleGroups() {
  bool closed = false;
  change([&](settingsfile::Settings& s) {
    // The new value is worked out inside the update, from the settings being changed, and kept for
    // the groups callback below.
    closed = !s.Get(kMapPhaseGroupsClosed);
    s.Set(kMapPhaseGroupsClosed, closed);
  });
  if (o_.groups) o_.groups(closed);
  monScroll_ = 0;
  call(o_.sync);
}

void PanelView::RightClickAt(int x, int y) {
  // While the chosen map's panel is on its way there is nothing to search.
  const WorldPanel p = Panel();
  if (p.mapId != chosen_) return;
  const PanelHitResult hit = PanelHitAt(x, y, monScroll_, itemScroll_, Layout());
  if (hit.kind != kHitMonList && hit.kind != kHitItemList) return;
  const PanelLines lines = Lines(p);
  const bool items = hit.kind == kHitItemList;
  const std::optional<PanelSearch> what = PanelSearchOf(items ? lines.items : lines.monsters, hit.index, items);
  if (!what) return;
  call(o_.hideCard);
  call(o_.hidePrices);
  if (o_.search) o_.search(*what);
}

void PanelView::WheelAt(int x, int y, int delta) {
  const PanelLayout l = Layout();
  const PanelHitResult hit = PanelHitAt(x, y, monScroll_, itemScroll_, l);
  if (hit.kind != kHitMonList && hit.kind != kHitItemList) return;
  const PanelLines lines = Lines(Shown());
  if (hit.kind == kHitMonList) {
    // The limit counts expanded lines, so the wheel also reaches the end of an open card or a
    // wrapped summary.
    monScroll_ = ui::WheelScroll(monScroll_, static_cast<int>(lines.monsters.size()), l.monLines, delta);
  } else {
    itemScroll_ = ui::WheelScroll(itemScroll_, static_cast<int>(lines.items.size()), l.itemLines, delta);
  }
  call(o_.sync);
}

void PanelView::OpenItem(const std::string& key, int index, const WorldPanel& p) {
  if (itemOpen_ == key) {
    itemOpen_.clear();
  } else {
    itemOpen_ = key;
    // Built after itemOpen_ is set, so the new card's lines are there to be counted.
    const PanelRows rows = Lines(p).items;
    int n = 0;
    for (size_t k = static_cast<size_t>(index) + 1; k < rows.size() && rows[k].detail; ++k) ++n;
    const int v = Layout().itemLines;
    // Scrolls just far enough to show the whole card, but never past the item's own line. With 10
    // lines in view from 0, item 7 and 5 card lines end at 12, so the scroll becomes 3. With 12
    // card lines the sum gives 10, and the limit holds it at 7.
    if (index + n >= itemScroll_ + v) itemScroll_ = std::min(index + n - v + 1, index);
  }
  call(o_.sync);
}

void PanelView::OpenMonster(const std::string& id, const WorldPanel& p) {
  if (monOpen_ == id) {
    monOpen_.clear();
  } else {
    monOpen_ = id;
    change([](settingsfile::Settings& s) {
      // The flat list has no heads to jump to, so it switches to groups. A choice the user made
      // for one monster stays.
      if (s.Get(kMapItemShow).empty()) s.Set(kMapItemShow, "group");
    });
    // Unfolds the monster's items before the lines are built, so the jump below lands on a head
    // with its drops under it.
    folded_.erase(id);
    const PanelLines lines = Lines(p);
    for (size_t i = 0; i < lines.items.size(); ++i) {
      if (lines.items[i].head && lines.items[i].id == id) {
        itemScroll_ = static_cast<int>(i);
        break;
      }
    }
    const int v = Layout().monLines;
    for (size_t i = 0; i < lines.monsters.size(); ++i) {
      const PanelRow& r = lines.monsters[i];
      if (r.open && r.id == id) {
        const int at = static_cast<int>(i);
        // Keeps three lines in view below the monster for its details: with 12 lines from 0, row 8
        // stays and row 9 moves to the top. Closing another monster higher up can also shift this
        // row above the view, hence the first test.
        if (at < monScroll_ || at >= monScroll_ + v - 3) monScroll_ = at;
        break;
      }
    }
  }
  call(o_.sync);
}

void PanelView::OpenItemShow(gfx::Rect r, const WorldPanel& p) {
  const std::vector<std::string> choices = PanelShowChoices(p);
  std::vector<std::string> labels;
  for (const std::string& c : choices) labels.push_back(PanelShowLabel(c, p));
  const std::string now = Settings().Get(kMapItemShow);
  // Stays at 0, "All items", when the setting matches no choice.
  int selected = 0;
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i] == now) selected = static_cast<int>(i);
  }
  if (!o_.openDrop) return;
  // The callback holds its own copy of the choices, so a pick means what the menu showed even if
  // the panel has changed since. An index outside the list changes nothing.
  o_.openDrop(r, labels, selected, [this, choices](int k) {
    if (k < 0 || k >= static_cast<int>(choices.size())) return;
    change([&](settingsfile::Settings& s) { s.Set(kMapItemShow, choices[static_cast<size_t>(k)]); });
    itemScroll_ = 0;
    call(o_.sync);
  });
}

std::optional<ui::HotSpot> PanelView::MonsterGlow(int index, const PanelLayout& l) const {
  const WorldPanel p = Panel();
  if (p.mapId != chosen_) return std::nullopt;
  const PanelRows rows = Lines(p).monsters;
  const std::optional<PanelSearch> what = PanelSearchOf(rows, index, false);
  if (!what || what->id.empty()) return std::nullopt;
  // Walks from a detail line up to its monster's line, where the name to light up stands. If that
  // line is scrolled out of view, there is no glow.
  int owner = index;
  while (owner > 0 && rows[static_cast<size_t>(owner)].detail) --owner;
  const ui::TextMeasure m = Measure();
  const PanelRow& r = rows[static_cast<size_t>(owner)];
  // Room kept at the right for the spawn count and the level text. The escape takes exactly four
  // hex digits, so the string is "×88".
  const int reserved = m("\u00D788") + std::max(m("Lv 200") + 4, m(PanelRowSub(r)) + 4) + 20;
  // The glow is as wide as the name, or as the space left for it: a 300 wide list with 100
  // reserved leaves 144, so a 200 wide name gets 144.
  const int g = std::min(l.monList.w - reserved - 56, m(r.name));
  if (owner < monScroll_ || owner >= monScroll_ + l.monLines || g <= 0) return std::nullopt;
  return ui::HotSpot{.r = {l.monList.x + 37, l.monList.y + (owner - monScroll_) * kLineH + 3, g + 6, 24}};
}

std::optional<ui::HotSpot> PanelView::ItemGlow(int index, const PanelLayout& l) const {
  const WorldPanel p = Panel();
  if (p.mapId != chosen_) return std::nullopt;
  const PanelRows rows = Lines(p).items;
  const std::optional<ItemCard> card = ItemCardAt(rows, index);
  if (!card) return std::nullopt;
  const ui::TextMeasure m = Measure();
  const PanelRow& r = rows[static_cast<size_t>(card->first)];
  // Same measure as for monsters, but an item line has no count to leave room for, only its sub
  // text.
  const int g = std::min(l.itemList.w - (m(PanelRowSub(r)) + 4) - 56, m(card->name));
  if (card->first < itemScroll_ || card->first >= itemScroll_ + l.itemLines || g <= 0) return std::nullopt;
  return ui::HotSpot{.r = {l.itemList.x + 37, l.itemList.y + (card->first - itemScroll_) * kLineH + 3, g + 6, 24}};
}

}  // namespace bd::mappanel
