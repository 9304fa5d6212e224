/*
 * Checks a request's method and path against the endpoint table, comparing paths one segment at a
 * time. The lookup walks the table in order and hands back a pointer to the first entry that fits.
 */
#include "ctl/endpoint_list.h"

#include <algorithm>
#include <vector>

namespace bd::ctl {
namespace {

// PathSegments splits a path after its leading "/" at every "/"; a trailing
// "/" leaves an empty last segment.
std::vector<std::string_view> PathSegments(std::string_view s) {
  std::vector<std::string_view> out;
  s.remove_prefix(1);
  for (std::size_t slash; (slash = s.find('/')) != std::string_view::npos; s.remove_prefix(slash + 1)) {
    out.push_back(s.substr(0, slash));
  }
  out.push_back(s);
  return out;
}

}  // namespace

bool EndpointMatches(std::string_view pattern, std::string_view path) {
  if (!pattern.starts_with('/') || !path.starts_with('/')) return false;
  const auto want = PathSegments(pattern);
  const auto got = PathSegments(path);
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (i >= got.size()) return false;
    // This test must come before the plain "{" one, which would take "{*" for a single segment.
    // "/maps/a/b" fits "/maps/{*picture}", but "/maps/" does not, as its last segment is empty.
    if (want[i].starts_with("{*")) return !got[i].empty();
    if (want[i].starts_with('{') ? got[i].empty() : want[i] != got[i]) return false;
  }
  return got.size() == want.size();
}

const Endpoint* EndpointOf(std::string_view method, std::string_view path) {
  const auto* it = std::ranges::find_if(
      kEndpoints, [&](const Endpoint& e) { return e.method == method && EndpointMatches(e.path, path); });
  return it == std::end(kEndpoints) ? nullptr : it;
}

}  // namespace bd::ctl
