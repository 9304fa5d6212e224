/*
 * Pins the read-mark rules around one fixed day, 17 December 2026: the boundary second of
 * "readUpto", topics without a usable date, the state that marking a tab read leaves, and the id
 * prefixes.
 */
#include "protocol/newsread.h"

#include <chrono>

#include <gtest/gtest.h>

namespace bd::protocol {
namespace {

using namespace std::chrono;

WallTime At(int h, int m = 0, int s = 0) { return WallTime{sys_days{year{2026} / December / 17}} + hours{h} + minutes{m} + seconds{s}; }

TEST(NewsReadState, UnreadIsAfterTheTimeAndNotListed) {
  NewsReadState s{.readUpto = "2026-12-17T12:00:00Z"};
  // A topic at exactly 12:00:00 is read, one a second later is not.
  EXPECT_FALSE(IsUnread(s, "a", At(12)));
  EXPECT_TRUE(IsUnread(s, "a", At(12, 0, 1)));
  s.readIds = {"a"};
  EXPECT_FALSE(IsUnread(s, "a", At(12, 0, 1)));
  EXPECT_TRUE(IsUnread(s, "A", At(12, 0, 1)));  // ids compare exactly
  EXPECT_FALSE(IsUnread(s, "b", At(11)));        // before the time, whatever the list
}

TEST(NewsReadState, AReleaseOfTodayIsReadThroughTheListAfterMarkAll) {
  const NewsTopic today = ReleaseTopic("0.1.123", "2026-12-17");
  EXPECT_EQ(today.at, At(23, 59, 59));
  // Day-first text isn't YYYY-MM-DD, so the topic gets kNoTime.
  const NewsTopic undated = ReleaseTopic("0.1.9", "17.12.2026");
  EXPECT_EQ(undated.at, kNoTime);
  EXPECT_EQ(ReleaseTopic("0.1.1", " 2026-12-17 ").at, At(23, 59, 59));  // trimmed

  NewsReadState now{.readUpto = "2026-12-17T12:00:00Z", .unread = 4};
  EXPECT_TRUE(IsUnread(now, today.id, today.at));
  EXPECT_FALSE(IsUnread(now, undated.id, undated.at));  // never unread
  EXPECT_FALSE(IsUnread(NewsReadState{}, undated.id, undated.at));

  // Noon is before today's 23:59:59, so only 0.1.123 goes into the list; the November release and
  // the undated one are already covered by the time.
  const NewsReadState marked = MarkAll({today, undated, ReleaseTopic("0.1.100", "2026-11-30")}, At(12));
  EXPECT_EQ(marked.readUpto, "2026-12-17T12:00:00Z");
  EXPECT_EQ(marked.readIds, std::vector<std::string>{"0.1.123"});
  EXPECT_EQ(marked.unread, 0);
  EXPECT_FALSE(IsUnread(marked, today.id, today.at));
}

TEST(NewsReadState, TopicIds) {
  EXPECT_EQ(NexonTopicID("42"), "n:42");
  EXPECT_EQ(GameTopicID("v.231"), "g:v.231");
}

}  // namespace
}  // namespace bd::protocol
