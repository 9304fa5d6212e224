#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "ctl/ctl.h"
#include "ctl/endpoint_list.h"
#include "img/codec.h"
#include "serve.h"
#include "world.h"

namespace bd::standin {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view kToken = "test-token";

// Running is the stand-in on a free loopback port, with the world of the
// try-out (the committed monsters and pictures).
class Running : public ::testing::Test {
 protected:
  void SetUp() override {
    WorldOptions o;
    o.token = std::string(kToken);
    o.monsters = std::filesystem::path(BD_SOURCE_ROOT) / "testdata/standin/vistrel.json";
    o.pictures = std::filesystem::path(BD_SOURCE_ROOT) / "testdata/standin/pictures";
    o.worldMap = std::filesystem::path(BD_SOURCE_ROOT) / "testdata/standin/world.json";
    o.skills = std::filesystem::path(BD_SOURCE_ROOT) / "resources/skills/seed.json.gz";
    ASSERT_TRUE(World::Load(world_, o, 1'700'000'000'000).has_value());
    auto served = Serve(srv_, world_, [this](const std::string& line) {
      std::lock_guard lock(mu_);
      said_.push_back(line);
    });
    ASSERT_TRUE(served.has_value()) << served.error().Message();
    port_ = srv_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    // The socket listens from the bind on: requests wait in its queue until
    // the loop takes them.
    thread_ = std::thread([this] { srv_.listen_after_bind(); });
  }
  void TearDown() override {
    srv_.stop();
    if (thread_.joinable()) thread_.join();
  }

  std::string URL() const { return fmt::format("http://127.0.0.1:{}", port_); }
  std::vector<std::string> Said() const {
    std::lock_guard lock(mu_);
    return said_;
  }

  World world_;
  httplib::Server srv_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mu_;
  std::vector<std::string> said_;
};

// A value for each "{name}" of the list's patterns, from the world the
// stand-in serves; a new kind of value fails the test until it has one.
std::string Fill(std::string_view pattern, const World& w) {
  const std::map<std::string, std::string, std::less<>> samples = {
      {"{action}", "pause"},         {"{map}", w.o.mapId},     {"{quest}", "2001"},
      {"{notification}", "4"},       {"{build}", "v1.2"},      {"{item}", "2000000"},
      {"{*picture}", pattern.starts_with("/maps/") ? w.o.mapId + ".png" : "mob/1210100.png"},
      {"{picture}", std::string(64, 'c') + ".png"},
  };
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern[i] != '{') {
      out += pattern[i++];
      continue;
    }
    const std::size_t end = pattern.find('}', i) + 1;
    auto it = samples.find(pattern.substr(i, end - i));
    if (it == samples.end()) return "no sample for " + std::string(pattern.substr(i, end - i));
    out += it->second;
    i = end;
  }
  return out;
}

// The queries without which an address has nothing to answer.
const std::map<std::string, std::string, std::less<>> kQueries = {
    {"/api/kb/item", "name=Red%20Potion"},
};

// Every address the client can call, as its own list names them, gets an
// answer: a new address in the client without one in the stand-in fails here.
TEST_F(Running, AnswersEveryAddressOfTheClientsList) {
  httplib::Client http("127.0.0.1", port_);
  const httplib::Headers headers = {{"X-Vistrel-Token", std::string(kToken)}};
  for (const ctl::Endpoint& e : ctl::kEndpoints) {
    std::string path = Fill(e.path, world_);
    ASSERT_TRUE(path.starts_with("/")) << e.path << ": " << path;
    if (auto q = kQueries.find(e.path); q != kQueries.end()) path += "?" + q->second;
    auto ask = [&]() -> httplib::Result {
      if (e.method == "POST") return http.Post(path, headers, "{}", "application/json");
      if (e.method == "PUT") return http.Put(path, headers, "{}", "application/json");
      if (e.method == "DELETE") return http.Delete(path, headers);
      return http.Get(path, headers);
    };
    ASSERT_THAT(e.method, ::testing::AnyOf("GET", "POST", "PUT", "DELETE"));
    const httplib::Result res = ask();
    ASSERT_TRUE(res) << e.method << " " << path;
    if (e.path == "/api/device/token") {
      // Traded only for a code of the browser's sign-in (signin_test.cpp).
      EXPECT_EQ(res->status, 400) << res->body;
      continue;
    }
    EXPECT_GE(res->status, 200) << e.method << " " << path;
    EXPECT_LT(res->status, 300) << e.method << " " << path << ": " << res->body;
  }
  for (const std::string& line : Said()) EXPECT_THAT(line, Not(HasSubstr("not served"))) << line;
}

