/*
 * Runs SearchController against a fake server and a window that records what it is handed, and
 * checks which requests go out, which answers are shown and what stays held afterwards. A
 * controller request only queues its task in HeldTasks; the test then runs the queued tasks on its
 * own thread in the order it chooses, so late and early answers can be staged without sleeping.
 * The fixture wires server, window, picture store, task list and warmed map ids into one Setup,
 * and its members can be changed between requests. Handlers are set before the tasks run, since
 * that is when the server is asked. The last parts check the card cache and the sub texts without
 * a server.
 */
#include "worldsearch/controller.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <deque>

#include "ctl/ctl.h"
#include "img/codec.h"
#include "testkit/server.h"
#include "testkit/tempdir.h"

namespace bd::worldsearch {
namespace {

using testkit::Answer;

// SearchRecording is the search window of the tests: it keeps what it was
// handed, in order.
struct SearchRecording final : SearchWindow {
  // Guards the three lists in the setters; Shown takes it too, while tests that touch the lists
  // directly do so after the tasks have run on their own thread.
  std::mutex mu;
  std::vector<WorldSearch> answers;
  std::vector<SearchCards> cards;
  std::vector<SearchPictures> pictures;
  void SetWorldSearch(const WorldSearch& s) override {
    std::lock_guard lock(mu);
    answers.push_back(s);
  }
  // The second argument, a list of strings, is dropped, so no test here can check it.
  void SetSearchCards(const SearchCards& c, const std::vector<std::string>&) override {
    std::lock_guard lock(mu);
    cards.push_back(c);
  }
  void SetWorldPictures(const SearchPictures& p) override {
    std::lock_guard lock(mu);
    pictures.push_back(p);
  }
};

// HeldTasks keeps every started task until the test runs it, on the test's
// own thread, so the order in which answers come back is the test's.
struct HeldTasks {
  // Grows in step with fns: index i in both is the same request. Entries stay after a run, so the
  // indices hold until the whole struct is replaced.
  std::vector<std::string> names;
  std::vector<std::function<void()>> fns;
  void Start(std::string name, std::function<void()> fn) {
    names.push_back(std::move(name));
    fns.push_back(std::move(fn));
  }
  // The function is moved out before it is called, so the slot is already empty while it runs, and
  // a task that starts another may grow the vector without moving the running one. Running the
  // same index twice calls an empty function, which throws.
  void Run(size_t i) { std::exchange(fns.at(i), nullptr)(); }
  void RunAll() {
    // The size is read again each round, so tasks started by a running task are run too. Slots
    // already run by hand or by an earlier RunAll are empty and skipped, which lets one test call
    // RunAll after every request.
    for (size_t i = 0; i < fns.size(); ++i) {
      if (fns[i]) Run(i);
    }
  }
};

std::string Png() { return img::EncodePNG(img::Image(img::Rect::XYWH(0, 0, 2, 2))).value(); }

// Query reads one key of a recorded request.
std::string Query(const testkit::Request& r, std::string_view key) {
  // A query that cannot be parsed reads as an empty value, the same as a key that was not sent;
  // the facets test relies on the latter.
  Result<url::Values> v = url::Values::Parse(r.query);
  return v ? v->Get(key) : "";
}

// Keeps the order of the recorded requests, so back() is the latest request to this path.
std::vector<testkit::Request> Asked(const testkit::FakeServer& srv, std::string_view path) {
  std::vector<testkit::Request> out;
  for (const testkit::Request& r : srv.Requests()) {
    if (r.path == path) out.push_back(r);
  }
  return out;
}

// Gives only the array, not a whole answer: callers wrap it in "found" and add totals themselves.
// Without a picture the key is left out rather than sent empty, so such names cause no picture
// request.
std::string FoundJSON(const std::vector<std::string>& ids, const std::string& picture = "") {
  nlohmann::json found = nlohmann::json::array();
  for (const std::string& id : ids) {
    nlohmann::json f = {{"id", id}, {"name", "Name " + id}, {"level", 3}};
    if (!picture.empty()) f["picture"] = picture;
    found.push_back(f);
  }
  return found.dump();
}

class SearchControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pictures come one by one, as from a server without the bulk request.
    srv.Handle("POST", "/api/kb/bulk", Answer::Text("", 404));
    // Matched by prefix, so any picture name gets the same small PNG and a test can make up names
    // freely.
    srv.Handle("GET", "/images/", Answer{.body = Png(), .contentType = "image/png"}, testkit::Match::kPrefix);
    // A default without cards, for tests that do not look at them; SearchCardsTest puts its own
    // handler in its place.
    srv.Handle("GET", "/api/kb/cards", Answer::JSON(R"({"monsters":[],"buffedParts":[]})"));
  }
  // Offline means that the server function returns a null client. The client is made once and
  // captured, so each call hands out the same one, while the character is read through the fixture
  // at each call, so a test can change it between two searches.
  SearchController::Setup SetupFor(bool online = true) {
    std::shared_ptr<const ctl::Client> client = online ? ctl::Client::New(srv.URL(), "token", "i") : nullptr;
    return {.window = &window,
            .server = [client] { return client; },
            .startTask = [this](std::string name, std::function<void()> fn) { tasks.Start(std::move(name), std::move(fn)); },
            .cache = cache,
            .store = &store,
            .warm =
                [this](const ctl::Client&, const std::vector<std::string>& ids) -> Result<void> {
              // Stands in for the kept map views: it records each batch and reports success, which
              // is why views can stay null.
              warmed.push_back(ids);
              return Ok();
            },
            .views = nullptr,
            .character = [this] { return character; }};
  }
  // Returns a copy, so a reference into the result lasts only as long as that copy. Tests that
  // keep a reference to one answer store the list first.
  std::vector<WorldSearch> Shown() {
    std::lock_guard lock(window.mu);
    return window.answers;
  }

