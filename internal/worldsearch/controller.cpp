/*
 * Answers the search window's questions by asking the server in tasks and publishing the results
 * to the window. WorldSearch, WorldWhere and WorldFind each draw a number from state_ before their
 * task starts, and a task publishes only while its number is still the latest, so a slow answer
 * cannot replace that of a newer question. An answer is usually published at once with the
 * pictures already held, then again after the absent ones were fetched. Monster cards and map
 * prefetching follow the first publication, so they do not delay the text.
 */
#include "worldsearch/controller.h"

#include <algorithm>

#include "applog/log.h"
#include "ctl/ctl.h"
#include "i18n/i18n.h"
#include "piclib/names.h"
#include "ui/window_helpers.h"

namespace bd::worldsearch {
namespace {

bool BlankText(std::string_view s) {
  // An empty string counts as blank too, since all_of holds for no characters.
  return std::ranges::all_of(s, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; });
}

// NoSearchAll tells a server without the search of everything.
bool NoSearchAll(const Error& e) {
  if (ctl::Unsupported(e)) return true;
  const auto* h = e.As<ctl::HTTPError>();
  // A 400 is read the same way, so the user sees the note about the search of everything and not
  // the general failure note.
  return h != nullptr && h->status == 400;
}

// TestObjectSub puts "Test object" before text when hidden.
std::string TestObjectSub(bool hidden, std::string text) {
  if (!hidden) return text;
  return text.empty() ? i18n::T("Test object") : i18n::F("Test object · {text}", {"text", text});
}

std::string LevelText(int64_t level) { return i18n::F("Lv {level}", {"level", std::to_string(level)}); }

std::string LevelRange(const protocol::MapRef& m) {
  // A map without a positive lowest level gets no range at all.
  if (m.levelMin <= 0) return "";
  return i18n::F("Lv {min}–{max}", {"min", std::to_string(m.levelMin), "max", std::to_string(m.levelMax)});
}

std::string JoinParts(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (const std::string& p : parts) {
    // Empty parts are skipped before the separator is added, so {"", "Boss"} gives "Boss" with no
    // stray separator.
    if (p.empty()) continue;
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

// PictureUsable tells a picture name that may be read and fetched.
bool PictureUsable(const std::string& name) {
  return !name.empty() && piclib::Fetchable(name) && piclib::SafeName(piclib::NameOf(name));
}

}  // namespace

int64_t SearchState::Next() {
  std::lock_guard lock(mu_);
  // Raising the number is what outdates every search started before; running tasks are not
  // stopped, they find out at their next Latest call.
  return ++gen_;
}

bool SearchState::Latest(int64_t g) const {
  std::lock_guard lock(mu_);
  return g == gen_;
}

// No value means the mode's categories were never stored. A stored empty list is a value, so
// FindTask does not ask for them again.
std::optional<std::vector<WorldSearchCat>> FindFacets::Get(std::string_view mode) const {
  std::lock_guard lock(mu_);
  auto it = cats_.find(mode);
  if (it == cats_.end()) return std::nullopt;
  return it->second;
}

void FindFacets::Set(const std::string& mode, std::vector<WorldSearchCat> cats) {
  std::lock_guard lock(mu_);
  cats_.insert_or_assign(mode, std::move(cats));
}

std::string MapRefName(const protocol::MapRef& m) { return m.street.empty() ? m.name : m.street + " : " + m.name; }

std::string FoundNameSub(const protocol::Found& f) {
  // A level of 1 or more takes the place of the type; a found thing without one shows its type.
  return TestObjectSub(f.hidden, f.level >= 1 ? LevelText(f.level) : f.type);
}

// Builds the small text beside a filtered result. A monster of level 9 with 1200 experience reads
// "Lv 9 · 1,200 EXP"; when the order is "meso" and it drops mesos, the meso range takes the place
// of the experience.
std::string FoundSub(std::string_view mode, std::string_view order, const protocol::Found& f) {
  std::vector<std::string> parts;
  if (f.hidden) parts.push_back(i18n::T("Test object"));
  if (f.level >= 1) parts.push_back(LevelText(f.level));
  if (!f.tag.empty()) parts.push_back(f.tag);
  if (f.reqLevel > 0) parts.push_back(LevelText(f.reqLevel));
  if (mode == "monster" && order == "meso" && f.mesoMax > 0) {
    parts.push_back(i18n::F("{min}–{max} mesos", {"min", ui::Thousands(f.mesoMin), "max", ui::Thousands(f.mesoMax)}));
  } else if (mode == "monster" && f.exp > 0) {
    parts.push_back(i18n::F("{exp} EXP", {"exp", ui::Thousands(f.exp)}));
  } else if (mode == "item") {
    parts.push_back(!f.category.empty() ? f.category : f.type);
  }
  return JoinParts(parts, " · ");
}

// Turns the answer of the search of everything into window groups, in the fixed order maps,
// monsters, items, NPCs. Pictures stay empty here; SearchTask adds them through AttachPictures,
// which finds them by group key and id.
std::vector<WorldSearchGroup> AnyGroups(const std::vector<protocol::MapRef>& maps,
                                        const std::vector<protocol::MonsterView>& monsters,
                                        const std::vector<protocol::Found>& items,
                                        const std::vector<protocol::Found>& npcs,
                                        const std::map<std::string, int64_t>& totals) {
  auto total = [&](const char* kind) {
    auto it = totals.find(kind);
    return it == totals.end() ? int64_t{0} : it->second;
  };
  std::vector<WorldSearchGroup> out;
  auto add = [&](const char* key, const char* label, const char* kind, std::vector<WorldSearchName> names) {
    // Kinds that found nothing get no group, so an empty result means that nothing was found at
    // all.
    if (names.empty()) return;
    // The head never counts fewer than it lists: a total that is absent or 2 beside 5 names gives
    // 5.
    const int64_t count = std::max(total(kind), static_cast<int64_t>(names.size()));
    out.push_back({.key = key, .label = label, .count = count, .names = std::move(names), .next = 0});
  };
  std::vector<WorldSearchName> m;
  for (const protocol::MapRef& r : maps) m.push_back({.id = r.id, .name = MapRefName(r), .sub = LevelRange(r)});
  add("maps", "Maps", "maps", std::move(m));
  std::vector<WorldSearchName> mons;
  for (const protocol::MonsterView& v : monsters) {
    std::string sub = JoinParts({v.level > 0 ? LevelText(v.level) : std::string(), v.tag}, " · ");
    mons.push_back({.id = v.id,
                    .name = v.name,
                    .sub = TestObjectSub(v.hidden, std::move(sub)),
                    .picture = {},
                    .phase = v.phase,
                    .level = v.level,
                    .boss = v.boss});
  }
  add("monster", "Monsters", "monsters", std::move(mons));
  // The group key ("item") and the key in totals ("items") differ, so both are carried. The lists
  // go in as pointers, which avoids copying them.
  for (auto [list, key, label, kind] : {std::tuple{&items, "item", "Items", "items"}, std::tuple{&npcs, "npc", "NPCs", "npcs"}}) {
    std::vector<WorldSearchName> names;
    for (const protocol::Found& f : *list) names.push_back({.id = f.id, .name = f.name, .sub = TestObjectSub(f.hidden, f.type)});
    add(key, label, kind, std::move(names));
  }
  return out;
}

SearchController::SearchController(Setup setup) : setup_(std::move(setup)) {}

void SearchController::WorldSearch(const std::string& mode, const std::string& text, const std::string& region,
                                   const std::string& town) {
  Client client = setup_.server ? setup_.server() : nullptr;
  if (setup_.window == nullptr || !client) return;
  // The number is drawn here and not in the task, so the order of the calls decides which search
  // is newest, whatever order the tasks run in.
  const int64_t g = state_.Next();
  setup_.startTask("worldsearch", [this, mode, text, region, town, client, g] {
    SearchTask(mode, text, region, town, client, g);
  });
}

void SearchController::WorldWhere(const std::string& mode, const std::string& of) {
  Client client = setup_.server ? setup_.server() : nullptr;
  if (setup_.window == nullptr || !client) return;
  const int64_t g = state_.Next();
  setup_.startTask("worldsearch", [this, mode, of, client, g] { WhereTask(mode, of, client, g); });
}

// Takes no search number, so it neither outdates a running search nor is dropped by a newer one.
// Without a client the task still delivers the pictures already held.
void SearchController::WorldPictures(const std::vector<std::string>& names) {
  if (setup_.window == nullptr || names.empty()) return;
  Client client = setup_.server ? setup_.server() : nullptr;
  setup_.startTask("worldpics", [this, names, client] { PicturesTask(names, client); });
}

void SearchController::WorldFind(WorldSearchAsk ask) {
  Client client = setup_.server ? setup_.server() : nullptr;
  if (setup_.window == nullptr || !client) return;
  const int64_t g = state_.Next();
  setup_.startTask("worldfind", [this, ask = std::move(ask), client, g] { FindTask(ask, client, g); });
}

void SearchController::Publish(const Answer& a) { setup_.window->SetWorldSearch(a); }

// Looks a picture up without any request. A usable name without an image is noted in missing, for
// FetchPictures to get; passing null there marks the last try, after which the gap simply stays.
Pic SearchController::Picture(const std::string& name, Missing* missing) {
  if (!PictureUsable(name) || !setup_.cache || setup_.store == nullptr) return nullptr;
  piclib::Pictures set = setup_.cache->PictureSet(*setup_.store, {name});
  auto it = set.find(name);
  if (it == set.end() || !it->second.HasImage()) {
    if (missing != nullptr) missing->insert(name);
    return nullptr;
  }
  return std::make_shared<const img::Image>(it->second.img);
}

// Brings the pictures into the cache and returns nothing, so the caller has to look the names up
// again afterwards.
void SearchController::FetchPictures(const ctl::Client& client, const Missing& missing) {
  if (missing.empty() || !setup_.cache || setup_.store == nullptr) return;
  std::vector<piclib::Want> wants;
  for (const std::string& name : missing) wants.push_back({name, ""});
  piclib::Refresh(*setup_.cache, *setup_.store, client, wants, Now());
}

void SearchController::AttachPictures(std::vector<WorldSearchGroup>& groups,
                                      const std::map<std::string, std::string>& keys, Missing* missing) {
  for (WorldSearchGroup& g : groups) {
    for (WorldSearchName& n : g.names) {
      auto it = keys.find(g.key + ":" + n.id);
      // Names that already have a picture are passed over, so a second run after the fetch fills
      // only the gaps.
      if (it == keys.end() || n.picture) continue;
      n.picture = Picture(it->second, missing);
    }
  }
}

void SearchController::PrefetchFound(const ctl::Client& client, const Answer& a) {
  if (a.maps.empty() || !setup_.warm) return;
  std::vector<std::string> ids;
  // Only the first kWarmMaps maps are warmed, in the order of the answer.
  for (size_t i = 0; i < a.maps.size() && i < kWarmMaps; ++i) ids.push_back(a.maps[i].id);
  Result<void> r = setup_.warm(client, ids);
  if (!r) applog::Logf("client: search maps: {}", r.error());
}

// Asks the cards of the monsters in a published answer and hands the new ones to the window.
// Answers to a "where" question and modes without monsters are left out. It waits for the request
// on the calling task, which is why the answer is published first.
void SearchController::SearchCards(const ctl::Client& client, const Answer& a) {
  if (setup_.window == nullptr) return;
  const std::string_view mode = a.mode.empty() ? std::string_view("any") : std::string_view(a.mode);
  if ((mode != "monster" && mode != "any") || !a.of.empty()) return;
  // This has to come before Missing: after a change of character the old cards would otherwise
  // count as held, and the ask would carry the old epoch.
  cards_.ForCharacter(setup_.character ? setup_.character() : std::string());
  std::vector<std::string> ids;
  for (const WorldSearchName& n : a.names) ids.push_back(n.id);
  for (const WorldSearchGroup& g : a.groups) {
    // In the search of everything only the "monster" group holds monster ids. In monster mode the
    // groups are keyed by a property such as "fire", so all of them are read.
    if (mode == "any" && g.key != "monster") continue;
    for (const WorldSearchName& n : g.names) ids.push_back(n.id);
  }
  const CardCache::Ask ask = cards_.Missing(ids);
  if (ask.ids.empty()) return;
  Result<protocol::CardsAnswer> answer = client.Cards(ask.ids);
  if (!answer) {
    // Without this call the ids would stay marked as being asked, and later searches would skip
    // them until the cache is emptied.
    cards_.Failed(ask, ctl::Unsupported(answer.error()));
    applog::Warnf("client: search cards: {}", answer.error());
    return;
  }
  // The namespace is spelled out because inside the class SearchCards names this method and hides
  // the type.
  worldsearch::SearchCards fresh = cards_.Keep(ask, answer->monsters, answer->buffedParts);
  // Empty when the cache was emptied during the request or when the answer held no monster with an
  // id.
  if (fresh.empty()) return;
  setup_.window->SetSearchCards(fresh, cards_.Buffed());
}

void SearchController::SearchTask(const std::string& mode, const std::string& text, const std::string& region,
                                  const std::string& town, const Client& client, int64_t g) {
  Answer r;
  r.mode = mode;
  r.query = text;
  Missing missing;
  std::map<std::string, std::string> keys;  // "kind:id" to picture name
  std::vector<protocol::Found> found;
  // Tells which second pass the pictures need: kAll refills the groups, kNames the flat list, and
  // kNone ends the task after the first publication.
  enum { kNone, kAll, kNames } refresh = kNone;
  if (mode == "any" || mode.empty()) {
    if (!BlankText(text)) {
      Result<protocol::SearchAll> a = client->SearchAll(text);
      if (!a) {
        applog::Logf("client: search: {}", a.error());
        r.note = i18n::T(NoSearchAll(a.error()) ? kNoteNoSearchAll : kNoteSearchFailed);
      } else {
        r.groups = AnyGroups(a->maps, a->monsters, a->items, a->npcs, a->totals);
        if (r.groups.empty()) r.note = i18n::T(kNoteNoName);
        for (const protocol::MonsterView& m : a->monsters) {
          if (!m.imageUrl.empty()) keys["monster:" + m.id] = m.imageUrl;
        }
        for (const protocol::Found& f : a->items) {
          if (!f.picture.empty()) keys["item:" + f.id] = f.picture;
        }
        for (const protocol::Found& f : a->npcs) {
          if (!f.picture.empty()) keys["npc:" + f.id] = f.picture;
        }
        AttachPictures(r.groups, keys, &missing);
        if (!missing.empty()) refresh = kAll;
      }
    }
  } else if (mode == "maps") {
    // With neither text nor region nor town the request is still made, but only for the lists of
    // regions and towns; its maps are not shown and no note is set.
    const bool asked = !BlankText(text) || !region.empty() || !town.empty();
    Result<protocol::MapSearchAnswer> a =
        asked ? client->SearchMaps(text, region, town) : client->SearchMaps("", "", "");
    if (a) {
      r.regions = a->groups;
      r.towns = a->cities;
    }
    if (!a) {
      if (asked) applog::Logf("client: map search: {}", a.error());
      r.note = i18n::T(kNoteSearchFailed);
    } else if (asked) {
      for (const protocol::MapRef& m : a->maps) {
        r.maps.push_back({.id = m.id, .name = MapRefName(m), .extra = LevelRange(m), .spawns = 0});
      }
      if (r.maps.empty()) r.note = i18n::T(kNoteNoMap);
    }
  } else if (!BlankText(text)) {
    Result<std::vector<protocol::Found>> a = client->Find(mode, text);
    if (!a) {
      applog::Logf("client: {} search: {}", mode, a.error());
      r.note = i18n::T(kNoteSearchFailed);
    } else {
      // Kept beyond this block because the second pass needs the picture names, and r.names holds
      // only the images. Both lists share one order, so index i means the same thing in each.
      found = std::move(*a);
      for (const protocol::Found& f : found) {
        r.names.push_back({.id = f.id,
                           .name = f.name,
                           .sub = FoundNameSub(f),
                           .picture = f.picture.empty() ? nullptr : Picture(f.picture, &missing),
                           .phase = f.phase,
                           .level = f.level,
                           .boss = f.boss});
      }
      if (r.names.empty()) r.note = i18n::T(kNoteNoName);
      if (!missing.empty()) refresh = kNames;
    }
  }
  if (state_.Latest(g)) {
    Publish(r);
    PrefetchFound(*client, r);
    SearchCards(*client, r);
  }
  if (refresh == kNone) return;
  FetchPictures(*client, missing);
  // Fetching can take long enough for a newer search to start, so the number is checked a second
  // time.
  if (!state_.Latest(g)) return;
  if (refresh == kAll) {
    std::vector<WorldSearchGroup> groups = r.groups;
    AttachPictures(groups, keys, nullptr);
    r.groups = std::move(groups);
  } else {
    for (size_t i = 0; i < r.names.size() && i < found.size(); ++i) {
      if (!r.names[i].picture && !found[i].picture.empty()) r.names[i].picture = Picture(found[i].picture, nullptr);
    }
  }
  Publish(r);
}

void SearchController::WhereTask(const std::string& mode, const std::string& of, const Client& client, int64_t g) {
  Answer r;
  r.mode = mode;
  r.of = of;
  Result<protocol::WhereCardAnswer> a = client->WhereCard(mode, of);
  if (!a) {
    applog::Logf("client: where {} {}: {}", mode, of, a.error());
    r.note = i18n::T(kNoteSearchFailed);
  } else {
    r.monster = a->monster;
    r.item = a->item;
    r.buffed = a->buffedParts;
    for (const protocol::WhereMap& m : a->maps) {
      // Monsters A and B with rate "x" give "A, B · x"; without a rate the text is just "A, B".
      std::string extra = JoinParts({JoinParts(m.monsters, ", "), m.rate}, " · ");
      r.maps.push_back({.id = m.id, .name = m.name, .extra = std::move(extra), .spawns = m.spawns});
    }
    if (r.maps.empty()) r.note = i18n::T(kNoteNowhere);
  }
  // Both the answer and the prefetch of its maps are dropped once a newer search has begun.
  if (!state_.Latest(g)) return;
  Publish(r);
  PrefetchFound(*client, r);
}

// Delivers in up to two steps: first what the cache gives at once, then what the fetch brought in.
// Names that still have no image are left out without notice.
void SearchController::PicturesTask(const std::vector<std::string>& names, const Client& client) {
  SearchPictures got;
  Missing missing;
  for (const std::string& name : names) {
    if (Pic p = Picture(name, &missing)) got.emplace(name, std::move(p));
  }
  if (!got.empty()) setup_.window->SetWorldPictures(got);
  if (missing.empty() || !client) return;
  FetchPictures(*client, missing);
  SearchPictures late;
  for (const std::string& name : missing) {
    // The cache can be used unchecked here, because Picture adds to missing only when both cache
    // and store are set.
    std::optional<piclib::Picture> p = setup_.cache->Get(name);
    if (p && p->HasImage()) late.emplace(name, std::make_shared<const img::Image>(p->img));
  }
  if (!late.empty()) setup_.window->SetWorldPictures(late);
}

std::vector<WorldSearchName> SearchController::FoundNames(std::string_view mode, std::string_view order,
                                                          const std::vector<protocol::Found>& found,
                                                          Missing* missing) {
  std::vector<WorldSearchName> out;
  out.reserve(found.size());
  for (const protocol::Found& f : found) {
    out.push_back({.id = f.id,
                   .name = f.name,
                   .sub = FoundSub(mode, order, f),
                   .picture = f.picture.empty() ? nullptr : Picture(f.picture, missing),
                   .phase = f.phase,
                   .level = f.level,
                   .boss = f.boss});
  }
  return out;
}

// Rebuilds names and groups from the answer instead of adding to them, so it can run again on the
// same r after a fetch, then with a null missing.
void SearchController::FillFound(Answer& r, const WorldSearchAsk& ask, const protocol::FindAnswer& a,
                                 Missing* missing) {
  r.names = FoundNames(ask.mode, ask.query.order, a.found, missing);
  r.groups.clear();
  for (const protocol::FoundGroup& fg : a.groups) {
    r.groups.push_back({.key = fg.key,
                        .label = fg.label,
                        .count = fg.count,
                        .names = FoundNames(ask.mode, ask.query.order, fg.found, missing),
                        .next = fg.next});
  }
}

void SearchController::FindTask(const WorldSearchAsk& ask, const Client& client, int64_t g) {
  protocol::KBQuery q = ask.query;
  q.kind = ask.mode;
  std::optional<std::vector<WorldSearchCat>> cached = facets_.Get(ask.mode);
  // Categories are asked only with a first page and only until the mode's list is stored; later
  // answers take them from facets_.
  q.facets = !cached && !ask.more;
  Answer r;
  r.filtered = true;
  r.mode = ask.mode;
  r.query = q.q;
  r.key = ask.key;
  r.more = ask.more;
  r.moreOf = q.only;
  if (cached) r.cats = *cached;
  // With no text, no filter and the categories already known there is nothing to ask, so the
  // answer goes out without a request.
  if (!ask.more && q.q.empty() && !q.Filtering() && !q.facets) {
    Publish(r);
    return;
  }
  Result<protocol::FindAnswer> a = client->FindQuery(q);
  if (!a) {
    applog::Errorf("client: {} find: {}", ask.mode, a.error());
    r.note = i18n::T(kNoteSearchFailed);
    if (state_.Latest(g)) Publish(r);
    return;
  }
  if (a->facets) {
    std::vector<WorldSearchCat> cats;
    for (const protocol::FacetCategory& c : a->facets->categories) {
      cats.push_back({.key = c.key, .label = c.label, .type = c.type, .count = c.count});
    }
    // Stored before the number is checked, so the categories are kept even when the answer itself
    // has become outdated.
    facets_.Set(ask.mode, cats);
    r.cats = std::move(cats);
  }
  Missing missing;
  FillFound(r, ask, *a, &missing);
  r.total = a->total;
  r.next = a->next;
  // When the server does not mark its answer as filtered, the window is told so by r.filtered and
  // a note, and the results are still passed on.
  if (a->filtered) {
    if (!ask.more && a->total == 0 && (!q.q.empty() || q.Filtering())) r.note = i18n::T(kNoteNoMatch);
  } else {
    r.filtered = false;
    r.note = i18n::T(kNoteNoFilter);
  }
  // A further page is published only once, so its pictures are fetched beforehand. Clearing
  // missing then ends the task after the cards step.
  if (ask.more && !missing.empty()) {
    FetchPictures(*client, missing);
    FillFound(r, ask, *a, nullptr);
    missing.clear();
  }
  if (!state_.Latest(g)) return;
  Publish(r);
  SearchCards(*client, r);
  if (missing.empty()) return;
  FetchPictures(*client, missing);
  if (!state_.Latest(g)) return;
  // The first pass left gaps where pictures were absent; building the lists anew picks up those
  // the fetch has brought in.
  FillFound(r, ask, *a, nullptr);
  Publish(r);
}

}  // namespace bd::worldsearch
