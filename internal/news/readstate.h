// The What's New window's copy of the account's read marks. The server's
// answer replaces it whole; a local mark replaces it with a changed copy at
// once, so a map that was handed out is never changed in place. Pure
// functions; the window calls them under its own lock.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "news/notes.h"
#include "protocol/news.h"

namespace bd::news {

// ReadMarks is the read state as the window holds it: null when the server
// keeps no read marks (then nothing is unread and nothing is marked).
using ReadMarks = std::shared_ptr<const protocol::NewsRead>;

// The tabs: 0 our release notes, 1 the game maker's news and game updates.
inline constexpr int kReleasesTab = 0;
inline constexpr int kNexonTab = 1;
inline constexpr std::string_view kReleasesKey = "brannockdale";
inline constexpr std::string_view kNexonKey = "nexon";

// newsTabKey is tab 1's key "nexon"; every other tab is "brannockdale".
std::string_view newsTabKey(int tab);

protocol::NewsTopic newsReleaseTopic(const Release& r);
protocol::NewsTopic newsItemTopic(const protocol::NexonItem& item);
protocol::NewsTopic newsGameTopic(const protocol::GameUpdate& update);

// newsTabTopics is tab 0's releases, or tab 1's news items then its game
// updates (hidden ones too), in their lists' order.
std::vector<protocol::NewsTopic> newsTabTopics(int tab, const std::vector<Release>& releases,
                                               const protocol::NexonNews& news);

// newsIsUnread tells whether a topic of tab is unread; a tab without a read
// state has nothing unread.
bool newsIsUnread(const ReadMarks& read, int tab, std::string_view id, WallTime at);

// newsMarkLocal is read with the topic marked read, and whether it changed
// (an already read topic changes nothing).
std::pair<ReadMarks, bool> newsMarkLocal(const ReadMarks& read, int tab, std::string_view id, WallTime at);

// newsMarkAllLocal is read with every topic of tab read at now.
ReadMarks newsMarkAllLocal(const ReadMarks& read, int tab, const std::vector<protocol::NewsTopic>& topics, WallTime now);

// newsUnread tells whether the server counts unread topics in the tab of
// key; newsAnyUnread whether in either tab (the button's glow).
bool newsUnread(const ReadMarks& read, std::string_view key);
bool newsAnyUnread(const ReadMarks& read);

}  // namespace bd::news
