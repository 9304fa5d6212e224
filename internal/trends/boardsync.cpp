/*
 * Keeps the board of one account in step with the server. A change waits in pending_ until the
 * timer task starts Save, which hands it to Put to be merged with the account's copy, cleaned and
 * sent; Due fetches the account's board from time to time and passes it to the sink. The mutex mu_
 * guards the shared state and is released around server and sink calls. Work that was under way
 * then compares epoch_ (another server or user) and gen_ (a newer change) to see whether its
 * answer still counts.
 */
#include "trends/boardsync.h"

#include "applog/log.h"
#include "base/wire.h"
#include "ctl/ctl.h"
#include "trends/onexit.h"
#include "trends/watch.h"

namespace bd::trends {


// n is the number of failures in a row, counting the latest: 5 seconds, 30 seconds, 2 minutes,
// then 5 minutes from the fourth on.
std::chrono::seconds RetryAfter(int n) {
  using std::chrono::seconds;
  if (n <= 1) return seconds(5);
  if (n == 2) return seconds(30);
  if (n == 3) return seconds(120);
  return seconds(300);
}

// These statuses go to the debug log and arm no retry. An error that is not an HTTP error gives
// null here and so counts as a loud one.
bool QuietBoardErr(const Error& err) {
  const auto* h = err.As<ctl::HTTPError>();
  return h != nullptr && (h->status == 403 || h->status == 404 || h->status == 405);
}

std::string AccountOf(std::string_view server, std::string_view user) {
  return std::string(server) + " " + std::string(user);
}

BoardSync::~BoardSync() { Stop(); }

// The caller holds mu_. Going from no client to the first one forgets nothing; a later switch, or
// losing the client, does. Either way the user is unknown until SetUser names one.
void BoardSync::note(const std::shared_ptr<const ctl::Client>& client) {
  if (client == seen_) return;
  if (seen_ != nullptr || client == nullptr) forget();
  seen_ = client;
  userKnown_ = false;
  user_.clear();
}

// Raising epoch_ makes answers still under way count as stale. pending_ stays, since a waiting
// change carries its owner and Save checks that.
void BoardSync::forget() {
  known_.reset();
  asked_.reset();
  quiet_ = false;
  failures_ = 0;
  retryAt_.reset();
  ++epoch_;
}

// An empty text means that the account is not known yet.
std::string BoardSync::accountNow() const {
  if (!seen_ || !userKnown_) return "";
  return AccountOf(seen_->BaseURL(), user_);
}

void BoardSync::SetUser(const std::shared_ptr<const ctl::Client>& client, const std::string& user) {
  std::lock_guard l(mu_);
  note(client);
  if (userKnown_ && user == user_) return;
  if (userKnown_) forget();  // another account on the same server
  userKnown_ = client != nullptr;
  user_ = user;
}

std::string BoardSync::Account() {
  std::lock_guard l(mu_);
  note(s_.server ? s_.server() : nullptr);
  return accountNow();
}

void BoardSync::Forget() {
  std::lock_guard l(mu_);
  forget();
}

uint64_t BoardSync::Gen() {
  std::lock_guard l(mu_);
  return gen_;
}

std::optional<std::string> BoardSync::Known() {
  std::lock_guard l(mu_);
  return known_;
}

bool BoardSync::Saving() {
  std::lock_guard l(mu_);
  return saving_;
}

void BoardSync::Stop() {
  {
    std::lock_guard l(mu_);
    stopping_ = true;
  }
  cv_.notify_all();
}

// The caller holds mu_. One timer task serves both deadlines, and a running one is woken to work
// out the earlier again. startTask must not run the task before it returns, because timerLoop
// begins by taking mu_.
void BoardSync::ensureTimer() {
  if (stopping_) return;
  if (timerRuns_) {
    cv_.notify_all();
    return;
  }
  if (!s_.startTask) return;
  timerRuns_ = true;
  s_.startTask("market board timer", [this] { timerLoop(); });
}

void BoardSync::armSave(MonoTime at) {
  saveAt_ = at;
  ensureTimer();
}

void BoardSync::armRetry(std::string account) {
  ++failures_;
  retryAt_ = Mono() + RetryAfter(failures_);
  retryFor_ = std::move(account);
  ensureTimer();
}

void BoardSync::timerLoop() {
  std::unique_lock l(mu_);
  // Declared after the lock, so it runs while the lock object still exists, and timerRuns_ is
  // cleared under mu_ however the loop ends.
  OnExit done([&] {
    if (!l.owns_lock()) l.lock();
    timerRuns_ = false;
  });
  while (!stopping_) {
    std::optional<MonoTime> next = saveAt_;
    if (retryAt_ && (!next || *retryAt_ < *next)) next = retryAt_;
    if (!next) return;  // nothing armed: the next arming starts the task again
    const MonoTime now = Mono();
    if (saveAt_ && now >= *saveAt_) {
      // Cleared before unlocking, so that a change arriving meanwhile can arm a new save without
      // having it wiped.
      saveAt_.reset();
      l.unlock();
      if (s_.startTask) s_.startTask("market board save", [this] { Save(); });
      l.lock();
      continue;
    }
    if (retryAt_ && now >= *retryAt_) {
      retryAt_.reset();
      // Copied because retryFor_ can change while the mutex is released.
      const std::string account = retryFor_;
      // A newer change on its way is the retry itself.
      if (!pending_ && !saving_ && s_.sink != nullptr) {
        l.unlock();
        s_.sink->ResendUnsent(account);
        l.lock();
      }
      continue;
    }
    GetClock().WaitUntil(cv_, l, *next);
  }
}

// A later change replaces the waiting one and starts the pause again, so a burst of edits becomes
// one save of the last text.
void BoardSync::Changed(std::string text, std::string owner) {
  std::lock_guard l(mu_);
  ++gen_;
  pending_ = Pending{std::move(text), std::move(owner)};
  armSave(Mono() + kSavePause);
}

void BoardSync::Save() {
  Pending p;
  std::shared_ptr<const ctl::Client> client;
  std::string account;
  {
    std::lock_guard l(mu_);
    if (saving_) {
      // The running save ends first; this one comes a second later.
      armSave(Mono() + kSavePause);
      return;
    }
    if (!pending_) return;
    p = std::move(*pending_);
    pending_.reset();
    saving_ = true;
    client = s_.server ? s_.server() : nullptr;
    note(client);
    account = accountNow();
  }
  bool newer = false;
  OnExit cleared([&] {
    std::lock_guard l(mu_);
    saving_ = false;
    newer = pending_.has_value();
  });
  // Without a client the account is empty too. Such a save goes on only when the change has no
  // owner, and Put then fails with "no server".
  if (client && account.empty()) {
    applog::Debugf("client: market board save: the account is not known yet; the board stays unsent");
    return;
  }
  if (!p.owner.empty() && p.owner != account) {
    // Changes kept for another account go to it when it signs in again.
    applog::Debugf("client: market board save: the board belongs to another account and is not sent");
    return;
  }
  if (!ForAccount(p.text)) {
    // Never sent, and never tried again: only a new change can mend it.
    applog::Logf("client: market board save: the kept board is no board and is not sent");
    return;
  }
  auto held = Put(client, p.text);
  {
    std::lock_guard l(mu_);
    saving_ = false;
    newer = pending_.has_value();
    if (!held) {
      // quiet_ lasts until forget(), so later failures arm no retry either; a new change is still
      // tried.
      if (QuietBoardErr(held.error())) {
        quiet_ = true;
      } else if (!quiet_ && !account.empty()) {
        armRetry(account);
      }
    } else {
      failures_ = 0;
      retryAt_.reset();
    }
  }
  if (!held) {
    if (QuietBoardErr(held.error())) {
      applog::Debugf("client: market board save: {}", held.error());
    } else {
      applog::Logf("client: market board save: {}", held.error());
    }
    return;
  }
  if (s_.sink == nullptr) return;
  s_.sink->MarketBoardSent(*held, account);
  // The account had watchlist changes that the merge took in: the window
  // takes them too, unless a newer change is on its way already.
  if (!newer && *held != p.text) s_.sink->SetMarketBoard(*held, account);
}

Result<std::string> BoardSync::Put(const std::shared_ptr<const ctl::Client>& client, const std::string& text) {
  if (!client) return Failf("no server");
  uint64_t epoch = 0;
  bool fetch = false;
  {
    std::lock_guard l(mu_);
    epoch = epoch_;
    fetch = !asked_ || Mono() - *asked_ >= kFetchBeforeSave;
  }
  if (fetch) {
    auto board = client->MarketBoard();
    // A failed fetch ends the save, since sending without the account's copy could overwrite
    // watchlist changes made elsewhere.
    if (!board) return Fail(board.error());
    std::lock_guard l(mu_);
    if (epoch == epoch_) {
      asked_ = Mono();
      known_ = *board ? std::optional<std::string>((*board)->dump()) : std::nullopt;
    }
  }
  std::optional<std::string> known;
  {
    std::lock_guard l(mu_);
    if (epoch == epoch_) known = known_;
  }
  // Cleaned last: neither the kept text nor the merge may send the account
  // a board it cannot store.
  const std::optional<std::string> clean = ForAccount(known ? MergeMarketBoard(text, *known, Now()).text : text);
  if (!clean) return Failf("market board: the merged board is no board");
  const std::string& merged = *clean;
  auto raw = wire::ParseJSON(merged);
  if (!raw) return Failf("market board: {}", raw.error());
  if (auto put = client->PutMarketBoard(*raw); !put) return Fail(put.error());
  std::lock_guard l(mu_);
  // What was sent becomes the base of the next merge, unless the server or user has changed since.
  if (epoch == epoch_) known_ = merged;
  return merged;
}

void BoardSync::Due(const std::shared_ptr<const ctl::Client>& client) {
  uint64_t gen = 0, epoch = 0;
  std::string account;
  {
    std::lock_guard l(mu_);
    if (stopping_ || !client) return;
    note(client);
    account = accountNow();
    if (account.empty()) return;
    if (asked_ && Mono() - *asked_ < kFetchEvery) return;
    if (pending_ || saving_) return;
    // Set before the fetch starts, so further calls do not start a second one, and a failed fetch
    // also waits the full interval.
    asked_ = Mono();
    gen = gen_;
    epoch = epoch_;
  }
  if (!s_.startTask) return;
  s_.startTask("market board", [this, client, gen, epoch, account] {
    auto board = client->MarketBoard();
    if (!board) {
      if (QuietBoardErr(board.error())) {
        applog::Debugf("client: market board: {}", board.error());
      } else {
        applog::Logf("client: market board: {}", board.error());
      }
      return;
    }
    std::optional<std::string> text;
    if (*board) text = (*board)->dump();
    {
      std::lock_guard l(mu_);
      // An answer of the server or user before a switch is not this account's.
      if (epoch != epoch_) return;
      // Kept even when the window does not take it, because the next save merges with it.
      known_ = text;
      // A fetch begun before a change must not overwrite it in the window.
      if (gen != gen_ || pending_ || saving_) return;
    }
    if (s_.sink != nullptr) s_.sink->SetMarketBoard(text, account);
  });
}

}  // namespace bd::trends