// The answers the try-out's windows show, read by the client's own calls.
TEST_F(Running, TheClientReadsWhatItsWindowsShow) {
  const auto client = ctl::Client::New(URL(), std::string(kToken), "inst");
  const std::string map = world_.o.mapId;

  auto status = client->Status();
  ASSERT_TRUE(status.has_value()) << status.error().Message();
  EXPECT_EQ(status->mapId, map);
  EXPECT_TRUE(status->known);
  ASSERT_TRUE(status->bell.has_value());
  EXPECT_EQ(status->bell->unread, 2);

  auto titles = client->MapTitles();
  ASSERT_TRUE(titles.has_value()) << titles.error().Message();
  ASSERT_EQ(titles->size(), 1u);
  EXPECT_EQ(titles->at(0).street + " / " + titles->at(0).name, "Victoria Road / Henesys");

  auto monsters = client->Vistrel();
  ASSERT_TRUE(monsters.has_value()) << monsters.error().Message();
  EXPECT_EQ(monsters->mapId, map);
  EXPECT_EQ(monsters->monsters.size(), 7u);

  // The inbox: both kinds it opens, two unread; marking follows.
  auto inbox = client->Notifications();
  ASSERT_TRUE(inbox.has_value()) << inbox.error().Message();
  std::vector<std::string> kinds;
  for (const auto& n : inbox->items) kinds.push_back(n.kind);
  EXPECT_THAT(kinds, Contains("map-share"));
  EXPECT_THAT(kinds, Contains("quest-share"));
  EXPECT_EQ(inbox->unread, 2);
  auto marked = client->MarkNotifications(std::vector<int64_t>{4}, true);
  ASSERT_TRUE(marked.has_value()) << marked.error().Message();
  EXPECT_EQ(marked->unread, 1);
  EXPECT_GT(marked->rev, inbox->rev);
  auto cleared = client->ClearNotifications(std::nullopt);
  ASSERT_TRUE(cleared.has_value());
  EXPECT_EQ(cleared->items.size(), 1u) << "the read ones go";

  // Every picture the map's view names comes in the bulk archive and decodes.
  std::vector<std::string> wanted;
  for (const auto& m : monsters->monsters) {
    wanted.push_back(m.imageUrl);
    for (const auto& d : m.drops) wanted.push_back(d.iconUrl);
  }
  auto bulk = client->Bulk({{.id = map, .v = ""}, {.id = "999", .v = ""}}, false, std::nullopt, wanted);
  ASSERT_TRUE(bulk.has_value()) << bulk.error().Message();
  ASSERT_EQ(bulk->maps.size(), 2u);
  EXPECT_TRUE(bulk->maps[0].view.has_value());
  EXPECT_TRUE(bulk->maps[1].unknown);
  ASSERT_EQ(bulk->pictures.size(), wanted.size());
  for (const auto& p : bulk->pictures) {
    ASSERT_FALSE(p.missing) << p.path;
    ASSERT_TRUE(bulk->entries.contains(p.file)) << p.path;
    auto im = img::Decode(bulk->entries.at(p.file));
    ASSERT_TRUE(im.has_value()) << p.path << ": " << im.error().Message();
    EXPECT_GE(im->Width(), 32) << p.path;
  }
  // A game update's pictures come in the archive too, under the client's
  // rule for their names only.
  const std::string gamePic = "/gamepics/" + std::string(64, 'd') + ".png";
  const std::string badPic = "/gamepics/" + std::string(64, 'D') + ".png";
  auto game = client->Bulk({}, false, std::nullopt, {gamePic, badPic});
  ASSERT_TRUE(game.has_value()) << game.error().Message();
  ASSERT_EQ(game->pictures.size(), 2u);
  EXPECT_FALSE(game->pictures[0].missing);
  ASSERT_TRUE(game->entries.contains(game->pictures[0].file));
  EXPECT_TRUE(img::Decode(game->entries.at(game->pictures[0].file)).has_value());
  EXPECT_TRUE(game->pictures[1].missing);
  auto one = client->Picture(wanted.front(), "v");
  ASSERT_TRUE(one.has_value()) << one.error().Message();
  EXPECT_TRUE(img::Decode(*one).has_value());
  auto mapPicture = client->MapPicture(map);
  ASSERT_TRUE(mapPicture.has_value()) << mapPicture.error().Message();
  EXPECT_TRUE(mapPicture->has_value()) << "the map has its picture";

  // What the client sends is kept and shown back.
  protocol::Measurement run;
  run.character = world_.o.character;
  run.mapId = map;
  run.totalGain = 1234;
  ASSERT_TRUE(client->SendMeasurement(run).has_value());
  auto stats = client->MapStats(map);
  ASSERT_TRUE(stats.has_value()) << stats.error().Message();
  // One total per character of the account; the live character's holds
  // the run just sent among its invented ones, the last character has none.
  ASSERT_EQ(stats->characters.size(), 3u);
  ASSERT_EQ(stats->stats.size(), stats->characters.size());
  EXPECT_EQ(stats->live, world_.o.character);
  EXPECT_EQ(stats->characters.front(), world_.o.character);
  EXPECT_EQ(std::ranges::count_if(stats->records, [](const auto& r) { return r.totalGain == 1234; }), 1);
  for (size_t c = 0; c < stats->characters.size(); ++c) {
    int64_t gain = 0, runs = 0;
    for (const auto& r : stats->records) {
      if (r.character != stats->characters[c]) continue;
      gain += r.totalGain;
      ++runs;
    }
    EXPECT_EQ(stats->stats[c].totalGain, gain) << stats->characters[c];
    EXPECT_EQ(stats->stats[c].measurements, runs) << stats->characters[c];
  }
  EXPECT_GT(stats->stats[0].measurements, 10);
  EXPECT_EQ(stats->stats[2].measurements, 0);
  // Rows of every character, with and without a party size.
  std::set<int> who, parties;
  for (const auto& row : stats->rows) {
    who.insert(static_cast<int>(row[1]));
    parties.insert(std::min(static_cast<int>(row[3]), 2));
  }
  EXPECT_EQ(who, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(parties, (std::set<int>{0, 1, 2}));
  // A year of invented history over the maps listed, the goal kept as sent.
  auto listed = client->StatsMaps();
  ASSERT_TRUE(listed.has_value()) << listed.error().Message();
  auto history = client->StatsHistory();
  ASSERT_TRUE(history.has_value()) << history.error().Message();
  ASSERT_EQ(history->maps.size(), listed->maps.size());
  ASSERT_GT(history->rows.size(), 300u);
  double first = history->rows.front()[0], last = first;
  for (const auto& row : history->rows) {
    first = std::min(first, row[0]);
    last = std::max(last, row[0]);
    EXPECT_LT(row[1], static_cast<double>(history->maps.size()));
  }
  EXPECT_GT(last - first, 350 * 86'400'000.0);
  EXPECT_FALSE(stats->rows.empty()) << "the map's own rows come with its statistics";
  // The live character keeps a goal from the start, six weeks ahead; another
  // character has none.
  auto kept = client->ExpGoal(world_.o.character);
  ASSERT_TRUE(kept.has_value()) << kept.error().Message();
  ASSERT_TRUE(kept->goal.has_value());
  EXPECT_EQ(kept->goal->level, 80);
  EXPECT_EQ(kept->goal->date.size(), 10u);
  auto noGoal = client->ExpGoal("Someone Else");
  ASSERT_TRUE(noGoal.has_value()) << noGoal.error().Message();
  EXPECT_FALSE(noGoal->goal.has_value());
  ASSERT_TRUE(client->SetExpGoal(world_.o.character, 70, "2027-01-31").has_value());
  auto goal = client->ExpGoal(world_.o.character);
  ASSERT_TRUE(goal.has_value() && goal->goal.has_value());
  EXPECT_EQ(goal->goal->level, 70);
  EXPECT_EQ(goal->goal->date, "2027-01-31");
  ASSERT_TRUE(client->SetExpGoal(world_.o.character, 0, "").has_value());
  EXPECT_FALSE(client->ExpGoal(world_.o.character)->goal.has_value());
  ASSERT_TRUE(client->PostUsage(protocol::UsageCounts{{{"client:tab:exp", 2}}}).has_value());
  EXPECT_THAT(Said(), Contains(HasSubstr(R"(usage {"counts":{"client:tab:exp":2}})")));

  auto item = client->ItemBase("Red Potion", std::chrono::seconds(3));
  ASSERT_TRUE(item.has_value()) << item.error().Message();
  ASSERT_TRUE(item->has_value());
  EXPECT_EQ((*item)->id, "2000000");
  auto none = client->ItemBase("No Such Thing", std::chrono::seconds(3));
  ASSERT_TRUE(none.has_value()) << none.error().Message();
  EXPECT_FALSE(none->has_value());

  // A drop of the map has prices to show; an unknown name has none.
  auto price = client->PriceLookupIn("Red Potion", "Ann", "", "", "");
  ASSERT_TRUE(price.has_value()) << price.error().Message();
  EXPECT_TRUE(price->found);
  ASSERT_TRUE(price->velmadex.has_value());
  EXPECT_GT(price->velmadex->median24h, price->velmadex->usual);
  ASSERT_TRUE(price->market.has_value());
  auto unknown = client->PriceLookupIn("No Such Thing", "Ann", "", "", "");
  ASSERT_TRUE(unknown.has_value()) << unknown.error().Message();
  EXPECT_FALSE(unknown->found);
  EXPECT_FALSE(unknown->velmadex.has_value());
}

// The built-in list goes to a client holding another version (the seed
// holds none), and is left out once the client holds the stand-in's.
TEST_F(Running, AnswersTheSkillListToAClientWithAnotherVersion) {
  const auto client = ctl::Client::New(URL(), std::string(kToken), "inst");
  auto fresh = client->Skills("");
  ASSERT_TRUE(fresh.has_value()) << fresh.error().Message();
  EXPECT_FALSE(fresh->ver.empty());
  EXPECT_GE(fresh->skills.size(), 25u);
  EXPECT_EQ(fresh->skills, world_.skillList);
  auto current = client->Skills(fresh->ver);
  ASSERT_TRUE(current.has_value());
  EXPECT_TRUE(current->skills.empty());
}

// The Quests window's pins and shares: the character's pins in the order
// last sent, a full list refusing one more, and a quest shared with the
// character itself coming back to its inbox.
TEST_F(Running, PinsKeepTheirOrderAndAShareComesBackToTheInbox) {
  const auto client = ctl::Client::New(URL(), std::string(kToken), "inst");
  auto pins = client->QuestPins("");
  ASSERT_TRUE(pins.has_value()) << pins.error().Message();
  std::vector<std::string> ids;
  for (const auto& p : pins->pins) ids.push_back(p.id);
  ASSERT_EQ(ids, (std::vector<std::string>{"3002", "3011", "3031"}));
  EXPECT_EQ(pins->pins[1].name, "Thornhide Hunt");
  EXPECT_EQ(pins->pins[1].lvMin, 40);
  auto ordered = client->OrderQuestPins(pins->character, {"3011", "3031", "3002"});
  ASSERT_TRUE(ordered.has_value()) << ordered.error().Message();
  ids.clear();
  const auto again = client->QuestPins("");
  ASSERT_TRUE(again.has_value());
  for (const auto& p : again->pins) ids.push_back(p.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"3011", "3031", "3002"}));
  for (const char* id : {"3001", "3003", "3010", "3012", "3020"}) {
    ASSERT_TRUE(client->PinQuest(pins->character, id, true).has_value()) << id;
  }
  auto full = client->PinQuest(pins->character, "3021", true);
  ASSERT_FALSE(full.has_value());
  EXPECT_THAT(full.error().Message(), HasSubstr("409"));

  auto shared = client->ShareQuest("3011", " Osric , " + world_.o.character);
  ASSERT_TRUE(shared.has_value()) << shared.error().Message();
  EXPECT_EQ(shared->note, "Shared with Osric, " + world_.o.character + ".");
  auto inbox = client->Notifications();
  ASSERT_TRUE(inbox.has_value());
  ASSERT_FALSE(inbox->items.empty());
  EXPECT_EQ(inbox->items[0].kind, "quest-share");
  EXPECT_EQ(inbox->items[0].questId, 3011);
  EXPECT_EQ(inbox->items[0].text, "Thornhide Hunt");
  EXPECT_EQ(inbox->unread, 3);
}

