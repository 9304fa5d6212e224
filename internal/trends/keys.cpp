/*
 * Reads and writes values that the settings hold as raw JSON text: the current board and the list
 * of boards kept for other accounts. Readers go through Raw and writers through SetRaw, and both
 * take empty text to mean that the key is absent. DropGoneInsights works on the column widths
 * instead, removing those whose widget has left the board.
 */
#include "trends/keys.h"

#include <set>

#include "base/wire.h"
#include "trends/raw.h"

namespace bd::trends {
namespace {

// Raw is the compact text of a key the file keeps as read; "" for none or null.
std::string Raw(const settingsfile::Settings& s, std::string_view key) {
  auto it = s.more.find(key);
  // An entry with its key pointer set is not raw text. SetRaw stores nullptr there, so its own
  // entries pass this test.
  if (it == s.more.end() || it->second.key != nullptr || !it->second.raw) return "";
  const std::string& text = *it->second.raw;
  return text == "null" ? "" : text;
}

void SetRaw(settingsfile::Settings& s, std::string_view key, const std::string& text) {
  if (text.empty()) {
    s.more.erase(key);
    return;
  }
  s.more.insert_or_assign(std::string(key), settingsfile::Held{nullptr, {}, text});
}

}  // namespace

std::string BoardText(const settingsfile::Settings& s) { return Raw(s, kMarketBoardKey); }

void SetBoardText(settingsfile::Settings& s, const std::string& text) {
  // A text that is not JSON would break the file: it is written as null.
  const std::string value = text.empty() ? "" : RawJSON{text}.Marshal();
  SetRaw(s, kMarketBoardKey, value == "null" ? "" : value);
}

std::vector<Kept> KeptBoards(const settingsfile::Settings& s) {
  std::vector<Kept> out;
  auto parsed = wire::ParseJSON(Raw(s, kMarketBoardKeptKey));
  if (!parsed || !parsed->is_array()) return out;
  for (const auto& e : *parsed) {
    // A malformed entry is skipped alone, so the rest of the list still loads.
    if (!e.is_object() || !e.contains("account") || !e["account"].is_string() || !e.contains("board")) continue;
    if (e["board"].is_null()) continue;
    out.push_back({e["account"].get<std::string>(), e["board"].dump()});
  }
  return out;
}

void SetKeptBoards(settingsfile::Settings& s, std::vector<Kept> kept) {
  // The oldest stand at the front: of 18 boards the first 2 go. The size test keeps end() -
  // kKeptAccounts from pointing before begin().
  if (kept.size() > kKeptAccounts) kept.erase(kept.begin(), kept.end() - kKeptAccounts);
  wire::Json list = wire::Json::array();
  for (const Kept& k : kept) {
    auto board = wire::ParseJSON(k.board);
    if (!board) continue;
    wire::Json e = wire::Json::object();
    e["account"] = k.account;
    e["board"] = std::move(*board);
    list.push_back(std::move(e));
  }
  SetRaw(s, kMarketBoardKeptKey, list.empty() ? "" : list.dump());
}

void DropGoneInsights(settingsfile::Settings& s, const Board& board) {
  if (!s.colW) return;
  std::set<std::string> keep;
  for (const Widget& w : board.widgets) keep.insert("insights." + w.id);
  bool gone = false;
  for (const auto& [name, _] : *s.colW) {
    // This pass only reads, so Edit is not called when nothing has to go.
    if (name.starts_with("insights.") && !keep.contains(name)) gone = true;
  }
  if (!gone) return;
  auto& m = s.colW.Edit();
  std::erase_if(m, [&](const auto& e) { return e.first.starts_with("insights.") && !keep.contains(e.first); });
  if (m.empty()) s.colW.reset();
}

}  // namespace bd::trends
