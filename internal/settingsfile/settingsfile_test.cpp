#include "settingsfile/settingsfile.h"

#include <gtest/gtest.h>

#include <string>

namespace bd::settingsfile {
namespace {

TEST(ValidServerURL, Table) {
  struct Case {
    std::string address;
    bool want;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8765", true},
      {"https://example.com", true},
      {"  https://example.com/  \n", true},
      {"HTTPS://Example.COM:443/base", true},
      {"http://[::1]:8765", true},
      {"http://example.com/api", true},  // only "/api/" is an API link
      {"", false},
      {"   ", false},
      {"example.com", false},
      {"ftp://example.com", false},
      {"http://", false},
      {"http:///path", false},
      {"http://:8765", false},
      {"http://example.com/api/", false},
      {"http://example.com/api/status", false},
      {"http://example.com/base/api/x", false},
      {"http://example.com/%61pi/x", false},
      {"http://example.com/%zz", false},
      {"http://example.com/?", false},
      {"http://example.com/?a=1", false},
      {"http://example.com/#top", false},
      {"http://example.com#", false},
      {"http://user@example.com", false},
      {"http://user:pass@example.com", false},
      {"http://exa mple.com", false},
      {"http://example.com:0", false},
      {"http://example.com:99999", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValidServerURL(c.address), c.want) << c.address;
  }
}

}  // namespace
}  // namespace bd::settingsfile
