/*
 * Runs both address parsers over tables of accepted and refused texts. IPv4 results are compared
 * as bytes, IPv6 results as hex text, which keeps the long table readable.
 */
#include "base/addr.h"

#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace bd {
namespace {

// Two digits for each byte, leading zeros kept, so an address always gives 32 digits and can never
// be mistaken for the empty string that marks a refusal.
std::string Hex(const std::array<uint8_t, 16>& a) {
  std::string s;
  for (uint8_t b : a) s += fmt::format("{:02x}", b);
  return s;
}

TEST(ParseIPv4, ReadsDottedQuadsAsInetPtonDoes) {
  struct Case {
    std::string_view in;
    std::optional<std::array<uint8_t, 4>> want;
  };
  const Case cases[] = {
      {"127.0.0.1", std::array<uint8_t, 4>{127, 0, 0, 1}},
      {"0.0.0.0", std::array<uint8_t, 4>{0, 0, 0, 0}},
      {"255.255.255.255", std::array<uint8_t, 4>{255, 255, 255, 255}},
      {"10.20.30.40", std::array<uint8_t, 4>{10, 20, 30, 40}},
      {"256.0.0.1", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"01.2.3.4", std::nullopt},  // no leading zeros (no octal guess)
      {"1.2.3.04", std::nullopt},
      {"1.2.3.4.", std::nullopt},
      {".1.2.3.4", std::nullopt},
      {"1..2.3", std::nullopt},
      {"1.2.3.4 ", std::nullopt},
      {"0x1.2.3.4", std::nullopt},
      {"-1.2.3.4", std::nullopt},
      {"1.2.3.1000", std::nullopt},
      {"", std::nullopt},
      {"localhost", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIPv4(c.in), c.want) << c.in;
}

TEST(ParseIPv6, ReadsTheTextFormAsInetPtonDoes) {
  struct Case {
    std::string_view in;
    std::string_view want;  // 32 hex digits, empty when refused
  };
  const Case cases[] = {
      {"::1", "00000000000000000000000000000001"},
      {"::", "00000000000000000000000000000000"},
      {"1::", "00010000000000000000000000000000"},
      {"fe80::1:2", "fe800000000000000000000000010002"},
      {"FE80::ABCD", "fe80000000000000000000000000abcd"},
      {"1:2:3:4:5:6:7:8", "00010002000300040005000600070008"},
      {"1:2:3:4:5:6:7::", "00010002000300040005000600070000"},
      {"::2:3:4:5:6:7:8", "00000002000300040005000600070008"},
      {"::ffff:127.0.0.1", "00000000000000000000ffff7f000001"},
      {"::1.2.3.4", "00000000000000000000000001020304"},
      {"1:2:3:4:5:6:1.2.3.4", "00010002000300040005000601020304"},
      {"1:2:3:4:5:6:7:8:9", ""},
      {"1:2:3:4:5:6:7", ""},
      {"1:2:3:4:5:6:7:8::", ""},
      {"::1:2:3:4:5:6:7:8", ""},
      {"1::2::3", ""},
      {":1::2", ""},
      {"1:", ""},
      {"1:::2", ""},
      {"12345::", ""},
      {"g::1", ""},
      {"1:2:3:4:5:6:7:1.2.3.4", ""},
      {"::ffff:256.0.0.1", ""},
      {"::ffff:1.2.3", ""},
      {"[::1]", ""},
      {"::1%eth0", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    auto got = ParseIPv6(c.in);
    EXPECT_EQ(got ? Hex(*got) : "", c.want) << c.in;
  }
}

}  // namespace
}  // namespace bd
