/*
 * Checks what Client's endpoint methods send and what they make of the answers, using a FakeServer
 * that records requests. Catalogue() supplies a table of calls: one test compares each request and
 * decoded value in full, another replays the table and compares the requests with kEndpoints. Got
 * turns results of different types into strings so that they fit one Row type. A handler must be
 * in place before the call that needs it, and handling the same method and path again replaces the
 * answer. The tests after these cover errors, answer limits and time-outs, which the table does
 * not describe.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "ctl/ctl.h"
#include "ctl/endpoint_list.h"
#include "img/codec.h"
#include "testkit/server.h"

namespace bd::ctl {
namespace {

using ::testing::HasSubstr;
using testkit::Answer;
using testkit::FakeServer;

// Got writes what a call decoded through show, or the call's error.
template <class T, class F>
std::string Got(const Result<T>& r, F show) {
  // A failed call must not be dereferenced, so its error becomes the text. That text then differs
  // from the row's expected value, and the failed comparison prints the reason.
  if (!r) return "error: " + r.error().Message();
  return show(*r);
}
// A call without a value has nothing to show, so "ok" stands for success and is what such rows
// expect in decoded.
std::string Got(const Result<void>& r) { return r ? "ok" : "error: " + r.error().Message(); }

// One row per endpoint: what the method sends and what it makes of the answer.
struct Row {
  // Shown by SCOPED_TRACE when a check fails. Methods with several rows add the variant, such as
  // "PinQuest unpin", so that the failing one can be told apart.
  std::string name;
  // Takes the client as an argument, so the table can be built without one and used by tests that
  // each have their own. It returns the text made by Got.
  std::function<std::string(const Client&)> call;
  // Together with path this is the key under which the answer is registered, so a method that
  // sends something else does not reach the row's answer.
  std::string method;
  std::string path;   // the raw path as sent
  std::string query;  // the raw query as sent
  // An empty string also means that no Content-Type header is expected. It differs from "{}",
  // which ClearNotifications sends when it has no ids.
  std::string body;   // the JSON body, "" for none
  std::string answer;
  // Covers a field or two of the answer, enough to show that it was decoded into the right type;
  // the rest of the answer goes unchecked.
  std::string decoded;
};

// A new endpoint method needs a row here, or an extra call in the endpoint list test, or its
// listed address counts as unused. Several rows use awkward input on purpose to pin the escaping.
// In a path a space becomes %20 and a slash %2F, so map "a b/.." is sent as a%20b%2F.., and a
// segment that is just ".." becomes %2E%2E. In a query a space becomes a plus, so "Ann Lee" is
// sent as Ann+Lee. Larger bodies are made with the same marshal functions that the client uses,
// while small ones are spelled out.
std::vector<Row> Catalogue() {
  using namespace protocol;
  // A JSON object without keys, not an empty string; it answers the calls whose result carries no
  // value.
  const std::string empty = "{}";
  // Queries are compared as exact text, so the order of the keys and the choice of which to leave
  // out are both fixed here. RouteNear drops zero limits: 0, 5, 0 sends only max=5, while 1, 2, 3
  // sends min=1, max=2 and more=3. PriceLookupIn drops the region too when the server is empty,
  // but MarketItem keeps an empty server=. FindQuery adds limit=30 for plain text and for words
  // only, yet not once a level minimum is set.
  return {
      // Status, account and control.
      {"Status", [](const Client& c) { return Got(c.Status(), [](auto& s) { return s.mapId; }); },
       "GET", "/api/client/status", "", "", R"({"mapId":"100000000"})", "100000000"},
      {"SaveSettings", [](const Client& c) { return Got(c.SaveSettings(Settings{.captureMs = 250, .uiRefreshMs = 500, .language = "de", .priceSource = {}, .joinPhases = {}, .mapPhaseGroupsClosed = {}})); },
       "PUT", "/api/settings", "", wire::Marshal(Settings{.captureMs = 250, .uiRefreshMs = 500, .language = "de", .priceSource = {}, .joinPhases = {}, .mapPhaseGroupsClosed = {}}), empty, "ok"},
      {"Action", [](const Client& c) { return Got(c.Action("restart")); },
       "POST", "/api/control/restart", "", "", empty, "ok"},
      {"SignOut", [](const Client& c) { return Got(c.SignOut()); }, "POST", "/api/auth/signout", "", "", empty, "ok"},
      {"DeviceToken", [](const Client& c) { return Got(c.DeviceToken("c0de", "v3r", "PC-1"), [](auto& a) { return a.token + "/" + a.email; }); },
       "POST", "/api/device/token", "", R"({"code":"c0de","name":"PC-1","verifier":"v3r"})",
       R"({"token":"dev-tok","email":"a@b.test"})", "dev-tok/a@b.test"},
      {"SetLanguage", [](const Client& c) { return Got(c.SetLanguage("fr")); },
       "PUT", "/api/account/language", "", R"({"language":"fr"})", empty, "ok"},
      {"SetPriceSource", [](const Client& c) { return Got(c.SetPriceSource(0)); },
       "PUT", "/api/account/price-source", "", R"({"source":0})", empty, "ok"},
      {"SetJoinPhases", [](const Client& c) { return Got(c.SetJoinPhases(false)); },
       "PUT", "/api/account/join-phases", "", R"({"joinPhases":false})", empty, "ok"},
      {"SetMapPhaseGroups", [](const Client& c) { return Got(c.SetMapPhaseGroups(true)); },
       "PUT", "/api/account/map-phase-groups", "", R"({"closed":true})", empty, "ok"},
      {"PostUsage", [](const Client& c) { return Got(c.PostUsage(UsageCounts{{{"open.market", 3}}})); },
       "POST", "/api/usage", "", R"({"counts":{"open.market":3}})", empty, "ok"},
      // Readings sent up.
      {"SendMeasurement", [](const Client& c) { Measurement m; m.character = "Ann"; m.mapId = "1"; return Got(c.SendMeasurement(m)); },
       "POST", "/api/stats/measurements", "", [] { Measurement m; m.character = "Ann"; m.mapId = "1"; return wire::Marshal(m); }(), empty, "ok"},
      {"SendCharacterStats", [](const Client& c) { CharacterStatsReport r; r.character = "Ann"; r.stats.level = 30; return Got(c.SendCharacterStats(r)); },
       "POST", "/api/character/stats", "", [] { CharacterStatsReport r; r.character = "Ann"; r.stats.level = 30; return MarshalCharacterStatsReport(r); }(), empty, "ok"},
      {"PostMeter", [](const Client& c) { LiveMeter m; m.level = 42; return Got(c.PostMeter(m)); },
       "POST", "/api/client/meter", "", [] { LiveMeter m; m.level = 42; return wire::Marshal(m); }(), empty, "ok"},
      {"PostStore", [](const Client& c) { LiveStore s; s.status = "open"; return Got(c.PostStore(s)); },
       "POST", "/api/client/store", "", [] { LiveStore s; s.status = "open"; return wire::Marshal(s); }(), empty, "ok"},
      {"StoreHeartbeat", [](const Client& c) { StoreHeartbeat h; h.character = "Ann"; return Got(c.StoreHeartbeat(h), [](auto& r) { return std::to_string(r.storeId); }); },
       "POST", "/api/market/heartbeat", "", [] { StoreHeartbeat h; h.character = "Ann"; return wire::Marshal(h); }(), R"({"storeId":77})", "77"},
      {"ReportVendorPrice", [](const Client& c) { return Got(c.ReportVendorPrice(VendorPriceReport{.itemId = "2000000", .price = 50})); },
       "POST", "/api/market/vendor-price", "", R"({"itemId":"2000000","price":50})", empty, "ok"},
      // EXP statistics.
      {"StatsMaps", [](const Client& c) { return Got(c.StatsMaps(), [](auto& s) { return s.live; }); },
       "GET", "/api/stats/maps", "", "", R"({"live":"Ann"})", "Ann"},
      {"MapStats", [](const Client& c) { return Got(c.MapStats("a b/.."), [](auto& s) { return s.mapName; }); },
       "GET", "/api/stats/maps/a%20b%2F..", "", "", R"({"mapName":"Field"})", "Field"},
      {"StatsHistory", [](const Client& c) { return Got(c.StatsHistory(), [](auto& s) { return s.character; }); },
       "GET", "/api/stats/history", "", "", R"({"character":"Ann"})", "Ann"},
      {"ResetMapStats", [](const Client& c) { return Got(c.ResetMapStats("..")); },
       "DELETE", "/api/stats/maps/%2E%2E", "", "", empty, "ok"},
      {"DeleteAllStats", [](const Client& c) { return Got(c.DeleteAllStats()); }, "DELETE", "/api/stats", "", "", empty, "ok"},
      {"ExpGoal", [](const Client& c) { return Got(c.ExpGoal("Ann Lee"), [](auto& a) { return a.character + (a.goal ? " goal" : " none"); }); },
       "GET", "/api/stats/goal", "character=Ann+Lee", "", R"({"character":"Ann Lee","goal":null})", "Ann Lee none"},
      {"SetExpGoal", [](const Client& c) { return Got(c.SetExpGoal("Ann", 70, "2024-09-01"), [](auto& a) { return std::to_string(a.goal ? a.goal->level : 0); }); },
       "PUT", "/api/stats/goal", "", R"({"character":"Ann","level":70,"date":"2024-09-01"})",
       R"({"character":"Ann","goal":{"level":70}})", "70"},
      {"SetExpGoal level 0 deletes", [](const Client& c) { return Got(c.SetExpGoal("Ann", 0, "2024-09-01"), [](auto& a) { return a.goal ? "goal" : "none"; }); },
       "DELETE", "/api/stats/goal", "character=Ann", "", R"({"character":"Ann"})", "none"},
      // Maps, monsters, routes and quests.
      {"MapTitles", [](const Client& c) { return Got(c.MapTitles(), [](auto& t) { return t.at(1).name; }); },
       "GET", "/api/kb/titles", "", "", R"([{"id":"1","name":"A"},{"id":"2","name":"B"}])", "B"},
      {"Vistrel", [](const Client& c) { return Got(c.Vistrel(), [](auto& v) { return v.mapName; }); },
       "GET", "/api/vistrel", "", "", R"({"mapName":"Henesys"})", "Henesys"},
      {"VistrelMap", [](const Client& c) { return Got(c.VistrelMap("10&x=1"), [](auto& v) { return v.mapId; }); },
       "GET", "/api/vistrel", "map=10%26x%3D1", "", R"({"mapId":"10&x=1"})", "10&x=1"},
      {"Combat", [](const Client& c) { return Got(c.Combat("100"), [](auto& v) { return v.character; }); },
       "GET", "/api/combat", "map=100", "", R"({"character":"Ann"})", "Ann"},
      {"Route", [](const Client& c) { return Got(c.Route("200", "100"), [](auto& r) { return r.found ? "found" : "none"; }); },
       "GET", "/api/route", "to=200&from=100", "", R"({"found":true})", "found"},
      {"Route without from", [](const Client& c) { return Got(c.Route("200", ""), [](auto& r) { return r.toName; }); },
       "GET", "/api/route", "to=200", "", R"({"toName":"Ellinia"})", "Ellinia"},
      {"RouteNear", [](const Client& c) { return Got(c.RouteNear("mob", "100100", "", 0, 5, 0), [](auto& r) { return r.nearest; }); },
       "GET", "/api/route/near", "max=5&mob=100100", "", R"({"nearest":"300"})", "300"},
      {"RouteNear every key", [](const Client& c) { return Got(c.RouteNear("npc", "9", "100", 1, 2, 3), [](auto& r) { return std::to_string(r.spawns); }); },
       "GET", "/api/route/near", "from=100&max=2&min=1&more=3&npc=9", "", R"({"spawns":4})", "4"},
      {"WorldMap", [](const Client& c) { return Got(c.WorldMap(), [](auto& w) { return std::string(w.available ? "yes " : "no ") + std::to_string(w.fetchedAt); }); },
       "GET", "/api/kb/worldmap", "", "", R"({"fetchedAt":5,"available":true})", "yes 5"},
      {"Skills", [](const Client& c) { return Got(c.Skills("v1"), [](auto& a) { return a.ver + " " + std::to_string(a.skills.size()); }); },
       "GET", "/api/kb/skills", "have=v1", "", R"({"ver":"v2","skills":[{"id":"1","name":"A","class":"Thief","maxLevel":20}]})", "v2 1"},
      {"Quests", [](const Client& c) { return Got(c.Quests(""), [](auto& a) { return a.ver + " " + a.quests.at(0).name + " " + a.areas.at(0).title; }); },
       "GET", "/api/kb/quests", "have=", "", R"({"ver":"q2","quests":[{"id":"1","name":"Q"}],"areas":[{"id":1,"title":"Maple"}]})", "q2 Q Maple"},
      {"QuestDetail", [](const Client& c) { return Got(c.QuestDetail("2001"), [](auto& d) { return d.name + " " + d.rewards.at(0).name; }); },
       "GET", "/api/kb/quests/2001", "", "", R"({"id":"2001","name":"Q","rewards":[{"g":"i","name":"Potion","count":1,"gender":0}]})", "Q Potion"},
      {"ItemSources", [](const Client& c) { return Got(c.ItemSources({"1", "2"}), [](auto& m) { return m.at("2").velmadex; }); },
       "GET", "/api/kb/item-sources", "ids=1%2C2", "", R"({"items":{"2":{"velmadex":"v"}}})", "v"},
      {"QuestPins", [](const Client& c) { return Got(c.QuestPins("Ann"), [](auto& p) { return std::to_string(p.max); }); },
       "GET", "/api/quest-pins", "character=Ann", "", R"({"character":"Ann","max":8})", "8"},
      {"OrderQuestPins", [](const Client& c) { return Got(c.OrderQuestPins("Ann", {"2", "1"}), [](auto& p) { return p.pins.at(0).id; }); },
       "PUT", "/api/quest-pins-order", "", R"({"character":"Ann","order":["2","1"]})", R"({"pins":[{"id":"2"}]})", "2"},
      {"PinQuest", [](const Client& c) { return Got(c.PinQuest("Ann", "2001", true), [](auto& p) { return p.character; }); },
       "PUT", "/api/quest-pins/2001", "character=Ann", "", R"({"character":"Ann"})", "Ann"},
      {"PinQuest unpin", [](const Client& c) { return Got(c.PinQuest("Ann", "2001", false), [](auto& p) { return p.character; }); },
       "DELETE", "/api/quest-pins/2001", "character=Ann", "", R"({"character":"Ann"})", "Ann"},
      {"ShareQuest", [](const Client& c) { return Got(c.ShareQuest("2001", "Bo"), [](auto& r) { return r.shared.at(0); }); },
       "POST", "/api/shares", "", R"({"mapId":"","to":"Bo","questId":"2001"})", R"({"shared":["Bo"]})", "Bo"},
      // Favourites, notifications and news.
      {"Favourites", [](const Client& c) { return Got(c.Favourites(), [](auto& f) { return f.maps.at(0).alias; }); },
       "GET", "/api/favourites", "", "", R"({"maps":[{"mapId":"1","alias":"home"}]})", "home"},
      {"StarFavourite", [](const Client& c) { return Got(c.StarFavourite("100", std::nullopt), [](auto& f) { return std::to_string(f.max); }); },
       "PUT", "/api/favourites/100", "", "", R"({"max":20})", "20"},
      {"StarFavourite empty alias", [](const Client& c) { return Got(c.StarFavourite("100", ""), [](auto& f) { return std::to_string(f.max); }); },
       "PUT", "/api/favourites/100", "", R"({"alias":""})", R"({"max":20})", "20"},
      {"RemoveFavourite", [](const Client& c) { return Got(c.RemoveFavourite("100"), [](auto& f) { return std::to_string(f.maps.size()); }); },
       "DELETE", "/api/favourites/100", "", "", R"({"maps":[]})", "0"},
      {"OrderFavourites", [](const Client& c) { return Got(c.OrderFavourites({"2", "1"}), [](auto& f) { return std::to_string(f.max); }); },
       "PUT", "/api/favourites-order", "", R"({"order":["2","1"]})", R"({"max":3})", "3"},
      {"ShareMap", [](const Client& c) { return Got(c.ShareMap("100", "Bo,Cy"), [](auto& r) { return r.notFound.at(0); }); },
       "POST", "/api/shares", "", R"({"mapId":"100","to":"Bo,Cy"})", R"({"notFound":["Cy"]})", "Cy"},
      {"Notifications", [](const Client& c) { return Got(c.Notifications(), [](auto& n) { return std::to_string(n.unread); }); },
       "GET", "/api/notifications", "", "", R"({"unread":2})", "2"},
      {"MarkNotifications", [](const Client& c) { return Got(c.MarkNotifications(std::vector<int64_t>{4, 5}, true), [](auto& n) { return std::to_string(n.rev); }); },
       "POST", "/api/notifications", "", R"({"read":true,"ids":[4,5]})", R"({"rev":9})", "9"},
      {"MarkNotifications all", [](const Client& c) { return Got(c.MarkNotifications(std::nullopt, false), [](auto& n) { return std::to_string(n.rev); }); },
       "POST", "/api/notifications", "", R"({"read":false})", R"({"rev":9})", "9"},
      {"ClearNotifications", [](const Client& c) { return Got(c.ClearNotifications(std::nullopt), [](auto& n) { return std::to_string(n.items.size()); }); },
       "POST", "/api/notifications/clear", "", "{}", R"({"items":[]})", "0"},
      {"DeleteNotification", [](const Client& c) { return Got(c.DeleteNotification(42), [](auto& n) { return std::to_string(n.unread); }); },
       "DELETE", "/api/notifications/42", "", "", R"({"unread":1})", "1"},
      {"NexonNews", [](const Client& c) { return Got(c.NexonNews(), [](auto& n) { return n.latestPatch; }); },
       "GET", "/api/news/nexon", "", "", R"({"latestPatch":"p7"})", "p7"},
      {"NewsRead", [](const Client& c) { return Got(c.NewsRead(), [](auto& n) { return std::to_string(n.at("nexon").unread); }); },
       "GET", "/api/news/read", "", "", R"({"nexon":{"unread":3}})", "3"},
      {"MarkNewsRead", [](const Client& c) { return Got(c.MarkNewsRead("nexon", "", {"a", "b"}, false), [](auto& n) { return std::to_string(n.size()); }); },
       "POST", "/api/news/read", "", R"({"tab":"nexon","ids":["a","b"]})", R"({"nexon":{},"game":{}})", "2"},
      {"GameUpdate", [](const Client& c) { return Got(c.GameUpdate("v2.5/x"), [](auto& t) { return t.build; }); },
       "GET", "/api/news/game/v2.5%2Fx", "", "", R"({"build":"v2.5/x"})", "v2.5/x"},
      // Market and prices.
      {"MarketServers", [](const Client& c) { return Got(c.MarketServers(), [](auto& s) { return s.eu.at(0); }); },
       "GET", "/api/market/servers", "", "", R"({"eu":["Luna"]})", "Luna"},
      {"ProfileRealm", [](const Client& c) { return Got(c.ProfileRealm(), [](auto& p) { return p.region + "/" + p.server; }); },
       "GET", "/api/profile", "", "", R"({"profile":{"region":"eu","server":"Luna"}})", "eu/Luna"},
      {"MarketListings", [](const Client& c) { MarketQuery q; q.region = "eu"; q.q = "red potion"; q.minPrice = -1; return Got(c.MarketListings(q), [](auto& p) { return p.next + " " + p.stamp; }); },
       "GET", "/api/market/listings", "min=-1&q=red+potion&region=eu", "", R"({"next":"c2","stamp":"s1"})", "c2 s1"},
      {"MarketStamp", [](const Client& c) { return Got(c.MarketStamp("eu", "Luna"), [](auto& s) { return s; }); },
       "GET", "/api/market/stamp", "region=eu&server=Luna", "", R"({"stamp":"s9"})", "s9"},
      {"MarketItem", [](const Client& c) { return Got(c.MarketItem("Red Potion", "eu", "", ""), [](auto& v) { return std::to_string(v.typical); }); },
       "GET", "/api/market/items/Red%20Potion", "region=eu&server=", "", R"({"typical":50})", "50"},
      {"MarketItem with cursor", [](const Client& c) { return Got(c.MarketItem("2000000", "eu", "Luna", "n1"), [](auto& v) { return v.next; }); },
       "GET", "/api/market/items/2000000", "cursor=n1&region=eu&server=Luna", "", R"({"next":"n2"})", "n2"},
      {"MarketTrends", [](const Client& c) { return Got(c.MarketTrends("eu", "Luna", ""), [](auto& t) { return t.board.server + " " + (t.changed ? "changed" : "same"); }); },
       "GET", "/api/market/trends", "region=eu&server=Luna", "", R"({"server":"Luna"})", "Luna changed"},
      {"MarketBoard", [](const Client& c) { return Got(c.MarketBoard(), [](auto& b) { return b ? b->dump() : std::string("none"); }); },
       "GET", "/api/account/market-board", "", "", R"({"board":{"cols":2}})", R"({"cols":2})"},
      {"MarketBoard null", [](const Client& c) { return Got(c.MarketBoard(), [](auto& b) { return b ? b->dump() : std::string("none"); }); },
       "GET", "/api/account/market-board", "", "", R"({"board":null})", "none"},
      {"PutMarketBoard", [](const Client& c) { return Got(c.PutMarketBoard(wire::Json::parse(R"({"z":1,"a":[2]})"))); },
       "PUT", "/api/account/market-board", "", R"({"board":{"z":1,"a":[2]}})", empty, "ok"},
      {"PriceLookupIn", [](const Client& c) { return Got(c.PriceLookupIn("Red Potion", "Ann", "", "eu", ""), [](auto& p) { return std::to_string(p.sellPrice); }); },
       "GET", "/api/prices/lookup", "character=Ann&name=Red+Potion", "", R"({"sellPrice":25})", "25"},
      {"PriceLookupIn every key", [](const Client& c) { return Got(c.PriceLookupIn("Sword", "Ann", "3", "eu", "Luna"), [](auto& p) { return p.realm; }); },
       "GET", "/api/prices/lookup", "bonus=3&character=Ann&name=Sword&region=eu&server=Luna", "", R"({"realm":"eu Luna"})", "eu Luna"},
      // Knowledge-base searches.
      {"Find", [](const Client& c) { return Got(c.Find("mob", "blue snail"), [](auto& f) { return f.at(0).name; }); },
       "GET", "/api/kb/find", "kind=mob&q=blue+snail", "", R"({"found":[{"id":"1","name":"Blue Snail"}]})", "Blue Snail"},
      {"FindWords", [](const Client& c) { return Got(c.FindWords("item", "red"), [](auto& f) { return std::to_string(f.size()); }); },
       "GET", "/api/kb/find", "kind=item&match=words&q=red", "", R"({"found":[]})", "0"},
      {"FindQuery plain text", [](const Client& c) { KBQuery q; q.kind = "mob"; q.q = "snail"; return Got(c.FindQuery(q), [](auto& a) { return std::to_string(a.total); }); },
       "GET", "/api/kb/find", "kind=mob&limit=30&q=snail", "", R"({"total":12})", "12"},
      {"FindQuery with a level minimum", [](const Client& c) { KBQuery q; q.kind = "mob"; q.q = "snail"; q.level.min = 10; return Got(c.FindQuery(q), [](auto& a) { return std::to_string(a.total); }); },
       "GET", "/api/kb/find", "kind=mob&lvmin=10&q=snail", "", R"({"total":2})", "2"},
      {"FindQuery with words only", [](const Client& c) { KBQuery q; q.kind = "item"; q.q = "red"; q.words = true; return Got(c.FindQuery(q), [](auto& a) { return a.filtered ? "filtered" : "plain"; }); },
       "GET", "/api/kb/find", "kind=item&limit=30&match=words&q=red", "", R"({"filtered":false})", "plain"},
      {"SearchAll", [](const Client& c) { return Got(c.SearchAll("snail"), [](auto& s) { return std::to_string(s.totals.at("maps")); }); },
       "GET", "/api/kb/search", "kind=all&q=snail", "", R"({"totals":{"maps":4}})", "4"},
      {"SearchMaps", [](const Client& c) { return Got(c.SearchMaps("", "", "Henesys"), [](auto& s) { return s.maps.at(0).id; }); },
       "GET", "/api/kb/maps", "q=&group=&city=Henesys", "", R"({"maps":[{"id":"1"}]})", "1"},
      {"WhereCard", [](const Client& c) { return Got(c.WhereCard("mob", "100100"), [](auto& w) { return w.maps.at(0).name; }); },
       "GET", "/api/kb/where", "mob=100100&card=1", "", R"({"maps":[{"id":"1","name":"Field"}]})", "Field"},
      {"Cards", [](const Client& c) { return Got(c.Cards({"1", "2"}), [](auto& a) { return std::to_string(a.monsters.size()); }); },
       "GET", "/api/kb/cards", "monster=1%2C2", "", R"({"monsters":[{},{}]})", "2"},
      {"ItemBase", [](const Client& c) { return Got(c.ItemBase("Red Potion", std::chrono::seconds(2)), [](auto& i) { return i ? i->id + " " + i->stats.at(0).label : std::string("not found"); }); },
       "GET", "/api/kb/item", "name=Red+Potion", "", R"({"id":"2000000","name":"Red Potion","stats":[{"label":"HP","value":"50"}]})", "2000000 HP"},
  };
}

// The JSON of a body, compared without regard to key order; "" stays "".
std::string Canon(const std::string& body) {
  // Handled before parsing, because an empty text is not valid JSON. A row that expects no body
  // thus matches only a request that had none, and "{}" stays distinct from it.
  if (body.empty()) return "";
  // The last argument turns exceptions off: text that is not JSON yields a discarded value, which
  // the next line tests, and does not end the test with a throw.
  auto j = nlohmann::json::parse(body, nullptr, false);
  // The library keeps object keys sorted, so {"read":true,"ids":[4,5]} and the same keys the other
  // way round both print as {"ids":[4,5],"read":true}. The order inside arrays still counts, which
  // the rows that send an order rely on. Text that is not JSON is marked and kept, so a failure
  // shows what was sent.
  return j.is_discarded() ? "not JSON: " + body : j.dump();
}

TEST(Catalogue, EveryEndpointSendsItsRequestAndDecodesItsAnswer) {
  FakeServer server;
  // The base address ends in a slash here, unlike in the other tests. The client must join it with
  // the path without doubling the slash, or the path comparison below fails.
  const auto client = Client::New(server.URL() + "/", "tok-1", "inst-1");
  for (const Row& row : Catalogue()) {
    SCOPED_TRACE(row.name);
    // Registered just before the call and not for all rows up front, because some rows share a
    // method and path but need different answers. MarketBoard and "MarketBoard null" are such a
    // pair: with both registered first, the later answer would serve the two of them.
    server.Handle(row.method, row.path, Answer::JSON(row.answer));
    // The server's record grows over the whole loop, so the count is taken afresh for each row.
    const std::size_t before = server.Requests().size();
    EXPECT_EQ(row.call(*client), row.decoded);
    // Exactly one request may be made. The test stops here otherwise, since Last() could describe
    // an earlier row's request and the checks below would mislead.
    ASSERT_EQ(server.Requests().size(), before + 1);
    const testkit::Request got = server.Last();
    EXPECT_EQ(got.method, row.method);
    // Path and query are compared as sent, before any decoding, so a lost or doubled escape fails
    // even where the decoded text would be the same.
    EXPECT_EQ(got.path, row.path);
    EXPECT_EQ(got.query, row.query);
    EXPECT_EQ(Canon(got.body), Canon(row.body));
    // A body must be announced as JSON, and a request without one must not name a content type.
    EXPECT_EQ(got.Header("Content-Type"), row.body.empty() ? "" : "application/json");
    EXPECT_EQ(got.Header("X-Vistrel-Token"), "tok-1");
  }
}

// The one list of the server's addresses holds every request the endpoint
// methods make, and nothing that none of them makes: a new method whose
// address is not listed fails here, and so does a listed address no method
// calls any more.
TEST(Catalogue, TheEndpointListIsEveryRequestTheMethodsMake) {
  FakeServer server;
  const auto client = Client::New(server.URL(), "tok-1", "inst-1");
  for (const Row& row : Catalogue()) {
    // The returned text is dropped in this test; only the requests that the server records matter.
    // Rows with the same method and path just replace each other's answer.
    server.Handle(row.method, row.path, Answer::JSON(row.answer));
    (void)row.call(*client);
  }
  // The calls outside the catalogue: map pictures, pictures and the bulk archive.
  server.Handle("GET", "/api/kb/maps/100", Answer::JSON(R"({"imageUrl":"/maps/100.png"})"));
  (void)client->MapPicture("100");
  (void)client->Picture("/images/mob/100100.png", "1");
  (void)client->Picture("/gamepics/" + std::string(64, 'a') + ".png", "1");
  (void)client->Bulk({}, false, std::nullopt, {});

  // Holds the list's patterns and not the raw paths, so /api/quest-pins/2001 and the same address
  // with another id would be one entry. The method is part of the entry: PUT and DELETE on one
  // path have to be listed and used separately.
  std::set<std::string> used;
  for (const testkit::Request& r : server.Requests()) {
    const Endpoint* e = EndpointOf(r.method, r.path);
    // First direction: a request that matches no listed pattern fails with its address. It has to
    // be an ASSERT, because e is dereferenced on the next line.
    ASSERT_NE(e, nullptr) << r.method << " " << r.path << " is not in kEndpoints";
    used.insert(fmt::format("{} {}", e->method, e->path));
  }
  // Second direction: each listed address must have been used by at least one call above, apart
  // from those marked as made elsewhere.
  for (const Endpoint& e : kEndpoints) {
    if (!e.by.empty()) continue;  // made by another package, which its own tests cover
    // The key is built with the same format as the one inserted above; a change to one of the two
    // would make every lookup fail.
    EXPECT_TRUE(used.contains(fmt::format("{} {}", e.method, e.path))) << "no method calls " << e.method << " " << e.path;
  }
}

// Pins the rules by which a path matches a pattern, which the endpoint list test depends on. If
// matching were too loose, an unlisted address could pass as a listed one.
TEST(Catalogue, EndpointPatternsMatchWholeSegments) {
  struct Case {
    std::string_view pattern, path;
    bool want;
  };
  // A name in braces stands for exactly one segment that is not empty: /api/stats/maps/ and
  // /api/stats/maps/1/2 both fail. An escaped slash does not split a segment, so a%20b%2F.. still
  // counts as one. With a star the name takes one or more segments, so both 1.png and mob/1.png
  // match under /images/, but nothing at all does not. Fixed text must match to its end, which
  // rules out /api/statsx and a trailing slash.
  const Case cases[] = {
      {"/api/stats", "/api/stats", true},
      {"/api/stats", "/api/stats/", false},
      {"/api/stats", "/api/statsx", false},
      {"/api/stats/maps/{map}", "/api/stats/maps/a%20b%2F..", true},
      {"/api/stats/maps/{map}", "/api/stats/maps/", false},
      {"/api/stats/maps/{map}", "/api/stats/maps/1/2", false},
      {"/api/stats/maps/{map}", "/api/stats/maps", false},
      {"/images/{*picture}", "/images/mob/1.png", true},
      {"/images/{*picture}", "/images/1.png", true},
      {"/images/{*picture}", "/images/", false},
      {"/images/{*picture}", "/images", false},
      {"/images/{*picture}", "/maps/1.png", false},
      {"/gamepics/{picture}", "/gamepics/a.png", true},
      {"/gamepics/{picture}", "/gamepics/a/b.png", false},
      {"/api/stats", "api/stats", false},
  };
  for (const Case& c : cases) EXPECT_EQ(EndpointMatches(c.pattern, c.path), c.want) << c.pattern << " " << c.path;
  // The method has to match as well as the path; without a match the result is a null pointer,
  // which the endpoint list test checks for.
  EXPECT_EQ(EndpointOf("GET", "/api/stats"), nullptr);  // only DELETE is made
  ASSERT_NE(EndpointOf("DELETE", "/api/stats"), nullptr);
}

// Cards of an empty list and a picture path outside the store ask nothing.
TEST(Catalogue, CallsThatSendNothing) {
  FakeServer server;
  const auto client = Client::New(server.URL(), "tok", "i");
  // An empty list is answered on the spot with an empty, successful result, so callers need not
  // test for it first.
  auto cards = client->Cards({});
  ASSERT_TRUE(cards.has_value());
  EXPECT_TRUE(cards->monsters.empty());
  // Needed besides the empty result, which an answer from the server could also have given.
  EXPECT_TRUE(server.Requests().empty());
}

TEST(Catalogue, ErrorsOfTheCommonCallComeBack) {
  FakeServer server;
  const auto client = Client::New(server.URL(), "tok", "i");
  // The endpoint answers 405, as a server does for a method it does not offer at that address.
  // Unsupported must recognise this from the error alone, so the status has to survive in it.
  server.Handle("GET", "/api/stats/maps", Answer::Text("no stats here", 405));
  auto maps = client->StatsMaps();
  ASSERT_FALSE(maps.has_value());
  EXPECT_TRUE(Unsupported(maps.error()));

  // This answer is valid JSON with status 200 and fails only because it has no token; decoding
  // alone would let it through as an empty one.
  server.Handle("POST", "/api/device/token", Answer::JSON(R"({"email":"a@b.test"})"));
  auto tok = client->DeviceToken("c", "v", "n");
  ASSERT_FALSE(tok.has_value());
  EXPECT_EQ(tok.error().Message(), "server returned no token");

  // A field of the wrong type fails the whole call; it is not skipped and left at its default.
  server.Handle("GET", "/api/client/status", Answer::JSON(R"({"uptimeSec":"long"})"));
  EXPECT_FALSE(client->Status().has_value());
}

// What an answer may hold is bounded as it is decoded: a 100 KiB title is
// cut to 64 KiB on a whole character, a list of 30,000 news items to 20,000,
// and one line says so. A 4 MiB name in the address of a failed call reaches the
// error text clipped.
TEST(Catalogue, AnswersAreCutToTheirLimitsWithOneLogLine) {
  FakeServer server;
  const auto client = Client::New(server.URL(), "tok", "i");
  // The title has 65,535 times s, then é, then 40,000 more s. In UTF-8 é takes two bytes, numbers
  // 65,536 and 65,537, so the 65,536-byte limit falls in the middle of it. The whole title is
  // 105,537 bytes long.
  std::string items = fmt::format(R"({{"items":[{{"title":"{}é{}","summary":"Patch"}})",
                                  std::string((64 << 10) - 1, 's'), std::string(40'000, 's'));
  // Counts from 1 because the item with the long title is already in the list, which makes 30,000
  // items in all.
  for (int i = 1; i < 30'000; ++i) items += R"(,{"title":"Event","summary":"Sale"})";
  server.Handle("GET", "/api/news/nexon", Answer::JSON(items + "]}"));
  // Set up before the call, since it has to be in place when the line about the cut is written.
  applog::ScopedLogCapture log;
  auto got = client->NexonNews();
  ASSERT_TRUE(got.has_value()) << got.error().Message();
  // The list is cut from its end: 20,000 of the 30,000 items remain, and the one with the long
  // title is still the first.
  ASSERT_EQ(got->items.size(), kAnswerLimits.entries);
  // One byte less than the limit: keeping the first byte of é alone would fill the limit but leave
  // broken UTF-8, so the cut steps back to 65,535.
  EXPECT_EQ(got->items.front().title, std::string(kAnswerLimits.bytes - 1, 's'));  // "é" would end past the limit
  EXPECT_EQ(got->items.front().summary, "Patch");
  // The line adds up the cuts of one answer: one text for the title, one list for the items. The
  // 10,000 dropped items are not counted singly.
  EXPECT_EQ(log.Lines(),
            std::vector<std::string>{
                "WARN server: the answer of GET /api/news/nexon was cut to its limits (1 texts, 1 lists, 0 numbers)"});

  server.Handle("GET", "/api/news/nexon", Answer::JSON(R"({"items":[{"title":"Event"}]})"));
  ASSERT_TRUE(client->NexonNews().has_value());
  // An answer within the limits writes nothing, so the count is still the one line from the first
  // call.
  EXPECT_EQ(log.Lines().size(), 1u);

  server.Handle("GET", "/api/prices/lookup", Answer::Text("no", 500));
  // The name is 4,194,304 bytes long and becomes part of the query, so an error that quoted the
  // full address would be just as long.
  auto price = client->PriceLookupIn(std::string(4 << 20, 'n'), "", "", "", "");
  ASSERT_FALSE(price.has_value());
  // The failure text is itself cut to 2,000 characters; without that, a failing check would print
  // megabytes.
  EXPECT_LT(price.error().Message().size(), 2'000u) << price.error().Message().substr(0, 2'000);
  // The clipped text states a size in bytes, so a reader can tell that something was shortened.
  EXPECT_THAT(price.error().Message(), HasSubstr(" bytes)"));
}

TEST(ItemBase, NotFoundIsNoError) {
  FakeServer server;
  const auto client = Client::New(server.URL(), "tok", "i");
  server.Handle("GET", "/api/kb/item", Answer::Text("no such item", 404));
  auto item = client->ItemBase("Nothing", std::chrono::seconds(2));
  // Finding nothing is a success with an empty optional. The outer check must pass before the
  // inner one may be read.
  ASSERT_TRUE(item.has_value()) << item.error().Message();
  EXPECT_FALSE(item->has_value());

  // Only 404 means that there is no such item. A 500 has to stay an error, or a server that is
  // down would look like an unknown item.
  server.Handle("GET", "/api/kb/item", Answer::Text("down", 500));
  item = client->ItemBase("Nothing", std::chrono::seconds(2));
  ASSERT_FALSE(item.has_value());
  // The error keeps its HTTP type, so callers can read the status as a number and need not search
  // the message text.
  EXPECT_EQ(item.error().As<HTTPError>()->status, 500);
}

TEST(ItemBase, UsesTheCallersTimeOut) {
  FakeServer server;
  const auto client = Client::New(server.URL(), "tok", "i");
  // The delay of 600 ms lies between the two time-outs used below, 200 ms and 2 s, so the same
  // answer must fail the first call and reach the second.
  server.Handle("GET", "/api/kb/item",
                Answer{.status = 200, .body = R"({"id":"1"})", .delay = std::chrono::milliseconds(600)});
  // Gives up after 200 ms although the answer would be a good one. If the caller's value were
  // ignored in favour of a longer one, this call would succeed.
  EXPECT_FALSE(client->ItemBase("x", std::chrono::milliseconds(200)).has_value());
  // The same client is used again, so a call that timed out must not spoil the next one, and its
  // short limit must not carry over.
  auto slow = client->ItemBase("x", std::chrono::seconds(2));
  ASSERT_TRUE(slow.has_value()) << slow.error().Message();
  EXPECT_EQ((*slow)->id, "1");
}

// The statistics reads wait longer than the default call: an answer after
// 3.5 s still arrives.
TEST(Stats, ReadsWaitLongerThanTheDefaultCall) {
  FakeServer server;
  const auto client = Client::New(server.URL(), "tok", "i");
  // The delay has to stay above the default time-out and below kStatsTimeout; with a shorter one
  // the test would pass under either. It also sets the least time that the test takes.
  server.Handle("GET", "/api/stats/history",
                Answer{.status = 200, .body = R"({"character":"Ann"})", .delay = std::chrono::milliseconds(3500)});
  // Stands for StatsMaps and MapStats as well, which build their HTTP client with the same
  // kStatsTimeout.
  auto h = client->StatsHistory();
  ASSERT_TRUE(h.has_value()) << h.error().Message();
  EXPECT_EQ(h->character, "Ann");
}

}  // namespace
}  // namespace bd::ctl
