// What the What's New tabs list: the releases of tab 0, and the chips,
// entries and game-update titles of tab 1. Pure functions of their
// arguments (the releases of the embedded notes in the interface language).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "news/notes.h"
#include "protocol/news.h"

namespace bd::news {

// NewsReleases is the embedded release notes up to the client version, newest
// first, in the interface language; empty when the notes cannot be read.
std::shared_ptr<const std::vector<Release>> NewsReleases(std::string_view clientVersion);

// NewsEntry is one entry of tab 1: a news item or a game update.
struct NewsEntry {
  std::optional<protocol::NexonItem> item;
  std::optional<protocol::GameUpdate> update;
  friend bool operator==(const NewsEntry&, const NewsEntry&) = default;
};

// NewsChip is one filter chip of tab 1; its label is English.
struct NewsChip {
  std::string key;
  std::string label;
  int count = 0;
  friend bool operator==(const NewsChip&, const NewsChip&) = default;
};

// The news categories (key, English label), in the order their chips stand.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kNewsCategories{{
    {"patch", "Patch notes"},
    {"update", "Updates"},
    {"maintenance", "Maintenance"},
    {"events", "Events"},
    {"sale", "Cash Shop"},
    {"general", "General"},
    {"community", "Community"},
}};
// NewsCategoryLabel is an item category's English label: a row after the
// first, else "General".
std::string_view NewsCategoryLabel(std::string_view category);

// NewsChipsAll is "All" (every item and game update), "Game data" when there
// are game updates, then a chip per category of the news category table
// that has an item, in the table's order.
std::vector<NewsChip> NewsChipsAll(const protocol::NexonNews& news);
// NewsChipText is the chip's translated label and its count in brackets.
std::string NewsChipText(const NewsChip& chip);
// NewsEntries is the entries of a filter ("", "all", "game", "patch" or a
// category), newest first; equal dates keep the items before the updates.
std::vector<NewsEntry> NewsEntries(std::string_view filter, const protocol::NexonNews& news);
// GameUpdateTitle is "Game update · build {build}", with the counts of the
// six labelled kinds after " — " when it has any.
std::string GameUpdateTitle(const protocol::GameUpdate& update);

}  // namespace bd::news