  FakeClock clock;
  ScopedClock scoped{clock};
  testkit::TempDir dir{"mappanel-search"};
  testkit::FakeServer srv;
  std::shared_ptr<piclib::Cache> cache = std::make_shared<piclib::Cache>();
  // Built from dir, which must therefore stay declared above it.
  piclib::Store store{dir.path / piclib::kVistrelFolder, nullptr};
  SearchRecording window;
  HeldTasks tasks;
  std::vector<std::vector<std::string>> warmed;
  std::string character = "Ann";
  // Must stay the last member: SetupFor reads the server's address, the cache and the store, and
  // members are built in the order they are declared. It is also destroyed first, before anything
  // its setup points to.
  SearchController ctl_{SetupFor()};
};

TEST_F(SearchControllerTest, OnlyTheLaterOfTwoQuickSearchesIsShownButBothFetchTheirPictures) {
  // The query comes back as both id and picture name, so a request for first.png can only come
  // from the first search.
  srv.Handle("GET", "/api/kb/find", [](const testkit::Request& r) {
    const std::string q = Query(r, "q");
    return Answer::JSON(R"({"found":)" + FoundJSON({q}, "/images/" + q + ".png") + "}");
  });
  ctl_.WorldSearch("item", "first", "", "");
  ctl_.WorldSearch("item", "second", "", "");
  EXPECT_EQ(tasks.names, (std::vector<std::string>{"worldsearch", "worldsearch"}));
  // Index 1 is the second search. It runs first and is shown twice, once before and once after its
  // picture is fetched; the first search then finds its number outdated and shows nothing, but its
  // picture still lands in the folder for later use.
  tasks.Run(1);
  tasks.Run(0);  // the earlier answer arrives last
  const std::vector<WorldSearch> shown = Shown();
  ASSERT_EQ(shown.size(), 2u);  // without, then with its picture
  for (const WorldSearch& s : shown) EXPECT_EQ(s.query, "second");
  EXPECT_FALSE(shown[0].names.at(0).picture);
  EXPECT_TRUE(shown[1].names.at(0).picture);
  EXPECT_EQ(srv.Count("GET", "/images/first.png"), 1u);
  EXPECT_TRUE(std::filesystem::exists(store.Folder() / "first.png"));
}

