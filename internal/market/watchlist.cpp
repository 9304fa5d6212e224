/*
 * Paints the watched items and turns pointer input over them into calls on two sets of callbacks,
 * the Market's in f_ and the board's in b_. Draw rebuilds hits_, and the click, hover and tooltip
 * methods read that list afterwards, so for the rows they answer for the last paint. The fixed
 * parts, such as the add field, are worked out anew from the panel's width and height instead.
 * Each callback is tested before it is called, so an empty slot skips its step or takes a plainer
 * way.
 */
#include "market/watchlist.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "applog/log.h"
#include "i18n/i18n.h"

namespace bd::market {
namespace {

inline constexpr int kWatchRowH = 26;

// The right and bottom edges lie outside, so stacked rows never share a pixel: a row at y 66 of
// height 26 ends with 91, and the next begins at 92.
bool WatchIn(Rect r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// Weak hits count only where no other hit lies.
bool Weak(const WatchHit& h) { return h.what == "tip" || h.what == "chart" || h.what == "coledge"; }

}  // namespace

// The rows start at y 66 and stop 6 pixels above the bottom: a height of 564 gives them 492. A
// panel lower than 72 gets height 0 rather than a negative one.
WatchLayout LayoutWatchSide(int w, int h) {
  const SideHeader head = SideHeaderOf(w);
  return {.title = head.title,
          .pin = head.pin,
          .close = head.close,
          .add = {8, 34, w - 16, 24},
          .rows = {8, 66, w - 16, std::max(0, h - 72)}};
}

// These texts describe what Click and RightClick do on a name, which differs by tab; change them
// together.
std::string WatchNameTip(std::string_view name, bool insights) {
  if (insights) {
    return i18n::F("{name}: click to see its prices in the item panel; right-click to show its listings on the "
                   "Listings tab.",
                   {"name", std::string(name)});
  }
  return i18n::F("{name}: click to show only its listings, with its prices in the item panel; right-click to look it "
                 "up in the world map's Search.",
                 {"name", std::string(name)});
}

// Walks from the last hit to the first, so what was added later wins. A weak hit is kept as a
// fallback while the walk looks for another below it. The pointer leads into hits_ and dies with
// the next Draw.
const WatchHit* Watchlist::hitAt(int x, int y) const {
  const WatchHit* weak = nullptr;
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    if (!WatchIn(it->r, x, y)) continue;
    if (!Weak(*it)) return &*it;
    if (!weak) weak = &*it;
  }
  return weak;
}

void Watchlist::Draw(const gfx::Dc& dc, int w, int h) {
  const gfx::Theme& t = dc.theme();
  const WatchLayout l = LayoutWatchSide(w, h);
  const std::vector<WatchedItem> items = Items();
  const int count = static_cast<int>(items.size());
  const std::string title = i18n::T("Watchlist");
  const int tw = static_cast<int>(std::ceil(dc.TextWidth(title, gfx::Font::kSmall) / dc.Scale()));
  const int titleW = std::min(l.title.w, tw + 4);
  dc.Text(title, {l.title.x, 0, titleW, kSideHeadH}, t[gfx::kText], gfx::Font::kSmall);
  // The count is left out when 30 pixels or fewer remain beside the title, so the badge does not
  // squeeze into the pin.
  if (count > 0 && l.title.w - titleW > 30) {
    const std::string n = std::to_string(count);
    const int nw = static_cast<int>(std::ceil(dc.TextWidth(n, gfx::Font::kScTiny) / dc.Scale()));
    const Rect badge{l.title.x + titleW + 4, 6, nw + 12, 18};
    dc.Fill(badge, t[gfx::kBg], 9, t[gfx::kLine]);
    dc.Text(n, badge, t[gfx::kText], gfx::Font::kScTiny, gfx::kAlignCenter);
  }
  const std::string placeholder =
      count >= kMaxWatched ? i18n::N("At most {n} item", "At most {n} items", kMaxWatched, std::to_string(kMaxWatched))
                           : i18n::T("Add an item: type its name");
  if (f_.field) f_.field(dc, l.add, placeholder);
  // Cleared before the empty-list return, so that rows of a list just emptied can no longer be
  // clicked.
  hits_.clear();
  auto clip = dc.Clip(l.rows);
  if (items.empty()) {
    dc.Wrapped("No item watched yet: search one above, or click the eye beside any item.",
               {l.rows.x, l.rows.y + 4, l.rows.w, 40}, t[gfx::kDim], gfx::Font::kScTiny);
    return;
  }
  const auto [region, server] = f_.realm ? f_.realm() : std::pair<std::string, std::string>{};
  // The form's realm comes with the Market's first answer, after the panel
  // came out: each paint gives the board's ask its turn (at most one per
  // realm within its pause), as the Insights tab's paint does.
  Due();
  // The board draws its own rows and fills hits_ itself; the icons are then gathered from its name
  // hits, each once however many rows share it.
  if (b_.rows) {
    b_.rows(dc, l.rows, region, server, hits_);
    if (f_.askPictures) {
      std::vector<std::string> icons;
      for (const WatchHit& hit : hits_) {
        if (hit.what == "name" && !hit.icon.empty() && std::ranges::find(icons, hit.icon) == icons.end()) {
          icons.push_back(hit.icon);
        }
      }
      if (!icons.empty()) f_.askPictures(icons);
    }
    return;
  }
  // Whole rows only: a height of 492 holds 18, as 19 would need 494. Items past that get neither
  // text nor hit.
  for (int k = 0; k < count && l.rows.h >= kWatchRowH * (k + 1); ++k) {
    const Rect r{l.rows.x, l.rows.y + kWatchRowH * k, l.rows.w, kWatchRowH};
    dc.Text(items[static_cast<size_t>(k)].name, {r.x + 4, r.y, r.w - 8, r.h}, t[gfx::kText], gfx::Font::kScTiny);
    hits_.push_back({.r = r, .what = "name", .item = items[static_cast<size_t>(k)]});
  }
}

bool Watchlist::OnField(int x, int y, int w, int h) const { return WatchIn(LayoutWatchSide(w, h).add, x, y); }

void Watchlist::Click(int x, int y, int w, int h) {
  const WatchLayout l = LayoutWatchSide(w, h);
  if (WatchIn(l.add, x, y)) {
    if (static_cast<int>(Items().size()) >= kMaxWatched) return;
    if (f_.startTyping) f_.startTyping();
    return;
  }
  // A click outside the add field ends typing first, whether or not it meets a row.
  if (f_.typing && f_.typing() && f_.endTyping) f_.endTyping();
  const WatchHit* hit = hitAt(x, y);
  if (hit) {
    // Copied because a callback that leads to a new Draw clears hits_, and the pointer with it.
    const WatchHit h2 = *hit;
    const bool insights = f_.insights && f_.insights();
    if (h2.what == "name" && !insights) {
      ListItem(h2.item.id, h2.item.name);
      return;
    }
    if (b_.act) {
      b_.act(h2);
    } else if (h2.what == "name" && f_.select) {
      f_.select(h2.item.id, h2.item.name);
    }
  }
  if (f_.sync) f_.sync();
}

void Watchlist::RightClick(int x, int y, int w, int h) {
  (void)w;
  (void)h;
  const WatchHit* hit = hitAt(x, y);
  if (!hit || hit->what != "name") return;
  const WatchHit h2 = *hit;
  if (f_.insights && f_.insights()) {
    ListItem(h2.item.id, h2.item.name);
  } else if (f_.search) {
    f_.search(h2.item.id, h2.item.name, h2.icon);
  }
}

void Watchlist::Wheel(int delta) {
  if (b_.wheel) b_.wheel(delta);
}

// Unlike hitAt there is no weak fallback: over a chart or column edge alone the result is the
// empty rectangle.
Rect Watchlist::Hot(int x, int y, int w, int h) const {
  (void)w;
  (void)h;
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    if (!Weak(*it) && WatchIn(it->r, x, y)) return it->r;
  }
  return {};
}

