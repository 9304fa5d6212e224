/*
 * Checks the heights with a table of cases, then builds one View after another from the same
 * settings and client while the flags and server vary. Each View is built afresh, but s stays
 * minimal once set, so that case comes last.
 */
#include "widget/view.h"

#include <gtest/gtest.h>

#include "widget/controls.h"

namespace bd::widget {
namespace {

TEST(WidgetHeight, ByMode) {
  struct Case {
    const char* name;
    bool minimal;
    ViewFlags f;
    int want;
  };
  // ViewFlags starts with stage at -1, so a case that leaves it out has none; 0 would already
  // count as a stage.
  const Case cases[] = {
      {"full", false, {}, 552},
      {"full, editor open", false, {.connOpen = true}, 656},
      {"full ignores party and the stage", false, {.inParty = true, .stage = 2, .stageHeight = 156}, 552},
      {"minimal", true, {}, 240},
      {"minimal ignores the editor", true, {.connOpen = true}, 240},
      {"minimal in a party", true, {.inParty = true}, 264},
      {"minimal stage", true, {.stage = 2, .stageHeight = 122}, 122},
      {"minimal stage, in a party", true, {.inParty = true, .stage = 2, .stageHeight = 156}, 156},
  };
  for (const Case& c : cases) EXPECT_EQ(WidgetHeight(c.minimal, c.f), c.want) << c.name;
}

TEST(ViewOf, FieldsFollowTheirSources) {
  // ViewOf copies the tab number without checking that such a tab exists, so an arbitrary 9 will
  // do.
  constexpr int kFeatureTab = 9;
  settingsfile::Settings s;
  s.tab = kFeatureTab;
  s.clickThrough = true;
  s.tipsOff = 0x10;
  feature::ServerInfo server{.local = true, .seen = true};
  feature::ClientInfo client;
  client.user = "ann";
  client.paused = true;

  View v = ViewOf(s, server, client, {.signIn = true, .stage = 2});
  EXPECT_TRUE(v.serverTab);
  EXPECT_TRUE(v.local);
  EXPECT_EQ(v.tab, kFeatureTab);
  EXPECT_TRUE(v.clickThrough);
  EXPECT_EQ(v.user, "ann");
  EXPECT_TRUE(v.clientPaused);
  EXPECT_TRUE(v.tabStrip);
  EXPECT_FALSE(v.landing);
  EXPECT_EQ(v.stage, 2);
  EXPECT_EQ(v.tipsOff, 0x10);
  EXPECT_EQ(v.tabs, std::vector<TabButton>{kExpButton}) << "the features add theirs";

  // A fixed server hides the server tab whatever the poll says.
  v = ViewOf(s, server, client, {.fixedServer = true});
  EXPECT_FALSE(v.serverTab);
  EXPECT_FALSE(v.local);
  // A server known but never reached has no tab yet.
  v = ViewOf(s, {.local = true, .seen = false}, client, {});
  EXPECT_FALSE(v.serverTab);

  // The open editor turns click-through off.
  v = ViewOf(s, server, client, {.connOpen = true});
  EXPECT_TRUE(v.connOpen);
  // The setting itself is still on: the View only masks it, so it applies again once the editor is
  // closed.
  EXPECT_FALSE(v.clickThrough);

  // Signed out: the landing screen, no other tabs.
  v = ViewOf(s, server, client, {.signIn = true, .signedOut = true});
  EXPECT_TRUE(v.landing);
  EXPECT_FALSE(v.tabStrip);
  // v.tab still holds 9 here; the landing screen makes Shown answer with the EXP tab instead.
  EXPECT_EQ(v.Shown(), kTabExp);

  // Minimal: no editor, no landing.
  s.minimal = true;
  v = ViewOf(s, server, client, {.connOpen = true, .signedOut = true});
  EXPECT_FALSE(v.connOpen);
  EXPECT_FALSE(v.landing);
}

}  // namespace
}  // namespace bd::widget
