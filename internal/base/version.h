// The client's version, written once: the request header, the log's start
// line, the footer, the update check and the release notes all read it here,
// so none of them can disagree.
#pragma once

#include <string_view>

namespace bd {

inline constexpr std::string_view kClientVersion = "0.1.123";

}  // namespace bd
