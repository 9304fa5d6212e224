/*
 * Serves the client's listed endpoints from an invented world. Answers builds one handler for each
 * method and path; Serve compares that table with ctl::kEndpoints in both directions, then
 * installs the token check, the routes, the sign-in page and the log. The handlers keep a
 * reference to the World, which must therefore outlive the server. What requests change in it
 * (settings, runs, goals, pins, favourites, notices) is used under its mutex, while the map views
 * are read without it.
 */
#include "serve.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <zip.h>

#include "base/files.h"
#include "base/space.h"
#include "base/utf8.h"
#include "base/wire.h"
#include "ctl/endpoint_list.h"
#include "ctl/endpoints.h"
#include "ctl/picture_path.h"
#include "img/codec.h"
#include "protocol/bulk.h"
#include "protocol/charstats.h"
#include "protocol/item.h"
#include "protocol/live.h"
#include "protocol/market.h"
#include "news.h"
#include "protocol/news.h"
#include "protocol/prices.h"
#include "protocol/search.h"
#include "protocol/snapshot.h"
#include "protocol/stats.h"
#include "protocol/store.h"
#include "protocol/trends.h"
#include "protocol/usage.h"
#include "protocol/world.h"
#include "questtypes/fixture.h"
#include "questtypes/questtypes.h"
#include "skills/skills.h"
#include "history.h"
#include "market.h"
#include "routes.h"
#include "search.h"
#include "trends.h"

