// Maps, monsters, routes, the world map, pictures, quests, skills and the
// account's favourite maps.
#include <nlohmann/json.hpp>

#include "base/format.h"
#include "ctl/endpoints_detail.h"
#include "ctl/picture_path.h"
#include "img/codec.h"

namespace bd::ctl {

using detail::Fetch;
using detail::QE;
using detail::Seg;

namespace {

// Turns typed calls for game knowledge, routes, quest pins, shares and favourites into HTTP
// requests against one server. Most methods only build a path and let Fetch send it and return the
// answer as the named protocol type or an error. Text from the caller is escaped on the way in,
// with Seg where it becomes a path segment and QE where it becomes a query value. The two picture
// downloads use HTTPClient directly, since they need raw bytes, a size limit and their own
// timeout. They check an address with PicturePath before joining it to BaseURL.
bool IsPNG(std::string_view b) { return b.starts_with("\x89PNG\r\n\x1a\n"); }

// MapPictureAddress is a map's "imageUrl" as a path of the server's picture
// store, with or without its leading "/": anything else (another host, a
// scheme, a climb out of the store, a Windows separator) is no picture.
std::optional<std::string> MapPictureAddress(std::string_view url) {
  const std::string path = url.starts_with('/') ? std::string(url) : "/" + std::string(url);
  if (!PicturePath(path) || path.find('\\') != std::string::npos ||
      path.find(':') != std::string::npos || path.find("//") != std::string::npos) {
    return std::nullopt;
  }
  return path;
}

}  // namespace

Result<std::vector<protocol::MapTitle>> Client::MapTitles() const {
  return Fetch<std::vector<protocol::MapTitle>>(*this, "GET", "/api/kb/titles");
}

Result<protocol::VistrelView> Client::Vistrel() const {
  return Fetch<protocol::VistrelView>(*this, "GET", "/api/vistrel");
}

Result<protocol::VistrelView> Client::VistrelMap(std::string_view mapId) const {
  return Fetch<protocol::VistrelView>(*this, "GET", "/api/vistrel?map=" + QE(mapId));
}

Result<protocol::CombatView> Client::Combat(std::string_view mapId) const {
  return Fetch<protocol::CombatView>(*this, "GET", "/api/combat?map=" + QE(mapId));
}

Result<protocol::Route> Client::Route(std::string_view to, std::string_view from) const {
  std::string path = "/api/route?to=" + QE(to);
  // An empty start is left out of the query altogether instead of being sent as "from=".
  if (!from.empty()) path += "&from=" + QE(from);
  return Fetch<protocol::Route>(*this, "GET", path);
}

// The caller picks the name of the search parameter through key. The three numbers are sent only
// when above zero, so min 0, max 5, more 0 adds just "max=5", and a negative number counts as not
// given.
Result<protocol::RouteNear> Client::RouteNear(std::string_view key, std::string_view value, std::string_view from,
                                              int64_t min, int64_t max, int64_t more) const {
  url::Values v;
  v.Set(key, value);
  if (!from.empty()) v.Set("from", from);
  if (min > 0) v.Set("min", std::to_string(min));
  if (max > 0) v.Set("max", std::to_string(max));
  if (more > 0) v.Set("more", std::to_string(more));
  return Fetch<protocol::RouteNear>(*this, "GET", "/api/route/near?" + v.Encode());
}

Result<protocol::WorldMapAnswer> Client::WorldMap() const {
  return Fetch<protocol::WorldMapAnswer>(*this, "GET", "/api/kb/worldmap");
}

// Works in two steps: ask for the map's picture address, then download and decode it. An empty
// optional means the map has no usable picture; an error means the lookup or the download failed,
// or the address was refused.
Result<std::optional<img::Image>> Client::MapPicture(std::string_view mapId) const {
  const auto ans = BD_TRY(Fetch<protocol::MapPictureAnswer>(*this, "GET", "/api/kb/maps/" + Seg(mapId)));
  if (ans.imageUrl.empty()) return std::nullopt;
  const std::optional<std::string> address = MapPictureAddress(ans.imageUrl);
  if (!address) return Failf("map {}: picture {}: not an image path", Quote(mapId), Quote(ans.imageUrl));

  Request req;
  // The address begins with "/", so it can be appended to the base URL as it is.
  req.url = BaseURL() + *address;
  req.limit = kMaxMapPictureBytes;
  auto resp = HTTPClient(kPictureTimeout)->Do(std::move(req));
  // A picture larger than the limit could not be decoded from its first
  // part anyway: the map has no picture, as with any other bad picture.
  if (!resp && resp.error().As<TooLarge>() != nullptr) return std::nullopt;
  // Other transport failures, such as a timeout, stay errors, so the caller can tell them from a
  // map without a picture.
  if (!resp) return Fail(resp.error());
  // The signature is tested before decoding, so a web page answered with status 200 does not reach
  // the decoder.
  if (resp->status != 200 || !IsPNG(resp->body)) return std::nullopt;
  auto pic = img::Decode(resp->body);
  if (!pic) return std::nullopt;
  return pic->WithOrigin({0, 0});
}

// Returns the bytes undecoded, and unlike MapPicture reports an oversized picture or a status
// other than 200 as an error.
Result<std::string> Client::Picture(std::string_view path, std::string_view version) const {
  if (!PicturePath(path)) {
    return Failf("picture {}: not an image path", Quote(path));
  }
  Request req;
  // Only the version is escaped; the path goes in as given, so the PicturePath check has to come
  // first.
  req.url = BaseURL() + std::string(path) + "?d=" + QE(version);
  req.limit = kMaxPictureBytes;
  auto resp = HTTPClient(kPictureTimeout)->Do(std::move(req));
  if (!resp) {
    if (resp.error().As<TooLarge>() != nullptr) {
      return Failf("picture {}: larger than {} bytes", path, kMaxPictureBytes);
    }
    return Fail(resp.error());
  }
  if (resp->status != 200) return Failf("picture {}: {}", path, detail::StatusLine(*resp));
  // The body is a member of a local, which a plain return would copy, so the move is spelled out.
  return std::move(resp->body);
}

Result<skills::Answer> Client::Skills(std::string_view have) const {
  return Fetch<skills::Answer>(*this, "GET", "/api/kb/skills?have=" + QE(have));
}

Result<questtypes::Answer> Client::Quests(std::string_view have) const {
  return Fetch<questtypes::Answer>(*this, "GET", "/api/kb/quests?have=" + QE(have));
}

Result<questtypes::Detail> Client::QuestDetail(std::string_view questId) const {
  return Fetch<questtypes::Detail>(*this, "GET", "/api/kb/quests/" + Seg(questId));
}

Result<std::map<std::string, questtypes::ItemSources>> Client::ItemSources(
    const std::vector<std::string>& ids) const {
  // The ids are joined with commas before escaping, so the whole list travels as one query value.
  auto ans = BD_TRY(
      Fetch<questtypes::SourcesAnswer>(*this, "GET", "/api/kb/item-sources?ids=" + QE(detail::Join(ids, ","))));
  return std::move(ans.items);
}

Result<protocol::QuestPins> Client::QuestPins(std::string_view character) const {
  return Fetch<protocol::QuestPins>(*this, "GET", "/api/quest-pins?character=" + QE(character));
}

Result<protocol::QuestPins> Client::OrderQuestPins(std::string_view character,
                                                   const std::vector<std::string>& order) const {
  const protocol::QuestPinsOrder body{.character = std::string(character), .order = order};
  return Fetch<protocol::QuestPins>(*this, "PUT", "/api/quest-pins-order", JSON(body));
}

// Pinning and unpinning use the same address and differ only in the method, PUT or DELETE.
Result<protocol::QuestPins> Client::PinQuest(std::string_view character, std::string_view questId, bool pin) const {
  return Fetch<protocol::QuestPins>(*this, pin ? "PUT" : "DELETE",
                                    "/api/quest-pins/" + Seg(questId) + "?character=" + QE(character));
}

// Shares a quest through the same endpoint and request type as ShareMap; the id left empty shows
// which kind is meant.
Result<protocol::ShareResult> Client::ShareQuest(std::string_view questId, std::string_view to) const {
  const protocol::ShareRequest body{.mapId = "", .to = std::string(to), .questId = std::string(questId)};
  return Fetch<protocol::ShareResult>(*this, "POST", "/api/shares", JSON(body));
}

Result<protocol::Favourites> Client::Favourites() const {
  return Fetch<protocol::Favourites>(*this, "GET", "/api/favourites");
}

Result<protocol::Favourites> Client::StarFavourite(std::string_view mapId, std::optional<std::string> alias) const {
  // Without an alias the body stays default-constructed. An alias that is present but empty is
  // still sent as JSON, so the two cases remain distinct in the request.
  Body body;
  if (alias) body = JSON(protocol::FavouriteStar{std::move(*alias)});
  return Fetch<protocol::Favourites>(*this, "PUT", "/api/favourites/" + Seg(mapId), std::move(body));
}

Result<protocol::Favourites> Client::RemoveFavourite(std::string_view mapId) const {
  return Fetch<protocol::Favourites>(*this, "DELETE", "/api/favourites/" + Seg(mapId));
}

Result<protocol::Favourites> Client::OrderFavourites(const std::vector<std::string>& order) const {
  return Fetch<protocol::Favourites>(*this, "PUT", "/api/favourites-order", JSON(protocol::FavouritesOrder{order}));
}

Result<protocol::ShareResult> Client::ShareMap(std::string_view mapId, std::string_view to) const {
  const protocol::ShareRequest body{.mapId = std::string(mapId), .to = std::string(to), .questId = ""};
  return Fetch<protocol::ShareResult>(*this, "POST", "/api/shares", JSON(body));
}

}  // namespace bd::ctl
