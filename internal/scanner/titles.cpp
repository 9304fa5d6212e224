/*
 * Scores title reads against a list that a background loop keeps fresh. FetchTitles hands each
 * non-empty answer to Store, which publishes new immutable objects through atomic pointers, so
 * Judge picks them up on its next call while earlier holders keep theirs.
 */
#include "scanner/titles.h"

#include "applog/log.h"
#include "applog/task.h"
#include "base/clock.h"
#include "scanner/scanner.h"

namespace bd::scanner {

double TitleBook::Judge(std::string_view text, bool expanded) const {
  if (auto t = titles_.load()) return t->Score(text, expanded);
  // Scales the plausibility count to the same range: 28 points give 0.28.
  return TitleScore(text) / 100.0;
}

void TitleBook::Store(std::vector<protocol::MapTitle> list) {
  std::vector<resolver::MapRef> refs;
  refs.reserve(list.size());
  for (const protocol::MapTitle& t : list) refs.push_back({t.id, t.street, t.name});
  auto titles = std::make_shared<const resolver::Titles>(resolver::BuildCandidates(refs));
  // These are two separate swaps, so a reader between them may see new titles beside the previous
  // list.
  titles_.store(std::move(titles));
  list_.store(std::make_shared<const std::vector<protocol::MapTitle>>(std::move(list)));
}

void FetchTitles(std::stop_token stop, TitleBook& book, const FetchFn& fetch) {
  std::chrono::nanoseconds delay{0};
  for (;;) {
    if (delay > delay.zero() && !SleepFor(delay, stop)) return;
    if (stop.stop_requested()) return;
    bd::Result<std::vector<protocol::MapTitle>> list =
        fetch ? fetch() : bd::Result<std::vector<protocol::MapTitle>>(std::unexpected(Error("no server")));
    if (!list) {
      // Once titles are held the judge is good; later failures only delay a
      // refresh and need no log line each time.
      if (!book.Titles()) applog::Warnf("client: map titles: {}", list.error());
      delay = kTitlesRetry;
      continue;
    }
    if (list->empty()) {
      delay = kTitlesRetry;
      continue;
    }
    book.Store(std::move(*list));
    delay = kTitlesRefresh;
  }
}

std::jthread StartTitles(std::stop_token stop, TitleBook& book, FetchFn fetch) {
  // The task keeps a reference to book, which must outlive the returned thread; fetch is moved
  // into the closure.
  return applog::Run("map titles", stop,
                     [&book, fetch = std::move(fetch)](std::stop_token st) { FetchTitles(st, book, fetch); });
}

}  // namespace bd::scanner