TEST_F(SearchControllerTest, TheRequestAskedLastWinsWhateverItsKind) {
  srv.Handle("GET", "/api/kb/find", Answer::JSON(R"({"found":)" + FoundJSON({"1"}) + R"(,"total":1,"filtered":true})"));
  srv.Handle("GET", "/api/kb/where", Answer::JSON(R"({"maps":[{"id":"m1","name":"Map","spawns":2}]})"));
  const std::map<std::string, std::function<void()>> ask = {
      {"name", [&] { ctl_.WorldSearch("monster", "snail", "", ""); }},
      {"where", [&] { ctl_.WorldWhere("monster", "100"); }},
      {"find", [&] { ctl_.WorldFind({.mode = "monster", .query = {.q = "snail", .limit = 20}, .key = "k", .more = false}); }},
  };
  // The name search and the filtered find get the same server answer, which says filtered. They
  // can be told apart only because the name search leaves that flag unset in what it shows.
  const auto kindOf = [](const WorldSearch& s) { return !s.of.empty() ? "where" : s.filtered ? "find" : "name"; };
  // Three kinds paired with each other, less the three pairs of one kind, give six orders to
  // check.
  for (const auto& [first, askFirst] : ask) {
    for (const auto& [second, askSecond] : ask) {
      if (first == second) continue;
      window.answers.clear();
      // Starts the task list anew, so that index 0 is again the first request of this pair and
      // index 1 the second.
      tasks = {};
      askFirst();
      askSecond();
      tasks.Run(1);
      tasks.Run(0);
      const std::vector<WorldSearch> shown = Shown();
      ASSERT_FALSE(shown.empty()) << first << " then " << second;
      for (const WorldSearch& s : shown) EXPECT_EQ(kindOf(s), second) << first << " then " << second;
    }
  }
}

TEST_F(SearchControllerTest, NotesOfTheSearchOfEverythingByStatus) {
  struct Case {
    int status;
    std::string_view note;
  };
  // The statuses 400, 404 and 405 are read as a server that does not know this search, so the note
  // sends the user to the other modes. A 500 may pass, so its note says to try again.
  const Case cases[] = {{404, kNoteNoSearchAll}, {405, kNoteNoSearchAll}, {400, kNoteNoSearchAll}, {500, kNoteSearchFailed}};
  for (const Case& c : cases) {
    srv.Handle("GET", "/api/kb/search", Answer::Text("no", c.status));
    window.answers.clear();
    ctl_.WorldSearch("any", "snail", "", "");
    tasks.RunAll();
    ASSERT_EQ(Shown().size(), 1u) << c.status;
    EXPECT_EQ(Shown()[0].note, c.note) << c.status;
  }
  // Only blanks: shown at once with nothing asked and no note.
  const size_t asked = srv.Count("GET", "/api/kb/search");
  window.answers.clear();
  ctl_.WorldSearch("any", "   ", "", "");
  tasks.RunAll();
  EXPECT_EQ(srv.Count("GET", "/api/kb/search"), asked);
  ASSERT_EQ(Shown().size(), 1u);
  // The text comes back as typed, blanks included, not trimmed.
  EXPECT_EQ(Shown()[0].query, "   ");
  EXPECT_EQ(Shown()[0].note, "");
  EXPECT_TRUE(Shown()[0].groups.empty());
}

TEST_F(SearchControllerTest, SearchOfEverythingGroupsAndCountsByTotals) {
  // Monsters: the total 40 beats the 3 names sent. Maps: the total 0 loses to the 1 sent, so the
  // count is 1. Items are empty and get no group, which leaves three groups out of four kinds.
  srv.Handle("GET", "/api/kb/search", Answer::JSON(R"({
    "maps":[{"id":"m1","street":"Road","name":"Hill","levelMin":10,"levelMax":20}],
    "monsters":[{"id":"a","name":"A","level":5,"tag":"slow","hidden":true},{"id":"b","name":"B"},{"id":"c","name":"C"}],
    "items":[], "npcs":[{"id":"n","name":"Mai","type":"Guide"}],
    "totals":{"monsters":40,"maps":0}})"));
  ctl_.WorldSearch("any", "a", "", "");
  tasks.RunAll();
  ASSERT_EQ(Shown().size(), 1u);
  const std::vector<WorldSearch> all = Shown();
  const WorldSearch& s = all.at(0);
  ASSERT_EQ(s.groups.size(), 3u);
  EXPECT_EQ(s.groups[0].key, "maps");
  EXPECT_EQ(s.groups[0].count, 1);
  EXPECT_EQ(s.groups[0].names[0].name, "Road : Hill");
  EXPECT_EQ(s.groups[0].names[0].sub, "Lv 10–20");
  EXPECT_EQ(s.groups[1].count, 40);
  // The parts come in a fixed order, joined by a middle dot: the hidden mark, the level, then the
  // tag.
  EXPECT_EQ(s.groups[1].names[0].sub, "Test object · Lv 5 · slow");
  EXPECT_EQ(s.groups[2].key, "npc");
  EXPECT_EQ(s.groups[2].names[0].sub, "Guide");
  EXPECT_TRUE(warmed.empty());  // the maps of a search of everything are not warmed
}

