/*
 * Holds the Market window's state and carries each change of it to the screen through the
 * callbacks in f_, sides_ and insights_. Box takes in results: its setters store them under a lock
 * and then post a message, and Answered reads the stored page back and works it into the window.
 * Open, Answered and FreshDone end in or pass through Sync, which creates, places, presents and
 * shows the window, or hides it. The measured widths that the layout needs are cached by text and
 * scale.
 */
#include "market/window.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "applog/log.h"
#include "base/clock.h"
#include "base/space.h"
#include "i18n/i18n.h"
#include "market/keys.h"
#include "market/lines.h"
#include "market/lock_order.h"
#include "market/tips.h"
#include "ui/work_area.h"

namespace bd::market {
namespace {

// Follows open_ for callers that have no Window at hand; atomic, so it can be read from another
// thread.
std::atomic<bool> gOpen{false};

// Ceil of a device width brought back to logical pixels.
int Logical(int device, double scale) { return static_cast<int>(std::ceil(device / (scale > 0 ? scale : 1.0))); }

}  // namespace

// Zero or less counts as 60 seconds, and a short period is raised to 10: 3 becomes 10.
std::chrono::seconds RefreshPeriod(int64_t refreshSec) {
  // Bounded before it becomes a duration: a server's huge period overflowed
  // the timer's milliseconds and refreshed without pause.
  return std::chrono::seconds(std::clamp<int64_t>(refreshSec > 0 ? refreshSec : 60, 10, kLongestRefresh.count()));
}

bool MarketOpen() { return gOpen.load(); }

// The inner block releases mu_ before Post, so that post_ never runs under the lock that Market()
// and the other getters take.
void Box::SetMarket(const Info& info) {
  {
    std::lock_guard l(mu_);
    lockorder::WindowLock held;
    info_ = info;
  }
  Post(kAppMarket);
}

// Words and results are stored under one lock, so Find returns a pair that belongs together.
void Box::SetMarketFind(const std::string& words, const std::vector<Found>& found) {
  {
    std::lock_guard l(mu_);
    lockorder::WindowLock held;
    findWords_ = words;
    found_ = found;
  }
  Post(kAppMarketFind);
}

void Box::SetMarketItem(const ItemInfo& item) {
  {
    std::lock_guard l(mu_);
    lockorder::WindowLock held;
    item_ = item;
  }
  Post(kAppMarketItem);
}

// postMu_ is held while post_ runs, so Detach on another thread waits for a call in progress, and
// none starts after it.
void Box::Post(uint32_t n) {
  std::lock_guard l(postMu_);
  if (post_) post_(n);
}

void Box::Detach() {
  std::lock_guard l(postMu_);
  post_ = nullptr;
}

Info Box::Market() const {
  std::lock_guard l(mu_);
  return info_;
}

std::pair<std::string, std::vector<Found>> Box::Find() const {
  std::lock_guard l(mu_);
  return {findWords_, found_};
}

ItemInfo Box::Item() const {
  std::lock_guard l(mu_);
  return item_;
}

int64_t Box::RefreshSec() const {
  std::lock_guard l(mu_);
  return info_.servers.refreshSec;
}

// The old value is compared inside the update, next to the write, and a tab that was already set
// costs no save. Without f_.update nothing is stored or saved.
void Window::SetTab(const std::string& tab) {
  bool changed = false;
  if (f_.update) {
    f_.update([&](settingsfile::Settings& s) {
      changed = s.Get(kMarketTab) != tab;
      s.Set(kMarketTab, tab);
    });
  }
  if (!changed) return;
  applog::Debugf("widget: market: tab {:?}", tab);
  if (f_.save) f_.save();
}

void Window::ShowListings() {
  if (insights_.choose) {
    insights_.choose(false);
  } else {
    SetTab(kTabListings);
  }
}

void Window::Toggle() {
  if (open_) {
    Close();
    return;
  }
  SetTab(kTabListings);
  Open();
}

// Three cases: closed opens on Insights, open on the listings switches over, open on Insights
// closes. Without a board that can draw and choose it acts as Toggle.
void Window::ToggleInsights() {
  if (!insights_.draw || !insights_.choose) {
    Toggle();
    return;
  }
  const bool on = f_.settings && OnInsights(f_.settings());
  if (open_ && on) {
    Close();
    return;
  }
  if (open_) {
    insights_.choose(true);
    return;
  }
  SetTab(kTabInsights);
  Open();
}

void Window::Open() {
  applog::Debugf("widget: window: Market open");
  // The form is made on the first opening only, so later openings find the search as it was left.
  if (!formReady_) {
    form_ = NewForm();
    form_.order = "price";
    formReady_ = true;
  }
  // Without the Insights board a saved Insights tab opens the listings, so
  // that there is never an empty tab.
  if (!insights_.draw && f_.settings && f_.settings().Get(kMarketTab) != kTabListings) SetTab(kTabListings);
  open_ = true;
  hover_ = -1;
  typing_ = 0;
  pressed_ = 0;
  dropFor_ = 0;
  bonusItem_ = -1;
  gOpen = true;
  if (f_.use) f_.use("client:market");
  if (f_.opened) f_.opened(true);
  // With no realm in the form yet this only resets the paging; Answered then asks once it has
  // filled the realm in.
  Ask(true);
  if (f_.setTimer) f_.setTimer(kTimerLive, kLiveEvery);
  if (sides_.atTab) sides_.atTab(false);
  Sync();
  // The window exists now: the page asked above sweeps over it.
  if (asked_ && f_.sweep) f_.sweep(true);
  if (insights_.opened && f_.settings && OnInsights(f_.settings())) insights_.opened();
  if (f_.redrawWidget) f_.redrawWidget();
}

bool Window::OnInsights(const settingsfile::Settings& s) const {
  return insights_.draw && s.Get(kMarketTab) == kTabInsights;
}

void Window::Close() {
  applog::Debugf("widget: window: Market close");
  if (!open_) return;
  // Checked before typing_ is cleared, since its value tells whether there is typing to stop.
  if (typing_ != 0 && f_.stopTyping) f_.stopTyping();
  typing_ = 0;
  open_ = false;
  if (insights_.release) insights_.release(true);
  if (insights_.closed) insights_.closed();
  asked_ = false;
  gOpen = false;
  if (f_.killTimer) {
    // Every timer goes, so that none keeps asking or redrawing for a closed window.
    for (uint64_t id : {kTimerRefresh, kTimerTyped, kTimerLive, kTimerFresh, kTimerInsights}) f_.killTimer(id);
  }
  fresh_.clear();
  // Told before the window goes from the screen, as the opening is told
  // before it shows: whoever sees it gone finds it closed.
  if (f_.opened) f_.opened(false);
  if (shown_ && f_.hide) f_.hide();
  shown_ = false;
  if (sides_.hide) sides_.hide();
  if (sides_.closed) sides_.closed();
  if (f_.redrawWidget) f_.redrawWidget();
}

// A reset goes back to the first page and drops the cursors; without it the current cursor_ is
// asked again. An empty region or server sends nothing, though the reset has been done by then.
// The refresh timer is set at each ask, with the period from the last stored answer.
void Window::Ask(bool reset) {
  if (reset) {
    cursor_.clear();
    before_.clear();
    page_ = 1;
    first_ = 0;
    bonusItem_ = -1;
  }
  if (form_.region.empty() || form_.server.empty()) return;
  protocol::MarketQuery q = form_.Query();
  q.cursor = cursor_;
  asked_ = true;
  if (f_.ask) {
    f_.ask(q);
    if (f_.sweep) f_.sweep(true);
  }
  if (f_.setTimer) f_.setTimer(kTimerRefresh, RefreshPeriod(box_.RefreshSec()));
}

// Takes in the stored answer: a live one is merged, then the shown ids, the form's realm, the
// pictures and the window follow. A closed window only has its sweep ended.
void Window::Answered() {
  const Info info = box_.Market();
  // The controller tells of the ask itself first ("Loading…"); only the
  // answer ends the wait the sweep shows.
  if (!info.loading && f_.sweep) f_.sweep(false);
  if (!open_) return;
  if (info.live) {
    // Must come before shownIDs_ is rebuilt below, as the merge compares the new page with the ids
    // shown until now. It also hands back the scroll and hover positions to go on with.
    Merged m = LiveMerge(shownIDs_, info.page.items, first_, hover_);
    first_ = m.first;
    hover_ = m.hover;
    fresh_ = std::move(m.fresh);
    if (!fresh_.empty() && f_.setTimer) f_.setTimer(kTimerFresh, kFreshFor);
  }
  shownIDs_.clear();
  for (const auto& l : info.page.items) shownIDs_.push_back(l.id);
  if (form_.region.empty() || form_.server.empty()) {
    form_.region = info.region;
    form_.server = info.server;
    // An account without a realm of its own sees Europe's first server.
    if (info.region.empty() && !info.servers.eu.empty()) {
      form_.region = "EU";
      form_.server = info.servers.eu.front();
    }
    // asked_ keeps this to the case where no ask has gone out since the window opened, so an
    // answer does not set off another ask.
    if (!form_.server.empty() && !asked_) Ask(true);
  }
  if (f_.fetch) {
    const std::vector<std::string> want = Pictures(info.page, f_.held, info.servers);
    if (!want.empty()) f_.fetch(want);
  }
  if (sides_.due) sides_.due();
  Sync();
}

// Live listings are asked for only while the first page of the Listings tab is on screen, with no
// typing and no search words; spaces alone count as no words.
void Window::LiveTick() {
  if (!open_ || !shown_ || page_ >= 2 || typing_ != 0) return;
  if (!TrimSpace(form_.Text(kFieldSearch)).empty()) return;
  if (f_.offStage && f_.offStage()) return;
  if (!f_.live) return;
  if (f_.settings && f_.settings().Get(kMarketTab) != kTabListings) return;
  f_.live();
}

// The timer is stopped even when no mark is left; the redraw is made only if there were marks to
// take away.
void Window::FreshDone() {
  if (f_.killTimer) f_.killTimer(kTimerFresh);
  if (fresh_.empty()) return;
  fresh_.clear();
  Sync();
}

int Window::PullWidth() {
  const std::string label = i18n::T("Item");
  const double s = f_.scale ? f_.scale() : 1.0;
  const std::string key = fmt::format("{}|{:.3f}", label, s);
  // Measured again when the translated label or the scale changes. For example 30 device pixels at
  // scale 1.5 give 20, and 47 with the 27 added.
  if (key != pullKey_ || pullW_ == 0) {
    ++measures_;
    pullW_ = Logical(f_.measureTiny ? f_.measureTiny(label) : 0, s) + 27;
    pullKey_ = key;
  }
  return pullW_;
}

int Window::BonusHeadWidth() {
  const std::string head = i18n::T("Bonus");
  const double s = f_.scale ? f_.scale() : 1.0;
  const std::string key = fmt::format("{}|{:.3f}", head, s);
  if (key != bonusKey_ || bonusW_ == 0) {
    ++measures_;
    bonusW_ = Logical(f_.measureTiny ? f_.measureTiny(head) : 0, s) + 8;
    bonusKey_ = key;
  }
  return bonusW_;
}

int Window::RealmWidth() {
  const protocol::MarketServers servers = box_.Market().servers;
  const std::vector<std::string> names = RealmNames(form_.region, form_.server, servers);
  bool icons = false;
  std::string key;
  for (const std::string& n : names) {
    if (auto it = servers.icons.find(n); it != servers.icons.end() && !it->second.empty()) icons = true;
    key += n;
    // The zero byte keeps the names apart in the key: "ab", "c" and "a", "bc" would otherwise look
    // the same.
    key.push_back('\0');
  }
  const double s = f_.scale ? f_.scale() : 1.0;
  key += fmt::format("|{}|{}|{:.3f}", icons, i18n::T("Server"), s);
  if (key != realmKey_ || realmW_ == 0) {
    ++measures_;
    int widest = 0;
    for (const std::string& n : names) {
      widest = std::max(widest, Logical(f_.measureTiny ? f_.measureTiny(i18n::T(n)) : 0, s));
    }
    // One server with an icon widens the box for all. A widest name of 90 gives 122 without icons;
    // with them 146, which is cut to 140.
    realmW_ = std::min(widest + (icons ? 56 : 32), 140);
    realmKey_ = key;
  }
  return realmW_;
}

Layout Window::LayoutNow(const settingsfile::Settings& s) {
  int w = static_cast<int>(s.Get(kMarketWinW)), h = static_cast<int>(s.Get(kMarketWinH));
  // During a resize the size being dragged takes the place of the saved one, once there is one.
  if (sizing_ && size_ != std::pair{0, 0}) std::tie(w, h) = size_;
  const auto [cw, ch] = ClampSize(w, h);
  const bool notOwn = cw != kMinW || ch != kMinH;
  Layout l = LayoutMarket(s.Get(kMarketMore), cw, ch, notOwn);
  l = WithCards(std::move(l), s.WindowSize(kCardKind));
  l = WithPullW(std::move(l), PullWidth());
  l = WithRealmW(std::move(l), RealmWidth());
  if (s.colW) {
    if (auto it = s.colW->find("market"); it != s.colW->end()) l.colW = it->second;
  }
  // An empty Bonus column gives its room to the texts beside it.
  return WithBonusRoom(std::move(l), box_.Market().page.items, [this] { return BonusHeadWidth(); });
}

// Brings the window in line with the state and can be called again at any change. Off stage it
// hides the window but leaves open_ set, so a later call shows it again.
void Window::Sync() {
  const bool off = f_.offStage && f_.offStage();
  if (!open_ || off) {
    if (shown_ && f_.hide) f_.hide();
    shown_ = false;
    if (sides_.hide) sides_.hide();
    return;
  }
  if (!made_) {
    // On failure made_ stays false, so the next Sync tries again.
    if (!f_.create || !f_.create()) return;
    made_ = true;
  }
  const settingsfile::Settings s = f_.settings ? f_.settings() : settingsfile::Settings{};
  const double scale = f_.scale ? f_.scale() : 1.0;
  const Layout l = LayoutNow(s);
  // Placed as it shows, and again when it grew or shrank by itself (its
  // texts measured anew, in another language): where it stands while that
  // is clear of our other windows. The player's own resizing keeps it put.
  // The room its side panels take counts as part of it: a panel wanted
  // out asks the place again, so that it never slides out over another of
  // our windows.
  const auto [left, right] = sides_.room ? sides_.room() : std::pair{0, 0};
  const img::Point size{static_cast<int>(l.w * scale) + left + right, static_cast<int>(l.h * scale)};
  // Keeping placedSize_ in step makes the size test below fail during a resize, so the window is
  // not moved under the drag.
  if (sizing_) placedSize_ = size;
  if ((!shown_ || size != placedSize_) && f_.moveTo) f_.moveTo(placeAt(l, s));
  const Info info = box_.Market();
  // Presented before it is shown, so that the window comes up with its content.
  if (f_.present) f_.present(l, info, HotSpot(hoverCtl_, l));
  if (!shown_) {
    if (f_.show) f_.show();
    shown_ = true;
  }
  const bool cards = s.Get(kMarketCards) || info.page.items.empty();
  std::vector<ui::Hint> hints = Tips(cards, l);
  if (insights_.hints && OnInsights(s)) {
    std::vector<ui::Hint> board = insights_.hints();
    hints.insert(hints.begin(), board.begin(), board.end());
  }
  if (hints != hints_) hints_ = std::move(hints);
  if (f_.hints) f_.hints(hints_, scale);
  if (f_.tip) f_.tip(l, info, s.Get(kMarketCards), hover_, first_);
  if (sides_.sync) sides_.sync();
}

// Writes down the size with panels as placedSize_, which keeps Sync from moving the window again
// until that size changes.
img::Point Window::placeAt(const Layout& l, const settingsfile::Settings& s) {
  const double scale = f_.scale ? f_.scale() : 1.0;
  const auto [left, right] = sides_.room ? sides_.room() : std::pair{0, 0};
  placedSize_ = {static_cast<int>(l.w * scale) + left + right, static_cast<int>(l.h * scale)};
  const img::Point size{static_cast<int>(l.w * scale), static_cast<int>(l.h * scale)};
  // Where the player put it, else where the widget places it among our
  // windows over the game, with its panels' room on either side: the
  // window stands right of the left panel's room.
  if (!s.Get(kMarketWinPlaced) && f_.place) {
    // The place found is for window and panels together, so the window itself stands further
    // right: x 100 with 200 for the left panel gives 300. With no place found, the general rule
    // below decides.
    if (auto at = f_.place(placedSize_)) return {at->x + left, at->y};
  }
  const auto [game, barTop] = f_.home ? f_.home() : std::pair<img::Rect, int>{};
  const img::Rect work = f_.workAround ? f_.workAround(game) : ui::kFallbackWork;
  return ui::WorldPlace({.w = size.x,
                         .h = size.y,
                         .savedX = static_cast<int>(s.Get(kMarketWinX)),
                         .savedY = static_cast<int>(s.Get(kMarketWinY)),
                         .placed = s.Get(kMarketWinPlaced),
                         .game = game,
                         .work = work,
                         .barTop = barTop});
}

// Moves a shown window to its computed place anew, unless the player has put it somewhere.
void Window::Follow() {
  if (!open_ || !shown_ || !f_.moveTo) return;
  const settingsfile::Settings s = f_.settings ? f_.settings() : settingsfile::Settings{};
  if (s.Get(kMarketWinPlaced)) return;
  f_.moveTo(placeAt(LayoutNow(s), s));
}

void Window::Draw(const gfx::Dc& dc, const Layout& l, const Info& info, const settingsfile::Settings& s, Painting& p,
                  bool dropShown) {
  Scene sc;
  sc.settings = s;
  sc.info = info;
  sc.layout = l;
  sc.form = &form_;
  sc.hoverCtl = hoverCtl_;
  sc.pressed = pressed_;
  sc.dropFor = dropFor_;
  sc.dropShown = dropShown;
  sc.typing = typing_;
  sc.hover = hover_;
  // A pointer to the window's own scroll position, so a change made while drawing stays after the
  // paint.
  sc.first = &first_;
  sc.fresh = fresh_;
  sc.page = page_;
  sc.asked = asked_;
  sc.now = UnixMillis(Now());
  sc.bonuses = [this](int index, const protocol::MarketListing& l) { return Bonuses(index, l); };
  sc.colHeld = colHeld_;
  sc.colEdge = colEdge_;
  // Set on the Insights tab only. It holds l and s by reference, which is enough because the scene
  // does not outlive this call.
  if (OnInsights(s)) sc.insights = [&](const gfx::Dc& d) { insights_.draw(d, l, s); };
  DrawMarket(dc, sc, p);
  // The two panel buttons are drawn after the scene so that they lie on top of it, each only if
  // the layout has a place for it.
  if (sides_.watchOn && l.Has(kWatchToggle)) {
    DrawWatchEye(dc, p.glyphs, l.ctl.at(kWatchToggle), sides_.watchOn(), hoverCtl_ == kWatchToggle);
  }
  if (sides_.pull && l.Has(kItemToggle)) {
    const auto [open, enabled] = sides_.pull();
    DrawMarketPull(dc, l.ctl.at(kItemToggle), i18n::T("Item"), open, enabled, enabled && hoverCtl_ == kItemToggle);
  }
}

}  // namespace bd::market
