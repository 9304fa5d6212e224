// Tooltips and item details: which tracked item a tooltip belongs to, when a
// stored tooltip may be replaced, and the texts and numbers derived from it.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "base/ascii.h"
#include "kb/kb.h"
#include "shop/live.h"

namespace bd::shop {
namespace {

// How long after the user asks a pushed item's tooltip may be read again.
constexpr auto kRescanWindow = std::chrono::seconds(120);
constexpr std::string_view kRemaining = "Remaining Enhancements";

// Names are matched exactly, capitals included. A stat outside this list stays out of ExtraText
// and BonusPairs, though StatsJSON still writes it.
constexpr std::string_view kBonusStats[] = {"STR",           "DEX",           "INT",          "LUK",
                                            "MaxHP",         "MaxMP",         "HP",           "MP",
                                            "Weapon Attack", "Magic Attack",  "Weapon Defense", "Magic Defense",
                                            "Accuracy",      "Evasion",       "Speed",        "Jump"};
// Entries are in lower case because TierOf lowers a name before looking it up.
constexpr std::string_view kNotInTier[] = {"hp",         "mp",    "maxhp",      "maxmp",       "slots used",
                                           "w.def",      "wdef",  "weapon def", "weapon def.", "weapon defense",
                                           "m.def",      "mdef",  "magic def",  "magic def.",  "magic defense"};

bool BonusStat(std::string_view name) {
  return std::find(std::begin(kBonusStats), std::end(kBonusStats), name) != std::end(kBonusStats);
}

std::string Signed(int64_t v) { return (v >= 0 ? "+" : "") + std::to_string(v); }

std::string PairName(const Pair& p) { return !p.empty() && p[0].is_string() ? p[0].get<std::string>() : ""; }
// A missing or non-numeric second value counts as 0, and a fraction is cut toward zero: 2.9 gives
// 2. The 9e18 limit lies below 2^63, about 9.22e18, since converting a double outside the range of
// int64_t is undefined.
int64_t PairNumber(const Pair& p) {
  if (p.size() < 2) return 0;
  if (p[1].is_number_integer()) return p[1].get<int64_t>();
  if (p[1].is_number_float()) {
    const double d = std::trunc(p[1].get<double>());
    if (std::isfinite(d) && std::abs(d) < 9e18) return static_cast<int64_t>(d);
  }
  return 0;
}

std::string TrimSpace(std::string_view s) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  auto b = std::find_if(s.begin(), s.end(), notSpace);
  auto e = std::find_if(s.rbegin(), s.rend(), notSpace).base();
  // For text of nothing but blanks b ends up behind e, and a string built from that range would be
  // invalid.
  return b < e ? std::string(b, e) : std::string();
}

}  // namespace

std::string ExtraText(const tooltips::Tooltip* tip) {
  if (tip == nullptr) return "";
  std::string out;
  for (const tooltips::Stat& s : tip->stats) {
    if (s.bonus == 0 || !BonusStat(s.name)) continue;
    if (!out.empty()) out += ", ";
    out += s.name + " " + Signed(s.bonus);
  }
  return out;
}

// It applies the same filter as ExtraText, so PairsText of these pairs reads the same as ExtraText
// of the tooltip.
std::vector<Pair> BonusPairs(const tooltips::Tooltip& tip) {
  std::vector<Pair> out;
  for (const tooltips::Stat& s : tip.stats)
    if (s.bonus != 0 && BonusStat(s.name)) out.push_back({wire::Raw(s.name), wire::Raw(s.bonus)});
  return out;
}

std::string PairsText(const std::vector<Pair>& pairs) {
  std::string out;
  for (const Pair& p : pairs) {
    if (!out.empty()) out += ", ";
    out += PairName(p) + " " + Signed(PairNumber(p));
  }
  return out;
}

Tier TierOf(const std::vector<Pair>& pairs) {
  Tier t;
  for (const Pair& p : pairs) {
    const std::string name = LowerAscii(TrimSpace(PairName(p)));
    if (std::find(std::begin(kNotInTier), std::end(kNotInTier), name) != std::end(kNotInTier)) continue;
    t.total += PairNumber(p);
  }
  // Totals of 1 to 3 give tier 1, 4 and 5 tier 2, 6 and 7 tier 3, and 8 or more tier 4. DEX +3
  // with Weapon Defense +10 totals 3, so tier 1, and a negative bonus lowers the total.
  t.tier = t.total >= 8 ? 4 : t.total >= 6 ? 3 : t.total >= 4 ? 2 : t.total >= 1 ? 1 : 0;
  return t;
}