// What's New's release notes read up to a month before the newest: the
// newest counts unread until the window marks it, and the mark sticks.
TEST_F(Running, TheNewestReleaseIsUnreadUntilMarked) {
  const auto client = ctl::Client::New(URL(), std::string(kToken), "inst");
  auto read = client->NewsRead();
  ASSERT_TRUE(read.has_value()) << read.error().Message();
  ASSERT_TRUE(read->contains("brannockdale"));
  EXPECT_EQ(read->at("brannockdale").unread, 1);
  auto marked = client->MarkNewsRead("brannockdale", "0.1.123", {}, false);
  ASSERT_TRUE(marked.has_value()) << marked.error().Message();
  EXPECT_EQ(marked->at("brannockdale").unread, 0);
  EXPECT_EQ(marked->at("brannockdale").readIds, (std::vector<std::string>{"0.1.123"}));
  EXPECT_EQ(client->NewsRead()->at("brannockdale").unread, 0);
}

// The game news: invented items of every category and one game update
// whose topic has every section kind, more than a hundred cards and changed
// skills; every picture it names is served from "/gamepics/".
TEST_F(Running, TheGameNewsHasEverySectionAndItsPictures) {
  const auto client = ctl::Client::New(URL(), std::string(kToken), "inst");
  auto news = client->NexonNews();
  ASSERT_TRUE(news.has_value()) << news.error().Message();
  std::set<std::string> categories;
  for (const protocol::NexonItem& item : news->items) categories.insert(item.category);
  EXPECT_EQ(categories, (std::set<std::string>{"update", "maintenance", "events", "sale", "community", "general"}));
  ASSERT_EQ(news->gameUpdates.size(), 1u);
  auto topic = client->GameUpdate(news->gameUpdates[0].build);
  ASSERT_TRUE(topic.has_value()) << topic.error().Message();
  std::set<std::string> kinds;
  int64_t cards = 0, changedSkills = 0;
  std::set<std::string> pictures;
  for (const protocol::GameUpdateSection& sec : topic->sections) {
    kinds.insert(sec.kind);
    cards += static_cast<int64_t>(sec.cards.size());
    for (const protocol::GameUpdateCard& c : sec.cards) {
      if (sec.kind == "skills" && c.op == "changed") ++changedSkills;
      if (!c.picture.empty()) pictures.insert(c.picture);
      for (const protocol::GameUpdateField& f : c.fields) {
        if (f.picture) pictures.insert({f.old, f.newValue});
      }
    }
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"maps", "monsters", "npcs", "items", "skills", "quests"}));
  EXPECT_GT(cards, 100);
  EXPECT_EQ(cards, news->gameUpdates[0].cards);
  EXPECT_GE(changedSkills, 2);
  httplib::Client http("127.0.0.1", port_);
  for (const std::string& name : pictures) {
    ASSERT_EQ(name.size(), 64u) << name;
    const httplib::Result res = http.Get("/gamepics/" + name + ".png", {{"X-Vistrel-Token", std::string(kToken)}});
    ASSERT_TRUE(res) << name;
    EXPECT_EQ(res->status, 200) << name;
    // Drawn by picmake, not the grey tile of a name the folder lacks.
    auto pic = img::Decode(res->body);
    ASSERT_TRUE(pic.has_value()) << name;
    EXPECT_GE(pic->Width(), 64) << name;
  }
  EXPECT_NE(http.Get("/gamepics/../vistrel.json", {{"X-Vistrel-Token", std::string(kToken)}})->status, 200);
}

