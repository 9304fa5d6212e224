/*
 * Fires each relay's callback on a running controller and checks the request the fake server
 * received, or the log note when the server refuses.
 */
#include "clientapp/account_relays.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/log.h"
#include "clientapp/callbacks.h"
#include "clientapp/controller_test_support.h"

namespace bd::clientapp {
namespace {

struct Relayed {
  std::string name;
  std::function<void(feature::Callbacks&)> call;
  std::string path;
  std::string body;
};

// Both tests loop over this table, so a relay added here is tested for success and for failure.
const std::vector<Relayed>& RelayCases() {
  static const std::vector<Relayed> cases = {
      {"language", [](feature::Callbacks& c) { c.onLanguage("fr"); }, "/api/account/language", R"({"language":"fr"})"},
  };
  return cases;
}

TEST(AccountRelays, EachPutsItsValueOnTheAccount) {
  for (const Relayed& c : RelayCases()) {
    SCOPED_TRACE(c.name);
    testing::Rig rig;
    rig.server.Handle("PUT", c.path, testkit::Answer::JSON("", 204));
    rig.start(rig.config());
    feature::Callbacks cb = MakeCallbacks(*rig.app);
    c.call(cb);
    // The callback returns before its request is made; without this wait the count could still be
    // 0.
    rig.app->tasks.Wait();
    ASSERT_EQ(rig.server.Count("PUT", c.path), 1u);
    // Compared as parsed JSON, so spacing and key order do not matter.
    EXPECT_EQ(nlohmann::json::parse(rig.server.Last().body), nlohmann::json::parse(c.body));
  }
}

TEST(AccountRelays, AFailureIsANoteAndNothingMore) {
  for (const Relayed& c : RelayCases()) {
    SCOPED_TRACE(c.name);
    testing::Rig rig;
    rig.server.Handle("PUT", c.path, testkit::Answer::JSON(R"({"error":"no"})", 500));
    rig.start(rig.config());
    feature::Callbacks cb = MakeCallbacks(*rig.app);
    // Starts after the rig is up, so the start's own log lines stay out of the text.
    applog::ScopedLogCapture log;
    c.call(cb);
    rig.app->tasks.Wait();
    // The task has ended by now, so a count of 1 shows that it did not try again itself.
    EXPECT_EQ(rig.server.Count("PUT", c.path), 1u) << "never retried";
    EXPECT_THAT(log.Text(), ::testing::HasSubstr(c.name + ": not saved on the account: "));
    EXPECT_THAT(log.Text(), ::testing::HasSubstr("NOTE"));
  }
}

}  // namespace
}  // namespace bd::clientapp
