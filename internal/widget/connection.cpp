#include "widget/connection.h"

#include <fmt/format.h>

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
  if (!cb.onServerChange) return out;
  if (auto r = cb.onServerChange(out.connection); !r) {
    out.alert = fmt::format("Could not save the server: {}", r.error().Message());
    return out;
  }
  out.saved = true;
  return out;
}

}  // namespace bd::widget
