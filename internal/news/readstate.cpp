#include "news/readstate.h"

#include <algorithm>

#include "base/timefmt.h"
#include "protocol/newsread.h"

namespace bd::news {
namespace {

// TopicTime reads a news item's or update's RFC 3339 date; one that does
// not parse has no time and is never unread.
WallTime TopicTime(std::string_view date) {
  auto t = ParseRFC3339(date);
  return t ? *t : protocol::kNoTime;
}

const protocol::NewsReadState* StateOf(const ReadMarks& read, int tab) {
  if (!read) return nullptr;
  auto it = read->find(std::string(newsTabKey(tab)));
  return it == read->end() ? nullptr : &it->second;
}

}  // namespace

std::string_view newsTabKey(int tab) { return tab == kNexonTab ? kNexonKey : kReleasesKey; }

protocol::NewsTopic newsReleaseTopic(const Release& r) { return protocol::ReleaseTopic(r.Version, r.Date); }

protocol::NewsTopic newsItemTopic(const protocol::NexonItem& item) {
  return {protocol::NexonTopicID(item.id), TopicTime(item.date)};
}

protocol::NewsTopic newsGameTopic(const protocol::GameUpdate& update) {
  return {protocol::GameTopicID(update.build), TopicTime(update.date)};
}

std::vector<protocol::NewsTopic> newsTabTopics(int tab, const std::vector<Release>& releases,
                                               const protocol::NexonNews& news) {
  std::vector<protocol::NewsTopic> out;
  if (tab != kNexonTab) {
    for (const Release& r : releases) out.push_back(newsReleaseTopic(r));
    return out;
  }
  for (const protocol::NexonItem& item : news.items) out.push_back(newsItemTopic(item));
  for (const protocol::GameUpdate& u : news.gameUpdates) out.push_back(newsGameTopic(u));
  return out;
}

bool newsIsUnread(const ReadMarks& read, int tab, std::string_view id, WallTime at) {
  const protocol::NewsReadState* s = StateOf(read, tab);
  return s != nullptr && protocol::IsUnread(*s, id, at);
}

std::pair<ReadMarks, bool> newsMarkLocal(const ReadMarks& read, int tab, std::string_view id, WallTime at) {
  if (!newsIsUnread(read, tab, id, at)) return {read, false};
  auto copy = std::make_shared<protocol::NewsRead>(*read);
  protocol::NewsReadState& s = (*copy)[std::string(newsTabKey(tab))];
  s.readIds.push_back(std::string(id));
  s.unread = std::max<int64_t>(s.unread - 1, 0);
  return {std::move(copy), true};
}

ReadMarks newsMarkAllLocal(const ReadMarks& read, int tab, const std::vector<protocol::NewsTopic>& topics, WallTime now) {
  auto copy = read ? std::make_shared<protocol::NewsRead>(*read) : std::make_shared<protocol::NewsRead>();
  (*copy)[std::string(newsTabKey(tab))] = protocol::MarkAll(topics, now);
  return copy;
}

bool newsUnread(const ReadMarks& read, std::string_view key) {
  if (!read) return false;
  auto it = read->find(std::string(key));
  return it != read->end() && it->second.unread > 0;
}

bool newsAnyUnread(const ReadMarks& read) { return newsUnread(read, kReleasesKey) || newsUnread(read, kNexonKey); }

}  // namespace bd::news
