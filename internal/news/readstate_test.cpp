#include "news/readstate.h"

#include <chrono>

#include <gtest/gtest.h>

#include "protocol/newsread.h"

namespace bd::news {
namespace {

using namespace std::chrono;

WallTime Noon() { return WallTime{sys_days{year{2026} / December / 17}} + hours{12}; }

ReadMarks Marks(protocol::NewsRead r) { return std::make_shared<const protocol::NewsRead>(std::move(r)); }

TEST(ReadMarks, MissingTabsHaveNothingUnread) {
  const ReadMarks none;
  EXPECT_FALSE(newsIsUnread(none, kNexonTab, "n:1", Noon()));
  const ReadMarks other = Marks({{"nexon", {.readUpto = "2026-12-17T12:00:00Z", .unread = 3}}});
  EXPECT_FALSE(newsIsUnread(other, kReleasesTab, "0.1.123", Noon() + hours{1}));
  auto [same, changed] = newsMarkLocal(other, kReleasesTab, "0.1.123", Noon() + hours{1});
  EXPECT_FALSE(changed);
  EXPECT_EQ(same.get(), other.get());
  EXPECT_FALSE(newsUnread(none, kNexonKey));
  EXPECT_TRUE(newsAnyUnread(other));
}

TEST(ReadMarks, MarkingOneCopiesAndCountsDown) {
  for (int unread : {0, 3}) {
    const ReadMarks before = Marks({{"nexon", {.readUpto = "2026-12-17T12:00:00Z", .readIds = {"n:1"}, .unread = unread}}});
    auto [after, changed] = newsMarkLocal(before, kNexonTab, "n:2", Noon() + seconds{1});
    ASSERT_TRUE(changed);
    EXPECT_EQ(after->at("nexon").readIds, (std::vector<std::string>{"n:1", "n:2"}));
    EXPECT_EQ(after->at("nexon").unread, std::max(unread - 1, 0));
    EXPECT_EQ(before->at("nexon").readIds.size(), 1u);  // the map given is unchanged
    // Already read: listed, or at the read time.
    EXPECT_FALSE(newsMarkLocal(after, kNexonTab, "n:1", Noon() + hours{1}).second);
    EXPECT_FALSE(newsMarkLocal(after, kNexonTab, "n:9", Noon()).second);
  }
}

TEST(ReadMarks, MarkAllGivesTheTabAState) {
  const std::vector<protocol::NewsTopic> topics = {protocol::ReleaseTopic("0.1.123", "2026-12-17"),
                                                   protocol::ReleaseTopic("0.1.122", "2026-12-16")};
  const ReadMarks after = newsMarkAllLocal(nullptr, kReleasesTab, topics, Noon());
  EXPECT_EQ(after->at("brannockdale").readIds, std::vector<std::string>{"0.1.123"});
  for (const auto& t : topics) EXPECT_FALSE(newsIsUnread(after, kReleasesTab, t.id, t.at));
}

TEST(ReadMarks, TabTopicsInOrder) {
  protocol::NexonNews news;
  news.items = {{.id = "7", .date = "2026-12-01T10:00:00Z"}, {.id = "8", .date = "garbled"}};
  news.gameUpdates = {{.build = "v231", .date = "2026-12-02T00:00:00Z", .hidden = true}};
  const std::vector<protocol::NewsTopic> t = newsTabTopics(kNexonTab, {}, news);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].id, "n:7");
  EXPECT_EQ(t[1].id, "n:8");
  EXPECT_EQ(t[1].at, protocol::kNoTime);
  EXPECT_EQ(t[2].id, "g:v231");
  Release r;
  r.Version = "0.1.123";
  r.Date = "2026-12-17";
  EXPECT_EQ(newsTabTopics(kReleasesTab, {r}, news).front().id, "0.1.123");
  EXPECT_EQ(newsTabKey(kNexonTab), "nexon");
  EXPECT_EQ(newsTabKey(7), "brannockdale");
}

}  // namespace
}  // namespace bd::news
