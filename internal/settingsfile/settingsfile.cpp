#include "settingsfile/settingsfile.h"

#include "base/space.h"
#include "base/url.h"

namespace bd::settingsfile {
namespace {

}  // namespace

bool ValidServerURL(std::string_view address) {
  address = TrimSpace(address);
  // ParseURL drops a fragment and splits off the query, so both are refused
  // here on the text itself; an empty "?" or "#" counts as one too.
  if (address.find_first_of("?#") != std::string_view::npos) return false;
  auto u = url::ParseURL(address);  // refuses user information and empty hosts
  if (!u) return false;
  // The path is compared unescaped, so "/%61pi/" is caught as well.
  auto path = url::PathUnescape(u->path);
  if (!path) return false;
  return path->find("/api/") == std::string::npos;
}

}  // namespace bd::settingsfile
