// The controller's half of keeping the Trends board with the user's
// account: a burst of changes on this PC is saved once, a second after the
// last, as its last text; the account's copy is fetched at most every 45 s
// while the trends data are asked for, and before a save whose last fetch
// is 15 s old; the save merges the account's watchlist in before it sends.
// A failed save asks the window to send its unsent board again after 5 s,
// 30 s, 2 min and then every 5 min.
//
// The board never crosses accounts: every change carries the account it
// was made for (the server's address and the signed-in user), and a text
// of another account than the one signed in now is never sent; a switch of
// server or user drops the answers still in flight.
//
// Lock: mu_ is taken only for short reads and writes, never during a
// request or a call of the sink.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/error.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::trends {

// The pauses of the board's way to the account.
inline constexpr std::chrono::seconds kSavePause{1};
inline constexpr std::chrono::seconds kFetchEvery{45};
inline constexpr std::chrono::seconds kFetchBeforeSave{15};

// RetryAfter is the wait before the n-th retry (n from 1) of a failed save.
std::chrono::seconds RetryAfter(int n);

// QuietBoardErr tells whether an error of the board's requests is logged as
// a debug line only: the server's 403, 404 or 405 (it lacks the feature or
// refuses it to this account).
bool QuietBoardErr(const Error& err);

// AccountOf names an account: the server's address and the user.
std::string AccountOf(std::string_view server, std::string_view user);

// BoardSink is where the board's answers go: the window's setters. Any
// thread; each copies and posts.
class BoardSink {
 public:
  virtual ~BoardSink() = default;
  // SetMarketBoard hands over the account's board (none: it has none).
  virtual void SetMarketBoard(std::optional<std::string> board, const std::string& account) = 0;
  // MarketBoardSent tells which text the account accepted.
  virtual void MarketBoardSent(const std::string& text, const std::string& account) = 0;
  // ResendUnsent asks the window to send its board again while it is unsent.
  virtual void ResendUnsent(const std::string& account) = 0;
};

class BoardSync {
 public:
  struct Setup {
    BoardSink* sink = nullptr;  // null: no window
    std::function<std::shared_ptr<const ctl::Client>()> server;
    std::function<void(std::string name, std::function<void()> fn)> startTask;
  };
  explicit BoardSync(Setup s) : s_(std::move(s)) {}
  ~BoardSync();
  BoardSync(const BoardSync&) = delete;
  BoardSync& operator=(const BoardSync&) = delete;

  // SetUser records who the server says is signed in (from the status
  // poll); a new server or user forgets the account's board.
  void SetUser(const std::shared_ptr<const ctl::Client>& client, const std::string& user);
  // Account is the account signed in now; empty while unknown.
  std::string Account();

  // Changed takes a board text changed on this PC for owner (the account
  // the window's board belongs to; empty: not known yet) and saves it one
  // second after the last change. Returns at once.
  void Changed(std::string text, std::string owner);
  // Save saves the newest pending text (the timer's task).
  void Save();
  // Put sends text to the account (fetching its board first when the last
  // fetch is 15 s old or older) and gives the text the account now holds.
  Result<std::string> Put(const std::shared_ptr<const ctl::Client>& client, const std::string& text);
  // Due starts a fetch of the account's board when one is due.
  void Due(const std::shared_ptr<const ctl::Client>& client);
  // Forget forgets the account's board (a switch of server or user).
  void Forget();
  // Stop ends the timer task; nothing is started after.
  void Stop();

  // State for tests.
  uint64_t Gen();
  std::optional<std::string> Known();
  bool Saving();

 private:
  struct Pending {
    std::string text;
    std::string owner;
  };
  // note sees a new server client (a switch) and forgets. Under mu_.
  void note(const std::shared_ptr<const ctl::Client>& client);
  void forget();  // under mu_
  std::string accountNow() const;  // under mu_
  void armSave(MonoTime at);    // under mu_
  void armRetry(std::string account);  // under mu_
  void ensureTimer();           // under mu_
  void timerLoop();

  Setup s_;
  std::mutex mu_;
  std::condition_variable_any cv_;
  bool stopping_ = false;
  bool timerRuns_ = false;
  std::optional<MonoTime> saveAt_;
  std::optional<MonoTime> retryAt_;
  std::string retryFor_;
  int failures_ = 0;
  bool quiet_ = false;  // the server refused quietly: no retry until a switch

  std::shared_ptr<const ctl::Client> seen_;  // held, so a new client never reuses its address
  bool userKnown_ = false;
  std::string user_;
  uint64_t epoch_ = 0;  // switches of server or user

  std::optional<MonoTime> asked_;
  uint64_t gen_ = 0;
  std::optional<Pending> pending_;
  bool saving_ = false;
  std::optional<std::string> known_;
};

}  // namespace bd::trends