// -1 means unknown and 0 means a readable name without an upgrade suffix; StatsJSON can write the
// 0 but leaves out the -1. A suffix of "(+3)" is stripped to "3" and gives 3, while one that
// leaves "2a" gives -1.
int ScrollsOf(const tooltips::Tooltip* tip) {
  if (tip == nullptr || TrimSpace(tip->name).empty()) return -1;
  const kb::Upgrade u = kb::SplitUpgrade(tip->name);
  if (u.suffix.empty()) return 0;
  std::string digits;
  for (char c : u.suffix)
    if (c != ' ' && c != '(' && c != ')' && c != '+') digits += c;
  int v = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc{} || p != digits.data() + digits.size()) return -1;
  return v;
}

int StatsPlus(std::string_view stats) {
  if (stats.empty()) return -1;
  // Parsing without exceptions turns broken JSON into a discarded value, which fails is_object, so
  // it ends as -1 like a missing field.
  const nlohmann::json j = nlohmann::json::parse(stats, nullptr, false);
  if (!j.is_object() || !j.contains("upgrades") || !j["upgrades"].is_object()) return -1;
  const nlohmann::json& upgrades = j["upgrades"];
  if (!upgrades.contains("plus") || !upgrades["plus"].is_number_integer()) return -1;
  const nlohmann::json& plus = upgrades["plus"];
  const int64_t v = plus.get<int64_t>();
  return v < -1 || v > 1000000 ? -1 : static_cast<int>(v);
}

std::vector<tooltips::Stat> KeptStats(const KeptDesc* kept) {
  std::vector<tooltips::Stat> out;
  if (kept == nullptr || kept->stats.empty()) return out;
  const nlohmann::json j = nlohmann::json::parse(kept->stats, nullptr, false);
  if (!j.is_object() || !j.contains("stats") || !j["stats"].is_object()) return out;
  for (const auto& [name, v] : j["stats"].items()) {
    if (!v.is_object()) continue;
    auto num = [&](const char* k) -> int64_t {
      return v.contains(k) && v[k].is_number_integer() ? v[k].get<int64_t>() : 0;
    };
    // The stored text has base and bonus but no total, so the total starts at 0 and is summed
    // next: base 2 and bonus 3 give 5.
    tooltips::Stat s{name, 0, num("base"), num("bonus")};
    s.total = s.base + s.bonus;
    out.push_back(std::move(s));
  }
  std::sort(out.begin(), out.end(), [](const tooltips::Stat& a, const tooltips::Stat& b) { return a.name < b.name; });
  return out;
}

std::string StatsJSON(const tooltips::Tooltip& tip) {
  // nlohmann::json keeps object keys in byte order, so one tooltip always
  // gives the same bytes, and the market's copy can be compared byte for byte.
  nlohmann::json out = nlohmann::json::object();
  nlohmann::json upgrades = nlohmann::json::object(), stats = nlohmann::json::object(),
                 props = nlohmann::json::object();
  for (const tooltips::Stat& s : tip.stats) {
    if (s.name == kRemaining) {
      upgrades["left"] = s.total;
    } else {
      stats[s.name] = {{"base", s.base}, {"bonus", s.bonus}};
    }
  }
  // With no stats read, not even a plus of 0 is written, so a tooltip that has only a name gives
  // the empty text.
  if (const int plus = ScrollsOf(&tip); plus >= 0 && !tip.stats.empty()) upgrades["plus"] = plus;
  for (const tooltips::Prop& p : tip.props) props[p.name] = p.value;
  if (!upgrades.empty()) out["upgrades"] = upgrades;
  if (!stats.empty()) out["stats"] = stats;
  if (!props.empty()) out["props"] = props;
  if (out.empty()) return "";
  // The replace handler writes a substitute character for invalid UTF-8, where the default handler
  // would throw.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Live::SetHover(const LiveItem& item, WallTime now) {
  hover_ = Hover{item.slot, item.name, item.price, item.tip.has_value(), item.noScan,
                 ExtraText(item.tip ? &*item.tip : nullptr), now};
}

// Several rows can be flagged as hovered. The row under the cursor wins, then the first whose item
// matches the tooltip, then the first flagged. The result is an index into read.items, not a row
// number.
std::optional<std::size_t> Live::HoveredRow(const tooltips::Tooltip* tip, const RowItem& rowItem,
                                            const tooltips::Store& read) const {
  std::optional<std::size_t> first, byTip;
  for (std::size_t i = 0; i < read.items.size(); ++i) {
    const tooltips::Item& r = read.items[i];
    if (!r.hovered) continue;
    // cursorRow counts from 1 and row from 0, so cursorRow 4 means row 3, and 0 matches no row.
    if (r.row + 1 == read.cursorRow) return i;
    if (!first) first = i;
    if (tip != nullptr && !byTip) {
      const LiveItem* p = rowItem(i);
      if (p != nullptr && SameItem(tip->name, p->rowName)) byTip = i;
    }
  }
  return byTip ? byTip : first;
}