std::vector<ui::Hint> Watchlist::Tips(int w, int h) const {
  const WatchLayout l = LayoutWatchSide(w, h);
  std::vector<ui::Hint> out{
      {l.pin, i18n::T("Pin: keeps the watchlist beside the Market on both tabs, and opens it with the Market.")},
      {l.close, i18n::T("Close: hides the watchlist and unpins it.")},
      {l.add, i18n::T("Add an item: type 2 letters or more of its name, then pick it in the list.")},
      {{0, 0, 6, h},
       i18n::T("Width: drag this edge to make the panel wider or narrower; a double-click puts the usual width back")},
  };
  const bool insights = f_.insights && f_.insights();
  for (const WatchHit& hit : hits_) {
    if (hit.what == "name") {
      out.push_back({hit.r, WatchNameTip(hit.item.name, insights)});
    } else if (!hit.tip.empty()) {
      out.push_back({hit.r, hit.tip});
    }
  }
  return out;
}

void Watchlist::ListItem(const std::string& id, const std::string& name) {
  applog::Debugf("widget: market: watchlist: listings of {:?}", name);
  // The tab is switched before the item's listings are asked for, and only when Insights is
  // showing.
  if (f_.insights && f_.insights() && b_.toListings) b_.toListings();
  if (f_.listings) f_.listings(id, name);
}

// The field is emptied and typing ended whatever comes of the pick. An empty id, an item already
// watched or a missing board then only redraws the Market; a refusal by b_.add is told as a full
// list.
void Watchlist::AddPick(const std::string& id, const std::string& name) {
  if (f_.clearField) f_.clearField();
  if (f_.endTyping) f_.endTyping();
  const std::vector<WatchedItem> items = Items();
  const bool watched = std::any_of(items.begin(), items.end(), [&](const WatchedItem& i) { return i.id == id; });
  if (id.empty() || watched || !b_.add) {
    if (f_.syncMarket) f_.syncMarket();
    return;
  }
  if (!b_.add(id, name)) {
    if (f_.full) f_.full("Your watchlist is full: stop watching an item first.");
    return;
  }
  applog::Debugf("widget: market: watch {:?}", name);
  if (f_.sync) f_.sync();
}

}  // namespace bd::market