namespace bd::standin {
namespace {

using httplib::Request;
using httplib::Response;
using Answer = std::function<void(const Request&, Response&)>;

// The version of every map view, picture and the world data: the stand-in's
// data never changes while it runs.
constexpr std::string_view kDataVersion = "standin-1";
// The region and game server the market answers are for.
constexpr std::string_view kRealm = "Stand-in";
// A new favourite past this many is left out without an error, and the list comes back unchanged.
constexpr int64_t kMaxFavourites = 20;
// The header the client's token comes in.
constexpr std::string_view kTokenHeader = "X-Vistrel-Token";
// A new pin past this many is refused with 409, unlike a favourite.
constexpr int64_t kMaxPins = 8;

// Wall-clock milliseconds since the Unix epoch, because the values go out as timestamps and are
// not just compared with each other.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Leaves the status alone: httplib sends 200 when a handler sets none, and a handler that wants
// another sets it itself.
template <class T>
void Reply(Response& res, const T& record) {
  res.set_content(wire::Marshal(record), "application/json");
}

// An empty object and not an empty body, so a client that parses the answer as JSON succeeds.
void ReplyEmpty(Response& res) { res.set_content("{}", "application/json"); }

// Take decodes the request's body into out; a body that is not the record is
// answered 400, as a server refuses it.
template <class T>
bool Take(const Request& req, Response& res, T& out) {
  // A request without a body is decoded as {}, since empty text is not valid JSON and would be
  // refused.
  auto got = wire::Unmarshal<T>(req.body.empty() ? std::string_view("{}") : std::string_view(req.body));
  if (!got) {
    res.status = 400;
    // The message passes through the JSON library, which adds the quotes and escapes it; pasted in
    // raw, a quote inside it would break the answer.
    res.set_content(fmt::format(R"({{"error":{}}})", nlohmann::json(got.error().Message()).dump()),
                    "application/json");
    return false;
  }
  out = std::move(*got);
  return true;
}

std::string Param(const Request& req, const char* key) { return req.has_param(key) ? req.get_param_value(key) : ""; }

// Lower-cases ASCII, for the searches.
std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed: tolower is undefined for negative values, which a char
  // can hold for bytes of UTF-8 text.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// An empty q is found in any text, so a search without words matches everything.
bool Contains(std::string_view text, std::string_view q) { return Lower(text).find(Lower(q)) != std::string::npos; }

// PicturePath is the file of a picture store path under the pictures folder:
// "/images/mob/1.png" is "mob/1.png", "/maps/1.png" is "maps/1.png". Empty
// when the path is not one the store could hold.
std::string PictureFile(std::string_view path) {
  // Any ".." ends the lookup, which keeps the result under the pictures folder. The next check
  // admits letters, digits, slash, dot, underscore and hyphen, and nothing else.
  if (path.find("..") != std::string_view::npos) return "";
  if (!std::ranges::all_of(path, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' || c == '-'; })) {
    return "";
  }
  if (path.starts_with("/images/")) return std::string(path.substr(8));
  if (path.starts_with("/maps/")) return std::string(path.substr(1));
  return "";
}

// PictureBytes is the picture of a store path as the stand-in serves it,
// one by one or in the bulk archive: a file of the pictures folder; a game
// update's picture its file under "gamepics" when the folder keeps one,
// else a plain grey tile, so that every name the client may ask for is
// answered.
Result<std::string> PictureBytes(const World& w, std::string_view path) {
  // Game pictures take this branch alone: a missing file ends in the tile, not in an error, so a
  // failure here normally means a path of the wrong form. Other pictures fail when their file
  // cannot be read.
  if (path.starts_with(ctl::kGamePicsFolder)) {
    if (!ctl::PicturePath(path)) return Failf("not a picture path");
    Result<std::string> bytes =
        ReadFile(w.o.pictures / "gamepics" / std::string(path.substr(ctl::kGamePicsFolder.size())), 4 << 20);
    if (bytes) return bytes;
    img::Image tile(img::Rect::XYWH(0, 0, 8, 8));
    tile.Fill(tile.Bounds(), {128, 128, 128, 255});
    return img::EncodePNG(tile);
  }
  const std::string file = PictureFile(path);
  if (file.empty()) return Failf("not a picture path");
  return ReadFile(w.o.pictures / file, 4 << 20);
}

// Goes by the ending of the name without looking at the bytes, and falls back to PNG.
std::string PictureType(std::string_view file) {
  if (file.ends_with(".gif")) return "image/gif";
  if (file.ends_with(".webp")) return "image/webp";
  return "image/png";
}

// Versions is every picture path the map view names, with its version.
std::map<std::string, std::string, std::less<>> Versions(const protocol::VistrelView& v) {
  std::map<std::string, std::string, std::less<>> out;
  // The joined rows come second, so a path named in both lists keeps the version of the joined
  // row.
  for (const auto* list : {&v.monsters, &v.joined}) {
    for (const protocol::VistrelMonster& m : *list) {
      if (!m.imageUrl.empty()) out[m.imageUrl] = m.imageVer;
      for (const protocol::VistrelDrop& d : m.drops) {
        if (!d.iconUrl.empty()) out[d.iconUrl] = d.iconVer;
      }
    }
  }
  if (!v.picture.empty()) out[v.picture] = v.pictureVer;
  return out;
}

// Every monster row of the view, the phases' joined rows after the others.
std::vector<protocol::VistrelMonster> AllMonsters(const World& w) {
  std::vector<protocol::VistrelMonster> all = w.view.monsters;
  all.insert(all.end(), w.view.joined.begin(), w.view.joined.end());
  return all;
}

// Lists each drop once by id, in the order first met. The first monster's copy is kept, so its
// rate is that monster's rate. Drops of the joined rows are left out.
std::vector<protocol::VistrelDrop> AllDrops(const World& w) {
  std::vector<protocol::VistrelDrop> out;
  for (const protocol::VistrelMonster& m : w.view.monsters) {
    for (const protocol::VistrelDrop& d : m.drops) {
      if (std::ranges::find(out, d.id, &protocol::VistrelDrop::id) == out.end()) out.push_back(d);
    }
  }
  return out;
}

// The street doubles as the map's group and the map's name as its city; the level range is fixed.
protocol::MapRef MapRefOf(const World& w) {
  return {.id = w.o.mapId, .street = w.o.street, .name = w.o.mapName, .group = w.o.street, .city = w.o.mapName,
          .levelMin = 8, .levelMax = 45, .pending = false};
}

// The type sent is "mob", while the filtered find is asked with kind "monster"; the two words are
// not interchangeable. The exp, mesoMax, level and weak fields are the ones KBFind filters and
// sorts monsters by.
protocol::Found FoundMonster(const protocol::VistrelMonster& m) {
  protocol::Found f;
  f.id = m.id;
  f.name = m.name;
  f.level = m.level;
  f.type = "mob";
  f.picture = m.imageUrl;
  f.maps = 1;
  f.exp = m.exp;
  f.mesoMin = m.mesoMin;
  f.mesoMax = m.mesoMax;
  f.weak = m.weak;
  f.boss = m.boss;
  f.phase = m.phase;
  return f;
}

// The drop's type key goes to cat and its printed label to category. KBFind builds its category
// keys from these two, so swapping them would break the type and category filters.
protocol::Found FoundItem(const protocol::VistrelDrop& d) {
  protocol::Found f;
  f.id = d.id;
  f.name = d.name;
  f.type = "item";
  f.picture = d.iconUrl;
  f.maps = 1;
  f.category = d.typeLabel;
  f.cat = d.type;
  return f;
}

// Drops are split in two: the list keeps their order, the map gives each id its rate. A drop named
// twice would stand twice in the list with the later rate.
protocol::MonsterView MonsterViewOf(const protocol::VistrelMonster& m) {
  protocol::MonsterView v;
  v.id = m.id;
  v.name = m.name;
  v.imageUrl = m.imageUrl;
  v.level = m.level;
  v.weaponDef = m.weaponDef;
  v.magicDef = m.magicDef;
  v.exp = m.exp;
  v.mesoMin = m.mesoMin;
  v.mesoMax = m.mesoMax;
  v.weak = m.weak;
  v.strong = m.strong;
  v.spawns = m.spawns;
  v.boss = m.boss;
  for (const protocol::VistrelDrop& d : m.drops) {
    v.drops.push_back(d.id);
    v.dropRates[d.id] = d.rate;
  }
  return v;
}

// The answers, by "METHOD pattern" of the client's list.
std::map<std::string, Answer> Answers(World& w, const Say& say) {
  std::map<std::string, Answer> a;
  // Copies the runs under the lock, so a handler can filter and encode them without holding up
  // other requests.
  auto measurementsOf = [&w] {
    std::lock_guard lock(w.mu);
    return w.runs;
  };

  // ---- Status, account and control ----
  a["GET /api/client/status"] = [&w](const Request& req, Response& res) {
    protocol::ClientStatus st;
    // With accounts, the sign-in the token holds: none, and the landing
    // screen shows until the PC signs in again.
    st.signIn = w.accounts->On();
    st.user = w.accounts->User(req.get_header_value(std::string(kTokenHeader)));
    st.mapId = w.o.mapId;
    st.mapName = w.o.mapName;
    st.mapGroup = w.o.street;
    st.known = true;
    st.uptimeSec = (NowMs() - w.startedMs) / 1000;
    st.dataRev = std::string(kDataVersion);
    // Held to the end of the handler, so the settings, the bell and the sums all come from the
    // same moment.
    std::lock_guard lock(w.mu);
    st.settings = w.settings;
    st.bell = protocol::BellCount{.unread = w.notices.unread, .rev = w.notices.rev};
    if (!w.runs.empty()) {
      protocol::MapStats s{.mapId = w.o.mapId, .mapName = w.o.mapName};
      for (const auto& r : w.runs) {
        s.measurements++;
        s.durationSec += r.durationSec;
        s.totalGain += r.totalGain;
        s.lastAt = std::max(s.lastAt, r.endedAt);
      }
      // The rates of the sums, as the server gives them (the EXP Meter's
      // map line shows the saved EXP an hour).
      if (s.durationSec > 0) {
        // Guarded against a duration of 0, which leaves the rates at their defaults. As an
        // example, 7200 EXP over 600 seconds gives 12 a second, 720 a minute and 43200 an hour.
        s.avgPerSec = static_cast<double>(s.totalGain) / s.durationSec;
        s.avgPerMin = s.avgPerSec * 60;
        s.perHour = s.avgPerSec * 3600;
      }
      st.mapStats = s;
    }
    Reply(res, st);
  };
  // The record is replaced whole, so the fields that the account routes below set one by one take
  // whatever this body holds.
  a["PUT /api/settings"] = [&w, say](const Request& req, Response& res) {
    protocol::Settings s;
    if (!Take(req, res, s)) return;
    say(fmt::format("settings saved: capture every {} ms, refresh every {} ms", s.captureMs, s.uiRefreshMs));
    std::lock_guard lock(w.mu);
    w.settings = s;
    ReplyEmpty(res);
  };
  a["POST /api/control/{action}"] = [say](const Request& req, Response& res) {
    // matches[0] is the whole path and matches[1] the first segment in braces. The handlers below
    // read their ids the same way.
    say("server button: " + std::string(req.matches[1]));
    ReplyEmpty(res);
  };
  a["POST /api/auth/signout"] = [&w, say](const Request& req, Response& res) {
    // Without accounts there is nothing to sign out of, and the client gets the same empty
    // success.
    if (w.accounts->On()) {
      w.accounts->SignOut(req.get_header_value(std::string(kTokenHeader)));
      say("sign-out: the client signed out of " + w.accounts->Email());
    }
    ReplyEmpty(res);
  };
  a["POST /api/device/token"] = [&w, say](const Request& req, Response& res) {
    protocol::DeviceTokenRequest ask;
    if (!Take(req, res, ask)) return;
    // The code proves the browser's sign-in and the verifier that this
    // client asked for it; neither, nor the token, is ever said.
    auto token = w.accounts->Trade(ask.code, ask.verifier, std::chrono::system_clock::now());
    // The reason of a refusal goes both to the log and to the client, which gets it as the JSON
    // error that Take also uses.
    if (!token) {
      say("sign-in refused: " + token.error().Message());
      res.status = 400;
      res.set_content(fmt::format(R"({{"error":{}}})", nlohmann::json(token.error().Message()).dump()),
                      "application/json");
      return;
    }
    say("sign-in: a device token issued for " + w.accounts->Email());
    Reply(res, protocol::DeviceTokenAnswer{.token = std::move(*token), .email = w.accounts->Email()});
  };
  // This route and the three after it each change one field of the saved settings. The client sees
  // the new value in its next status answer.
  a["PUT /api/account/language"] = [&w](const Request& req, Response& res) {
    protocol::LanguageBody b;
    if (!Take(req, res, b)) return;
    std::lock_guard lock(w.mu);
    w.settings.language = b.language;
    ReplyEmpty(res);
  };
  a["PUT /api/account/price-source"] = [&w](const Request& req, Response& res) {
    protocol::PriceSourceBody b;
    if (!Take(req, res, b)) return;
    std::lock_guard lock(w.mu);
    w.settings.priceSource = b.source;
    ReplyEmpty(res);
  };
  a["PUT /api/account/join-phases"] = [&w](const Request& req, Response& res) {
    protocol::JoinPhasesBody b;
    if (!Take(req, res, b)) return;
    std::lock_guard lock(w.mu);
    w.settings.joinPhases = b.joinPhases;
    ReplyEmpty(res);
  };
  a["PUT /api/account/map-phase-groups"] = [&w](const Request& req, Response& res) {
    protocol::MapPhaseGroupsBody b;
    if (!Take(req, res, b)) return;
    std::lock_guard lock(w.mu);
    w.settings.mapPhaseGroupsClosed = b.closed;
    ReplyEmpty(res);
  };
  a["POST /api/usage"] = [say](const Request& req, Response& res) {
    protocol::UsageCounts c;
    if (!Take(req, res, c)) return;
    say("usage " + wire::Marshal(c));
    ReplyEmpty(res);
  };

  // ---- Readings sent up ----
  a["POST /api/ingest"] = [say](const Request& req, Response& res) {
    protocol::Batch b;
    if (!Take(req, res, b)) return;
    for (const protocol::Snapshot& s : b.snapshots) say("snapshot " + wire::Marshal(s));
    // 204 is a success that carries no body, so none is set. The snapshots are said to the log and
    // not kept.
    res.status = 204;
  };
  a["POST /api/stats/measurements"] = [&w, say](const Request& req, Response& res) {
    protocol::Measurement m;
    if (!Take(req, res, m)) return;
    say("measurement " + wire::Marshal(m));
    std::lock_guard lock(w.mu);
    protocol::StoredMeasurement stored;
    // The cast assigns the base part alone, which copies all the sent fields at once. The id and
    // the time of receipt belong to the stored record and are filled in after it.
    static_cast<protocol::Measurement&>(stored) = m;
    stored.id = static_cast<int64_t>(w.runs.size()) + 1;
    stored.createdAt = NowMs();
    w.runs.push_back(stored);
    ReplyEmpty(res);
  };
  a["POST /api/character/stats"] = [say](const Request& req, Response& res) {
    // This report has a decoder of its own and does not go through Take, so a refusal carries the
    // status without a message.
    auto report = protocol::UnmarshalCharacterStatsReport(req.body);
    if (!report) {
      res.status = 400;
      return;
    }
    say("character stats of " + report->character + ": level " + std::to_string(report->stats.level));
    ReplyEmpty(res);
  };
  a["POST /api/client/meter"] = [](const Request& req, Response& res) {
    protocol::LiveMeter m;
    // The body is checked for its form and then dropped. When it does not decode, Take has already
    // answered 400, and nothing more may be set here.
    if (Take(req, res, m)) ReplyEmpty(res);
  };
  a["POST /api/client/store"] = [](const Request& req, Response& res) {
    protocol::LiveStore s;
    if (Take(req, res, s)) ReplyEmpty(res);
  };
  a["POST /api/market/heartbeat"] = [say](const Request& req, Response& res) {
    protocol::StoreHeartbeat h;
    if (!Take(req, res, h)) return;
    say("store heartbeat of " + h.character);
    // The store id is fixed: each heartbeat is told 1, whichever character sent it.
    Reply(res, protocol::StoreReply{.storeId = 1});
  };
  a["POST /api/market/vendor-price"] = [](const Request& req, Response& res) {
    protocol::VendorPriceReport r;
    if (Take(req, res, r)) ReplyEmpty(res);
  };

  // ---- EXP statistics: the runs received, over a year of invented ones ----
  // The history's maps: the status's map first, then the maps near it.
  auto historyMaps = std::make_shared<std::vector<protocol::HistoryMap>>();
  // The status's map must stay at index 0. The handlers below list more characters for that index
  // and hand the index on to InventedBundle, so another order would tie the invented rows to other
  // maps.
  historyMaps->push_back({.id = w.o.mapId, .name = w.o.mapName});
  for (const protocol::MapTitle& t : w.titles)
    if (t.id != w.o.mapId) historyMaps->push_back({.id = t.id, .name = t.name});
  // And more maps of the world, a dozen in all, so the all-maps window has
  // maps to rank.
  for (const auto& [id, view] : w.views) {
    // The cap stops this loop alone. When the titles have already given twelve maps or more,
    // nothing is added and nothing is cut.
    if (historyMaps->size() >= 12) break;
    const bool listed = std::ranges::any_of(*historyMaps, [&id](const protocol::HistoryMap& m) { return m.id == id; });
    // A map already in the list or without a name is passed over; it takes up none of the twelve
    // places.
    if (!listed && !view.mapName.empty()) historyMaps->push_back({.id = id, .name = view.mapName});
  }
  // Made once the list of maps is complete, because its length is passed in. The rows are shared
  // by pointer, since the handlers outlive this function and a copy of the rows in each would be
  // waste. They are const and need no lock.
  auto history = std::make_shared<const std::vector<protocol::HistoryRow>>(
      InventedHistory(static_cast<int>(historyMaps->size()), w.startedMs));
  // The account's characters: the live one and two more, who played some
  // of the rows; the live character and the next one left runs on the
  // status's map, the last none.
  const std::vector<std::string> characters = InventedCharacters(w.o.character);
  a["GET /api/stats/maps"] = [&w, historyMaps, characters](const Request&, Response& res) {
    protocol::StatsMaps m{.live = w.o.character, .characters = characters};
    for (size_t i = 0; i < historyMaps->size(); ++i) {
      std::vector<int64_t> who{0};
      if (i == 0) who = {0, 1, 2};
      m.maps.push_back({.id = (*historyMaps)[i].id, .chars = who});
    }
    Reply(res, m);
  };
  a["GET /api/stats/maps/{map}"] = [&w, measurementsOf, historyMaps, history](const Request& req, Response& res) {
    const std::string mapId = req.matches[1];
    std::string name;
    // Stays -1, with an empty name, for a map that is not in the list. Such a request is not
    // refused here: InventedBundle gets both values as they are.
    int index = -1;
    for (size_t i = 0; i < historyMaps->size(); ++i) {
      if ((*historyMaps)[i].id != mapId) continue;
      name = (*historyMaps)[i].name;
      index = static_cast<int>(i);
    }
    // The status's map holds the runs: the invented ones and those sent.
    std::vector<protocol::StoredMeasurement> sent;
    for (const auto& r : measurementsOf())
      if (r.mapId == mapId) sent.push_back(r);
    Reply(res, InventedBundle(mapId, name, index, w.o.character, *history, w.startedMs, mapId == w.o.mapId,
                              std::move(sent)));
  };
  a["GET /api/stats/history"] = [&w, historyMaps, history](const Request&, Response& res) {
    // The LL keeps the product in 64 bits: 365 times 86,400,000 ms is 31,536,000,000, more than a
    // 32-bit int holds.
    Reply(res, protocol::StatsHistory{.character = w.o.character, .since = w.startedMs - 365 * 86'400'000LL,
                                      .maps = *historyMaps, .rows = *history});
  };
  a["DELETE /api/stats/maps/{map}"] = [&w](const Request& req, Response& res) {
    std::lock_guard lock(w.mu);
    // Only the runs received are removed. The invented history was built at the start and stays as
    // it is.
    std::erase_if(w.runs, [&](const auto& r) { return r.mapId == req.matches[1]; });
    ReplyEmpty(res);
  };
  a["DELETE /api/stats"] = [&w](const Request&, Response& res) {
    std::lock_guard lock(w.mu);
    w.runs.clear();
    ReplyEmpty(res);
  };
  // The goal it was sent, per character, until it is deleted; the live
  // character keeps one from the start: ten levels up in six weeks.
  {
    std::lock_guard lock(w.mu);
    // Fills in a goal only where the world has none for this character, so one that is already
    // there is kept.
    if (!w.goals.contains(w.o.character)) {
      // Rounds the start down to a whole UTC day and adds 42 days, which is six weeks. The date is
      // then written from its calendar fields with leading zeros, so a ninth of March ends in
      // "-03-09".
      const auto day = std::chrono::floor<std::chrono::days>(std::chrono::sys_time<std::chrono::milliseconds>(
                           std::chrono::milliseconds(w.startedMs))) +
                       std::chrono::days(42);
      const std::chrono::year_month_day ymd{day};
      w.goals.insert_or_assign(w.o.character,
                               protocol::ExpGoal{.level = 80,
                                                 .date = fmt::format("{:04}-{:02}-{:02}", static_cast<int>(ymd.year()),
                                                                     static_cast<unsigned>(ymd.month()),
                                                                     static_cast<unsigned>(ymd.day())),
                                                 .pct = 0,
                                                 .updatedAt = w.startedMs});
    }
  }
  // The goal it was sent, per character, until it is deleted.
  a["GET /api/stats/goal"] = [&w](const Request& req, Response& res) {
    const std::string character = Param(req, "character");
    protocol::ExpGoalAnswer answer{.character = character};
    std::lock_guard lock(w.mu);
    // A character without a goal gets an answer with its name and the goal left unset, not an
    // error.
    if (auto it = w.goals.find(character); it != w.goals.end()) answer.goal = it->second;
    Reply(res, answer);
  };
  a["PUT /api/stats/goal"] = [&w](const Request& req, Response& res) {
    protocol::ExpGoalPut put;
    if (!Take(req, res, put)) return;
    // Made before the lock is taken, so the same value can be stored and then sent after the lock
    // is gone. An absent pct is stored as 0.
    const protocol::ExpGoal goal{.level = put.level, .date = put.date, .pct = put.pct.value_or(0),
                                 .updatedAt = NowMs()};
    {
      std::lock_guard lock(w.mu);
      w.goals.insert_or_assign(put.character, goal);
    }
    Reply(res, protocol::ExpGoalAnswer{.character = put.character, .goal = goal});
  };
  a["DELETE /api/stats/goal"] = [&w](const Request& req, Response& res) {
    const std::string character = Param(req, "character");
    {
      std::lock_guard lock(w.mu);
      // Erasing a goal that does not exist changes nothing, so a repeated delete gets the same
      // answer.
      w.goals.erase(character);
    }
    Reply(res, protocol::ExpGoalAnswer{.character = character});
  };

  // ---- Maps, monsters, routes and quests ----
  a["GET /api/kb/titles"] = [&w](const Request&, Response& res) { Reply(res, w.titles); };
  a["GET /api/vistrel"] = [&w, say](const Request& req, Response& res) {
    const std::string map = Param(req, "map");
    // An empty map parameter means the status's map. Any other id is answered with known set to
    // false, not with an error, even when w.views holds a view that the bulk route would send.
    if (!map.empty() && map != w.o.mapId) {
      Reply(res, protocol::VistrelView{.mapId = map, .known = false});
      return;
    }
    say(fmt::format("monsters asked: {} of map {}", w.view.monsters.size(), w.o.mapId));
    Reply(res, w.view);
  };
  a["GET /api/combat"] = [&w](const Request&, Response& res) {
    protocol::CombatView c{.character = w.o.character, .known = true, .buffed = w.view.buffed,
                           .buffedParts = w.view.buffedParts, .readAt = w.startedMs};
    for (const protocol::VistrelMonster& m : AllMonsters(w)) {
      // Rows without combat figures are left out of the answer. The joined rows come last in
      // AllMonsters, so for an id found twice their figures are the ones kept.
      if (m.combat) c.monsters[m.id] = *m.combat;
    }
    Reply(res, c);
  };
  auto route = [&w](const Request& req) {
    protocol::Route r;
    // A missing end becomes the status's map, so a call with neither asks for the way from that
    // map to itself.
    r.from = Param(req, "from").empty() ? w.o.mapId : Param(req, "from");
    r.to = Param(req, "to").empty() ? w.o.mapId : Param(req, "to");
    // With islands loaded, RouteOver does the work. The lines below serve a world without them,
    // where the status's map is the only target that can be reached, in one step and from any
    // start.
    if (!w.islands.regions.empty()) return RouteOver(w.islands, r.from, r.to);
    r.found = r.to == w.o.mapId;
    r.noWay = !r.found;
    if (r.found) {
      r.toName = w.o.mapName;
      r.steps = {{.mapId = w.o.mapId, .mapName = w.o.mapName}};
    }
    return r;
  };
  a["GET /api/route"] = [route](const Request& req, Response& res) { Reply(res, route(req)); };
  a["GET /api/route/near"] = [&w, route](const Request& req, Response& res) {
    protocol::RouteNear n;
    // The cast fills the route part of the larger record with the same helper that answers
    // /api/route, so the two routes cannot disagree.
    static_cast<protocol::Route&>(n) = route(req);
    n.nearest = w.o.mapId;
    // The count is that of the first monster row. The check comes first because front() on an
    // empty list is undefined.
    n.spawns = w.view.monsters.empty() ? 0 : w.view.monsters.front().spawns;
    Reply(res, n);
  };
  a["GET /api/kb/worldmap"] = [&w, say](const Request&, Response& res) {
    // Without the invented world it has no world map data.
    protocol::WorldMapAnswer m = w.islands;
    // m is a separate copy, so the time set here does not change the world that other requests
    // read at the same moment.
    m.fetchedAt = w.startedMs;
    say(fmt::format("world map asked: {} islands", m.regions.size()));
    Reply(res, m);
  };
  a["GET /api/kb/maps/{map}"] = [&w](const Request& req, Response& res) {
    // Another map gets an empty picture address and a normal answer, not a 404.
    Reply(res, protocol::MapPictureAnswer{.imageUrl = req.matches[1] == w.o.mapId ? w.view.picture : ""});
  };
  // The list goes to a client that holds another version than its own.
  a["GET /api/kb/skills"] = [&w, say](const Request& req, Response& res) {
    // The version is sent either way. A client that already holds it gets an empty list beside it
    // and can tell that its own list still stands.
    skills::Answer answer{.ver = std::string(kDataVersion), .skills = {}};
    if (Param(req, "have") != kDataVersion) {
      answer.skills = w.skillList;
      say(fmt::format("skills asked: {} sent", answer.skills.size()));
    }
    Reply(res, answer);
  };
  // Captured by value in the handlers that use it, because this local is gone by the time they
  // run.
  const questtypes::Entry quest{.id = "2001", .name = "Bramble Trouble", .chain = "", .area = 1,
                                .areaName = w.o.street, .lvMin = 8, .lvMax = 40, .jobs = {}, .npc = {},
                                .region = w.o.mapName, .exp = 1200, .meso = 800};
  // The map's own quest, then an invented list of its own with one quest in
  // whole detail, so that the Quests window has groups, chains and cards.
  a["GET /api/kb/quests"] = [quest](const Request&, Response& res) {
    questtypes::Answer answer = questtypes::InventedQuests();
    answer.ver = std::string(kDataVersion);
    // The list is a fresh one for each request, so putting the quest in front does not pile up
    // copies over repeated calls.
    answer.quests.insert(answer.quests.begin(), quest);
    Reply(res, answer);
  };
  a["GET /api/kb/quests/{quest}"] = [quest](const Request& req, Response& res) {
    // Ids with an invented detail are served from it. Any other id gets the map's own quest under
    // the id that was asked, so no id is refused.
    if (auto invented = questtypes::InventedDetail(req.matches[1].str())) {
      Reply(res, *invented);
      return;
    }
    questtypes::Detail d;
    static_cast<questtypes::Entry&>(d) = quest;
    d.id = req.matches[1];
    Reply(res, d);
  };
  a["GET /api/kb/item-sources"] = [&w, quest](const Request& req, Response& res) {
    questtypes::SourcesAnswer ans;
    std::string ids = Param(req, "ids");
    // Walks the list with at as the start of the next id. For "2001,1002" it is 0, then 5, then
    // 10, which is past the length of 9 and ends the loop. The min turns "no more commas" into the
    // end of the text.
    for (std::size_t at = 0; at <= ids.size();) {
      const std::size_t comma = std::min(ids.find(',', at), ids.size());
      const std::string id = ids.substr(at, comma - at);
      at = comma + 1;
      questtypes::ItemSources src;
      for (const protocol::VistrelMonster& m : w.view.monsters) {
        // There is no stop at the first match, because each monster that drops the item is a
        // source with a rate of its own.
        for (const protocol::VistrelDrop& d : m.drops) {
          if (d.id == id) src.mobs.push_back({.id = m.id, .name = m.name, .level = m.level, .rate = d.rate, .pic = m.imageUrl});
        }
      }
      // The stand-in's quest gives its potions and a recipe makes its
      // equipment, so the market table's sources column has every mark.
      if (id.starts_with("2")) src.quests.push_back({.id = quest.id, .name = quest.name, .lvMin = quest.lvMin});
      if (id.starts_with("1")) src.crafted = true;
      // An item that nothing gives still gets an entry, with empty sources, so the client finds
      // each id it asked about. Empty parts, as from a trailing comma, are skipped.
      if (!id.empty()) ans.items[id] = src;
    }
    Reply(res, ans);
  };
  // A pin carries its quest's name and levels as the list has them.
  auto pinOf = [quest](const std::string& id, int64_t at) {
    // Starts from the map's own quest and is replaced by the invented quest of that id when there
    // is one. An id that is in neither is named after itself, as "Quest 77".
    questtypes::Entry e = quest;
    for (const questtypes::Entry& q : questtypes::InventedQuests().quests) {
      if (q.id == id) e = q;
    }
    return protocol::QuestPin{.id = id, .pinnedAt = at, .name = e.id == id ? e.name : "Quest " + id,
                              .lvMin = e.lvMin, .lvMax = e.lvMax};
  };
  {
    // The character is doing three quests, pinned an hour apart.
    std::lock_guard lock(w.mu);
    // Only an empty list is filled, so pins that the world already holds are kept.
    if (w.pins.empty()) {
      const int64_t now = NowMs();
      w.pins = {pinOf("3002", now - 3 * 3'600'000), pinOf("3011", now - 2 * 3'600'000),
                pinOf("3031", now - 3'600'000)};
    }
  }
  // Gives the answer of the pin routes, changes included, so the client gets the whole list back
  // after each one. It takes the lock itself, so a handler must let go of w.mu before it calls
  // this; that is why the changes below sit in blocks of their own.
  auto pins = [&w] {
    std::lock_guard lock(w.mu);
    return protocol::QuestPins{.character = w.o.character, .pins = w.pins, .max = kMaxPins};
  };
  a["GET /api/quest-pins"] = [pins](const Request&, Response& res) { Reply(res, pins()); };
  a["PUT /api/quest-pins-order"] = [&w, pins](const Request& req, Response& res) {
    protocol::QuestPinsOrder order;
    if (!Take(req, res, order)) return;
    {
      std::lock_guard lock(w.mu);
      // The sort key is the id's place in the order sent. A pin that is not in it gets the end
      // position, so with pins A, B, C and the order C, A the result is C, A, B. The stable sort
      // keeps several such pins in the order they had.
      std::ranges::stable_sort(w.pins, {}, [&](const protocol::QuestPin& p) {
        return std::ranges::find(order.order, p.id) - order.order.begin();
      });
    }
    Reply(res, pins());
  };
  a["PUT /api/quest-pins/{quest}"] = [&w, pins, pinOf](const Request& req, Response& res) {
    {
      std::lock_guard lock(w.mu);
      const std::string id = req.matches[1];
      // Looked up before the limit is checked, so pinning a quest again succeeds even on a full
      // list. The pin keeps its place and its first time.
      if (std::ranges::find(w.pins, id, &protocol::QuestPin::id) == w.pins.end()) {
        if (static_cast<int64_t>(w.pins.size()) >= kMaxPins) {
          // As the server: a full list refuses one more.
          res.status = 409;
          res.set_content(R"({"error":"too many pinned quests"})", "application/json");
          return;
        }
        w.pins.push_back(pinOf(id, NowMs()));
      }
    }
    Reply(res, pins());
  };
  a["DELETE /api/quest-pins/{quest}"] = [&w, pins](const Request& req, Response& res) {
    {
      std::lock_guard lock(w.mu);
      std::erase_if(w.pins, [&](const auto& p) { return p.id == req.matches[1]; });
    }
    Reply(res, pins());
  };
  a["POST /api/shares"] = [&w, say, quest](const Request& req, Response& res) {
    protocol::ShareRequest share;
    if (!Take(req, res, share)) return;
    say("shared with " + share.to);
    protocol::ShareResult result;
    std::string listed;
    std::stringstream names(share.to);
    // Takes the names apart at commas, trims them and drops blank ones: "A, ,B" gives two names
    // and the note "Shared with A, B."
    for (std::string name; std::getline(names, name, ',');) {
      const std::string who(TrimSpace(name));
      if (who.empty()) continue;
      result.shared.push_back(who);
      listed += (listed.empty() ? "" : ", ") + who;
    }
    result.note = listed.empty() ? "No one to share with." : "Shared with " + listed + ".";
    // A quest shared with the stand-in's own character comes back to its
    // inbox, as it would to a friend's.
    const int64_t questId = std::atoll(share.questId.c_str());
    std::lock_guard lock(w.mu);
    for (const std::string& who : result.shared) {
      // atoll gives 0 for text that does not begin with a number, so such a share makes no notice.
      // The names are compared in lower case, so the case the sender typed does not matter.
      if (questId <= 0 || LowerUtf8(who) != LowerUtf8(w.o.character)) continue;
      std::string title = share.questId;
      for (const questtypes::Entry& q : questtypes::InventedQuests().quests) {
        if (q.id == share.questId) title = q.name;
      }
      if (share.questId == quest.id) title = quest.name;
      // Takes one more than the highest id in the inbox, which cannot clash with an item still
      // there: ids 4 and 9 give 10, an empty inbox gives 1.
      int64_t next = 1;
      for (const protocol::Notification& n : w.notices.items) next = std::max(next, n.id + 1);
      // Goes in at the front, so the newest notice is the first of the list. A readAt of 0 marks
      // it unread.
      w.notices.items.insert(w.notices.items.begin(),
                             {.id = next, .kind = "quest-share", .title = w.o.character + " shared a quest",
                              .text = title, .mapId = "", .from = w.o.character, .at = NowMs(), .questId = questId,
                              .readAt = 0});
      // Called after each change to the notices and still under the lock. The status answer sends
      // the unread count and rev from the same record, and a request in between would otherwise
      // see items and counts that do not match.
      w.Recount();
    }
    Reply(res, result);
  };

  // ---- Favourites, notifications and news ----
  auto favourites = [&w] {
    std::lock_guard lock(w.mu);
    return protocol::Favourites{.maps = w.favourites, .max = kMaxFavourites};
  };
  a["GET /api/favourites"] = [favourites](const Request&, Response& res) { Reply(res, favourites()); };
  a["PUT /api/favourites/{map}"] = [&w, favourites](const Request& req, Response& res) {
    protocol::FavouriteStar star;
    if (!Take(req, res, star)) return;
    {
      std::lock_guard lock(w.mu);
      const std::string id = req.matches[1];
      auto it = std::ranges::find(w.favourites, id, &protocol::Favourite::mapId);
      // A star on a map that is already there only sets its alias. It makes no duplicate, keeps
      // its place and works on a full list too.
      if (it != w.favourites.end()) {
        it->alias = star.alias;
      } else if (static_cast<int64_t>(w.favourites.size()) < kMaxFavourites) {
        // The status's map is the one whose name is filled in here; another map is stored with an
        // empty name.
        w.favourites.push_back({.mapId = id, .alias = star.alias, .addedAt = NowMs(),
                                .name = id == w.o.mapId ? w.o.mapName : ""});
      }
    }
    Reply(res, favourites());
  };
  a["DELETE /api/favourites/{map}"] = [&w, favourites](const Request& req, Response& res) {
    {
      std::lock_guard lock(w.mu);
      std::erase_if(w.favourites, [&](const auto& f) { return f.mapId == req.matches[1]; });
    }
    Reply(res, favourites());
  };
  a["PUT /api/favourites-order"] = [&w, favourites](const Request& req, Response& res) {
    protocol::FavouritesOrder order;
    if (!Take(req, res, order)) return;
    {
      std::lock_guard lock(w.mu);
      std::ranges::stable_sort(w.favourites, {}, [&](const protocol::Favourite& f) {
        // As with the pins, a favourite missing from the order sent goes to the end, and such
        // favourites keep their order among themselves.
        return std::ranges::find(order.order, f.mapId) - order.order.begin();
      });
    }
    Reply(res, favourites());
  };
  auto notices = [&w] {
    std::lock_guard lock(w.mu);
    return w.notices;
  };
  a["GET /api/notifications"] = [notices](const Request&, Response& res) { Reply(res, notices()); };
  a["POST /api/notifications"] = [&w, notices, say](const Request& req, Response& res) {
    protocol::NotificationsMark mark;
    if (!Take(req, res, mark)) return;
    {
      std::lock_guard lock(w.mu);
      for (auto& n : w.notices.items) {
        // Without ids the mark applies to each item. With a list it applies to those named in it,
        // so an empty list changes nothing.
        if (mark.ids && std::ranges::find(*mark.ids, n.id) == mark.ids->end()) continue;
        // Marking an item read again keeps the time it was first read. Marking it unread puts back
        // 0, the value for unread.
        n.readAt = mark.read ? (n.readAt != 0 ? n.readAt : NowMs()) : 0;
      }
      w.Recount();
    }
    say(std::string("notifications marked ") + (mark.read ? "read" : "unread"));
    Reply(res, notices());
  };
  a["POST /api/notifications/clear"] = [&w, notices](const Request& req, Response& res) {
    protocol::NotificationsClear clear;
    if (!Take(req, res, clear)) return;
    {
      std::lock_guard lock(w.mu);
      // Without ids the read ones go, as the inbox's "Clear read" asks.
      std::erase_if(w.notices.items, [&](const auto& n) {
        // With ids, the items named go whether they are read or not, and an empty list removes
        // nothing.
        return clear.ids ? std::ranges::find(*clear.ids, n.id) != clear.ids->end() : n.readAt != 0;
      });
      w.Recount();
    }
    Reply(res, notices());
  };
  a["DELETE /api/notifications/{notification}"] = [&w, notices](const Request& req, Response& res) {
    {
      std::lock_guard lock(w.mu);
      // The ids are compared as text, so a path segment such as "007" or "x" matches no item, and
      // the inbox comes back unchanged.
      std::erase_if(w.notices.items, [&](const auto& n) { return std::to_string(n.id) == req.matches[1]; });
      w.Recount();
    }
    Reply(res, notices());
  };
  a["GET /api/news/nexon"] = [](const Request&, Response& res) { Reply(res, NexonNewsAnswer()); };
  // The read marks of What's New's two tabs: our release notes read up to
  // the month before the newest, so the newest shows unread until marked.
  struct NewsMarks {
    // The marks have a lock of their own, as they are kept beside the World and not in it.
    std::mutex mu;
    protocol::NewsRead read{{"brannockdale", {.readUpto = "2026-11-01T00:00:00Z", .readIds = {}, .unread = 1}},
                            {"nexon", {}}};
  };
  // Owned by the two handlers below, which keep the marks alive after this function returns. They
  // start afresh each time the answers are built.
  auto marks = std::make_shared<NewsMarks>();
  a["GET /api/news/read"] = [marks](const Request&, Response& res) {
    std::lock_guard lock(marks->mu);
    Reply(res, marks->read);
  };
  a["POST /api/news/read"] = [marks](const Request& req, Response& res) {
    protocol::NewsReadMark mark;
    if (!Take(req, res, mark)) return;
    std::lock_guard lock(marks->mu);
    // Tested before the lookup, because operator[] would add an entry for any name sent. An
    // unknown tab leaves the marks as they were and still gets them back.
    if (mark.tab == "brannockdale" || mark.tab == "nexon") {
      protocol::NewsReadState& st = marks->read[mark.tab];
      // Marking all moves the date on and empties the list of single ids, whose place the date
      // takes. Ids sent in the same request are added after that and so remain.
      if (mark.all) {
        st.readIds.clear();
        st.readUpto = "2026-12-31T23:59:59Z";
      }
      if (!mark.id.empty()) st.readIds.push_back(mark.id);
      st.readIds.insert(st.readIds.end(), mark.ids.begin(), mark.ids.end());
      st.unread = 0;
    }
    Reply(res, marks->read);
  };
  a["GET /api/news/game/{build}"] = [](const Request& req, Response& res) {
    Reply(res, GameTopicAnswer(std::string(req.matches[1])));
  };

  // ---- Market and prices: the map's drops at their shop prices ----
  a["GET /api/market/servers"] = [](const Request&, Response& res) { Reply(res, MarketServersAnswer()); };
  a["GET /api/profile"] = [](const Request&, Response& res) {
    Reply(res, protocol::ProfileAnswer{.profile = {.region = "NA", .server = std::string(kRealm)}});
  };
  a["GET /api/market/listings"] = [&w](const Request& req, Response& res) {
    // The market code looks up the parameters it needs through this function. It refers to req, so
    // it may be used only while the call lasts.
    Reply(res, MarketListingsAnswer(w, [&req](const char* key) { return Param(req, key); }, NowMs()));
  };
  a["GET /api/market/stamp"] = [&w](const Request&, Response& res) {
    Reply(res, protocol::MarketStampAnswer{.stamp = MarketStampAt(w, NowMs())});
  };
  a["GET /api/market/items/{item}"] = [&w](const Request& req, Response& res) {
    Reply(res, MarketItemAnswer(w, req.matches[1], Param(req, "cursor"), NowMs(), Param(req, "region"),
                                Param(req, "server")));
  };
  a["GET /api/market/trends"] = [](const Request& req, Response& res) {
    res.set_header("ETag", std::string(kDataVersion));
    Reply(res, MarketTrendsAnswer(TrendsFile(), Param(req, "region"), Param(req, "server"), NowMs()));
  };
  // The board is not kept: the PUT below checks the form of its body and drops it, and this route
  // answers a default board each time.
  a["GET /api/account/market-board"] = [](const Request&, Response& res) { Reply(res, protocol::MarketBoardBody{}); };
  a["PUT /api/account/market-board"] = [](const Request& req, Response& res) {
    protocol::MarketBoardBody b;
    if (Take(req, res, b)) ReplyEmpty(res);
  };
  a["GET /api/prices/lookup"] = [&w](const Request& req, Response& res) {
    // The prices of the profile's realm, from the market the Market lists.
    Reply(res, PriceLookupAnswer(w, Param(req, "name"), NowMs(), "NA", std::string(kRealm)));
  };

  // ---- Knowledge base: the bulk archive and the searches over the map ----
  a["POST /api/kb/bulk"] = [&w, say](const Request& req, Response& res) {
    protocol::BulkRequest ask;
    if (!Take(req, res, ask)) return;
    protocol::BulkAnswer ans;
    for (const protocol::BulkHave& have : ask.maps) {
      protocol::BulkMap m{.id = have.id, .v = std::string(kDataVersion)};
      auto view = w.views.find(have.id);
      // Each map asked for gets one entry, in the order asked: unknown when there is no view of
      // it, same when the client already has this version, else the whole view. The version is
      // filled in for all three.
      if (view == w.views.end()) {
        m.unknown = true;
      } else if (have.v == kDataVersion) {
        m.same = true;
      } else {
        m.view = view->second;
      }
      ans.maps.push_back(std::move(m));
    }
    if (ask.world) {
      // A request without a world field gets no world in the answer. Otherwise same tells whether
      // the client's version is the current one, and the data is an empty object either way.
      ans.world = protocol::BulkWorld{.v = std::string(kDataVersion), .same = *ask.world == kDataVersion,
                                      .data = nlohmann::json::object()};
    }
    const auto versions = Versions(w.view);
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& path : ask.pictures) {
      protocol::BulkPicture p{.path = path};
      auto bytes = PictureBytes(w, path);
      // A picture that cannot be had is marked missing and does not fail the rest of the archive.
      if (!bytes) {
        p.missing = true;
      } else {
        auto v = versions.find(path);
        // A picture that the map view does not name, such as a game picture, may be sent with an
        // empty version.
        p.v = v == versions.end() ? "" : v->second;
        // Numbered by the files already taken, not by the pictures asked for: when the second of
        // three is missing, the third becomes pictures/1. The index and the archive entry use the
        // same name, which is how the client can match them.
        p.file = fmt::format("pictures/{}", files.size());
        files.emplace_back(p.file, std::move(*bytes));
      }
      ans.pictures.push_back(std::move(p));
    }
    say(fmt::format("bulk asked: {} maps, {} pictures ({} sent)", ask.maps.size(), ask.pictures.size(), files.size()));
    res.set_content(BulkArchive(wire::Marshal(ans), files), "application/zip");
  };
  auto found = [&w](const std::string& kind, const std::string& q) {
    std::vector<protocol::Found> out;
    // An empty kind and "all" search monsters and items alike, monsters first, while "mob" and
    // "item" search one of them. The joined rows of other phases are not searched here.
    if (kind.empty() || kind == "mob" || kind == "all") {
      for (const auto& m : w.view.monsters) {
        if (Contains(m.name, q)) out.push_back(FoundMonster(m));
      }
    }
    if (kind.empty() || kind == "item" || kind == "all") {
      for (const auto& d : AllDrops(w)) {
        if (Contains(d.name, q)) out.push_back(FoundItem(d));
      }
      for (auto& f : MarketGoodsFound(w, q)) out.push_back(std::move(f));
    }
    return out;
  };
  a["GET /api/kb/find"] = [&w, found](const Request& req, Response& res) {
    const std::string kind = Param(req, "kind");
    // Only these two words reach the filtered find. Any other kind, "mob" included, gets the plain
    // search by name, with no filters and no paging.
    if (kind != "monster" && kind != "item") {
      protocol::FindAnswer f;
      f.found = found(kind, Param(req, "q"));
      f.total = static_cast<int64_t>(f.found.size());
      Reply(res, f);
      return;
    }
    std::vector<protocol::Found> monsters, items;
    for (const auto& m : AllMonsters(w)) monsters.push_back(FoundMonster(m));
    for (const auto& d : AllDrops(w)) items.push_back(FoundItem(d));
    // The search text is left empty here, because KBFind applies q itself along with its other
    // filters.
    for (auto& f : MarketGoodsFound(w, "")) items.push_back(std::move(f));
    url::Values q;
    // Copies the parameters one at a time, repeated names included, into the type that KBFind
    // reads.
    for (const auto& [k, v] : req.params) q.Add(k, v);
    Reply(res, KBFind(monsters, items, q));
  };
  a["GET /api/kb/search"] = [&w, found](const Request& req, Response& res) {
    const std::string q = Param(req, "q");
    protocol::SearchAll s;
    if (Contains(w.o.mapName, q) || Contains(w.o.street, q)) s.maps.push_back(MapRefOf(w));
    for (const auto& m : w.view.monsters) {
      if (Contains(m.name, q)) s.monsters.push_back(MonsterViewOf(m));
    }
    s.items = found("item", q);
    s.totals = {{"maps", static_cast<int64_t>(s.maps.size())},
                {"monsters", static_cast<int64_t>(s.monsters.size())},
                {"items", static_cast<int64_t>(s.items.size())},
                {"npcs", 0}};
    Reply(res, s);
  };
  a["GET /api/kb/maps"] = [&w](const Request& req, Response& res) {
    protocol::MapSearchAnswer s{.groups = {w.o.street}, .cities = {w.o.mapName}};
    const std::string q = Param(req, "q");
    if (Contains(w.o.mapName, q) || Contains(w.o.street, q)) s.maps.push_back(MapRefOf(w));
    Reply(res, s);
  };
  a["GET /api/kb/where"] = [&w](const Request& req, Response& res) {
    protocol::WhereCardAnswer c{.buffedParts = w.view.buffedParts};
    // The world search names a monster by its mode, "monster".
    const protocol::VistrelMonster* m = w.Monster(req.has_param("monster") ? Param(req, "monster") : Param(req, "mob"));
    const protocol::VistrelDrop* d = w.Drop(Param(req, "item"));
    if (m != nullptr) c.monster = *m;
    if (d != nullptr) c.item = *d;
    // Either lookup may have found nothing. The map is listed when at least one succeeded, with 0
    // spawns if there is no monster and an empty rate if there is no drop.
    if (m != nullptr || d != nullptr) {
      c.maps.push_back({.id = w.o.mapId, .name = w.o.mapName, .spawns = m != nullptr ? m->spawns : 0,
                        .monsters = {}, .rate = d != nullptr ? d->rate : ""});
    }
    Reply(res, c);
  };
  a["GET /api/kb/cards"] = [&w](const Request& req, Response& res) {
    protocol::CardsAnswer c{.buffedParts = w.view.buffedParts};
    // Commas around the list and around each id make the search match whole ids: ",210,3,"
    // contains ",210," but not ",21,".
    const std::string ids = "," + Param(req, "monster") + ",";
    for (const auto& m : AllMonsters(w)) {
      if (ids.find("," + m.id + ",") != std::string::npos) c.monsters.push_back(m);
    }
    Reply(res, c);
  };
  a["GET /api/kb/item"] = [&w](const Request& req, Response& res) {
    const protocol::VistrelDrop* d = w.Drop(Param(req, "name"));
    if (d == nullptr) {
      res.status = 404;  // the client's word for "no such item"
      res.set_content(R"({"error":"no such item"})", "application/json");
      return;
    }
    Reply(res, protocol::ItemBase{.id = d->id, .name = d->name, .stats = d->stats});
  };

  // ---- The picture store ----
  auto picture = [&w](const Request& req, Response& res) {
    const std::string file = PictureFile(req.path);
    // An empty name means the path was refused. It must not reach ReadFile, since joining it to
    // the folder would give the folder itself.
    auto bytes = file.empty() ? Result<std::string>(Failf("not a picture path")) : ReadFile(w.o.pictures / file, 4 << 20);
    if (!bytes) {
      res.status = 404;
      return;
    }
    res.set_content(std::move(*bytes), PictureType(file));
  };
  a["GET /images/{*picture}"] = picture;
  a["GET /maps/{*picture}"] = picture;
  a["GET /gamepics/{picture}"] = [&w](const Request& req, Response& res) {
    // PictureBytes falls back to the grey tile when a file is absent, so the 404 below is mostly
    // for names of the wrong form.
    auto bytes = PictureBytes(w, req.path);
    if (!bytes) {
      res.status = 404;
      return;
    }
    res.set_content(std::move(*bytes), "image/png");
  };

  // ---- The update check: the stand-in offers no update ----
  a["GET /api/version"] = [](const Request&, Response& res) { ReplyEmpty(res); };
  return a;
}

// HTML escapes text for a page.
std::string HTML(std::string_view text) {
  std::string out;
  // Goes through the text once and writes to a new string, so the ampersands it adds are not
  // escaped a second time. Both kinds of quote are covered because the results are also put inside
  // quoted attributes.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The title is escaped here but the body is not, since it is markup. A caller must pass any plain
// text in the body through HTML first.
std::string Page(std::string_view title, std::string_view body) {
  return fmt::format(
      "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>{}</title></head>\n"
      "<body style=\"font-family:sans-serif;padding:2em\">\n{}\n</body></html>\n",
      HTML(title), body);
}

// Serves the GET and the POST alike, because httplib puts the query and the fields of a posted
// form in the same parameters. The names must stay equal to those of the hidden inputs below.
SignInAsk AskOf(const Request& req) {
  return {.port = Param(req, "device_port"), .state = Param(req, "device_state"),
          .challenge = Param(req, "device_challenge"), .automatic = Param(req, "auto") == "1"};
}

// Escapes the reason itself, so callers pass plain text. They can write "return Refuse(...)"
// because both return nothing.
void Refuse(Response& res, std::string_view why) {
  res.status = 400;
  res.set_content(Page("Brannockdale stand-in: sign-in refused", "<h1>Sign-in refused</h1>\n<p>" + HTML(why) + "</p>"),
                  "text/html; charset=utf-8");
}

// ServeSignInPage answers the browser's sign-in page: GET shows the
// invented account and a button; its form, sent by POST, signs the browser
// in and sends it back to the client's loopback callback with a one-time
// code. The page itself takes no token: it is the browser's.
void ServeSignInPage(httplib::Server& srv, World& w, const Say& say) {
  const std::string page(kSignInPage);
  srv.Get(page, [&w](const Request& req, Response& res) {
    if (!w.accounts->On()) return Refuse(res, "This stand-in runs without accounts (start it with -accounts).");
    const SignInAsk ask = AskOf(req);
    // Checked before the form is shown, so a bad request is refused at once and not after the
    // button is pressed.
    if (auto ok = Accounts::Check(ask); !ok) return Refuse(res, ok.error().Message());
    std::string form = fmt::format("<form method=\"post\" action=\"{}\">\n", HTML(kSignInPage));
    // The request travels inside the form as hidden fields, because this handler keeps nothing for
    // the POST that follows. A field left out here would reach Approve empty.
    auto hidden = [&form](std::string_view name, std::string_view value) {
      form += fmt::format("<input type=\"hidden\" name=\"{}\" value=\"{}\">\n", HTML(name), HTML(value));
    };
    hidden("device_port", ask.port);
    hidden("device_state", ask.state);
    hidden("device_challenge", ask.challenge);
    if (ask.automatic) hidden("auto", "1");
    form += "<button type=\"submit\">Sign in</button>\n</form>";
    res.set_content(Page("Brannockdale stand-in: sign in",
                         "<h1>Sign in to the stand-in server</h1>\n<p>As " + HTML(w.accounts->Email()) +
                             ", an invented account. This is not the product's server.</p>\n" + form),
                    "text/html; charset=utf-8");
  });
  srv.Post(page, [&w, say](const Request& req, Response& res) {
    auto back = w.accounts->Approve(AskOf(req), std::chrono::system_clock::now());
    if (!back) return Refuse(res, back.error().Message());
    say("sign-in: the browser signed in as " + w.accounts->Email() + "; sent back to the client on 127.0.0.1:" +
        Param(req, "device_port"));
    // 303 makes the browser fetch the new address with GET and not repeat the POST. The no-store
    // header keeps this answer out of caches, since its address carries a code that works once.
    res.status = 303;
    res.set_header("Location", *back);
    res.set_header("Cache-Control", "no-store");
  });
}

// Regex is an httplib route of a pattern of the list: each "{name}" one
// segment, a final "{*name}" the rest.
std::string Regex(std::string_view pattern) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern[i] == '{') {
      const std::size_t end = pattern.find('}', i);
      // "/api/kb/maps/{map}" becomes "/api/kb/maps/([^/]+)" and stops at the next slash, while
      // "/images/{*picture}" becomes "/images/(.+)" and takes folders too. The pattern must close
      // each brace it opens, as the scan goes on after the closing one.
      out += pattern[i + 1] == '*' ? "(.+)" : "([^/]+)";
      i = end + 1;
      continue;
    }
    // Characters with a meaning in a regular expression are escaped, so a dot in a path matches a
    // dot and not any character.
    if (std::string_view("\\^$.|?*+()[]").find(pattern[i]) != std::string_view::npos) out += '\\';
    out += pattern[i++];
  }
  return out;
}

}  // namespace