TEST_F(SearchControllerTest, TwelveMapsWarmTheFirstEight) {
  nlohmann::json maps = nlohmann::json::array();
  for (int i = 0; i < 12; ++i) maps.push_back({{"id", "m" + std::to_string(i)}, {"name", "Map"}});
  srv.Handle("GET", "/api/kb/maps", Answer::JSON(nlohmann::json{{"groups", {"Victoria"}}, {"cities", {"Henesys"}}, {"maps", maps}}.dump()));
  // A town alone is a question, even with no text.
  ctl_.WorldSearch("maps", "", "", "Henesys");
  tasks.RunAll();
  ASSERT_EQ(warmed.size(), 1u);
  EXPECT_EQ(warmed[0], (std::vector<std::string>{"m0", "m1", "m2", "m3", "m4", "m5", "m6", "m7"}));
  // The town travels as "city". Last covers all paths, so this line also relies on a maps search
  // sending nothing after its own request.
  EXPECT_EQ(Query(srv.Last(), "city"), "Henesys");
  EXPECT_EQ(Shown().at(0).maps.size(), 12u);
  // Everything empty: only the lists of regions and towns are taken.
  window.answers.clear();
  // The server still answers with its twelve maps, yet none may be shown or warmed: the count of
  // warmed batches stays at the 1 from before.
  ctl_.WorldSearch("maps", "", "", "");
  tasks.RunAll();
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_TRUE(Shown()[0].maps.empty());
  EXPECT_EQ(Shown()[0].towns, (std::vector<std::string>{"Henesys"}));
  EXPECT_EQ(Shown()[0].note, "");
  EXPECT_EQ(warmed.size(), 1u);
}

TEST_F(SearchControllerTest, WhereAnswerTexts) {
  // One map for each shape of the extra text: only a rate, only monsters, and both. Monsters are
  // joined by commas and the rate follows after a middle dot, as in "Snail · 1%".
  srv.Handle("GET", "/api/kb/where", Answer::JSON(R"({"maps":[
      {"id":"m1","name":"A","spawns":1,"rate":"2%"},
      {"id":"m2","name":"B","monsters":["Snail","Slime"]},
      {"id":"m3","name":"C","monsters":["Snail"],"rate":"1%"}],
    "item":{"id":"4000","name":"Shell"},"buffedParts":["hit"]})"));
  ctl_.WorldWhere("item", "4000");
  tasks.RunAll();
  ASSERT_EQ(Shown().size(), 1u);
  const std::vector<WorldSearch> all = Shown();
  const WorldSearch& s = all.at(0);
  EXPECT_EQ(s.of, "4000");
  ASSERT_EQ(s.maps.size(), 3u);
  EXPECT_EQ(s.maps[0].extra, "2%");
  EXPECT_EQ(s.maps[1].extra, "Snail, Slime");
  EXPECT_EQ(s.maps[2].extra, "Snail · 1%");
  ASSERT_TRUE(s.item.has_value());
  EXPECT_EQ(s.item->name, "Shell");
  EXPECT_EQ(s.buffed, (std::vector<std::string>{"hit"}));
  EXPECT_EQ(srv.Count("GET", "/api/kb/cards"), 0u);  // a where answer carries its own card
  // The mode is the name of the query key, so an item is asked as item=4000.
  EXPECT_EQ(Query(Asked(srv, "/api/kb/where").at(0), "item"), "4000");
}

TEST_F(SearchControllerTest, NothingWithoutAServer) {
  // Shares the fixture's window and task list, so an empty list proves that this controller
  // started nothing.
  SearchController off(SetupFor(false));
  off.WorldSearch("any", "a", "", "");
  off.WorldWhere("monster", "1");
  off.WorldFind({.mode = "monster", .query = {}, .key = "", .more = false});
  EXPECT_TRUE(tasks.names.empty());
  EXPECT_TRUE(off.State().Latest(0));  // no number was taken
}

