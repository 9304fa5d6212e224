// ctl: the client's one road to its own server for request-and-answer calls.
// A Client knows the server's base address and the credentials that go with
// every request; each endpoint method builds its path, body and answer record
// and hands them to the common call, which sends, decodes a 2xx answer as
// JSON and turns any other status into an HTTPError. Nothing here retries:
// every failure goes back to the caller, which decides what to do.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/wire.h"
#include "ctl/endpoints.h"
#include "ctl/http.h"

namespace bd::ctl {

// The time-out of the client's default HTTP client, used by most endpoints.
inline constexpr std::chrono::seconds kCallTimeout{3};

// Bytes of an answer record the common call reads at most.
inline constexpr std::size_t kMaxAnswerBytes = 32 << 20;

// What the endpoints keep of any answer, on top of their records' own caps:
// no text of the server's is longer (a name, a description, a picture
// path), and no list of one answer longer (every map of the game), than
// these. A longer one is cut, with one log line per answer.
inline constexpr wire::Cap kAnswerLimits{.bytes = 64 << 10, .entries = 20'000};

// HTTPError is the error of an answer outside 200..299; find it with
// err.As<HTTPError>() through any wrapping.
struct HTTPError : ErrorPayload {
  std::string method;  // "GET"
  std::string path;    // as the endpoint passed it, query included, without the base
  int status = 0;
  std::string msg;  // at most the first 200 bytes of the body (whole characters), trimmed

  HTTPError(std::string m, std::string p, int s, std::string text)
      : method(std::move(m)), path(std::move(p)), status(s), msg(std::move(text)) {}

  // Text is "%s %s: %d %s": method, path, status, message.
  std::string Text() const;
};

// Unsupported tells whether err is or wraps an HTTPError of status 404 or 405:
// the server lacks the feature, and the caller falls back quietly.
bool Unsupported(const Error& err);

// Body is a request body already written as JSON; nullopt sends none.
using Body = std::optional<std::string>;

// JSON writes a record (or list, map, raw value) as a request body.
template <class T>
Body JSON(const T& v) {
  return wire::Marshal(v);
}

// Answer decodes a 2xx answer's JSON value. An empty Answer means the call
// wants none: any 2xx succeeds and the body is not looked at.
using Answer = std::function<Result<void>(const wire::Json&)>;

// Into decodes the answer into out (a record, list, map or raw value); keys
// out does not know are ignored and keys the answer lacks keep their values.
// limits bound every value (see wire::Cap) and bounded (may be null) counts
// what they and the record's caps cut.
template <class T>
Answer Into(T& out, wire::Cap limits = {}, wire::Bounded* bounded = nullptr) {
  return [&out, limits, bounded](const wire::Json& j) { return wire::Decode(j, out, limits, bounded); };
}

// NoteCut logs one line when an answer was cut to its caps.
void NoteCut(std::string_view method, std::string_view path, const wire::Bounded& cut);

namespace detail {
struct Access;
}  // namespace detail

// Client is one server target with its credentials. It never changes after
// New and is shared freely between tasks; a switch of server, sign-in or
// sign-out makes a new one.
class Client {
 public:
  // New strips every trailing "/" from base and gives the client a default
  // HTTP client of kCallTimeout. token may be empty (signed out); instance is
  // the snapshot sender's instance id.
  static std::shared_ptr<const Client> New(std::string_view base, std::string token, std::string instance);

  // BaseURL is the base address without trailing "/", for the addresses of
  // the server's own web pages and downloads.
  const std::string& BaseURL() const { return base_; }

  // IsLocal tells whether the server runs on this PC: the base's host is
  // "localhost" (exactly, lower case) or a loopback IP address.
  bool IsLocal() const;

  // HTTPClient makes an HTTP client with the given time-out that adds the
  // three client headers to requests to the server's own origin (scheme,
  // host and port) and to no other: for pictures, bulk data, trends and updates.
  std::shared_ptr<const HTTP> HTTPClient(std::chrono::milliseconds timeout) const;

  // ---- Endpoint methods (endpoints_*.cpp, search.cpp, bulk.cpp) ----
  // One method per server endpoint: each builds its path (ids from outside
  // path-escaped per segment), query and body, calls, and hands back the
  // decoded answer. Errors are those of the common call unless said.

  // Status, account and control.
  Result<protocol::ClientStatus> Status() const;
  Result<void> SaveSettings(const protocol::Settings& s) const;
  // Action posts a server button's action ("start", "pause", "reopen",
  // "disconnect", "restart", "stop").
  Result<void> Action(std::string_view action) const;
  Result<void> SignOut() const;
  // DeviceToken trades a browser sign-in code for the device token; a 2xx
  // answer without a token is the error "server returned no token".
  Result<protocol::DeviceTokenAnswer> DeviceToken(std::string_view code, std::string_view verifier,
                                                  std::string_view name) const;
  Result<void> SetLanguage(std::string_view language) const;
  Result<void> SetPriceSource(int64_t source) const;
  Result<void> SetJoinPhases(bool join) const;
  Result<void> SetMapPhaseGroups(bool closed) const;
  Result<void> PostUsage(const protocol::UsageCounts& counts) const;

  // Readings sent up.
  Result<void> SendMeasurement(const protocol::Measurement& run) const;
  Result<void> SendCharacterStats(const protocol::CharacterStatsReport& report) const;
  Result<void> PostMeter(const protocol::LiveMeter& view) const;
  Result<void> PostStore(const protocol::LiveStore& view) const;
  Result<protocol::StoreReply> StoreHeartbeat(const protocol::StoreHeartbeat& heartbeat) const;
  Result<void> ReportVendorPrice(const protocol::VendorPriceReport& report) const;

  // EXP statistics (the three reads on a 10 s client).
  Result<protocol::StatsMaps> StatsMaps() const;
  Result<protocol::MapStatsBundle> MapStats(std::string_view mapId) const;
  Result<protocol::StatsHistory> StatsHistory() const;
  Result<void> ResetMapStats(std::string_view mapId) const;
  Result<void> DeleteAllStats() const;
  Result<protocol::ExpGoalAnswer> ExpGoal(std::string_view character) const;
  // SetExpGoal saves the goal, or deletes it when level is 0 or less.
  Result<protocol::ExpGoalAnswer> SetExpGoal(std::string_view character, int64_t level,
                                             std::string_view date) const;

  // Maps, monsters, routes and quests.
  Result<std::vector<protocol::MapTitle>> MapTitles() const;
  Result<protocol::VistrelView> Vistrel() const;
  Result<protocol::VistrelView> VistrelMap(std::string_view mapId) const;
  Result<protocol::CombatView> Combat(std::string_view mapId) const;
  Result<protocol::Route> Route(std::string_view to, std::string_view from) const;
  // RouteNear asks for the nearest place of a target (key is its kind, value
  // its id); from, and min, max and more above 0, are sent when given.
  Result<protocol::RouteNear> RouteNear(std::string_view key, std::string_view value, std::string_view from,
                                        int64_t min, int64_t max, int64_t more) const;
  Result<protocol::WorldMapAnswer> WorldMap() const;
  // MapPicture fetches a map's picture: none (and no error) when the map has
  // no picture or the picture cannot be fetched or decoded as PNG.
  Result<std::optional<img::Image>> MapPicture(std::string_view mapId) const;
  // Picture fetches a picture of the server's picture store; path must lie
  // under "/images/" or "/maps/" and hold no "..".
  Result<std::string> Picture(std::string_view path, std::string_view version) const;
  Result<skills::Answer> Skills(std::string_view have) const;
  Result<questtypes::Answer> Quests(std::string_view have) const;
  Result<questtypes::Detail> QuestDetail(std::string_view questId) const;
  Result<std::map<std::string, questtypes::ItemSources>> ItemSources(const std::vector<std::string>& ids) const;
  Result<protocol::QuestPins> QuestPins(std::string_view character) const;
  Result<protocol::QuestPins> OrderQuestPins(std::string_view character, const std::vector<std::string>& order) const;
  Result<protocol::QuestPins> PinQuest(std::string_view character, std::string_view questId, bool pin) const;
  Result<protocol::ShareResult> ShareQuest(std::string_view questId, std::string_view to) const;

  // Favourites, notifications and news.
  Result<protocol::Favourites> Favourites() const;
  // StarFavourite sends a body only when an alias is given (an empty one too).
  Result<protocol::Favourites> StarFavourite(std::string_view mapId, std::optional<std::string> alias) const;
  Result<protocol::Favourites> RemoveFavourite(std::string_view mapId) const;
  Result<protocol::Favourites> OrderFavourites(const std::vector<std::string>& order) const;
  Result<protocol::ShareResult> ShareMap(std::string_view mapId, std::string_view to) const;
  Result<protocol::NotificationsView> Notifications() const;
  Result<protocol::NotificationsView> MarkNotifications(std::optional<std::vector<int64_t>> ids, bool read) const;
  Result<protocol::NotificationsView> ClearNotifications(std::optional<std::vector<int64_t>> ids) const;
  Result<protocol::NotificationsView> DeleteNotification(int64_t id) const;
  Result<protocol::NexonNews> NexonNews() const;
  Result<protocol::NewsRead> NewsRead() const;
  Result<protocol::NewsRead> MarkNewsRead(std::string_view tab, std::string_view id,
                                          const std::vector<std::string>& ids, bool all) const;
  Result<protocol::GameUpdateTopic> GameUpdate(std::string_view build) const;

  // Market and prices.
  Result<protocol::MarketServers> MarketServers() const;
  Result<protocol::MarketProfile> ProfileRealm() const;
  Result<protocol::MarketPage> MarketListings(const protocol::MarketQuery& query) const;
  Result<std::string> MarketStamp(std::string_view region, std::string_view server) const;
  Result<protocol::MarketItemView> MarketItem(std::string_view itemId, std::string_view region,
                                              std::string_view server, std::string_view cursor) const;
  // MarketTrends asks for the trends board unless it still has tag (a 304).
  Result<TrendsFetch> MarketTrends(std::string_view region, std::string_view server, std::string_view tag) const;
  // MarketBoard is the account's stored board layout; none when it is null
  // or missing.
  Result<std::optional<wire::Raw>> MarketBoard() const;
  Result<void> PutMarketBoard(const wire::Raw& board) const;
  Result<protocol::PriceLookup> PriceLookupIn(std::string_view name, std::string_view character,
                                              std::string_view bonus, std::string_view region,
                                              std::string_view server) const;

  // Knowledge-base bulk download and searches.
  // Bulk asks for many map views and pictures at once; a status other than
  // 200 is the HTTPError "bulk: %d %s", so Unsupported tells a server
  // without it by its status.
  Result<BulkData> Bulk(const std::vector<protocol::BulkHave>& maps, bool near, std::optional<std::string> world,
                        const std::vector<std::string>& pictures) const;
  Result<std::vector<protocol::Found>> Find(std::string_view kind, std::string_view text) const;
  Result<std::vector<protocol::Found>> FindWords(std::string_view kind, std::string_view text) const;
  // FindQuery asks at most 30 hits of a plain text search; a filter, order,
  // paging or facet key leaves the limit to the query.
  Result<protocol::FindAnswer> FindQuery(const protocol::KBQuery& query) const;
  Result<protocol::SearchAll> SearchAll(std::string_view text) const;
  Result<protocol::MapSearchAnswer> SearchMaps(std::string_view text, std::string_view group,
                                               std::string_view city) const;
  Result<protocol::WhereCardAnswer> WhereCard(std::string_view kind, std::string_view id) const;
  // Cards of an empty list asks nothing and answers nothing.
  Result<protocol::CardsAnswer> Cards(const std::vector<std::string>& ids) const;
  // ItemBase looks an item up by name on a client of the given time-out;
  // none (and no error) when the server answers 404.
  Result<std::optional<protocol::ItemBase>> ItemBase(std::string_view name,
                                                     std::chrono::milliseconds timeout) const;
  // ---- End of endpoint methods ----

 private:
  // Paths live here only: everything outside the package calls the endpoint
  // methods, so every request the program makes is one of them.
  friend struct detail::Access;

  Client(std::string base, std::shared_ptr<const Auth> auth);

  // CallWith is the common call of the endpoint methods: method base+path on
  // http, with the three client headers (on the server's origin only), the
  // body as "application/json" when given, and a 2xx answer decoded by answer.
  // An answer outside 200..299 is an HTTPError; transport failures, malformed
  // URLs and decoding failures come back as they are.
  Result<void> CallWith(const HTTP& http, std::string_view method, std::string_view path, Body body = {},
                        const Answer& answer = {}) const;

  // Call is CallWith on the client's default HTTP client.
  Result<void> Call(std::string_view method, std::string_view path, Body body = {},
                    const Answer& answer = {}) const;


  std::string base_;
  std::shared_ptr<const Auth> auth_;
  std::shared_ptr<const HTTP> http_;
};

// IsLocal of a missing client is false.
bool IsLocal(const Client* c);

// SameServerURL compares two server addresses without trailing "/" and
// without regard to letter case.
bool SameServerURL(std::string_view a, std::string_view b);

}  // namespace bd::ctl