void Live::ObserveHover(const tooltips::Tooltip* tip, WallTime now, const RowItem& rowItem, bool place,
                        const tooltips::Store& read) {
  const std::optional<std::size_t> row = HoveredRow(tip, rowItem, read);
  if (!row) return;
  LiveItem* p = rowItem(*row);
  bool rescanning = p != nullptr && now < p->rescanUntil;
  // During a rescan the name is not compared. Otherwise the tooltip must fit the item's stored row
  // name or, with place set, the name the row shows in this read.
  bool trusted = tip != nullptr && p != nullptr &&
                 (rescanning || SameItem(tip->name, p->rowName) || (place && SameItem(tip->name, read.items[*row].name)));
  // A row that leads to no item can still be resolved through the tooltip; as the item was found
  // by that very name, no further comparison is made.
  if (tip != nullptr && p == nullptr) {
    p = ItemNamed(tip->name);
    if (p != nullptr) {
      rescanning = now < p->rescanUntil;
      trusted = true;
    }
  }
  if (p != nullptr) TakeTip(*p, tip, trusted, rescanning, now);
}

void Live::TakeTip(LiveItem& item, const tooltips::Tooltip* tip, bool trusted, bool rescanning, WallTime now) {
  // The hover is set before the checks, so it follows the mouse even when the tooltip is missing
  // or refused.
  SetHover(item, now);
  if (item.noScan || !trusted || tip == nullptr) return;
  if (item.pushed && !rescanning) return;
  if (!rescanning) {
    // Without this check each repeated read of the same tooltip would raise the version.
    if (!item.tip || !item.tip->SameReading(*tip)) {
      item.tip = *tip;
      // Only the shown name changes; rowName stays, because Key and the comparisons with tooltip
      // names are built on it.
      item.name = tip->name;
      ++version_;
      scanned_ = tip->name;
    }
  } else {
    Rescanned(item, *tip);
    scanned_ = item.name;
  }
  SetHover(item, now);
  hover_.scanned = true;
}

void Live::Rescanned(LiveItem& item, const tooltips::Tooltip& tip) {
  // The first accepted tooltip closes the window, so one request replaces the details once.
  item.rescanUntil = {};
  // An item resumed without a tooltip is compared through its kept stats text, byte for byte. An
  // equal reading leaves pushed set, so the details need not go to the market again.
  const bool same = item.tip ? item.tip->SameReading(tip)
                             : item.kept && !item.kept->stats.empty() && StatsJSON(tip) == item.kept->stats;
  if (item.pushed && !same) item.pushed = false;
  if (!item.tip || !item.tip->SameReading(tip) || item.kept) {
    item.tip = tip;
    item.kept.reset();
  }
  item.name = tip.name;
  // Raised even for an equal reading, as the closed window changes the row that List returns.
  ++version_;
}

void Live::ObserveNamed(WallTime now, const tooltips::Tooltip& tip) {
  LiveItem* p = ItemNamed(tip.name);
  if (p != nullptr && !p->sold) TakeTip(*p, &tip, true, now < p->rescanUntil, now);
}

// Two items with one key cannot be told apart by their row, so the answer is null instead of the
// first match.
LiveItem* Live::ItemOfKind(const tooltips::Item& row) const {
  const std::string k = KindOf(row);
  LiveItem* found = nullptr;
  for (const ItemRef& it : items_) {
    if (it->Key() != k) continue;
    if (found != nullptr) return nullptr;
    found = it.get();
  }
  return found;
}

bool Live::ObserveRow(int row, WallTime now, const tooltips::Store& read, const tooltips::Tooltip& tip) {
  auto r = std::find_if(read.items.begin(), read.items.end(), [&](const tooltips::Item& i) { return i.row == row; });
  if (r == read.items.end()) return false;
  // A cut or unnamed row has no usable key, so the tooltip's name has to find the item.
  LiveItem* p = (r->cut || r->name.empty()) ? ItemNamed(tip.name) : ItemOfKind(*r);
  if (p == nullptr || p->sold) return false;
  const int64_t old = version_;
  const bool rescanning = now < p->rescanUntil;
  const bool trusted = rescanning || SameItem(tip.name, p->rowName);
  TakeTip(*p, &tip, trusted, rescanning, now);
  return version_ != old;
}

