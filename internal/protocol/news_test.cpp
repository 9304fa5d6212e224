/*
 * Checks how the news, notification and account records travel as JSON. Two tests decode fixture
 * files or inline texts and have them written back, so a lost or renamed key shows up. The other
 * two look at the edges: what a record writes when its fields are empty, and how decoding treats
 * letter case and unknown keys. FixtureWritesBack returns the decoded record, which lets a test
 * check single values as well.
 */
#include <gtest/gtest.h>

#include "protocol/account.h"
#include "protocol/fixture_test.h"
#include "protocol/news.h"
#include "protocol/notification.h"

namespace bd::protocol {
namespace {

using testing::FixtureWritesBack;
using testing::WritesBack;

// Times are plain strings in these records, so the half second and the -08:00 offset have to come
// back character for character. The size checks use ASSERT so that the test ends before it indexes
// into a list that is too short.
TEST(News, NewsListDecodes) {
  const NexonNews n = FixtureWritesBack<NexonNews>("nexon_news.json");
  ASSERT_EQ(n.items.size(), 2u);
  EXPECT_TRUE(n.items[0].patch);
  EXPECT_EQ(n.items[0].date, "2026-03-04T18:00:00.5-08:00") << "the time text is kept with its zone";
  EXPECT_EQ(n.items[1].summary, "");
  EXPECT_EQ(n.fetched, "2026-03-05T13:07:09.042Z");
  ASSERT_EQ(n.gameUpdates.size(), 2u);
  EXPECT_EQ(n.gameUpdates[0].counts.at("items"), 14);
  EXPECT_TRUE(n.gameUpdates[1].counts.empty());
}

// The second section of the topic has no cards, so an empty list inside a filled one is covered as
// well.
TEST(News, UpdatesReadStateAndBellWriteBackEveryKey) {
  const GameUpdateTopic topic = FixtureWritesBack<GameUpdateTopic>("game_update_topic.json");
  ASSERT_EQ(topic.sections.size(), 2u);
  const GameUpdateCard& zakum = topic.sections[0].cards[0];
  EXPECT_EQ(zakum.fields[0].newValue, "750000");
  EXPECT_EQ(zakum.fields[0].dir, 1);
  EXPECT_TRUE(topic.sections[1].cards.empty());

  const NewsRead read = FixtureWritesBack<NewsRead>("news_read.json");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read.at("updates").readIds, (std::vector<std::string>{"patch-v264", "patch-v263"}));
  EXPECT_EQ(read.at("updates").unread, 4);

  const NotificationsView bell = FixtureWritesBack<NotificationsView>("notifications.json");
  ASSERT_EQ(bell.items.size(), 2u);
  // 9007199254740993 is 2^53 + 1, which a double can't hold: read through one it would become
  // 9007199254740992. The check shows that ids stay 64-bit integers from the text to the field.
  EXPECT_EQ(bell.items[0].id, 9007199254740993);
  EXPECT_EQ(bell.items[0].questId, 2001);
  EXPECT_EQ(bell.rev, 118);

