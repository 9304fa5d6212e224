/*
 * Answers a find by passing one query through fixed stages: filter monsters or items into hits,
 * sort them, cut a page or build groups, then add the item categories if asked. The total counts
 * the hits before paging, while offset and limit apply to the flat list or to each open group on
 * its own. The cat filter and the facets build their keys with the same helper, so a key taken
 * from a facet works as a filter.
 */
#include "search.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace bd::standin {
namespace {

std::string LowerText(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// An absent key, text that is no number and a number too big for int64_t all give none, because
// from_chars leaves n untouched on failure. Parsing stops at the first other character, so "12x"
// is 12.
int64_t Number(const url::Values& q, std::string_view key, int64_t none) {
  if (!q.Has(key)) return none;
  const std::string v = q.Get(key);
  int64_t n = none;
  std::from_chars(v.data(), v.data() + v.size(), n);
  return n;
}

// Splits at commas and drops empty parts, so "fire,,ice" gives two entries and an empty value
// gives an empty list.
std::vector<std::string> List(const url::Values& q, std::string_view key) {
  std::vector<std::string> out;
  std::string all = q.Get(key);
  for (size_t at = 0; !all.empty();) {
    at = all.find(',');
    if (at != 0) out.push_back(all.substr(0, at));
    all = at == std::string::npos ? "" : all.substr(at + 1);
  }
  return out;
}

bool InRange(const url::Values& q, std::string_view prefix, int64_t v) {
  const int64_t lo = Number(q, std::string(prefix) + "min", 0);
  const int64_t hi = Number(q, std::string(prefix) + "max", INT64_MAX);
  return v >= lo && v <= hi;
}

std::string TypeOf(const protocol::Found& f) { return f.cat.empty() ? "unknown" : f.cat; }

// An item without a label gets its type with a capital and an s: "equip" becomes "Equips". TypeOf
// never returns empty text, so t[0] exists; the subtraction needs it to be a lower-case ASCII
// letter.
std::string CategoryLabel(const protocol::Found& f) {
  if (!f.category.empty()) return f.category;
  std::string t = TypeOf(f);
  t[0] = static_cast<char>(t[0] - 'a' + 'A');
  return t + "s";
}

std::string CategoryKey(const protocol::Found& f) {
  std::string key = TypeOf(f) + "-" + LowerText(CategoryLabel(f));
  std::ranges::replace(key, ' ', '-');
  return key;
}

std::string TypeLabel(const std::string& key) {
  if (key == "unknown") return "Other";
  std::string out = key;
  out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

std::string ElementLabel(const std::string& key) {
  static const std::map<std::string, std::string, std::less<>> kLabels = {
      {"fire", "Fire"}, {"ice", "Ice"}, {"lightning", "Lightning"}, {"poison", "Poison"}, {"holy", "Holy"}};
  auto it = kLabels.find(key);
  return it == kLabels.end() ? "No weakness" : it->second;
}

}  // namespace

protocol::FindAnswer KBFind(const std::vector<protocol::Found>& monsters, const std::vector<protocol::Found>& items,
                            const url::Values& q) {
  const bool mon = q.Get("kind") == "monster";
  const std::string text = LowerText(q.Get("q"));
  const std::vector<std::string> weak = List(q, "weak");
  const std::vector<std::string> cats = List(q, "cat");
  std::vector<protocol::Found> hits;
  for (const protocol::Found& f : mon ? monsters : items) {
    if (!text.empty() && LowerText(f.name).find(text) == std::string::npos) continue;
    if (mon) {
      if (!InRange(q, "lv", f.level) || !InRange(q, "exp", f.exp) || !InRange(q, "meso", f.mesoMax)) continue;
      if (!weak.empty()) {
        // The word "none" matches monsters without a weakness. Otherwise one shared weakness is
        // enough, so weak=fire,holy keeps a monster weak to fire and ice.
        const bool none = f.weak.empty() && std::ranges::find(weak, "none") != weak.end();
        const bool any = std::ranges::any_of(f.weak, [&](const std::string& w) { return std::ranges::find(weak, w) != weak.end(); });
        if (!none && !any) continue;
      }
    } else {
      if (q.Has("type") && TypeOf(f) != q.Get("type")) continue;
      if (q.Has("gear") && TypeOf(f) != "equip") continue;
      if (!cats.empty() && std::ranges::find(cats, CategoryKey(f)) == cats.end()) continue;
      if (!InRange(q, "lv", f.reqLevel)) continue;
    }
    hits.push_back(f);
  }
  const std::string order = q.Get("order");
  // Sorts by a number, then a text, so equal levels fall back to the name. The newline sorts
  // before any printable character, which keeps the category "Cap" ahead of "Cape" whatever the
  // item names are. An unknown order gives equal keys, and the stable sort then leaves the hits as
  // they came.
  auto key = [&](const protocol::Found& f) -> std::pair<int64_t, std::string> {
    if (order == "level") return {mon ? f.level : f.reqLevel, f.name};
    if (order == "exp") return {f.exp, f.name};
    if (order == "meso") return {f.mesoMax, f.name};
    if (order == "category") return {0, CategoryLabel(f) + "\n" + f.name};
    if (order == "name") return {0, f.name};
    return {0, ""};
  };
  if (!order.empty()) {
    std::ranges::stable_sort(hits, [&](const protocol::Found& a, const protocol::Found& b) { return key(a) < key(b); });
    // Reversing turns the names round too, so equal levels run from Z to A.
    if (q.Get("dir") == "desc") std::ranges::reverse(hits);
  }
  const int64_t limit = std::max<int64_t>(Number(q, "limit", 30), 1);
  const int64_t offset = std::max<int64_t>(Number(q, "offset", 0), 0);
  // Sets next to the offset of the following page, or 0 when nothing is left: with 3 hits and
  // limit 2, offset 0 gives 2 and offset 2 gives 0.
  auto page = [&](const std::vector<protocol::Found>& all, std::vector<protocol::Found>& out, int64_t& next) {
    const auto n = static_cast<int64_t>(all.size());
    for (int64_t i = offset; i < n && i < offset + limit; ++i) out.push_back(all[static_cast<size_t>(i)]);
    next = offset + limit < n ? offset + limit : 0;
  };

  protocol::FindAnswer a;
  a.filtered = true;
  a.total = static_cast<int64_t>(hits.size());
  const std::string group = q.Get("group");
  if (group.empty()) {
    page(hits, a.found, a.next);
  } else {
    // Groups in the order first met; a monster weak to two is in both.
    std::vector<std::string> order_;
    std::map<std::string, std::vector<protocol::Found>, std::less<>> members;
    std::map<std::string, std::string, std::less<>> labels;
    for (const protocol::Found& f : hits) {
      std::vector<std::pair<std::string, std::string>> keys;
      if (group == "weak") {
        if (f.weak.empty()) keys.push_back({"none", "No weakness"});
        for (const std::string& w : f.weak) keys.push_back({w, ElementLabel(w)});
      } else if (group == "type") {
        keys.push_back({TypeOf(f), TypeLabel(TypeOf(f))});
      } else {
        keys.push_back({CategoryKey(f), CategoryLabel(f)});
      }
      for (const auto& [k, label] : keys) {
        if (!members.contains(k)) order_.push_back(k);
        members[k].push_back(f);
        labels[k] = label;
      }
    }
    const std::vector<std::string> fold = List(q, "fold");
    const std::string only = q.Get("only");
    for (const std::string& k : order_) {
      if (!only.empty() && k != only) continue;
      protocol::FoundGroup g{.key = k, .label = labels[k], .count = static_cast<int64_t>(members[k].size()), .found = {}, .next = 0};
      // A folded group keeps its full count but sends no rows and a next of 0. Naming a group in
      // "only" opens it even when it is folded.
      if (std::ranges::find(fold, k) == fold.end() || !only.empty()) page(members[k], g.found, g.next);
      a.groups.push_back(std::move(g));
    }
    if (!only.empty()) {
      // A group's page comes back as the list, as the client merges it.
      if (!a.groups.empty()) {
        a.found = std::move(a.groups[0].found);
        a.next = a.groups[0].next;
      }
      a.groups.clear();
    }
  }
  if (q.Get("facets") == "1") {
    protocol::Facets f;
    std::map<std::string, protocol::FacetCategory, std::less<>> seen;
    std::vector<std::string> keys;
    // Counts over all the items, not the hits, so a filter does not hide the other categories. For
    // monsters the list is empty, but the facets are still sent.
    for (const protocol::Found& it : mon ? std::vector<protocol::Found>{} : items) {
      const std::string k = CategoryKey(it);
      if (!seen.contains(k)) keys.push_back(k);
      protocol::FacetCategory& c = seen[k];
      c = {.key = k, .label = CategoryLabel(it), .type = TypeOf(it), .gear = "", .count = c.count + 1};
    }
    for (const std::string& k : keys) f.categories.push_back(seen[k]);
    a.facets = std::move(f);
  }
  return a;
}

}  // namespace bd::standin
