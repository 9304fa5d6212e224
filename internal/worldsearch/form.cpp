/*
 * Turns what was typed and chosen in the search filters into a query, and places, hit-tests and
 * explains the controls that edit it. Typed numbers pass through AtoiNum and FieldRange into
 * SearchForm::Query; SearchKey then reduces the query to a string, which MergeSearch compares
 * before it joins a further page to the answer shown. On the drawing side LayoutSearchFor calls
 * LayoutSearchFilters, and FilterHitAt and SearchFilterTips read the rectangles that come out. No
 * state is kept between calls. The onGear flag is an input to both the query and the layout, so a
 * caller must give both the same value, or the fields shown and the filters sent disagree.
 */
#include "worldsearch/form.h"

#include <algorithm>

#include "i18n/i18n.h"

namespace bd::worldsearch {
namespace {

// Marks a category choice that stands for a whole gear group, not one server category. Query cuts
// it off before sending, so "gear:armor" goes out as gear "armor".
constexpr std::string_view kGearPrefix = "gear:";

// The right and bottom edges are outside: a rectangle at x 10 and 92 wide holds 10 to 101. A
// rectangle of zero width therefore holds no point.
bool InFormRect(gfx::Rect r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// Raises a first letter from a to z and leaves the rest, so "warrior" gives "Warrior"; an empty
// key stays empty.
std::string CapitalKey(std::string_view key) {
  std::string out(key);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

std::string TrimText(std::string_view s) {
  // The blanks are listed by value, so the locale plays no part and the bytes of non-ASCII letters
  // are left alone.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// FieldRange is a pair of number fields; both set and the wrong way round, they
// swap.
protocol::KBRange FieldRange(const std::string& low, const std::string& high) {
  // A field that AtoiNum refuses counts as not set, just like an empty one.
  const std::optional<int64_t> lo = AtoiNum(low);
  const std::optional<int64_t> hi = AtoiNum(high);
  // hasMax keeps a typed highest value of 0 apart from an empty field, as max is 0 in both cases.
  // The lowest value has no such flag: 0 and empty are the same there.
  protocol::KBRange r{.min = lo.value_or(0), .max = hi.value_or(0), .hasMax = hi.has_value()};
  // Swaps only when both fields hold numbers. With "80" and an empty field, max is 0 merely by
  // default, and a swap would turn "from 80" into "up to 80".
  if (lo && hi && r.max < r.min) std::swap(r.min, r.max);
  return r;
}

// Gives a pointer into cats, or null when the key is not there. It holds only while the caller's
// vector is unchanged, so use it at once and don't store it.
const WorldSearchCat* CachedCat(std::string_view key, const std::vector<WorldSearchCat>& cats) {
  auto it = std::ranges::find_if(cats, [&](const WorldSearchCat& c) { return c.key == key; });
  return it == cats.end() ? nullptr : &*it;
}

}  // namespace

bool SearchFilterMode(std::string_view mode) { return mode == "monster" || mode == "item"; }

// Fills only the fields that belong to the kind, so values left over in the form from hidden
// controls don't reach the query. The item kind is the else branch: any kind but "monster" is
// treated as an item.
protocol::KBQuery SearchForm::Query(std::string_view kind, std::string_view text, std::string_view order, bool desc,
                                    bool grouped, bool onGear, const std::vector<std::string>& fold) const {
  protocol::KBQuery q;
  q.limit = kFindPage;
  q.kind = std::string(kind);
  q.q = TrimText(text);
  q.order = std::string(order);
  q.desc = desc;
  if (kind == "monster") {
    q.level = FieldRange(num[0], num[1]);
    q.exp = FieldRange(num[2], num[3]);
    q.meso = FieldRange(num[4], num[5]);
    q.weak = weak;
    if (grouped) q.group = "weak";
  } else {
    q.type = type;
    // A category choice becomes either a gear group or a list of one server category, never both.
    if (cat.starts_with(kGearPrefix)) {
      q.gear = cat.substr(kGearPrefix.size());
    } else if (!cat.empty()) {
      q.cats = {cat};
    }
    // Off gear the level and class fields aren't laid out, so their old text must not narrow the
    // results. The caller decides this with OnGear, since the form alone can't tell the type of a
    // server category.
    if (onGear) {
      q.level = FieldRange(num[0], num[1]);
      q.job = job;
    }
    // Once a type is chosen, grouping by type would give a single group, so the grouping moves on
    // to categories.
    if (grouped) q.group = type.empty() ? "type" : "category";
  }
  // Capping comes after FieldRange has put the pair in order. Levels 300 and 280 become 280 to 300
  // and then 250 to 250. EXP and mesos are not capped.
  q.level.max = std::min(q.level.max, kLevelCap);
  q.level.min = std::min(q.level.min, kLevelCap);
  // Folded groups mean something only in a grouped query; this has to follow the branches above,
  // which set the group.
  if (!q.group.empty()) q.fold = fold;
  return q;
}

int SearchForm::Active(std::string_view mode) const {
  // Mode "item" uses the first two number fields; the EXP and meso fields behind them are left out
  // of its count.
  const size_t fields = mode == "item" ? 2 : num.size();
  int n = static_cast<int>(std::count_if(num.begin(), num.begin() + static_cast<ptrdiff_t>(fields),
                                         [](const std::string& s) { return !s.empty(); }));
  if (mode == "monster") {
    // All chosen weaknesses together count as one filter.
    n += weak.empty() ? 0 : 1;
  } else {
    n += !type.empty() + !cat.empty() + !job.empty();
  }
  return n;
}

// Judges by the form alone. A single server category such as a sword needs the category list to be
// known as gear, which OnGear looks up.
bool SearchForm::Gear() const { return type == "equip" || cat.starts_with(kGearPrefix); }

// The empty key comes first and is the default order, labelled "Best match". MonsterOrderKept and
// ItemOrderKept accept just the keys given here, so a new order must be added here to be kept.
std::vector<std::string_view> SearchOrders(std::string_view mode) {
  if (mode == "monster") return {"", "name", "level", "exp", "meso"};
  return {"", "name", "level", "category"};
}

// A key outside the five elements, "none" among them, gets the last label.
std::string SearchElementLabel(std::string_view key) {
  if (key == "fire") return "Fire";
  if (key == "ice") return "Ice";
  if (key == "lightning") return "Lightning";
  if (key == "poison") return "Poison";
  if (key == "holy") return "Holy";
  return "No weakness";
}

std::string_view SearchElementPicture(std::string_view key) {
  if (key == "fire") return "fire";
  if (key == "ice") return "snowflake";
  if (key == "lightning") return "high_voltage";
  if (key == "poison") return "skull_and_crossbones";
  if (key == "holy") return "sparkles";
  return "";
}

// Keys other than the empty one and "unknown" are shown as they are with a capital, so a new type
// key gets a label without a change here.
std::string SearchTypeLabel(std::string_view key) {
  if (key.empty()) return "Any type";
  if (key == "unknown") return "Other";
  return CapitalKey(key);
}

std::string SearchJobLabel(std::string_view key) {
  if (key.empty()) return "Any class";
  if (key == "every") return "Beginner (all classes)";
  return CapitalKey(key);
}

std::string SearchOrderLabel(std::string_view key) {
  if (key == "exp") return "EXP";
  if (key == "meso") return "Meso";
  if (key == "name") return "Name";
  if (key == "level") return "Level";
  if (key == "category") return "Category";
  return "Best match";
}

// The gear groups are fixed words and don't depend on the list. A key the list lacks is shown raw,
// so a choice made before the categories arrive still has a label.
std::string SearchCatLabel(std::string_view key, const std::vector<WorldSearchCat>& cats) {
  if (key.empty()) return "Any category";
  if (key == "gear:weapon") return "Any weapon";
  if (key == "gear:armor") return "Any armor";
  if (key == "gear:accessory") return "Any accessory";
  if (const WorldSearchCat* c = CachedCat(key, cats)) return c->label;
  return std::string(key);
}

// Without a type, every category fits. With one, a gear group fits only "equip", and a server
// category must be in the list with that very type; an unlisted key doesn't fit.
bool SearchCatFits(std::string_view key, std::string_view typeKey, const std::vector<WorldSearchCat>& cats) {
  if (typeKey.empty()) return true;
  if (key.starts_with(kGearPrefix)) return typeKey == "equip";
  const WorldSearchCat* c = CachedCat(key, cats);
  return c != nullptr && c->type == typeKey;
}

// Asks the form first and the list second: category "sword" with no type chosen is on gear once
// the list says its type is "equip".
bool OnGear(const SearchForm& form, const std::vector<WorldSearchCat>& cats) {
  if (form.Gear()) return true;
  const WorldSearchCat* c = form.cat.empty() ? nullptr : CachedCat(form.cat, cats);
  return c != nullptr && c->type == "equip";
}

std::optional<int64_t> AtoiNum(std::string_view text) {
  // Checking the length first keeps the sum below in range: ten digits reach at most 9999999999,
  // far within 64 bits. Leading zeros count as digits.
  if (text.empty() || text.size() > kNumDigits) return std::nullopt;
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n > kNumMax) return std::nullopt;
  return n;
}

std::string SearchKey(const protocol::KBQuery& q) {
  url::Values v = q.Values();
  // Values leaves the kind out, so it is set here; otherwise a monster and an item query with
  // equal filters would share a key.
  v.Set("kind", q.kind);
  // Paging, the single group asked for and the folds change which part of an answer comes, not
  // which question it answers. Left in, they would make each further page look like another
  // question's.
  v.Del("offset");
  v.Del("only");
  v.Del("fold");
  return v.Encode();
}

// Works on a copy, so shown is unchanged. Totals, note and labels stay those of shown; only names
// and the place of the next page move on.
WorldSearch MergeSearch(const WorldSearch& shown, const WorldSearch& page) {
  WorldSearch out = shown;
  // An empty key is refused even when shown has an empty one too, so answers without a key are
  // never joined.
  if (page.key.empty() || page.key != shown.key) return out;
  if (!page.moreOf.empty()) {
    for (WorldSearchGroup& g : out.groups) {
      // If no group has the key moreOf, nothing is added.
      if (g.key != page.moreOf) continue;
      g.names.insert(g.names.end(), page.names.begin(), page.names.end());
      g.next = page.next;
    }
    return out;
  }
  out.names.insert(out.names.end(), page.names.begin(), page.names.end());
  out.next = page.next;
  return out;
}

// keys and labels run in step, index by index, so entries go in through add alone. Gear groups
// come before the server's categories, which keep the order of cats.
CatChoices SearchCatChoices(std::string_view typeKey, const std::vector<WorldSearchCat>& cats) {
  CatChoices out;
  auto add = [&](std::string key, std::string label) {
    out.keys.push_back(std::move(key));
    out.labels.push_back(std::move(label));
  };
  add("", "Any category");
  if (typeKey.empty() || typeKey == "equip") {
    add("gear:weapon", "Any weapon");
    add("gear:armor", "Any armor");
    add("gear:accessory", "Any accessory");
  }
  for (const WorldSearchCat& c : cats) {
    if (typeKey.empty() || c.type == typeKey) add(c.key, c.label + " (" + std::to_string(c.count) + ")");
  }
  return out;
}

// Rows are 26 apart from y + 28 on, and bottom is where the list may start. Controls that don't
// apply keep their zero rectangles, which the hit test and the tips take as absent.
SearchFilterLayout LayoutSearchFilters(int x, int y, int w, std::string_view mode, bool open, bool onGear) {
  SearchFilterLayout l;
  constexpr int kH = 22;
  l.filters = {x + 10, y, 92, kH};
  l.order = {x + 108, y, 104, kH};
  l.dir = {x + 216, y, 22, kH};
  l.group = {x + w - 48, y, 38, kH};
  l.bottom = y + 28;
  if (!open) return l;
  if (mode == "monster") {
    static constexpr std::string_view kRows[] = {"Level", "EXP", "Meso"};
    const int rowY[] = {y + 28, y + 54, y + 80};
    for (int i = 0; i < 3; ++i) {
      l.labels.push_back({{x + 10, rowY[i], 56, kH}, std::string(kRows[i])});
      // Each row fills two neighbours in nums, lowest then highest, in the order Query reads them:
      // EXP is row 1, so nums 2 and 3.
      l.nums[2 * i] = {x + 70, rowY[i], 90, kH};
      l.nums[2 * i + 1] = {x + 174, rowY[i], 90, kH};
    }
    l.weakLabel = {x + 10, y + 106, 40, kH};
    // Toggle i stands for kSearchElements[i], 34 wide with a gap of 4.
    for (int i = 0; i < static_cast<int>(kSearchElements.size()); ++i) l.weak.push_back({x + 54 + 38 * i, y + 106, 34, kH});
    l.bottom = y + 134;
    return l;
  }
  // Margins of 10 on both sides and a gap of 6 make the 26; a width of 290 leaves 132 for each
  // drop-down.
  const int hw = (w - 26) / 2;
  l.type = {x + 10, y + 28, hw, kH};
  l.cat = {x + 16 + hw, y + 28, hw, kH};
  l.bottom = y + 56;
  if (onGear) {
    l.labels.push_back({{x + 10, y + 54, 24, kH}, "Lv"});
    l.nums[0] = {x + 36, y + 54, 44, kH};
    l.nums[1] = {x + 90, y + 54, 44, kH};
    l.job = {x + 142, y + 54, w - 152, kH};
    l.bottom = y + 82;
  }
  return l;
}

SearchPanelLayout LayoutSearchFor(int x, int y, int w, int h, std::string_view mode, bool open, bool onGear) {
  SearchPanelLayout out;
  out.panel = LayoutSearch(x, y, w, h);
  if (!SearchFilterMode(mode)) return out;
  // The form starts at the height LayoutSearch gives the region drop-down, and the list is then
  // refitted below it.
  out.form = LayoutSearchFilters(x, out.panel.region.y, w, mode, open, onGear);
  // A panel too short for the form gets a list of height 0 and no rows, not a negative size.
  const int lh = std::max(y + h - out.form.bottom - 6, 0);
  out.panel.list = {x + 4, out.form.bottom, w - 8, lh};
  out.panel.rows = lh / kSearchLineH;
  return out;
}

// Number fields and weakness toggles return their index beside the code; single controls return
// -1. A miss returns the default result.
SearchHitResult FilterHitAt(int x, int y, const SearchFilterLayout& l) {
  const std::pair<gfx::Rect, int> plain[] = {{l.filters, kFilterHitFilters}, {l.order, kFilterHitOrder},
                                             {l.dir, kFilterHitDir},         {l.group, kFilterHitGroup},
                                             {l.type, kFilterHitType},       {l.cat, kFilterHitCat},
                                             {l.job, kFilterHitJob}};
  for (const auto& [r, kind] : plain) {
    if (r.w > 0 && InFormRect(r, x, y)) return {kind, -1};
  }
  for (size_t i = 0; i < l.nums.size(); ++i) {
    if (l.nums[i].w > 0 && InFormRect(l.nums[i], x, y)) return {kFilterHitNum, static_cast<int>(i)};
  }
  for (size_t i = 0; i < l.weak.size(); ++i) {
    if (InFormRect(l.weak[i], x, y)) return {kFilterHitWeak, static_cast<int>(i)};
  }
  return {};
}

std::vector<ui::Hint> SearchFilterTips(std::string_view mode, const SearchFilterLayout& l) {
  std::vector<ui::Hint> out;
  auto add = [&](gfx::Rect r, std::string text) {
    // Absent controls get no tip, so the number of tips follows the layout.
    if (r.w > 0) out.push_back({r, std::move(text)});
  };
  const bool item = mode == "item";
  add(l.filters, "Filters: open or close them; the number counts those set");
  add(l.order, "The order of the results; unknown values come last");
  add(l.dir, "Ascending or descending");
  add(l.group, mode == "monster" ? "Group by weakness: one group per element; a monster weak to two shows in both"
                                 : "Group by type, or by category once a type is chosen");
  // In step with nums of the layout; the item texts differ only in the first two, the others
  // having no rectangle in that mode.
  const std::string_view nums[] = {item ? "Lowest required level" : "Lowest level",
                                   item ? "Highest required level" : "Highest level",
                                   "Lowest EXP per kill",
                                   "Highest EXP per kill",
                                   "Lowest mesos a kill drops",
                                   "Highest mesos a kill drops"};
  for (size_t i = 0; i < l.nums.size(); ++i) add(l.nums[i], std::string(nums[i]));
  for (size_t i = 0; i < l.weak.size() && i < kSearchElements.size(); ++i) {
    const std::string_view key = kSearchElements[i];
    // The element's name is translated before it is put into the sentence, as the finished text is
    // no longer a fixed phrase to look up.
    add(l.weak[i], key == "none" ? std::string("Monsters weak to no element")
                                 : i18n::F("Weak to {element} (any of those chosen)",
                                           {"element", i18n::T(SearchElementLabel(key))}));
  }
  add(l.type, "The item's type");
  if (l.type.w > 0) add(l.cat, "The item's category: a gear slot, a weapon type, or any weapon, armor or accessory");
  add(l.job, "Gear this class can wear: made for it, or for every class. Beginner: gear every class wears.");
  return out;
}

// Takes the panel's rectangles as they are, with no test for width; the region and town tips are
// added in mode "maps" alone.
std::vector<ui::Hint> SearchTips(std::string_view mode, const SearchLayout& l) {
  std::vector<ui::Hint> out = {
      {l.close, "Close the Search panel"},
      {l.pin, "Pin: keep the Search panel open with the world map"},
      {l.reset, "Clear the text, the chosen monster or item and the filters"},
      {l.back, "Back to the map you are on"},
      {l.trail, "The maps you opened before: click one to go back"},
      {l.box, "Type a name; Enter searches at once, Esc closes the map"},
  };
  static constexpr std::string_view kTabTips[] = {
      "Find maps, monsters, items and NPCs at once", "Find maps by name, region or town",
      "Find monsters, filter and group them, and the maps where they live",
      "Find items, filter and group them, and the maps where they drop", "Find NPCs and the maps they stand on"};
  for (size_t i = 0; i < l.tabs.size() && i < std::size(kTabTips); ++i) out.push_back({l.tabs[i], std::string(kTabTips[i])});
  if (mode == "maps") {
    out.push_back({l.region, "Only the maps of a region"});
    out.push_back({l.town, "Only the maps around a town"});
  }
  return out;
}

}  // namespace bd::worldsearch

namespace bd::worldsearch {

// Keeps an order key that mode "monster" offers and turns others into the empty default: "exp"
// stays, "category" becomes empty.
std::string MonsterOrderKept(std::string key) {
  for (std::string_view k : SearchOrders("monster")) {
    if (k == key) return key;
  }
  return {};
}

// The same for mode "item", where "category" stays and "exp" becomes empty.
std::string ItemOrderKept(std::string key) {
  for (std::string_view k : SearchOrders("item")) {
    if (k == key) return key;
  }
  return {};
}

}  // namespace bd::worldsearch
