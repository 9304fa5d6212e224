/*
 * Turns command words into one search, prints the request it stands for and then the lines of the
 * answer. SearchCommand parses the words into a SearchForm and a few plain values, picks the
 * controller call that fits them, and gives the controller a Printed window that stores what is
 * published. The request line is built here, separately from the one the controller sends, so a
 * change to a request in the controller needs the same change in the matching branch.
 */
#include "worldsearch/command.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <map>

#include "base/format.h"
#include "ctl/ctl.h"
#include "worldsearch/controller.h"

namespace bd::worldsearch {
namespace {

// Printed keeps the answers as the window would store them.
struct Printed final : SearchWindow {
  WorldSearch stored;
  size_t cards = 0;
  void SetWorldSearch(const WorldSearch& s) override { stored = StoreSearch(stored, s); }
  void SetSearchCards(const SearchCards& c, const std::vector<std::string>&) override { cards += c.size(); }
  void SetWorldPictures(const SearchPictures&) override {}
};

std::string LineText(const SearchLine& l) {
  // A head is tested first, then a "more" line; what is left is a name or a map, with "-" standing
  // in for an empty id.
  if (l.head) return fmt::format("{} [{}] ({}){}", l.text, l.group, l.sub, l.folded ? " folded" : "");
  if (l.more) return fmt::format("  {} (from {})", l.text, l.offset);
  const std::string sub = l.sub.empty() ? "" : " · " + l.sub;
  return fmt::format("  {} {}{}{}", l.name ? "name" : "map ", l.id.empty() ? "-" : l.id, " " + l.text, sub);
}

// Pair reads "LO-HI" into two number fields.
void Pair(std::string_view v, std::string& lo, std::string& hi) {
  // "30-10" gives lo "30" and hi "10", in the order typed; "30" has no dash, so lo takes all of it
  // and hi stays empty; "-50" leaves lo empty.
  const size_t dash = v.find('-');
  lo = std::string(v.substr(0, dash));
  hi = dash == std::string_view::npos ? "" : std::string(v.substr(dash + 1));
}

}  // namespace

Result<void> SearchCommand(std::shared_ptr<const ctl::Client> client, std::span<const std::string> words,
                           std::FILE* out) {
  if (words.empty()) return Failf("search: name a mode (any, maps, monster, item or npc)");
  const std::string mode = words[0];
  if (std::ranges::find_if(kSearchModes, [&](const SearchMode& m) { return m.key == mode; }) == kSearchModes.end()) {
    return Failf("search: unknown mode {} (any, maps, monster, item or npc)", Q{mode});
  }
  std::string text, region, town, where, order;
  bool desc = false, grouped = false, filtered = false;
  SearchForm form;
  for (const std::string& w : words.subspan(1)) {
    const size_t eq = w.find('=');
    if (eq == std::string::npos) {
      text += (text.empty() ? "" : " ") + w;
      continue;
    }
    const std::string key = w.substr(0, eq), v = w.substr(eq + 1);
    // Region, town and where belong to the other kinds of search, so they alone do not make the
    // search a filtered one; order, dir and group do.
    filtered = filtered || (key != "region" && key != "town" && key != "where");
    if (key == "level") {
      Pair(v, form.num[0], form.num[1]);
    } else if (key == "exp") {
      Pair(v, form.num[2], form.num[3]);
    } else if (key == "meso") {
      Pair(v, form.num[4], form.num[5]);
    } else if (key == "weak") {
      for (std::string_view e : kSearchElements) {
        // The commas around both sides let only whole names match: "fire" is found in "ice,fire"
        // but not in "fireproof".
        if (("," + v + ",").find("," + std::string(e) + ",") != std::string::npos) form.weak.emplace_back(e);
      }
    } else if (key == "type") {
      form.type = v;
    } else if (key == "cat") {
      form.cat = v;
    } else if (key == "job") {
      form.job = v;
    } else if (key == "order") {
      order = v;
    } else if (key == "dir") {
      desc = v == "desc";
    } else if (key == "group") {
      grouped = v == "1" || v == "true";
    } else if (key == "region") {
      region = v;
    } else if (key == "town") {
      town = v;
    } else if (key == "where") {
      where = v;
    } else {
      return Failf("search: unknown filter {}", Q{key});
    }
  }

  Printed window;
  // startTask runs each task inside the call, so once a controller call returns, the stored answer
  // is complete and can be read. With no cache, store or warm, the picture and map prefetch steps
  // do nothing.
  SearchController ctl({.window = &window,
                        .server = [client] { return client; },
                        .startTask = [](std::string, std::function<void()> fn) { fn(); },
                        .cache = nullptr,
                        .store = nullptr,
                        .warm = {},
                        .views = nullptr,
                        .character = {}});
  // Encoding under an empty key yields "=" and the escaped value, and substr drops that sign.
  const auto esc = [](std::string_view s) {
    url::Values v;
    v.Set("", s);
    return v.Encode().substr(1);
  };
  const bool blank = text.find_first_not_of(" \t") == std::string::npos;
  // Maps mode is let through without text because its answer also carries the regions and towns.
  if (where.empty() && blank && mode != "maps" && !(SearchFilterMode(mode) && filtered)) {
    // A blank text of a plain search is answered without a request.
    fmt::print(out, "request: none (no text)\n");
    ctl.WorldSearch(mode, text, region, town);
  } else if (!where.empty()) {
    fmt::print(out, "request: GET /api/kb/where?{}={}&card=1\n", esc(mode), esc(where));
    ctl.WorldWhere(mode, where);
  } else if (SearchFilterMode(mode) && (filtered || !text.empty())) {
    // The filtered modes ask as the filter form does; the categories come
    // with the mode's first question.
    WorldSearchAsk ask{.mode = mode, .query = {}, .key = "", .more = false};
    ask.query = form.Query(mode, text, order, desc, grouped, OnGear(form, {}), {});
    ask.key = SearchKey(ask.query);
    url::Values v = ask.query.Values();
    // kind and facets go into the printed copy only. FindTask sets both on the query it sends, and
    // this new controller holds no categories yet, so it asks for them just as printed.
    v.Set("kind", mode);
    v.Set("facets", "1");
    fmt::print(out, "request: GET /api/kb/find?{}\n", v.Encode());
    ctl.WorldFind(std::move(ask));
  } else if (mode == "any") {
    fmt::print(out, "request: GET /api/kb/search?kind=all&q={}\n", esc(text));
    ctl.WorldSearch(mode, text, region, town);
  } else if (mode == "maps") {
    fmt::print(out, "request: GET /api/kb/maps?q={}&group={}&city={}\n", esc(text), esc(region), esc(town));
    ctl.WorldSearch(mode, text, region, town);
  } else {
    // Only a mode without a filter form gets here, and with text: a filter mode with neither text
    // nor filters was already answered by the first branch.
    fmt::print(out, "request: GET /api/kb/find?kind={}&q={}\n", esc(mode), esc(text));
    ctl.WorldSearch(mode, text, region, town);
  }
  const WorldSearch& s = window.stored;
  if (!s.regions.empty()) fmt::print(out, "regions: {}\n", fmt::join(s.regions, ", "));
  if (!s.towns.empty()) fmt::print(out, "towns: {}\n", fmt::join(s.towns, ", "));
  if (!s.cats.empty()) {
    std::vector<std::string> cats;
    for (const WorldSearchCat& c : s.cats) cats.push_back(fmt::format("{} ({})", c.key, c.count));
    fmt::print(out, "categories: {}\n", fmt::join(cats, ", "));
  }
  if (s.monster) fmt::print(out, "card: monster {} {}\n", s.monster->id, s.monster->name);
  if (s.item) fmt::print(out, "card: item {} {}\n", s.item->id, s.item->name);
  const std::vector<SearchLine> lines = SearchLines({}, s);
  fmt::print(out, "lines: {}\n", lines.size());
  for (const SearchLine& l : lines) fmt::print(out, "{}\n", LineText(l));
  if (!s.note.empty()) fmt::print(out, "note: {}\n", s.note);
  if (window.cards > 0) fmt::print(out, "monster cards: {}\n", window.cards);
  return Ok();
}

}  // namespace bd::worldsearch
