/*
 * Shapes game news into what the window lists: chips with counts, the entries a filter lets
 * through, and titles for game updates. A chip's key is a value NewsEntries accepts as its filter,
 * so the two must change together. Their rows follow kNewsCategories, whose first row matches a
 * flag on items as well as a category name. Chip labels stay English in the data and are
 * translated only when NewsChipText builds the text.
 */
#include "news/entries.h"

#include <algorithm>
#include <map>
#include <utility>

#include "i18n/i18n.h"
#include "news/readstate.h"

namespace bd::news {
namespace {

// The labelled kinds of a game update's counts, in their order.
constexpr std::pair<std::string_view, std::string_view> kKinds[] = {
    {"maps", "Maps"}, {"monsters", "Monsters"}, {"items", "Items"},
    {"npcs", "NPCs"}, {"skills", "Skills"},     {"quests", "Quests"},
};

}  // namespace

std::shared_ptr<const std::vector<Release>> NewsReleases(std::string_view clientVersion) {
  auto notes = Default();
  // Either a null result or one holding no notes gives an empty list here, not a null pointer.
  if (!notes || !*notes) return std::make_shared<const std::vector<Release>>();
  return (*notes)->Releases(i18n::Lang(), clientVersion);
}

std::vector<NewsChip> NewsChipsAll(const protocol::NexonNews& news) {
  std::map<std::string, int> counts;
  for (const protocol::NexonItem& item : news.items) {
    // A flagged item counts here and again under its category, so the chips can add up to more
    // than "All".
    if (item.patch) ++counts["patch"];
    ++counts[item.category];
  }
  const int updates = static_cast<int>(news.gameUpdates.size());
  std::vector<NewsChip> out{{"all", "All", static_cast<int>(news.items.size()) + updates}};
  if (updates > 0) out.push_back({"game", "Game data", updates});
  // Walking the table, not the map, fixes the chip order and leaves categories outside it without
  // a chip.
  for (const auto& [key, label] : kNewsCategories) {
    auto it = counts.find(std::string(key));
    if (it != counts.end() && it->second > 0) out.push_back({std::string(key), std::string(label), it->second});
  }
  return out;
}

std::string_view NewsCategoryLabel(std::string_view category) {
  // "patch" is a flag of an item, never its category.
  for (size_t i = 1; i < kNewsCategories.size(); ++i) {
    if (kNewsCategories[i].first == category) return kNewsCategories[i].second;
  }
  return "General";
}

std::string NewsChipText(const NewsChip& chip) {
  return i18n::T(chip.label) + " (" + std::to_string(chip.count) + ")";
}

std::vector<NewsEntry> NewsEntries(std::string_view filter, const protocol::NexonNews& news) {
  const bool all = filter.empty() || filter == "all";
  std::vector<std::pair<WallTime, NewsEntry>> list;
  if (filter != "game") {
    for (const protocol::NexonItem& item : news.items) {
      const bool in = all || (filter == "patch" && item.patch) || item.category == filter;
      if (in) list.push_back({newsItemTopic(item).at, NewsEntry{.item = item, .update = std::nullopt}});
    }
  }
  if (all || filter == "game") {
    for (const protocol::GameUpdate& u : news.gameUpdates) {
      list.push_back({newsGameTopic(u).at, NewsEntry{.item = std::nullopt, .update = u}});
    }
  }
  // Items were pushed before updates, so a stable sort with a strict comparison keeps that order
  // on equal times.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<NewsEntry> out;
  out.reserve(list.size());
  for (auto& e : list) out.push_back(std::move(e.second));
  return out;
}

std::string GameUpdateTitle(const protocol::GameUpdate& update) {
  std::string title = i18n::F("Game update · build {build}", {"build", update.build});
  std::string parts;
  for (const auto& [key, label] : kKinds) {
    // Kinds outside kKinds never reach the title.
    auto it = update.counts.find(std::string(key));
    if (it == update.counts.end() || it->second <= 0) continue;
    if (!parts.empty()) parts += " · ";
    parts += i18n::T(label) + " " + std::to_string(it->second);
  }
  if (!parts.empty()) title += " — " + parts;
  return title;
}

}  // namespace bd::news
