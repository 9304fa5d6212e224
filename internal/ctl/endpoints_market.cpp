// The market: servers, listings, one item, the trends board, the account's
// board layout and the price lookup.
#include <nlohmann/json.hpp>

#include "base/space.h"
#include "ctl/endpoints_detail.h"

namespace bd::ctl {

using detail::Fetch;
using detail::QE;

namespace {

// The address of one item's market history.
std::string MarketItemURL(std::string_view itemId, std::string_view region, std::string_view server,
                          std::string_view cursor) {
  // region and server go out even when empty, while an empty cursor is left out altogether. The
  // item id is escaped as a path segment, so a "/" inside it cannot add a segment to the address.
  url::Values v;
  v.Set("region", region);
  v.Set("server", server);
  if (!cursor.empty()) v.Set("cursor", cursor);
  return "/api/market/items/" + detail::Seg(itemId) + "?" + v.Encode();
}

// The address of the trends board of one region and server.
std::string MarketTrendsURL(std::string_view region, std::string_view server) {
  url::Values v;
  v.Set("region", region);
  v.Set("server", server);
  return "/api/market/trends?" + v.Encode();
}

}  // namespace

Result<protocol::MarketServers> Client::MarketServers() const {
  return Fetch<protocol::MarketServers>(*this, "GET", "/api/market/servers");
}

Result<protocol::MarketProfile> Client::ProfileRealm() const {
  auto ans = BD_TRY(Fetch<protocol::ProfileAnswer>(*this, "GET", "/api/profile"));
  return std::move(ans.profile);
}

Result<protocol::MarketPage> Client::MarketListings(const protocol::MarketQuery& query) const {
  return Fetch<protocol::MarketPage>(*this, "GET", "/api/market/listings?" + query.Values().Encode());
}

Result<std::string> Client::MarketStamp(std::string_view region, std::string_view server) const {
  auto ans = BD_TRY(Fetch<protocol::MarketStampAnswer>(
      *this, "GET", "/api/market/stamp?region=" + QE(region) + "&server=" + QE(server)));
  return std::move(ans.stamp);
}

Result<protocol::MarketItemView> Client::MarketItem(std::string_view itemId, std::string_view region,
                                                    std::string_view server, std::string_view cursor) const {
  return Fetch<protocol::MarketItemView>(*this, "GET", MarketItemURL(itemId, region, server, cursor));
}

Result<TrendsFetch> Client::MarketTrends(std::string_view region, std::string_view server,
                                         std::string_view tag) const {
  // This request bypasses the common call because it needs two things that call does not hand
  // back: the 304 status as a success, and the "ETag" header. So the base address, byte limit,
  // status checks and decoding are all handled here.
  Request req;
  req.url = BaseURL() + MarketTrendsURL(region, server);
  if (!tag.empty()) req.headers.emplace_back("If-None-Match", std::string(tag));
  req.limit = kMaxTrendsBytes;
  auto resp = HTTPClient(kTrendsTimeout)->Do(std::move(req));
  if (!resp) {
    // An answer over the limit gets a message naming it (16777216 bytes); other transport errors
    // go back unchanged.
    if (resp.error().As<TooLarge>() != nullptr) return Failf("trends: answer larger than {} bytes", kMaxTrendsBytes);
    return Fail(resp.error());
  }
  // This has to precede the check for 200, which would turn an unchanged board into an error.
  // Handing the tag back lets the caller store the result's tag whichever way the call went.
  if (resp->status == 304) {
    TrendsFetch same;  // the board left empty, unchanged
    same.tag = std::string(tag);
    return same;
  }
  if (resp->status != 200) {
    return Failf("trends: {} {}", resp->status, TrimSpace(CutUTF8(resp->body, kErrorBodyBytes)));
  }
  // The same limits and cut report that Fetch applies, repeated here because the body is decoded
  // directly.
  wire::Bounded cut;
  auto board = wire::UnmarshalCapped<protocol::MarketTrends>(resp->body, kAnswerLimits, &cut);
  if (!board) return Failf("trends: {}", board.error());
  NoteCut("GET", MarketTrendsURL(region, server), cut);
  // Without an "ETag" the tag is empty, and a caller passing it back sends no "If-None-Match" and
  // so asks for the full board.
  return TrendsFetch{.board = std::move(*board), .tag = resp->Header("ETag"), .changed = true};
}

Result<std::optional<wire::Raw>> Client::MarketBoard() const {
  auto ans = BD_TRY(Fetch<protocol::MarketBoardBody>(*this, "GET", "/api/account/market-board"));
  // A null board and a missing one both read as null: the account has none.
  if (ans.board.is_null()) return std::nullopt;
  return std::move(ans.board);
}

Result<void> Client::PutMarketBoard(const wire::Raw& board) const {
  return Call("PUT", "/api/account/market-board", JSON(protocol::MarketBoardBody{board}));
}

Result<protocol::PriceLookup> Client::PriceLookupIn(std::string_view name, std::string_view character,
                                                    std::string_view bonus, std::string_view region,
                                                    std::string_view server) const {
  url::Values v;
  v.Set("name", name);
  v.Set("character", character);
  if (!bonus.empty()) v.Set("bonus", bonus);
  // The pair is sent whole or not at all: a region given with an empty server drops both from the
  // query.
  if (!region.empty() && !server.empty()) {
    v.Set("region", region);
    v.Set("server", server);
  }
  // A plain client with the longer time-out is enough, since CallWith adds the client headers
  // itself. It lives on the stack because the call is finished before this method returns.
  const HTTP http(kPriceTimeout);
  return detail::FetchWith<protocol::PriceLookup>(*this, http, "GET", "/api/prices/lookup?" + v.Encode());
}

}  // namespace bd::ctl