  // In this text and the next, the first entry has its optional keys and the second lacks them,
  // for example map 100000000 without alias and name, so both forms must survive.
  WritesBack<Favourites>(
      R"({"maps":[{"mapId":"104040000","alias":"snails","addedAt":1772716029042,"name":"Hunting Ground"},)"
      R"({"mapId":"100000000","addedAt":1}],"max":20})",
      "favourites");
  WritesBack<QuestPins>(
      R"({"character":"Mapleknight","pins":[{"id":"2001","pinnedAt":1772716029042,"name":"Snail Hunt","lvMin":1,)"
      R"("lvMax":10},{"id":"2002","pinnedAt":2}],"max":5})",
      "quest pins");
  WritesBack<ShareResult>(R"({"shared":["SlimeSlayer"],"notFound":["Nobody"],"failed":["Busy"],"note":"2 of 3"})",
                          "share result");
  WritesBack<NewsReadMark>(R"({"tab":"updates","id":"patch-v264","ids":["a","b"],"all":true})", "read mark");
}

TEST(News, BodiesAndEmptyRecords) {
  NotificationsMark markAll;
  markAll.read = true;
  NotificationsMark markNone;
  // emplace() makes a list that is present but empty, unlike the unset optional of markAll. The
  // first is written as "ids":[], the second leaves the key out.
  markNone.ids.emplace();
  NotificationsMark markSome;
  markSome.ids = std::vector<int64_t>{9007199254740993, 2};
  NotificationsClear clearSome;
  clearSome.ids = std::vector<int64_t>{5};
  ShareRequest quest;
  quest.to = "SlimeSlayer";
  quest.questId = "2001";
  FavouriteStar noAlias;
  NexonNews noFetch;
  NexonNews fetched;
  fetched.fetched = "2026-03-05T14:07:09+01:00";

  struct Case {
    const char* what;
    std::string got;
    const char* want;
  };
  // The rows hold exact texts, so key order counts too. An empty list or map whose key is kept is
  // written as null, as in "order":null, while a key marked OmitEmpty vanishes: an empty card
  // keeps only id, name and op.
  const Case cases[] = {
      {"mark without a list", wire::Marshal(markAll), R"({"read":true})"},
      {"mark with an empty list", wire::Marshal(markNone), R"({"read":false,"ids":[]})"},
      {"mark with ids", wire::Marshal(markSome), R"({"read":false,"ids":[9007199254740993,2]})"},
      {"clear all", wire::Marshal(NotificationsClear{}), "{}"},
      {"clear some", wire::Marshal(clearSome), R"({"ids":[5]})"},
      {"quest share", wire::Marshal(quest), R"({"mapId":"","to":"SlimeSlayer","questId":"2001"})"},
      {"empty alias given", wire::Marshal(noAlias), R"({"alias":""})"},
      {"favourites order", wire::Marshal(FavouritesOrder{}), R"({"order":null})"},
      {"pin order", wire::Marshal(QuestPinsOrder{"Mapleknight", {"2002", "2001"}}),
       R"({"character":"Mapleknight","order":["2002","2001"]})"},
      {"news never fetched", wire::Marshal(noFetch), R"({"items":null,"site":""})"},
      {"news fetched", wire::Marshal(fetched), R"({"items":null,"fetched":"2026-03-05T14:07:09+01:00","site":""})"},
      {"news item", wire::Marshal(NexonItem{}), R"({"id":"","title":"","category":"","date":"","url":""})"},
      {"game update", wire::Marshal(GameUpdate{}), R"({"build":"","date":"","counts":null,"cards":0})"},
      {"topic", wire::Marshal(GameUpdateTopic{}), R"({"build":"","date":"","sections":null})"},
      {"section", wire::Marshal(GameUpdateSection{}), R"({"kind":"","cards":null})"},
      {"card", wire::Marshal(GameUpdateCard{}), R"({"id":"","name":"","op":""})"},
      {"field", wire::Marshal(GameUpdateField{}), R"({"key":""})"},
      {"fact", wire::Marshal(GameUpdateFact{}), R"({"key":"","value":""})"},
      {"read state", wire::Marshal(NewsReadState{}), R"({"readUpto":"","readIds":null,"unread":0})"},
      {"read mark", wire::Marshal(NewsReadMark{}), R"({"tab":""})"},
      {"bell", wire::Marshal(NotificationsView{}), R"({"items":null,"unread":0,"rev":0})"},
      {"notification", wire::Marshal(Notification{}), R"({"id":0,"kind":"","title":"","at":0})"},
      {"share result", wire::Marshal(ShareResult{}), R"({"shared":null,"notFound":null,"note":""})"},
      {"favourites", wire::Marshal(Favourites{}), R"({"maps":null,"max":0})"},
      {"favourite", wire::Marshal(Favourite{}), R"({"mapId":"","addedAt":0})"},
      {"pins", wire::Marshal(QuestPins{}), R"({"character":"","pins":null,"max":0})"},
      {"pin", wire::Marshal(QuestPin{}), R"({"id":"","pinnedAt":0})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  // Reading must keep the same difference: [] gives an optional that holds an empty list, not an
  // unset one.
  auto back = wire::Unmarshal<NotificationsMark>(R"({"read":true,"ids":[]})");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->ids, std::optional<std::vector<int64_t>>(std::vector<int64_t>{})) << "an empty list is a list";
}

// "ID", "LATESTPATCH" and "READIDS" still fill their fields, and thumbnail, mirror and x, which no
// field takes, cause no error. A server can thus add keys without breaking the decoding.
TEST(News, KeysMatchWithoutCaseAndUnknownKeysAreIgnored) {
  auto n = wire::Unmarshal<NexonNews>(
      R"({"Items":[{"ID":"x","URL":"https://a.example","Patch":true,"thumbnail":"/t.png"}],)"
      R"("LATESTPATCH":"x","GameUpdates":[{"Build":"b","Counts":{"items":1}}],"mirror":[1,2]})");
  ASSERT_TRUE(n.has_value()) << n.error().Message();
  ASSERT_EQ(n->items.size(), 1u);
  EXPECT_EQ(n->items[0].url, "https://a.example");
  EXPECT_TRUE(n->items[0].patch);
  EXPECT_EQ(n->latestPatch, "x");
  EXPECT_EQ(n->gameUpdates[0].counts.at("items"), 1);

  auto read = wire::Unmarshal<NewsRead>(R"({"updates":{"ReadUpto":"2026-03-01T00:00:00Z","READIDS":["a"],"x":1}})");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->at("updates").readIds, std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace bd::protocol