// Cards: the monster search answers ids m0..m(n-1).
class SearchCardsTest : public SearchControllerTest {
 protected:
  void Answering(int n) {
    std::vector<std::string> ids;
    for (int i = 0; i < n; ++i) ids.push_back("m" + std::to_string(i));
    srv.Handle("GET", "/api/kb/find", Answer::JSON(R"({"found":)" + FoundJSON(ids) + "}"));
  }
  // Runs the search and all that follows it, so the cards have been asked and kept when it
  // returns.
  void Search() {
    ctl_.WorldSearch("monster", "m", "", "");
    tasks.RunAll();
  }
  // Splits the comma list of the latest card request: "m0,m1" gives "m0", leaves "m1", and the
  // last part ends the loop. It looks at all requests so far, so after a search that asked nothing
  // it still returns the earlier list.
  std::vector<std::string> LastAsked() {
    std::vector<testkit::Request> r = Asked(srv, "/api/kb/cards");
    if (r.empty()) return {};
    std::vector<std::string> out;
    std::string all = Query(r.back(), "monster");
    for (size_t at = 0; !all.empty();) {
      at = all.find(',');
      out.push_back(all.substr(0, at));
      all = at == std::string::npos ? "" : all.substr(at + 1);
    }
    return out;
  }
  // Answers with one card for each id asked, like a server that knows them all; any status but 200
  // fails the request instead.
  void CardsAnswer(int status = 200) {
    srv.Handle("GET", "/api/kb/cards", [status](const testkit::Request& r) {
      if (status != 200) return Answer::Text("no", status);
      nlohmann::json mons = nlohmann::json::array();
      std::string all = Query(r, "monster");
      for (size_t at = 0; !all.empty();) {
        at = all.find(',');
        mons.push_back({{"id", all.substr(0, at)}, {"name", "x"}});
        all = at == std::string::npos ? "" : all.substr(at + 1);
      }
      return Answer::JSON(nlohmann::json{{"monsters", mons}, {"buffedParts", {"acc"}}}.dump());
    });
  }
};

TEST_F(SearchCardsTest, SeventyFiveMissingAskSixtyThenTheRest) {
  Answering(75);
  CardsAnswer();
  Search();
  // One request asks at most 60 ids, in the order found. The first search holds m0 to m59, the
  // second asks the other 75 - 60 = 15 beginning at m60, and the third has nothing left to ask.
  std::vector<std::string> asked = LastAsked();
  ASSERT_EQ(asked.size(), 60u);
  EXPECT_EQ(asked.front(), "m0");
  EXPECT_EQ(asked.back(), "m59");
  EXPECT_EQ(ctl_.Cards().Held(), 60u);
  ASSERT_EQ(window.cards.size(), 1u);
  EXPECT_EQ(window.cards[0].size(), 60u);
  Search();
  EXPECT_EQ(LastAsked().size(), 15u);
  EXPECT_EQ(LastAsked().front(), "m60");
  const size_t calls = srv.Count("GET", "/api/kb/cards");
  Search();  // all held: nothing asked
  EXPECT_EQ(srv.Count("GET", "/api/kb/cards"), calls);
}

TEST_F(SearchCardsTest, ACharacterChangeAsksAllAgain) {
  Answering(3);
  CardsAnswer();
  Search();
  // Held cards belong to one character. With a new name all three ids are asked again, although
  // their cards were held a moment ago.
  character = "Bea";
  Search();
  EXPECT_EQ(srv.Count("GET", "/api/kb/cards"), 2u);
  EXPECT_EQ(LastAsked().size(), 3u);
}

TEST_F(SearchCardsTest, FailuresByStatus) {
  struct Case {
    int status;
    bool askedAgain;
  };
  // After 404 or 405 the cards are not asked again, even though the server would now answer. After
  // 500 the ids are free again, so the second search makes a second request.
  for (const Case c : {Case{404, false}, Case{405, false}, Case{500, true}}) {
    // A new controller for each case, because a refusal is remembered and would carry over to the
    // next status.
    SearchController fresh(SetupFor());
    Answering(2);
    CardsAnswer(c.status);
    const size_t before = srv.Count("GET", "/api/kb/cards");
    fresh.WorldSearch("monster", "m", "", "");
    tasks.RunAll();
    CardsAnswer();
    fresh.WorldSearch("monster", "m", "", "");
    tasks.RunAll();
    EXPECT_EQ(srv.Count("GET", "/api/kb/cards") - before, c.askedAgain ? 2u : 1u) << c.status;
  }
}

