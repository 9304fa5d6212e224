// The known map titles: the "map titles" task fetches them from the server,
// turns them into the resolver's candidates and swaps them in whole; the
// capture loop's title judge reads them without a lock. Until the first list
// arrives the judge falls back to TitleScore.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string_view>
#include <thread>
#include <vector>

#include "base/error.h"
#include "protocol/vistrel.h"
#include "resolver/resolver.h"

namespace bd::scanner {

// How long a good titles list stands before it is fetched again, and how soon
// a failed or empty fetch is tried again.
inline constexpr std::chrono::hours kTitlesRefresh{6};
inline constexpr std::chrono::seconds kTitlesRetry{30};

// TitleBook holds the last good titles list and its prepared titles. Any
// thread may read it; Store swaps both in whole.
class TitleBook {
 public:
  // Judge scores a title read: the known titles' Score when a list is held,
  // else TitleScore / 100. This is the scanner's title judge.
  double Judge(std::string_view text, bool expanded) const;

  // Titles is the prepared titles, or nullptr before the first good list.
  std::shared_ptr<const resolver::Titles> Titles() const { return titles_.load(); }

  // List is the last good list as fetched, or nullptr.
  std::shared_ptr<const std::vector<protocol::MapTitle>> List() const { return list_.load(); }

  // Store prepares the list and swaps it in.
  void Store(std::vector<protocol::MapTitle> list);

 private:
  std::atomic<std::shared_ptr<const resolver::Titles>> titles_;
  std::atomic<std::shared_ptr<const std::vector<protocol::MapTitle>>> list_;
};

// FetchFn asks the server in force for its map titles; an error when there
// is no server or no answer.
using FetchFn = std::function<bd::Result<std::vector<protocol::MapTitle>>()>;

// FetchTitles is the body of the "map titles" task: it fetches the titles at
// once, then every kTitlesRefresh after a good list and every kTitlesRetry
// after a failed or empty answer, until stop fires. A failure is logged as the
// warning "client: map titles: %v" only while no titles were ever stored.
void FetchTitles(std::stop_token stop, TitleBook& book, const FetchFn& fetch);

// StartTitles runs FetchTitles as the restartable task "map titles".
[[nodiscard]] std::jthread StartTitles(std::stop_token stop, TitleBook& book, FetchFn fetch);

}  // namespace bd::scanner
