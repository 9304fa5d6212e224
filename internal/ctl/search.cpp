// The knowledge base's searches: by name, by filter, over every kind, maps,
// where a monster or item is found, monster cards and item base stats.
#include <array>

#include "ctl/endpoints_detail.h"

namespace bd::ctl {

using detail::Fetch;
using detail::QE;

namespace {

// A plain text search asks for this many hits at most.
constexpr std::string_view kPlainFindLimit = "30";

// The keys that make a find more than a plain text search: with any of them
// the limit is left to the query or the server.
constexpr std::array<std::string_view, 19> kFilterKeys = {
    "type", "lvmin", "lvmax", "expmin", "expmax", "mesomin", "mesomax", "weak", "gear", "cat",
    "job",  "order", "dir",   "group",  "fold",   "only",    "offset",  "limit", "facets"};

bool FilterAsked(const url::Values& v) {
  return std::ranges::any_of(kFilterKeys, [&](std::string_view k) { return v.Has(k); });
}

}  // namespace

Result<std::vector<protocol::Found>> Client::Find(std::string_view kind, std::string_view text) const {
  auto ans = BD_TRY(Fetch<protocol::FoundList>(*this, "GET", "/api/kb/find?kind=" + QE(kind) + "&q=" + QE(text)));
  return std::move(ans.found);
}

Result<std::vector<protocol::Found>> Client::FindWords(std::string_view kind, std::string_view text) const {
  auto ans = BD_TRY(Fetch<protocol::FoundList>(
      *this, "GET", "/api/kb/find?kind=" + QE(kind) + "&match=words&q=" + QE(text)));
  return std::move(ans.found);
}

Result<protocol::FindAnswer> Client::FindQuery(const protocol::KBQuery& query) const {
  url::Values v = query.Values();
  v.Set("kind", query.kind);
  if (!FilterAsked(v)) v.Set("limit", kPlainFindLimit);
  return Fetch<protocol::FindAnswer>(*this, "GET", "/api/kb/find?" + v.Encode());
}

Result<protocol::SearchAll> Client::SearchAll(std::string_view text) const {
  return Fetch<protocol::SearchAll>(*this, "GET", "/api/kb/search?kind=all&q=" + QE(text));
}

Result<protocol::MapSearchAnswer> Client::SearchMaps(std::string_view text, std::string_view group,
                                                     std::string_view city) const {
  return Fetch<protocol::MapSearchAnswer>(
      *this, "GET", "/api/kb/maps?q=" + QE(text) + "&group=" + QE(group) + "&city=" + QE(city));
}

Result<protocol::WhereCardAnswer> Client::WhereCard(std::string_view kind, std::string_view id) const {
  return Fetch<protocol::WhereCardAnswer>(*this, "GET", "/api/kb/where?" + QE(kind) + "=" + QE(id) + "&card=1");
}

Result<protocol::CardsAnswer> Client::Cards(const std::vector<std::string>& ids) const {
  if (ids.empty()) return protocol::CardsAnswer{};
  return Fetch<protocol::CardsAnswer>(*this, "GET", "/api/kb/cards?monster=" + QE(detail::Join(ids, ",")));
}

Result<std::optional<protocol::ItemBase>> Client::ItemBase(std::string_view name,
                                                           std::chrono::milliseconds timeout) const {
  const HTTP http(timeout);
  auto item = detail::FetchWith<protocol::ItemBase>(*this, http, "GET", "/api/kb/item?name=" + QE(name));
  if (!item) {
    const auto* h = item.error().As<HTTPError>();
    if (h != nullptr && h->status == 404) return std::nullopt;
    return Fail(item.error());
  }
  return std::move(*item);
}

}  // namespace bd::ctl
