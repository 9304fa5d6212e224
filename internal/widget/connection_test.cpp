#include "widget/connection.h"

#include <gtest/gtest.h>

namespace bd::widget {
namespace {

TEST(Connection, FieldsAreCleaned) {
  EXPECT_EQ(CleanAddress("  http://127.0.0.1:8765///  "), "http://127.0.0.1:8765");
  EXPECT_EQ(CleanAddress("\thttp://h:1 "), "http://h:1");
  EXPECT_EQ(CleanAddress("///"), "");
  EXPECT_EQ(CleanToken("  abc \n"), "abc");
}

TEST(Connection, SavingChecksTheAddressThenAsksTheController) {
  std::vector<feature::Connection> handed;
  feature::Callbacks cb;
  bool fail = false;
  cb.onServerChange = [&](const feature::Connection& c) -> Result<void> {
    handed.push_back(c);
    if (fail) return Failf("disk full");
    return Ok();
  };

  SaveOutcome o = SaveConnection(" http://127.0.0.1:8765/ ", " tok ", cb);
  EXPECT_TRUE(o.saved);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].serverUrl, "http://127.0.0.1:8765");
  EXPECT_EQ(handed[0].token, "tok");

  // Refused addresses never reach the controller.
  for (const char* bad : {"127.0.0.1:8765", "http://h:1/api/", "http://h:1/api/status", "http://h:1/?q=1", "http://h:1/#f", "http://u@h:1", ""}) {
    o = SaveConnection(bad, "tok", cb);
    EXPECT_FALSE(o.saved) << bad;
    EXPECT_EQ(o.alert, kAddressRefused) << bad;
  }
  EXPECT_EQ(handed.size(), 1u);

  fail = true;
  o = SaveConnection("http://127.0.0.1:8765", "tok", cb);
  EXPECT_FALSE(o.saved);
  EXPECT_EQ(o.alert, "Could not save the server: disk full");

  // No slot: nothing saved, nothing said.
  o = SaveConnection("http://127.0.0.1:8765", "tok", {});
  EXPECT_FALSE(o.saved);
  EXPECT_TRUE(o.alert.empty());
}

}  // namespace
}  // namespace bd::widget