TEST_F(Running, RefusesARequestWithoutTheToken) {
  const auto client = ctl::Client::New(URL(), "wrong", "inst");
  auto status = client->Status();
  ASSERT_FALSE(status.has_value());
  EXPECT_EQ(status.error().As<ctl::HTTPError>()->status, 401);
  EXPECT_THAT(Said(), Contains(HasSubstr("refused, wrong or missing token")));
}

// The invented world: three islands whose every picture is in the store, and
// a view of each of its maps in the bulk answer, the status's map with its
// monsters and its near maps.
TEST_F(Running, TheInventedWorldIsWholeAndItsMapsAreAnswered) {
  auto client = ctl::Client::New(URL(), std::string(kToken), "test-instance");
  auto world = client->WorldMap();
  ASSERT_TRUE(world.has_value()) << world.error().Message();
  EXPECT_TRUE(world->available);
  ASSERT_EQ(world->regions.size(), 3u);
  std::vector<protocol::BulkHave> maps;
  std::vector<std::string> paths;
  for (const auto& [name, path] : world->pictures) paths.push_back(path);
  for (const auto& r : world->regions) {
    EXPECT_TRUE(world->pictures.contains(r.picture)) << r.id;
    for (const auto& s : r.spots) {
      for (const auto& m : s.maps) {
        maps.push_back({.id = m.id, .v = ""});
        paths.push_back(m.image);
      }
    }
  }
  EXPECT_GE(maps.size(), 18u);
  for (const std::string& path : paths) {
    auto bytes = client->Picture(path, "v");
    ASSERT_TRUE(bytes.has_value()) << path << ": " << bytes.error().Message();
    EXPECT_TRUE(img::Decode(*bytes).has_value()) << path;
  }
  auto bulk = client->Bulk(maps, true, std::nullopt, {});
  ASSERT_TRUE(bulk.has_value()) << bulk.error().Message();
  ASSERT_EQ(bulk->maps.size(), maps.size());
  for (const auto& m : bulk->maps) {
    ASSERT_TRUE(m.view.has_value()) << m.id;
    EXPECT_FALSE(m.view->near.empty()) << m.id;
    EXPECT_EQ(m.view->picture, "/maps/" + m.id + ".png");
    EXPECT_EQ(m.view->monsters.empty(), m.id != world_.o.mapId) << m.id;
    // Its marks for the single-map view: a portal to each near map, placed
    // on the picture, and one whose target is not known.
    ASSERT_EQ(m.view->portals.size(), m.view->near.size() + 1) << m.id;
    for (size_t i = 0; i < m.view->near.size(); ++i) {
      const protocol::MapPortal& p = m.view->portals[i];
      EXPECT_EQ(p.target, m.view->near[i]) << m.id;
      EXPECT_FALSE(p.toName.empty()) << m.id;
      EXPECT_TRUE(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1) << m.id;
    }
    EXPECT_TRUE(m.view->portals.back().target.empty()) << m.id;
    EXPECT_EQ(m.view->spawns.size(), m.view->monsters.size()) << m.id;
  }
  EXPECT_THAT(Said(), Contains(HasSubstr("world map asked: 3 islands")));
}

