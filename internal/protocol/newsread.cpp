/*
 * Decides read and unread by comparing a topic's time with the state's "readUpto" first and
 * looking in its id list second; MarkAll builds a state that satisfies that same test.
 */
#include "protocol/newsread.h"

#include <algorithm>
#include <chrono>

#include "base/space.h"
#include "base/timefmt.h"

namespace bd::protocol {

WallTime ReadUptoOf(const NewsReadState& s) {
  auto t = ParseRFC3339(TrimSpace(s.readUpto));
  return t ? *t : kNoTime;
}

bool IsUnread(const NewsReadState& s, std::string_view id, WallTime at) {
  if (at <= ReadUptoOf(s)) return false;
  return std::find(s.readIds.begin(), s.readIds.end(), id) == s.readIds.end();
}

NewsReadState MarkAll(const std::vector<NewsTopic>& topics, WallTime upto) {
  NewsReadState s;
  s.readUpto = FormatRFC3339(upto);
  for (const NewsTopic& t : topics) {
    // IsUnread counts a time equal to upto as read, so only strictly later topics need listing.
    if (t.at > upto) s.readIds.push_back(t.id);
  }
  s.unread = 0;
  return s;
}

NewsTopic ReleaseTopic(std::string_view version, std::string_view date) {
  NewsTopic t;
  t.id = std::string(version);
  const auto day = ParseDate(TrimSpace(date));
  // 86,399 s is one second short of a day, so 2026-12-17 gives 23:59:59.
  t.at = day ? WallTime{*day} + std::chrono::seconds(86'399) : kNoTime;
  return t;
}

std::string NexonTopicID(std::string_view id) { return "n:" + std::string(id); }

std::string GameTopicID(std::string_view build) { return "g:" + std::string(build); }

}  // namespace bd::protocol