TEST_F(SearchCardsTest, AResetWhileAskingDropsTheAnswer) {
  Answering(2);
  // The reset happens while the request is on its way, so the answer belongs to the old state: it
  // must be neither held nor shown. The reset must also free the ids being asked, or the second
  // search would skip them.
  srv.Handle("GET", "/api/kb/cards", [this](const testkit::Request&) {
    ctl_.Cards().Reset();  // the character's stats were sent meanwhile
    return Answer::JSON(R"({"monsters":[{"id":"m0"},{"id":"m1"}],"buffedParts":["acc"]})");
  });
  Search();
  EXPECT_EQ(ctl_.Cards().Held(), 0u);
  EXPECT_TRUE(window.cards.empty());
  CardsAnswer();
  Search();
  EXPECT_EQ(LastAsked().size(), 2u);
  EXPECT_EQ(ctl_.Cards().Held(), 2u);
}

TEST(CardCache, TwoSearchesAtOnceNeverAskOneMonsterTwice) {
  CardCache c;
  c.ForCharacter("Ann");
  // Missing also marks the ids it returns as being asked, so the second call gets only 4, although
  // no answer has come yet.
  CardCache::Ask a = c.Missing({"1", "2", "3"});
  CardCache::Ask b = c.Missing({"2", "3", "4"});
  EXPECT_EQ(a.ids, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(b.ids, (std::vector<std::string>{"4"}));
  // A failed ask lets the next search ask its ids again.
  c.Failed(a, false);
  // Only 1 comes back: it was freed by the failure, while 4 is still out with the second ask.
  EXPECT_EQ(c.Missing({"1", "4"}).ids, (std::vector<std::string>{"1"}));
  // An answer without monsters keeps the buffed parts.
  c.Keep(b, {protocol::VistrelMonster{.id = "4"}}, {"acc"});
  CardCache::Ask d = c.Missing({"5"});
  c.Keep(d, {}, {"other"});
  EXPECT_EQ(c.Buffed(), (std::vector<std::string>{"acc"}));
}

TEST_F(SearchControllerTest, FacetsOncePerModeAndNeverWithAPage) {
  // As a server does, the categories come only when asked.
  srv.Handle("GET", "/api/kb/find", [](const testkit::Request& r) {
    if (Query(r, "facets") != "1") return Answer::JSON(R"({"found":[],"total":0,"filtered":true})");
    return Answer::JSON(R"({"found":[],"total":0,"filtered":true,
      "facets":{"categories":[{"key":"ore","label":"Ores","type":"etc","count":4}]}})");
  });
  // Gives the last request's "facets/kind", so "1/monster" means that the categories were asked
  // for and "/monster" that they were not.
  const auto ask = [&](std::string mode, std::string q, bool more) {
    WorldSearchAsk a{.mode = mode, .query = {.q = q, .limit = 20}, .key = "k", .more = more};
    ctl_.WorldFind(a);
    tasks.RunAll();
    std::vector<testkit::Request> r = Asked(srv, "/api/kb/find");
    return r.empty() ? std::string("none") : Query(r.back(), "facets") + "/" + Query(r.back(), "kind");
  };
  EXPECT_EQ(ask("monster", "x", true), "/monster");  // a page asks no facets
  EXPECT_EQ(ask("monster", "x", false), "1/monster");
  EXPECT_EQ(ask("monster", "x", false), "/monster");
  // Categories are held per mode, so those of the monsters do not spare the item mode its own
  // request.
  EXPECT_EQ(ask("item", "x", false), "1/item");
  EXPECT_EQ(ctl_.Facets().Get("item")->at(0).label, "Ores");
  EXPECT_EQ(Shown().back().cats.size(), 1u);
  // An empty question in a mode with its categories is answered here.
  const size_t calls = srv.Count("GET", "/api/kb/find");
  window.answers.clear();
  // Only a limit is set, which counts as an empty question; the held categories are shown without
  // a request.
  ctl_.WorldFind({.mode = "item", .query = {.limit = 20}, .key = "k0", .more = false});
  tasks.RunAll();
  EXPECT_EQ(srv.Count("GET", "/api/kb/find"), calls);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].cats.size(), 1u);
  EXPECT_EQ(Shown()[0].note, "");
}

