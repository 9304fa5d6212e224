/*
 * Tests how the connection editor's fields are cleaned, what note appears under the address, and
 * what a save hands on. A fake onServerChange slot records or counts the connections it receives,
 * so each test can tell a refusal before the controller from a failure inside it. The last test
 * runs one table through both NoteForAddress and SaveConnection, which holds the note and the save
 * to the same verdict on plain http.
 */
#include "widget/connection.h"

#include <gtest/gtest.h>

namespace bd::widget {
namespace {

// White space has to go before the slashes: in the first sample the blanks hide the three slashes
// until they are trimmed. An input of slashes alone ends up empty, which saving refuses as an
// address.
TEST(Connection, FieldsAreCleaned) {
  EXPECT_EQ(CleanAddress("  http://127.0.0.1:8765///  "), "http://127.0.0.1:8765");
  EXPECT_EQ(CleanAddress("\thttp://h:1 "), "http://h:1");
  EXPECT_EQ(CleanAddress("///"), "");
  EXPECT_EQ(CleanToken("  abc \n"), "abc");
}

TEST(Connection, SavingChecksTheAddressThenAsksTheController) {
  std::vector<feature::Connection> handed;
  feature::Callbacks cb;
  // The slot captures this flag by reference, so the same slot can be switched to failing later in
  // the test.
  bool fail = false;
  cb.onServerChange = [&](const feature::Connection& c) -> Result<void> {
    handed.push_back(c);
    if (fail) return Failf("disk full");
    return Ok();
  };

  SaveOutcome o = SaveConnection(" http://127.0.0.1:8765/ ", " tok ", cb);
  EXPECT_TRUE(o.saved);
  // An ASSERT, because the lines below read handed[0], which would be out of bounds if nothing had
  // been handed over.
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].serverUrl, "http://127.0.0.1:8765");
  EXPECT_EQ(handed[0].token, "tok");

  // Refused addresses never reach the controller.
  for (const char* bad : {"127.0.0.1:8765", "http://h:1/api/", "http://h:1/api/status", "http://h:1/?q=1", "http://h:1/#f", "http://u@h:1", ""}) {
    o = SaveConnection(bad, "tok", cb);
    EXPECT_FALSE(o.saved) << bad;
    EXPECT_EQ(o.alert, kAddressRefused) << bad;
  }
  // Still the one connection from the first save, so none of the refused addresses was added.
  EXPECT_EQ(handed.size(), 1u);

  fail = true;
  o = SaveConnection("http://127.0.0.1:8765", "tok", cb);
  EXPECT_FALSE(o.saved);
  // The slot was reached this time, and its error text follows a fixed opening in the alert, while
  // saved stays false.
  EXPECT_EQ(o.alert, "Could not save the server: disk full");

  // No slot: nothing saved, nothing said.
  o = SaveConnection("http://127.0.0.1:8765", "tok", {});
  EXPECT_FALSE(o.saved);
  EXPECT_TRUE(o.alert.empty());
}

// Plain http: said under the field as it is typed, and the same rule at
// saving as the network layer's, so an address that is kept is one the
// token may travel to.
TEST(Connection, PlainHttpIsWarnedOnTheNetworkAndRefusedBeyondIt) {
  // kNone means an empty note, which covers both addresses that save without remark and the last
  // case, refused for its form.
  enum Note { kNone, kWarn, kRefused };
  struct Case {
    std::string address;
    Note note;
    bool saved;
  } cases[] = {
      {"http://127.0.0.1:8765", kNone, true},
      {"http://localhost:8765/", kNone, true},
      {"http://[::1]:8765", kNone, true},
      {"https://example.com", kNone, true},
      {"https://203.0.113.5:8765", kNone, true},
      {" http://192.168.1.20:8765/ ", kWarn, true},
      {"http://10.0.0.7:8765", kWarn, true},
      {"http://172.20.1.1", kWarn, true},
      {"http://nas.local:8765", kWarn, true},
      {"http://[fd00::5]:8765", kWarn, true},
      {"http://example.com", kRefused, false},
      {"http://203.0.113.5:8765", kRefused, false},
      {"HTTP://Example.COM:8765", kRefused, false},
      {"http://192.168.1.20.example.com", kRefused, false},
      {"http://169.254.169.254", kRefused, false},  // link-local: a cloud host's metadata service
      {"http://169.254.3.3", kRefused, false},
      {"http://[fe80::1]:8765", kRefused, false},
      {"http://h:1/api/", kNone, false},  // refused for its form, not its scheme
  };
  for (const Case& c : cases) {
    const AddressNote note = NoteForAddress(c.address);
    switch (c.note) {
      case kNone: EXPECT_EQ(note, AddressNote{}) << c.address; break;
      case kWarn: EXPECT_EQ(note, (AddressNote{std::string(kPlainHttpWarning), false})) << c.address; break;
      case kRefused: EXPECT_EQ(note, (AddressNote{std::string(kHttpsNeeded), true})) << c.address; break;
    }
    // Counted afresh for each case, so a save must call the slot exactly once and a refusal not at
    // all.
    int handed = 0;
    feature::Callbacks cb;
    cb.onServerChange = [&](const feature::Connection&) -> Result<void> {
      ++handed;
      return Ok();
    };
    const SaveOutcome o = SaveConnection(c.address, "tok", cb);
    EXPECT_EQ(o.saved, c.saved) << c.address;
    EXPECT_EQ(handed, c.saved ? 1 : 0) << c.address;
    // The alert is checked only here because the address refused for its form is not turned away
    // for want of https.
    if (c.note == kRefused) {
      EXPECT_EQ(o.alert, kHttpsRefused) << c.address;
    }
  }
}

}  // namespace
}  // namespace bd::widget
