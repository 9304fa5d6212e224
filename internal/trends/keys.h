// The board's keys of "widget.json": the board text itself ("marketBoard",
// a JSON value), whether the account has not confirmed it yet, which
// account it belongs to, and the unsent boards kept for other accounts
// until they sign in again ("marketBoardKept", a list of account and board). The two JSON values are kept as the file holds them (a key no
// declaration names), read and written through the helpers below.
#pragma once

#include <vector>
#include <string>
#include <string_view>

#include "settingsfile/key.h"
#include "settingsfile/settings.h"
#include "trends/board.h"

namespace bd::trends {

inline const settingsfile::Key<bool> kMarketBoardUnsent{"marketBoardUnsent", false};
inline const settingsfile::Key<std::string> kMarketBoardAccount{"marketBoardAccount", ""};
inline constexpr std::string_view kMarketBoardKey = "marketBoard";
inline constexpr std::string_view kMarketBoardKeptKey = "marketBoardKept";
// The accounts whose unsent boards are kept; the one kept longest goes first.
inline constexpr std::size_t kKeptAccounts = 16;

// BoardText is the board text of the settings, "" when there is none.
std::string BoardText(const settingsfile::Settings& s);
// SetBoardText stores a board text ("" removes it).
void SetBoardText(settingsfile::Settings& s, const std::string& text);

// Kept is an unsent board kept for an account that is not signed in.
struct Kept {
  std::string account;
  std::string board;
  friend bool operator==(const Kept&, const Kept&) = default;
};
// KeptBoards are the kept boards, the one kept longest first.
std::vector<Kept> KeptBoards(const settingsfile::Settings& s);
// SetKeptBoards stores them, at most kKeptAccounts (the newest).
void SetKeptBoards(settingsfile::Settings& s, std::vector<Kept> kept);

// DropGoneInsights removes the saved column widths of market tables that
// are no longer on the board.
void DropGoneInsights(settingsfile::Settings& s, const Board& board);

}  // namespace bd::trends
