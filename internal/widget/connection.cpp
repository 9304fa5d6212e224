#include "widget/connection.h"

#include "base/url.h"
#include "i18n/i18n.h"
#include "settingsfile/settingsfile.h"

namespace bd::widget {
namespace {

std::string_view Trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

AddressNote NoteForAddress(std::string_view typed) {
  // An address that saving refuses for its form gets that refusal instead.
  const std::string address = CleanAddress(typed);
  if (!settingsfile::ValidServerURL(address) || !settingsfile::ValidServerURL(typed)) return {};
  auto u = url::ParseURL(address);
  if (!u || u->scheme != "http") return {};
  switch (url::ReachOf(u->host)) {
    case url::Reach::kLoopback: return {};
    case url::Reach::kPrivate: return {std::string(kPlainHttpWarning), false};
    case url::Reach::kPublic: return {std::string(kHttpsNeeded), true};
  }
  return {};
}

std::string CleanAddress(std::string_view typed) {
  std::string_view s = Trim(typed);
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return std::string(s);
}

std::string CleanToken(std::string_view typed) { return std::string(Trim(typed)); }

SaveOutcome SaveConnection(std::string_view address, std::string_view token, const feature::Callbacks& cb) {
  SaveOutcome out;
  out.connection = {CleanAddress(address), CleanToken(token)};
  // The address as typed is checked too: trimming its slashes must not turn
  // an API link ("…/api/") into an address that passes.
  if (!settingsfile::ValidServerURL(out.connection.serverUrl) || !settingsfile::ValidServerURL(address)) {
    out.alert = std::string(kAddressRefused);
    return out;
  }
  // Refused before it is kept: every call would refuse to send the token
  // there later, and the editor is where the player can mend it.
  if (auto u = url::ParseURL(out.connection.serverUrl); !u || !url::PlainHttpAllowed(*u)) {
    out.alert = std::string(kHttpsRefused);
    return out;
  }
  if (!cb.onServerChange) return out;
  if (auto r = cb.onServerChange(out.connection); !r) {
    out.alert = i18n::F("Could not save the server: {error}", {"error", r.error().Message()});
    return out;
  }
  out.saved = true;
  return out;
}

}  // namespace bd::widget
