/*
 * Keeps the Trends board and its market answers up to date. InsightsBox stores what arrives under
 * its mutex and then posts an event; Insights reads it back by copy, merges it or asks for more.
 * The view state ui_ has no lock, so the methods of Insights must not run at the same time. The
 * settings hold the board's text, the account it belongs to and whether it has unsent changes, and
 * these are changed inside an update. Each f_ callback is tested first, so an unset one skips its
 * step.
 */
#include "trends/insights.h"

#include <set>

#include "applog/log.h"
#include "market/api/board.h"
#include "piclib/names.h"
#include "trends/keys.h"
#include "trends/views.h"
#include "trends/watch.h"

namespace bd::trends {
namespace {

int64_t NowSeconds() { return UnixMillis(Now()) / 1000; }

}  // namespace

// The post comes after the lock is released, so a handler that runs at once can lock mu_ in Take.
// came is set even when board is empty, since an account without a board is an answer too.
void InsightsBox::SetMarketBoard(std::optional<std::string> board, const std::string& account) {
  {
    std::lock_guard l(mu_);
    in_.board = std::move(board);
    in_.came = true;
    in_.from = account;
  }
  if (post_) post_(kAppBoard);
}

void InsightsBox::MarketBoardSent(const std::string& text, const std::string& account) {
  {
    std::lock_guard l(mu_);
    in_.sent = text;
    in_.sentFor = account;
  }
  if (post_) post_(kAppBoard);
}

void InsightsBox::ResendUnsent(const std::string& account) {
  {
    std::lock_guard l(mu_);
    in_.resend = account;
  }
  if (post_) post_(kAppBoard);
}

void InsightsBox::SetMarketTrends(const MarketTrends& t) {
  {
    std::lock_guard l(mu_);
    trends_ = t;
  }
  if (post_) post_(kAppTrends);
}

void InsightsBox::SetItemSources(const Sources& sources) {
  {
    std::lock_guard l(mu_);
    sources_ = sources;
  }
  if (post_) post_(kAppSources);
}

Sources InsightsBox::ItemSources() const {
  std::lock_guard l(mu_);
  return sources_;
}

// Emptying in_ makes each arrival count once; a board, a sent notice and a resend that came
// between two calls are handled together.
InsightsBox::Arrival InsightsBox::Take() {
  std::lock_guard l(mu_);
  return std::exchange(in_, Arrival{});
}

MarketTrends InsightsBox::Trends() const {
  std::lock_guard l(mu_);
  return trends_;
}

// Parses again only when the settings text differs from the one last read or no board is held yet.
// The reference is to ui_.board, so a later call or a merge can change what it shows.
const Board& Insights::BoardNow() {
  const std::string text = f_.settings ? BoardText(f_.settings()) : "";
  if (text != ui_.raw || ui_.board.v == 0) {
    ui_.board = BoardFrom(text).board;
    ui_.raw = text;
  }
  return ui_.board;
}

// The unsent flag is stored in the same update as the text and saved before boardChanged, so a
// board that never reaches the account is still marked for a resend. Setting raw along with board
// spares BoardNow a new parse.
void Insights::KeepBoard(const Board& board) {
  const std::string text = BoardJSON(board);
  std::string owner;
  if (f_.update) {
    f_.update([&](settingsfile::Settings& s) {
      SetBoardText(s, text);
      s.Set(kMarketBoardUnsent, !text.empty());
      DropGoneInsights(s, board);
      owner = s.Get(kMarketBoardAccount);
    });
  }
  ui_.raw = text;
  ui_.board = board;
  if (f_.save) f_.save();
  if (!text.empty() && f_.boardChanged) f_.boardChanged(text, owner);
  if (f_.marketOpen && f_.marketOpen()) {
    if (f_.sidesAtTab) f_.sidesAtTab();
    ItemsDue(false);
    if (f_.syncMarket) f_.syncMarket();
  }
}

// Works in three steps: the notice that a board was sent, a change of account, then the merge with
// the account's board. The first two share one update so that text, owner and flag agree; local,
// owner and unsent carry the result to the steps after it.
void Insights::BoardArrived() {
  InsightsBox::Arrival a = box_.Take();
  bool cleared = false, switched = false, adopted = false;
  std::string local, owner;
  bool unsent = false;
  if (f_.update) {
    f_.update([&](settingsfile::Settings& s) {
      owner = s.Get(kMarketBoardAccount);
      // Only a sent text equal to the present board clears the flag. If the board was edited from
      // A to B after A went out, the notice for A leaves B unsent.
      if (!a.sent.empty() && (owner.empty() || owner == a.sentFor) && a.sent == BoardText(s)) {
        // The account holds exactly this PC's board.
        cleared = s.Get(kMarketBoardUnsent);
        s.Set(kMarketBoardUnsent, false);
        if (owner.empty()) {
          s.Set(kMarketBoardAccount, owner = a.sentFor);
          adopted = true;
        }
      }
      if (a.came && !a.from.empty() && owner != a.from) {
        if (!owner.empty()) {
          // Another account signed in: the board shown is put aside for the
          // old one when it holds changes that account has not seen, and
          // the new account's own kept changes come back.
          std::vector<Kept> kept = KeptBoards(s);
          // The old entry goes first, so the owner is not listed twice. If X has unsent changes
          // and Y signs in with a kept board, X's text joins the list while Y's is taken out,
          // shown and marked unsent. With none kept for Y, the board text becomes empty and the
          // flag false.
          std::erase_if(kept, [&](const Kept& k) { return k.account == owner; });
          std::string mine;
          for (const Kept& k : kept) {
            if (k.account == a.from) mine = k.board;
          }
          std::erase_if(kept, [&](const Kept& k) { return k.account == a.from; });
          if (s.Get(kMarketBoardUnsent) && !BoardText(s).empty()) kept.push_back({owner, BoardText(s)});
          SetKeptBoards(s, std::move(kept));
          SetBoardText(s, mine);
          s.Set(kMarketBoardUnsent, !mine.empty());
          switched = true;
        }
        adopted = true;
        s.Set(kMarketBoardAccount, owner = a.from);
      }
      local = BoardText(s);
      unsent = s.Get(kMarketBoardUnsent);
    });
  }
  if (switched) {
    applog::Debugf("widget: market: another account's Trends board is shown (unsent changes are kept for their own account)");
  }
  if ((cleared || adopted) && f_.save) f_.save();
  if (switched && f_.syncMarket) f_.syncMarket();
  // A resend asked for an account that does not own the board is dropped.
  if (!a.resend.empty() && a.resend == owner && unsent && !local.empty() && f_.boardChanged) {
    f_.boardChanged(local, owner);
  }
  if (!a.came) return;
  if (a.board) {
    // A merge would replace the board beneath a drag, a resize or an open edit. The owner and flag
    // changes made above stay in force.
    if (!ui_.dragID.empty() || !ui_.sizeID.empty() || ui_.edit) return;  // a later fetch brings it again
    const BoardRead read = BoardFrom(*a.board);
    if (read.fallback == Fallback::kUnreadable) {
      // A newer or damaged board of the account is neither merged into nor
      // replaced by this PC's: both stay as they are.
      applog::Debugf("widget: market: the account's Trends board cannot be read here; this PC's is kept");
      return;
    }
    const Board& account = read.board;
    const Board current = BoardNow();
    const int64_t now = NowSeconds();
    const Board merged = unsent ? MergeWatch(current, account, now).board : MergeWatch(account, current, now).board;
    const std::string text = BoardJSON(merged);
    if (text.empty()) return;
    const bool sendBack = text != BoardJSON(account);
    const bool changed = text != BoardJSON(current);
    // The flag alone can need storing: if the merged text equals both boards while unsent is true,
    // changed and sendBack are false, yet the flag has to be cleared.
    if (changed || sendBack != unsent) {
      applog::Debugf("widget: market: the account's Trends board merged (sent back: {})", sendBack);
      if (f_.update) {
        f_.update([&](settingsfile::Settings& s) {
          SetBoardText(s, text);
          s.Set(kMarketBoardUnsent, sendBack);
          DropGoneInsights(s, merged);
        });
      }
      ui_.raw = text;
      ui_.board = merged;
      if (f_.save) f_.save();
      ItemsDue(false);
      if (f_.syncMarket) f_.syncMarket();
    }
    // This stands outside the block above, so a board still unsent goes out again even when
    // nothing changed here.
    if (sendBack && f_.boardChanged) f_.boardChanged(text, owner);
    return;
  }
  if (!local.empty() && f_.boardChanged) {
    applog::Debugf("widget: market: this PC's Trends board kept for the account");
    f_.boardChanged(local, owner);
  }
}

bool Insights::On() const { return f_.settings && f_.settings().Get(market::kMarketTab) == market::kTabInsights; }

bool Insights::watching() const { return f_.watchShown && f_.watchShown(); }

void Insights::ShowTab(bool insights) {
  const std::string tab = insights ? market::kTabInsights : market::kTabListings;
  // Starting as true means that without an update callback the switch does nothing, as when the
  // tab is already shown.
  bool same = true;
  if (f_.update) {
    f_.update([&](settingsfile::Settings& s) {
      same = s.Get(market::kMarketTab) == tab;
      s.Set(market::kMarketTab, tab);
    });
  }
  if (same) return;
  const bool open = f_.marketOpen && f_.marketOpen();
  if (insights && open && f_.use) f_.use("client:market-insights");
  applog::Debugf("widget: market: tab {:?}", insights ? "trends" : "listings");
  if (f_.endTyping) f_.endTyping();
  if (f_.closeDrop) f_.closeDrop();
  // Hover prices hide on every switch of tab, not only towards Insights.
  if (f_.hideHoverPrices) f_.hideHoverPrices();
  // Ends a half-done drag, resize or edit, which would otherwise hold back the merge in
  // BoardArrived.
  ui_.hoverCtl = 0;
  ui_.cat = false;
  ui_.edit.reset();
  ui_.dragID.clear();
  ui_.sizeID.clear();
  ui_.tip.clear();
  if (f_.save) f_.save();
  if (f_.sidesAtTab) f_.sidesAtTab();
  // The timer also runs on the listings tab while the market is open and watching() holds.
  if (insights || (open && watching())) {
    Due(true);
    if (f_.setTimer) f_.setTimer(kTimerInsights, kRefreshEvery);
  } else if (f_.killTimer) {
    f_.killTimer(kTimerInsights);
  }
  if (!insights && ui_.listStale) {
    ui_.listStale = false;
    if (f_.askMarket) f_.askMarket(true);
  }
  if (f_.syncMarket) f_.syncMarket();
}

void Insights::Due(bool force) {
  if (!(f_.marketOpen && f_.marketOpen()) || !(On() || watching())) return;
  const auto [region, server] = f_.realm ? f_.realm() : std::pair<std::string, std::string>{};
  if (region.empty() || server.empty() || !f_.askTrends) return;
  const std::string key = RealmKey(region, server);
  const MonoTime now = Mono();
  // A repeat for the same realm waits kAskAgain; a new realm or force asks at once. Only a new
  // realm resets the scroll, so a refresh keeps the reader's place.
  if (!force && key == ui_.askedFor && ui_.asked && now - *ui_.asked < kAskAgain) return;
  if (key != ui_.askedFor) {
    ui_.scroll = 0;
    ui_.first.clear();
  }
  ui_.asked = now;
  ui_.askedFor = key;
  f_.askTrends(region, server);
  if (f_.sweepOn) f_.sweepOn();
}

void Insights::Answered() {
  // This comes before the market check, so the sweep also ends when the market was closed before
  // the answer came.
  if (f_.sweepOff) f_.sweepOff();
  if (!(f_.marketOpen && f_.marketOpen())) return;
  const MarketTrends t = box_.Trends();
  std::vector<std::string> want;
  std::set<std::string> seen;
  auto add = [&](const std::string& icon) {
    if (icon.empty() || seen.contains(icon)) return;
    seen.insert(icon);
    if (f_.held && f_.held(icon)) return;
    want.push_back(icon);
  };
  for (size_t i = 0; i < t.view.items.size() && i < kIconItems; ++i) add(t.view.items[i].icon);
  for (const auto& d : t.view.deals) add(d.icon);
  for (const auto& n : t.view.feed) add(n.icon);
  for (const auto& s : t.view.sold) add(s.icon);
  for (const auto& o : t.view.outMoves) add(o.icon);
  if (!want.empty() && f_.fetch) f_.fetch(want);
  FlashFor(t);
  ItemsDue(false);
  if (f_.syncMarket) f_.syncMarket();
}

void Insights::FlashFor(const MarketTrends& t) {
  if (!t.have) return;
  const std::string realm = t.Realm();
  std::string key = FlashKey(realm, t.view.builtAt, t.view.feedAt);
  // The new key is stored before the checks below, so an answer that came first, for another realm
  // or with animations off does not flash later either.
  const std::string old = std::exchange(ui_.flashKey, key);
  if (old.empty() || old == key || !old.starts_with(realm + "#")) return;
  if (!(f_.animationsOn && f_.animationsOn())) return;
  ui_.flashAt = Mono();
  ui_.flashDraw = MonoTime{};
  if (!f_.effect) return;
  // The effect holds this, so the object must outlive it. Syncs are spaced by kFlashStep, and a
  // last one after kFlashFor shows the board with FlashNow at 0.
  f_.effect("trends-flash", [this] {
    const MonoTime now = Mono();
    if (!ui_.flashAt || now - *ui_.flashAt >= kFlashFor) {
      if (f_.syncMarket) f_.syncMarket();
      return false;
    }
    if (now - ui_.flashDraw >= kFlashStep) {
      ui_.flashDraw = now;
      if (f_.syncMarket) f_.syncMarket();
    }
    return true;
  });
}

// Fades by the square of the time left: halfway, k is 0.5 and the result 0.25.
double Insights::FlashNow() const {
  if (!ui_.flashAt || !(f_.animationsOn && f_.animationsOn())) return 0;
  const double t = std::chrono::duration<double, std::milli>(Mono() - *ui_.flashAt).count();
  const double span = static_cast<double>(kFlashFor.count());
  if (t >= span) return 0;
  const double k = 1 - t / span;
  return k * k;
}

void Insights::ItemsDue(bool force) {
  if (!(f_.marketOpen && f_.marketOpen()) || !On() || !f_.askItems) return;
  const MarketTrends t = box_.Trends();
  const auto [region, server] = f_.realm ? f_.realm() : std::pair<std::string, std::string>{};
  // After a change of realm the box can still hold the old realm's answer, whose items must not be
  // asked for.
  if (!t.have || t.Realm() != RealmKey(region, server)) return;
  std::vector<std::string> ids;
  std::set<std::string> seen;
  for (const Widget& w : BoardNow().widgets) {
    if (w.kind != "chart") continue;
    for (const ChartItem& c : ChartItems(t.view, w.opts.items)) {
      if (seen.insert(c.id).second) ids.push_back(c.id);
    }
  }
  if (ids.empty()) return;
  // The key lists the ids in order, so adding or reordering chart items asks at once instead of
  // waiting kItemsAgain.
  std::string key = t.Realm();
  for (const std::string& id : ids) key += "|" + id;
  const MonoTime now = Mono();
  if (!force && key == ui_.itemsFor && ui_.itemsAt && now - *ui_.itemsAt < kItemsAgain) return;
  ui_.itemsAt = now;
  ui_.itemsFor = key;
  f_.askItems(ids, t.region, t.server);
}

void Insights::Tick() {
  if (!(f_.marketOpen && f_.marketOpen()) || !(f_.marketShown && f_.marketShown())) return;
  if (f_.offStage && f_.offStage()) return;
  Due(false);
  ItemsDue(false);
}

void Insights::SourcesDue(const std::vector<std::string>& ids) {
  if (!f_.askSources) return;
  const MonoTime now = Mono();
  // Asks an hour old tell nothing any more: the controller has forgotten
  // their answers by then.
  std::erase_if(ui_.srcAsked, [now](const auto& e) { return now - e.second >= kSourcesKept; });
  const std::vector<std::string> want = SourcesWant(ids, box_.ItemSources(), ui_.srcAsked, now);
  if (want.empty()) return;
  for (const std::string& id : want) ui_.srcAsked[id] = now;
  f_.askSources(want);
}

void Insights::SourcesArrived() {
  if (!(f_.marketOpen && f_.marketOpen())) return;
  std::vector<std::string> want;
  std::set<std::string> seen;
  for (const auto& [id, src] : box_.ItemSources()) {
    for (const questtypes::SourceMob& m : src.mobs) {
      // Only names the picture store may keep are asked for.
      if (!piclib::Fetchable(m.pic) || !piclib::SafeName(piclib::NameOf(m.pic)) || !seen.insert(m.pic).second) continue;
      // A picture already held stays in seen, so it is looked up once however many mobs share it.
      if (f_.held && f_.held(m.pic)) continue;
      want.push_back(m.pic);
    }
  }
  if (!want.empty() && f_.fetch) f_.fetch(want);
  if (f_.syncMarket) f_.syncMarket();
}

}  // namespace bd::trends
