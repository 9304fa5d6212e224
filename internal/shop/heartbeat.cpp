/*
 * Tells the market about the store. beat and beatClosed decide when a heartbeat may go and build
 * it from the live store, send hands it to a task, and results applies the answer on a later tick.
 * The task leaves the live store alone: it fills out_ under mu_ and raises outcome_, and no new
 * heartbeat is built until results has taken that. sending_ keeps a second one from starting
 * meanwhile. Building a heartbeat takes sales, push slots and the fresh mark out of their places,
 * so results puts them back when sending failed.
 */
#include <algorithm>
#include <regex>

#include "base/format.h"
#include "shop/watcher.h"

namespace bd::shop {

namespace {

using std::chrono::seconds;

constexpr auto kBeatEvery = seconds(10);
constexpr auto kBeatGap = seconds(5);
// Used for the log text alone: DropStale is given only the current time, so a change here does not
// alter which sales are dropped.
constexpr auto kStaleSales = std::chrono::hours(12);
constexpr std::string_view kTaken = "this character is linked to another Brannockdale account";
constexpr std::string_view kWaiting = "waiting for the character name and the map";
constexpr std::size_t kShortMax = 60;

// A default WallTime stands for a moment that has not happened yet.
bool Set(WallTime t) { return t != WallTime{}; }

std::string_view Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool Cut(std::string_view& s, std::string_view prefix) {
  if (!s.starts_with(prefix)) return false;
  s.remove_prefix(prefix.size());
  return true;
}

}  // namespace

// A request error is cut to the server's own words: "POST /api/market/heartbeat: 400 bad request:
// no such map" becomes "no such map". Other texts keep what follows the last ": " if that is at
// most 77 bytes long, and failing that are cut to 60 bytes.
std::string ShortErr(std::string_view text) {
  static const std::regex kRequest(R"(^[A-Z]+ \S+: \d{3} ([\s\S]+)$)");
  std::match_results<std::string_view::const_iterator> m;
  if (std::regex_match(text.begin(), text.end(), m, kRequest)) {
    std::string_view msg = Trim(std::string_view(&*m[1].first, static_cast<std::size_t>(m[1].length())));
    Cut(msg, "market: ");
    Cut(msg, "bad request: ");
    return std::string(msg);
  }
  if (const auto at = text.rfind(": "); at != std::string_view::npos && text.size() - at < 80)
    return std::string(text.substr(at + 2));
  if (text.size() <= kShortMax) return std::string(text);
  // Cut on a character boundary: never inside a UTF-8 sequence.
  std::size_t n = kShortMax;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return std::string(text.substr(0, n)) + "…";
}

// 0 holds sales back until the market has answered, 1 sends slot and quantity only, 2 sends sales
// with their ids.
int StoreWatch::saleMode() const {
  if (!replied_) return 0;
  return saleIDs_ ? 2 : 1;
}

void StoreWatch::place(protocol::StoreHeartbeat& hb) const {
  if (!place_) return;
  hb.posX = place_->x;
  hb.posY = place_->y;
}

void StoreWatch::beat(WallTime now) {
  // An answer the tick has not taken yet comes first: its sales and marks
  // belong to the queue the next heartbeat is built from.
  if (outcome_) return;
  if (env_.Tracking() == "taken") {
    std::lock_guard l(mu_);
    lastErr_ = kTaken;
    return;
  }
  const int ch = env_.Channel();
  const bool chChanged = ch != 0 && ch != channel_;
  // Due when the live store changed, nothing was sent yet or 10 s have passed. Setting beatVer_ to
  // -1 elsewhere uses this test to ask for an early heartbeat.
  const bool due = live_.Version() != beatVer_ || !Set(beatAt_) || now - beatAt_ >= kBeatEvery;
  const bool uns = unseen(now);
  const bool wanted = due || push_ || uns != beatUnseen_;
  if (!wanted && !chChanged) return;
  // The 5 s gap binds every cause, a push or a change of channel included. Nothing has been
  // consumed at this point, so the cause still stands at the next tick.
  if (Set(beatAt_) && now - beatAt_ < kBeatGap) return;
  if (sending_) return;
  const std::string map = storeMap();
  if (character_.empty() || map == "unknown") {
    std::lock_guard l(mu_);
    lastErr_ = kWaiting;
    return;
  }
  // The request is cleared only after all the early returns; taken any sooner, a push asked for
  // during the gap or a running send would be lost.
  const bool pushing = push_.exchange(false);
  std::vector<int64_t> slots;
  if (pushing) slots = live_.Push();
  const int mode = saleMode();
  salesHeld_ = mode == 0 && live_.Pending() > 0;
  if (int n = live_.DropStale(now); n > 0)
    logf("store: {} sales the market did not take in {}: dropped", n, Dur{kStaleSales});
  protocol::StoreHeartbeat hb = live_.HeartbeatFor(character_, map, anon_, !started_, mode);
  place(hb);
  hb.phantom = uns && phantomOK_;
  hb.fresh = fresh_;
  fresh_ = false;
  hb.earned = earned_.Earned();
  if (earned_.hasTotals) hb.sales = earned_.sales;
  checkSales(hb.sales);
  hb.channel = ch != 0 ? ch : channel_;
  channel_ = static_cast<int>(hb.channel);
  beatMap_ = hb.mapId;
  beatAt_ = now;
  // Read after HeartbeatFor and the calls before it, so that changes they make to the version do
  // not count as news for the next tick.
  beatVer_ = live_.Version();
  started_ = true;
  beatUnseen_ = uns;
  if (resent_ > 0 && !hb.sold.empty()) {
    infof("store: {} sales from before the restart sent again", resent_);
    resent_ = 0;
  }
  // A mode-1 heartbeat took its sales out of the queue: the kept store holds
  // them (with their ids) until the market has answered.
  keep(mode == 1 ? live_.InFlight() : std::vector<Sale>{}, now, false);
  send(pushing, std::move(slots), std::move(hb));
}

void StoreWatch::beatClosed(WallTime now) {
  // A closed store has no urgent changes to tell, so it keeps to the full 10 s pace.
  if ((Set(beatAt_) && now - beatAt_ < kBeatEvery) || sending_ || outcome_) return;
  protocol::StoreHeartbeat hb = live_.HeartbeatFor(character_, storeMap(), anon_, false, saleMode());
  hb.state = "closed";
  hb.channel = env_.Channel() != 0 ? env_.Channel() : channel_;
  place(hb);
  beatAt_ = now;
  send(false, {}, std::move(hb));
}

void StoreWatch::send(bool pushing, std::vector<int64_t> slots, protocol::StoreHeartbeat hb) {
  if (hb.channel == 0) hb.channel = env_.Channel();
  if (hb.character.empty() || hb.mapId.empty() || hb.mapId == "unknown") {
    {
      std::lock_guard l(mu_);
      lastErr_ = kWaiting;
    }
    // The heartbeat was already built, so its sales and push slots go back to the live store
    // before giving up.
    live_.Unsend(hb);
    live_.Unpush(slots);
    return;
  }
  sending_ = true;
  // The generation is copied now, so that results can tell an answer for an earlier store from one
  // for the current store.
  env_.Run([this, hb = std::move(hb), pushing, slots = std::move(slots), gen = gen_] {
    // Whatever way the task ends, the next heartbeat may go.
    struct Done {
      std::atomic<bool>& sending;
      ~Done() { sending = false; }
    } done{sending_};
    Result<protocol::StoreReply> reply = env_.SendStore(hb);
    std::string logLine;
    {
      std::lock_guard l(mu_);
      out_.any = true;
      out_.gen = gen;
      if (!reply) {
        const std::string text = reply.error().Message();
        out_.failed = hb;
        out_.failedPush = slots;
        if (text.find(": 429") != std::string::npos) {
          // The market asks for a slower pace; the next heartbeat comes anyway.
          lastErr_.clear();
        } else {
          logLine = "store heartbeat: " + text;
          lastErr_ = "market: " + ShortErr(text);
          if (text.find(": 400") != std::string::npos) {
            // The market refused the heartbeat: sales wait for a new answer.
            saleIDs_ = false;
            replied_ = false;
          }
        }
      } else {
        const protocol::StoreReply& r = *reply;
        lastErr_.clear();
        out_.pushed = out_.pushed || pushing;
        held_ = static_cast<int>(r.held.size());
        manual_ = r.manual;
        // Sales without ids are settled by any successful answer; sales with ids only when the
        // market lists some as taken.
        out_.ackedSales = out_.ackedSales || (!hb.sold.empty() && hb.sold.front().id == 0) || !r.taken.empty();
        out_.acked = true;
        noScan_ = r.noScan;
        out_.noScanNew = true;
        phantomOK_ = r.phantomOk;
        viewCards_ = r.viewCards;
        saleIDs_ = r.saleIds;
        replied_ = true;
        out_.taken.insert(out_.taken.end(), r.taken.begin(), r.taken.end());
        if (!r.resume.empty()) {
          out_.resume = r.resume;
          out_.resumeGen = gen;
        }
        for (int64_t slot : r.removed) remove_.TrySend(slot);
      }
      outcome_ = true;
    }
    // Logged after the block above has released mu_, so the lock is not held during the call.
    if (!logLine.empty()) env_.Logf(logLine);
  });
}

void StoreWatch::results(WallTime now) {
  Outcome o;
  std::vector<int64_t> noScan;
  {
    std::lock_guard l(mu_);
    if (!outcome_) return;
    // The outcome is moved out under the lock and applied after its release.
    o = std::move(out_);
    out_ = {};
    noScan = noScan_;
    outcome_ = false;
  }
  if (o.gen != gen_) {
    // An answer for a store that is no more: its sales left a queue that
    // was emptied since.
    live_.Delivered();
    return;
  }
  if (o.resume && o.resumeGen == gen_) {
    if (keptLive_) {
      live_.ResumeKept(std::move(*o.resume));
      recoverSold();
    } else {
      live_.Resume(std::move(*o.resume));
    }
    // Resuming changes what the market should hear, so the next heartbeat does not wait for the 10
    // s.
    beatVer_ = -1;
  }
  if (o.acked) {
    live_.Delivered();
    keptLive_ = false;
    // This answer ended mode 0, so the sales held back until now can go as soon as the gap allows.
    if (salesHeld_) {
      salesHeld_ = false;
      beatVer_ = -1;
    }
  }
  if (o.noScanNew) live_.SetNoScan(noScan);
  live_.Taken(o.taken);
  if (o.failed) {
    // Marks carried by the failed heartbeat did not arrive: fresh is raised again here, and
    // clearing started_ below makes the next one announce the restart once more.
    fresh_ = fresh_ || o.failed->fresh;
    live_.Unsend(*o.failed);
    live_.Unpush(o.failedPush);
    beatVer_ = -1;
    if (o.failed->restarted) started_ = false;
  }
  if (o.ackedSales) keep({}, now, true);
  if (o.pushed) setNote(now, "Store pushed to the market ✓", "pushed", "", "");
}

}  // namespace bd::shop
