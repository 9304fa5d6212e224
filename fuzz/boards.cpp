// The Trends board's texts: the account's board body, the board and the
// boards kept for other accounts in "widget.json", and any text read as a
// board. Each is read into a clean board, which writes back to the same
// text; the account's board and this PC's merge their watchlists both ways.
#include "applog/log.h"
#include "base/wire.h"
#include "harness.h"
#include "protocol/trends.h"
#include "settingsfile/file.h"
#include "trends/board.h"
#include "trends/keys.h"
#include "trends/watch.h"

namespace {

namespace t = bd::trends;

constexpr int64_t kBoardsNow = 1772716029;  // unix seconds
const bd::WallTime kBoardsWallNow = bd::FromUnixMillis(kBoardsNow * 1000);

// Read reads a text as a board and checks that the clean board is stable.
t::BoardRead Read(std::string_view text) {
  t::BoardRead read = t::BoardFrom(text);
  const std::string written = t::BoardJSON(read.board);
  const t::BoardRead again = t::BoardFrom(written);
  FUZZ_CHECK(again.fallback == t::Fallback::kNo);
  FUZZ_CHECK(again.board == read.board);
  FUZZ_CHECK(t::BoardJSON(again.board) == written);
  FUZZ_CHECK(t::WatchItems(read.board).size() <= t::kMaxWatched);
  (void)t::Weight(written);
  (void)read.board.Fits();
  return read;
}

// Merge merges the watchlists of two boards both ways, and of their texts.
void Merge(const t::Board& mine, const t::Board& theirs) {
  for (const auto& [base, other] : {std::pair{&mine, &theirs}, std::pair{&theirs, &mine}}) {
    const t::Merged m = t::MergeWatch(*base, *other, kBoardsNow);
    FUZZ_CHECK(t::WatchItems(m.board).size() <= t::kMaxWatched);
    const t::Merged again = t::MergeWatch(m.board, *other, kBoardsNow);
    (void)again;
    (void)t::BoardJSON(m.board);
  }
  (void)t::MergeMarketBoard(t::BoardJSON(mine), t::BoardJSON(theirs), kBoardsWallNow);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = bd::fuzz::Bytes(data, size);
  const bd::applog::ScopedLogCapture quiet;
  const t::BoardRead plain = Read(text);
  const t::Board local = t::Fresh();
  Merge(local, plain.board);

  if (auto body = bd::wire::Unmarshal<bd::protocol::MarketBoardBody>(text); body && !body->board.is_null()) {
    const std::string account = body->board.dump();
    const t::BoardRead read = Read(account);
    if (read.fallback != t::Fallback::kUnreadable) Merge(plain.board, read.board);
    (void)t::MergeMarketBoard(t::BoardJSON(local), account, kBoardsWallNow);
  }

  bd::settingsfile::Settings s = bd::settingsfile::Defaults();
  if (bd::settingsfile::DecodeSettings(text, s, bd::settingsfile::Defaults())) {
    const t::BoardRead own = Read(t::BoardText(s));
    std::vector<t::Kept> kept = t::KeptBoards(s);
    for (const t::Kept& k : kept) {
      const t::BoardRead read = Read(k.board);
      Merge(own.board, read.board);
    }
    t::SetKeptBoards(s, kept);
    FUZZ_CHECK(t::KeptBoards(s).size() <= t::kKeptAccounts);
    t::DropGoneInsights(s, own.board);
  }
  return 0;
}
