/*
 * Turns the two query records into URL keys, writing a key only when its field says something.
 * Both Values methods lean on the small Add helpers, which hold most rules for leaving a value
 * out; the two range helpers differ in how they treat a negative minimum. Filtering works on the
 * same fields but builds no keys.
 */
#include "protocol/query.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace bd::protocol {
namespace {

void AddText(url::Values& v, std::string_view key, const std::string& text) {
  if (!text.empty()) v.Set(key, text);
}

// The joined text is tested, not the list, so a list holding one empty string adds no key, just
// like an empty list.
void AddJoined(url::Values& v, std::string_view key, const std::vector<std::string>& list) {
  const std::string joined = fmt::format("{}", fmt::join(list, ","));
  if (!joined.empty()) v.Set(key, joined);
}

void AddNumber(url::Values& v, std::string_view key, int64_t n) { v.Set(key, std::to_string(n)); }

void AddFlag(url::Values& v, std::string_view key, bool on, std::string_view value = "1") {
  if (on) v.Set(key, value);
}

// With prefix "lv" the keys are "lvmin" and "lvmax".
void AddKBRange(url::Values& v, std::string_view prefix, const KBRange& r) {
  if (r.min > 0) AddNumber(v, std::string(prefix) + "min", r.min);
  if (r.hasMax) AddNumber(v, std::string(prefix) + "max", r.max);
}

void AddMarketRange(url::Values& v, std::string_view prefix, int64_t min, int64_t max, bool hasMax) {
  // A minimum of -3 is sent here, where AddKBRange would drop it.
  if (min != 0) AddNumber(v, std::string(prefix) + "min", min);
  if (hasMax) AddNumber(v, std::string(prefix) + "max", max);
}

}  // namespace

bool KBRange::Active() const { return min > 0 || hasMax; }

bool KBQuery::Filtering() const {
  return level.Active() || exp.Active() || meso.Active() || !weak.empty() || !type.empty() || !gear.empty() ||
         !job.empty() || !cats.empty();
}

url::Values KBQuery::Values() const {
  url::Values v;
  AddText(v, "q", q);
  AddFlag(v, "match", words, "words");
  AddKBRange(v, "lv", level);
  AddKBRange(v, "exp", exp);
  AddKBRange(v, "meso", meso);
  AddJoined(v, "weak", weak);
  AddText(v, "type", type);
  AddText(v, "gear", gear);
  AddJoined(v, "cat", cats);
  AddText(v, "job", job);
  AddText(v, "order", order);
  AddFlag(v, "dir", desc, "desc");
  AddText(v, "group", group);
  AddJoined(v, "fold", fold);
  AddText(v, "only", only);
  if (offset > 0) AddNumber(v, "offset", offset);
  if (limit > 0) AddNumber(v, "limit", limit);
  AddFlag(v, "facets", facets);
  return v;
}

url::Values MarketQuery::Values() const {
  url::Values v;
  AddText(v, "region", region);
  AddText(v, "server", server);
  AddText(v, "q", q);
  AddText(v, "in", in);
  AddText(v, "type", type);
  AddText(v, "order", order);
  AddText(v, "cursor", cursor);
  AddText(v, "map", map);
  const std::pair<std::string_view, int64_t> numbers[] = {
      {"min", minPrice}, {"max", maxPrice}, {"cat", category}, {"job", job}, {"seen", seenHours}};
  // These five have no flag, so 0 means not set and a maximum price of 0 can't be asked for.
  for (const auto& [key, n] : numbers) {
    if (n != 0) AddNumber(v, key, n);
  }
  AddMarketRange(v, "lv", lvMin, lvMax, hasLvMax);
  AddMarketRange(v, "att", attMin, attMax, hasAttMax);
  AddMarketRange(v, "slots", slotsMin, slotsMax, hasSlotsMax);
  AddMarketRange(v, "scrolls", scrollsMin, scrollsMax, hasScrollsMax);
  AddFlag(v, "clean", clean);
  AddFlag(v, "sold", sold);
  AddFlag(v, "noclosing", noClosing);
  AddFlag(v, "nophantom", noPhantom);
  AddFlag(v, "noneg", noNegative);
  for (const std::string& s : stats) {
    // Add keeps the earlier entries under the same key; Set would leave only the last stat.
    if (!s.empty()) v.Add("stat", s);
  }
  return v;
}

}  // namespace bd::protocol
