// Status, account, control and the readings the client sends up.
#include "ctl/endpoints_detail.h"

namespace bd::ctl {

using detail::Fetch;

namespace detail {

// The separator goes before each part but the first, so a, b and c with "," give "a,b,c", a single
// part comes back unchanged and an empty list gives "". Empty parts are kept: a, "" and c give
// "a,,c".
std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  return out;
}

// An answer may come without a reason phrase; the number then stands alone, with no trailing
// space. Otherwise 404 with "Not Found" gives "404 Not Found".
std::string StatusLine(const Response& r) {
  if (r.reason.empty()) return std::to_string(r.status);
  return fmt::format("{} {}", r.status, r.reason);
}

}  // namespace detail

Result<protocol::ClientStatus> Client::Status() const {
  return Fetch<protocol::ClientStatus>(*this, "GET", "/api/client/status");
}

Result<void> Client::SaveSettings(const protocol::Settings& s) const { return Call("PUT", "/api/settings", JSON(s)); }

Result<void> Client::Action(std::string_view action) const {
  // The actions are the program's own words and pass escaping unchanged; the
  // escaping only keeps any other text inside the control folder.
  return Call("POST", "/api/control/" + detail::Seg(action));
}

Result<void> Client::SignOut() const { return Call("POST", "/api/auth/signout"); }

Result<protocol::DeviceTokenAnswer> Client::DeviceToken(std::string_view code, std::string_view verifier,
                                                        std::string_view name) const {
  const protocol::DeviceTokenRequest req{.code = std::string(code), .name = std::string(name),
                                         .verifier = std::string(verifier)};
  // BD_TRY leaves the function with the call's error if the request or its decoding fails, so the
  // check below sees decoded answers only.
  auto ans = BD_TRY(Fetch<protocol::DeviceTokenAnswer>(*this, "POST", "/api/device/token", JSON(req)));
  // An answer can decode well and still lack a token. Turning that into an error means a
  // successful result holds a token that is not empty.
  if (ans.token.empty()) return Fail(Error("server returned no token"));
  return ans;
}

Result<void> Client::SetLanguage(std::string_view language) const {
  return Call("PUT", "/api/account/language", JSON(protocol::LanguageBody{std::string(language)}));
}

// Zero is a real value and is sent as {"source":0}; it is not left out of the body.
Result<void> Client::SetPriceSource(int64_t source) const {
  return Call("PUT", "/api/account/price-source", JSON(protocol::PriceSourceBody{source}));
}

// False is sent too, as {"joinPhases":false}, so the setting can be switched off.
Result<void> Client::SetJoinPhases(bool join) const {
  return Call("PUT", "/api/account/join-phases", JSON(protocol::JoinPhasesBody{join}));
}

Result<void> Client::SetMapPhaseGroups(bool closed) const {
  return Call("PUT", "/api/account/map-phase-groups", JSON(protocol::MapPhaseGroupsBody{closed}));
}

Result<void> Client::PostUsage(const protocol::UsageCounts& counts) const {
  return Call("POST", "/api/usage", JSON(counts));
}

Result<void> Client::SendMeasurement(const protocol::Measurement& run) const {
  return Call("POST", "/api/stats/measurements", JSON(run));
}

// The body comes from the report's own marshal function and not from JSON(), which the other calls
// here use for their bodies.
Result<void> Client::SendCharacterStats(const protocol::CharacterStatsReport& report) const {
  return Call("POST", "/api/character/stats", protocol::MarshalCharacterStatsReport(report));
}

Result<void> Client::PostMeter(const protocol::LiveMeter& view) const {
  return Call("POST", "/api/client/meter", JSON(view));
}

Result<void> Client::PostStore(const protocol::LiveStore& view) const {
  return Call("POST", "/api/client/store", JSON(view));
}

// Goes through Fetch, unlike the other readings sent up, because the caller needs the decoded
// reply, such as its storeId.
Result<protocol::StoreReply> Client::StoreHeartbeat(const protocol::StoreHeartbeat& heartbeat) const {
  return Fetch<protocol::StoreReply>(*this, "POST", "/api/market/heartbeat", JSON(heartbeat));
}

Result<void> Client::ReportVendorPrice(const protocol::VendorPriceReport& report) const {
  return Call("POST", "/api/market/vendor-price", JSON(report));
}

}  // namespace bd::ctl
