// The rules of the account's news read marks: whether one topic is unread,
// marking a whole tab read, and the topics of a release, a news item and a
// game update.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "protocol/news.h"

namespace bd::protocol {

// kNoTime is the time of a topic without one (a release whose date does not
// parse) and of a read state without a readable "readUpto": it is never
// after anything, so such a topic is never unread.
inline constexpr WallTime kNoTime = WallTime::min();

// ReadUptoOf is the state's "readUpto" as a time, kNoTime when it does not
// parse.
WallTime ReadUptoOf(const NewsReadState& s);

// IsUnread tells whether the topic id of time at is unread: after
// "readUpto" and not listed one by one (exact ids).
bool IsUnread(const NewsReadState& s, std::string_view id, WallTime at);

// MarkAll is the state after every topic given was read at upto: those up to
// it through the time, the later ones (a release of today ends tonight)
// through the list; nothing is left unread.
NewsReadState MarkAll(const std::vector<NewsTopic>& topics, WallTime upto);

// ReleaseTopic is a client release's topic: its version, at the end of its
// date (23:59:59 UTC); kNoTime when the date is not YYYY-MM-DD.
NewsTopic ReleaseTopic(std::string_view version, std::string_view date);

// NexonTopicID and GameTopicID are the ids of a news item and a game update.
std::string NexonTopicID(std::string_view id);
std::string GameTopicID(std::string_view build);

}  // namespace bd::protocol