TEST(Serve, ABodyThatIsNotTheRecordIsRefused) {
  World w;
  WorldOptions o;
  o.monsters = std::filesystem::path(BD_SOURCE_ROOT) / "testdata/standin/vistrel.json";
  ASSERT_TRUE(World::Load(w, o, 0).has_value());
  httplib::Server srv;
  ASSERT_TRUE(Serve(srv, w, [](const std::string&) {}).has_value());
  const int port = srv.bind_to_any_port("127.0.0.1");
  std::thread t([&] { srv.listen_after_bind(); });
  httplib::Client http("127.0.0.1", port);
  const httplib::Headers headers = {{"X-Vistrel-Token", o.token}};
  auto res = http.Post("/api/usage", headers, R"({"counts":{"x":"many"}})", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
  EXPECT_THAT(res->body, HasSubstr("cannot read string"));
  srv.stop();
  t.join();
}

TEST(Serve, AMissingMonstersFileIsNamed) {
  World w;
  WorldOptions o;
  o.monsters = "/nonexistent/vistrel.json";
  auto r = World::Load(w, o, 0);
  ASSERT_FALSE(r.has_value());
  EXPECT_THAT(r.error().Message(), HasSubstr("/nonexistent/vistrel.json"));
}

}  // namespace
}  // namespace bd::standin