TEST_F(SearchControllerTest, EmptyQuestionOfAModeWithoutCategoriesAsksForThemWithoutANote) {
  srv.Handle("GET", "/api/kb/find", Answer::JSON(R"({"found":[],"total":0,"filtered":true,"facets":{"categories":[]}})"));
  ctl_.WorldFind({.mode = "monster", .query = {.limit = 20}, .key = "k", .more = false});
  tasks.RunAll();
  EXPECT_EQ(srv.Count("GET", "/api/kb/find"), 1u);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].note, "");
  // An empty list is stored as well, so Get can tell a mode that offers no categories from one
  // that was never asked.
  EXPECT_TRUE(ctl_.Facets().Get("monster").has_value());
}

TEST_F(SearchControllerTest, FindNotes) {
  struct Case {
    std::string answer;
    std::string_view note;
    bool filtered;
  };
  // The question has both a text and a weakness. Nothing found gives one note; names found by a
  // server that ignored the weakness give another, since the list is wider than what was asked; a
  // filtered answer with names needs none.
  const Case cases[] = {
      {R"({"found":[],"total":0,"filtered":true})", kNoteNoMatch, true},
      {R"({"found":[{"id":"1","name":"A"}],"total":1,"filtered":false})", kNoteNoFilter, false},
      {R"({"found":[{"id":"1","name":"A"}],"total":1,"filtered":true})", "", true},
  };
  for (const Case& c : cases) {
    srv.Handle("GET", "/api/kb/find", Answer::JSON(c.answer));
    window.answers.clear();
    protocol::KBQuery q{.q = "a", .weak = {"fire"}, .limit = 20};
    ctl_.WorldFind({.mode = "monster", .query = q, .key = SearchKey(q), .more = false});
    tasks.RunAll();
    ASSERT_EQ(Shown().size(), 1u) << c.answer;
    EXPECT_EQ(Shown()[0].note, c.note) << c.answer;
    EXPECT_EQ(Shown()[0].filtered, c.filtered) << c.answer;
  }
}

TEST_F(SearchControllerTest, APageIsShownOnceWithItsPictures) {
  srv.Handle("GET", "/api/kb/find", Answer::JSON(R"({"found":)" + FoundJSON({"1"}, "/images/p1.png") + R"(,"total":5,"next":0,"filtered":true})"));
  ctl_.WorldFind({.mode = "item", .query = {.q = "a", .limit = 20, }, .key = "k", .more = true});
  tasks.RunAll();
  // The first page of a question may be shown before its pictures, but a further page comes once,
  // with them already attached.
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_TRUE(Shown()[0].names.at(0).picture);
  EXPECT_TRUE(Shown()[0].more);
}

TEST(FoundSub, Table) {
  struct Case {
    std::string mode, order;
    protocol::Found f;
    std::string want;
  };
  // Mesos take the place of EXP only when the order is "meso" and the upper bound is above zero.
  // An item's category takes the place of its type, so "etc" shows only without one. Parts that
  // are zero or empty leave no separator behind.
  const Case cases[] = {
      {"monster", "meso", {.level = 12, .exp = 90, .mesoMin = 1200, .mesoMax = 3400}, "Lv 12 · 1,200–3,400 mesos"},
      {"monster", "level", {.level = 12, .exp = 90, .mesoMin = 1200, .mesoMax = 3400}, "Lv 12 · 90 EXP"},
      {"monster", "meso", {.level = 12, .exp = 90, .mesoMax = 0}, "Lv 12 · 90 EXP"},
      {"item", "", {.type = "etc", .reqLevel = 30, .category = "Ore", .hidden = true}, "Test object · Lv 30 · Ore"},
      {"item", "", {.type = "etc"}, "etc"},
      {"monster", "", {.tag = "boss"}, "boss"},
      {"item", "", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FoundSub(c.mode, c.order, c.f), c.want) << c.want;
  EXPECT_EQ(FoundNameSub({.type = "Use", .hidden = true}), "Test object · Use");
  EXPECT_EQ(FoundNameSub({.hidden = true}), "Test object");
  // The level wins over the type, which shows only when there is no level.
  EXPECT_EQ(FoundNameSub({.level = 7, .type = "Use"}), "Lv 7");
}

}  // namespace
}  // namespace bd::worldsearch
