// Numeric network addresses read from text without the socket library, so
// the same rules hold on every system.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace bd {

// ParseIPv4 reads a dotted-quad address ("127.0.0.1"): four decimal parts of
// 0 to 255, written without leading zeros, as inet_pton reads them. nullopt
// for anything else.
std::optional<std::array<uint8_t, 4>> ParseIPv4(std::string_view s);

// ParseIPv6 reads an IPv6 address in its text form ("::1", "fe80::1:2",
// "::ffff:127.0.0.1"), without brackets or a zone, as inet_pton reads it: up
// to eight groups of one to four hex digits, one "::" standing for the groups
// left out, and a dotted IPv4 address in place of the last two groups.
// nullopt for anything else.
std::optional<std::array<uint8_t, 16>> ParseIPv6(std::string_view s);

}  // namespace bd
