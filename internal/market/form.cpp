/*
 * Turns what the user typed and picked into a listings query, and keeps the chosen server in step
 * with the region. Typed texts stay as strings in the form and are parsed only when the query is
 * built, so a half-typed or unreadable number never fails: it leaves its bound or condition out.
 * The server helpers pick one list by region, and both the region switch and the names for the
 * server box go through that choice.
 */
#include "market/form.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "base/space.h"

namespace bd::market {
namespace {

// Number reads a typed decimal with an optional sign; anything else is no
// number at all, silently (the field is simply not used).
std::optional<int64_t> Number(std::string_view text) {
  text = TrimSpace(text);
  // from_chars takes a leading minus but refuses a plus, so the plus is dropped first: "+3" reads
  // as 3.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Both checks are needed: ec catches text without digits and values beyond int64, end catches a
  // tail, as "12k" would otherwise read as 12.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// Range fills a minimum and, only when typed, a maximum: a typed 0 is a real
// upper bound.
void Range(const Form& f, int minId, int64_t& min, int64_t& max, bool& hasMax) {
  min = Number(f.Text(minId)).value_or(0);
  // The maximum's id must be the minimum's plus one, as with 23 and 24.
  const auto typed = Number(f.Text(minId + 1));
  hasMax = typed.has_value();
  max = typed.value_or(0);
}

}  // namespace

Form NewForm() {
  Form f;
  f.fields[kFieldSearch] = {.text = "", .numeric = false, .max = 40};
  f.fields[kFieldWatchSearch] = {.text = "", .numeric = false, .max = 40};
  f.fields[kFieldMinPrice] = {.text = "", .numeric = true, .max = 12};
  f.fields[kFieldMaxPrice] = {.text = "", .numeric = true, .max = 12};
  // Ids 23 to 30 are four pairs of minimum and maximum, the layout Range relies on.
  for (int id = kFieldLvMin; id <= kFieldLvMin + 7; ++id) f.fields[id] = {.text = "", .numeric = true, .max = 3};
  for (int id = kFieldBonus1; id < kFieldBonus1 + 4; ++id) f.fields[id] = {.text = "", .numeric = false, .max = 4};
  return f;
}

std::string Form::Text(int id) const {
  auto it = fields.find(id);
  return it == fields.end() ? std::string() : it->second.text;
}

protocol::MarketQuery Form::Query() const {
  protocol::MarketQuery q;
  q.region = region;
  q.server = server;
  q.in = in;
  q.type = type;
  q.order = order;
  q.map = map;
  q.q = std::string(TrimSpace(Text(kFieldSearch)));
  q.category = category;
  q.job = job;
  q.seenHours = seen;
  q.clean = clean;
  q.sold = sold;
  q.noNegative = noNeg;
  q.noClosing = noClosing;
  q.noPhantom = noPhantom;
  q.minPrice = Number(Text(kFieldMinPrice)).value_or(0);
  q.maxPrice = Number(Text(kFieldMaxPrice)).value_or(0);
  Range(*this, kFieldLvMin, q.lvMin, q.lvMax, q.hasLvMax);
  Range(*this, kFieldLvMin + 2, q.attMin, q.attMax, q.hasAttMax);
  Range(*this, kFieldLvMin + 4, q.slotsMin, q.slotsMax, q.hasSlotsMax);
  Range(*this, kFieldLvMin + 6, q.scrollsMin, q.scrollsMax, q.hasScrollsMax);
  for (size_t i = 0; i < stat.size(); ++i) {
    if (stat[i].empty()) continue;
    // Condition i reads field 39 + i, so stat, atMost and the bonus fields must keep the same
    // order.
    const auto n = Number(Text(kFieldBonus1 + static_cast<int>(i)));
    if (!n) continue;
    // For example "LUK" with atMost set and 3 typed becomes "LUK<=3".
    q.stats.push_back(stat[i] + (atMost[i] ? "<=" : ">=") + std::to_string(*n));
  }
  return q;
}

const std::vector<std::string>& RealmServers(std::string_view region, const protocol::MarketServers& servers) {
  return region == "NA" ? servers.na : servers.eu;
}

bool Form::SetRegion(std::string_view to, const protocol::MarketServers& servers) {
  if (to == region) return false;
  region = std::string(to);
  const auto& list = RealmServers(region, servers);
  // Runs after region is assigned, since the list is looked up by the new region.
  if (std::find(list.begin(), list.end(), server) == list.end()) server = list.empty() ? "" : list.front();
  return true;
}

std::vector<std::string> RealmNames(std::string_view region, std::string_view server,
                                    const protocol::MarketServers& servers) {
  // A copy, so that names added below don't reach the servers passed in.
  std::vector<std::string> names = RealmServers(region, servers);
  if (!server.empty() && std::find(names.begin(), names.end(), server) == names.end()) {
    names.emplace_back(server);
  }
  if (names.empty()) names.emplace_back("Server");
  return names;
}

}  // namespace bd::market