// The first readable hovered row decides. Items with the same key share the answer of the first
// one listed, and a row that matches no listed item gives false.
bool Live::HoveredNoScan(const tooltips::Store& read) const {
  for (const tooltips::Item& r : read.items) {
    if (!r.hovered || r.cut || r.name.empty()) continue;
    const std::string k = KindOf(r);
    for (const ItemRef& it : items_)
      if (it->Key() == k) return it->noScan;
    return false;
  }
  return false;
}

bool Live::RowNoScan(int row, const tooltips::Store& read) const {
  for (const tooltips::Item& r : read.items) {
    if (r.row != row || r.cut || r.name.empty()) continue;
    const std::string k = KindOf(r);
    for (const ItemRef& it : items_)
      if (it->Key() == k) return it->noScan;
    return false;
  }
  return false;
}

bool Live::Rescan(int64_t slot, WallTime now) {
  const ItemRef it = ItemAt(slot);
  if (!it || it->sold) return false;
  it->rescanUntil = now + kRescanWindow;
  return true;
}

void Live::SetNoScan(const std::vector<int64_t>& slots) {
  auto apply = [&](const ItemRef& it) {
    // The slots given are the complete set: an item not among them has its flag cleared.
    it->noScan = std::find(slots.begin(), slots.end(), it->slot) != slots.end();
    // A pushed item keeps its tooltip, since those details already went to the market; an unpushed
    // one drops it, which also keeps it out of the next Push.
    if (it->noScan && !it->pushed) {
      it->tip.reset();
      it->rescanUntil = {};
    }
  };
  for (const ItemRef& it : items_) apply(it);
  // Removed items follow too, so one restored later has the current flag.
  for (const ItemRef& it : removed_) apply(it);
}

std::vector<ScanRow> Live::List() const {
  std::vector<ScanRow> rows;
  auto add = [&](const ItemRef& it, bool removed) {
    ScanRow r;
    r.slot = it->slot;
    r.name = it->name;
    r.price = it->price;
    r.qty = it->qty;
    r.bundle = it->bundle;
    r.pushed = it->pushed;
    r.sold = it->sold;
    r.noScan = it->noScan;
    r.removed = removed;
    r.scanned = it->tip.has_value() || it->kept.has_value();
    r.rescanning = !removed && it->rescanUntil != WallTime{};
    // A tooltip has priority over kept details; with neither, plus stays at -1 and the tier at 0.
    if (it->tip) {
      r.extra = ExtraText(&*it->tip);
      r.pairs = BonusPairs(*it->tip);
      r.stats = it->tip->stats;
      r.plus = ScrollsOf(&*it->tip);
    } else if (it->kept) {
      r.extra = PairsText(it->kept->extra);
      r.pairs = it->kept->extra;
      r.stats = KeptStats(&*it->kept);
      r.plus = StatsPlus(it->kept->stats);
    }
    const Tier t = TierOf(r.pairs);
    r.tier = t.tier;
    r.total = t.total;
    rows.push_back(std::move(r));
  };
  for (const ItemRef& it : items_) add(it, false);
  for (const ItemRef& it : removed_) add(it, true);
  // Listed and removed items were added in two runs; sorting by slot puts a removed item back in
  // its old place.
  std::stable_sort(rows.begin(), rows.end(), [](const ScanRow& a, const ScanRow& b) { return a.slot < b.slot; });
  return rows;
}

std::vector<protocol::LiveStoreItem> Live::DetailCards(bool full) const {
  std::vector<protocol::LiveStoreItem> cards;
  for (const ScanRow& r : List()) {
    if (r.removed && !full) continue;
    protocol::LiveStoreItem c;
    c.slot = r.slot;
    c.name = r.name;
    c.price = r.price;
    c.bundle = r.bundle;
    c.qty = r.qty < 2 ? 1 : r.qty;
    c.sold = r.sold;
    c.scanned = r.scanned;
    c.pushed = r.pushed;
    c.noScan = r.noScan;
    c.extra = r.pairs;
    for (const tooltips::Stat& s : r.stats) c.stats.push_back({s.name, s.total, s.base, s.bonus});
    if (full) {
      c.removed = r.removed;
      c.rescanning = r.rescanning;
      c.tier = r.tier;
      c.total = r.total;
      // An unknown count is left unset instead of being passed on as -1.
      if (r.plus >= 0) c.plus = r.plus;
    }
    cards.push_back(std::move(c));
  }
  return cards;
}

}  // namespace bd::shop