// Builds the zip in memory: an empty buffer is opened as a new archive, the index and then the
// files are added, zip_close writes them into the buffer, and the buffer is read back. If the
// archive cannot be closed or reopened for reading, the result is an empty string.
std::string BulkArchive(const std::string& index, const std::vector<std::pair<std::string, std::string>>& files) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  // zip_close gives up the archive's hold on the source. This extra reference keeps the buffer
  // alive so it can be read afterwards, and zip_source_free drops it at the end.
  zip_source_keep(src);
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  auto add = [z](const std::string& name, const std::string& bytes) {
    // The final 0 tells libzip not to free the bytes, and it does not copy them either. They are
    // read in zip_close, so index and files must stay unchanged until then.
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    (void)zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
  };
  add(std::string(ctl::kBulkIndex), index);
  for (const auto& [name, bytes] : files) add(name, bytes);
  std::string out;
  if (zip_close(z) == 0 && zip_source_open(src) == 0) {
    char buf[65536];
    for (zip_int64_t n; (n = zip_source_read(src, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    zip_source_close(src);
  }
  zip_source_free(src);
  zip_error_fini(&err);
  return out;
}

Result<void> Serve(httplib::Server& srv, World& world, Say say) {
  std::map<std::string, Answer> answers = Answers(world, say);
  std::vector<std::pair<const ctl::Endpoint*, Answer>> routes;
  std::set<std::string> listed;
  // The list and the table of answers are compared in both directions before anything is installed
  // on srv. A new endpoint without an answer, or an answer whose method and path are not spelled
  // as in the list, makes Serve fail at the start and not at some later request.
  for (const ctl::Endpoint& e : ctl::kEndpoints) {
    const std::string key = fmt::format("{} {}", e.method, e.path);
    listed.insert(key);
    auto it = answers.find(key);
    if (it == answers.end()) return Failf("standin: no answer for {} of the client's list", key);
    // The pointer stays good after the loop, because e refers to the element in kEndpoints and not
    // to a copy.
    routes.emplace_back(&e, it->second);
  }
  for (const auto& [key, answer] : answers) {
    if (!listed.contains(key)) return Failf("standin: an answer for {}, which the client never asks", key);
  }

  srv.set_pre_routing_handler([&world, say](const Request& req, Response& res) {
    // The browser's sign-in page has no token; with accounts, the status
    // answers a client without one as signed out, and the device token is
    // traded for the browser's one-time code, which is its proof.
    const bool open = req.path == kSignInPage ||
                      (world.accounts->On() && (req.path == "/api/client/status" || req.path == "/api/device/token"));
    // Unhandled lets httplib go on to the routes, while Handled ends the request with the 401 set
    // below. Without accounts, the status and the device token route need a known token like the
    // others.
    if (open || world.accounts->Known(req.get_header_value(std::string(kTokenHeader)))) {
      return httplib::Server::HandlerResponse::Unhandled;
    }
    say(req.method + " " + req.path + ": refused, wrong or missing token");
    res.status = 401;
    res.set_content(R"({"error":"not signed in"})", "application/json");
    return httplib::Server::HandlerResponse::Handled;
  });
  // httplib takes the first route that matches, and these are added in the order of the client's
  // list, so that order decides if two patterns ever fit the same path.
  for (const auto& [e, answer] : routes) {
    const std::string re = Regex(e->path);
    if (e->method == "GET") srv.Get(re, answer);
    else if (e->method == "POST") srv.Post(re, answer);
    else if (e->method == "PUT") srv.Put(re, answer);
    else if (e->method == "DELETE") srv.Delete(re, answer);
  }
  ServeSignInPage(srv, world, say);
  // One line per answer, by the list's address; the try-out counts them.
  srv.set_logger([say](const Request& req, const Response& res) {
    if (res.status == 401) return;  // said by the token check
    const ctl::Endpoint* e = ctl::EndpointOf(req.method, req.path);
    // Asked before the null check, because the sign-in page is added outside the client's list and
    // would otherwise be logged as not served.
    if (req.path == kSignInPage) {
      say(fmt::format("browser page {} {} {}", req.method, req.path, res.status));
    } else if (e == nullptr) {
      say(fmt::format("{} {}: not served by the stand-in ({})", req.method, req.path, res.status));
    } else {
      say(fmt::format("answered {} {} {}", e->method, e->path, res.status));
    }
  });
  return Ok();
}

}  // namespace bd::standin
