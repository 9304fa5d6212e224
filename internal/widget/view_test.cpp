#include "widget/view.h"

#include <gtest/gtest.h>

namespace bd::widget {
namespace {

TEST(WidgetHeight, ByMode) {
  struct Case {
    const char* name;
    bool minimal;
    ViewFlags f;
    int want;
  };
  const Case cases[] = {
      {"full", false, {}, 552},
      {"full, editor open", false, {.connOpen = true}, 638},
      {"full ignores party and store", false, {.inParty = true, .storeMode = true, .storePush = true}, 552},
      {"minimal", true, {}, 240},
      {"minimal ignores the editor", true, {.connOpen = true}, 240},
      {"minimal in a party", true, {.inParty = true}, 264},
      {"minimal store", true, {.storeMode = true}, 122},
      {"minimal store pushing, in a party", true, {.inParty = true, .storeMode = true, .storePush = true}, 156},
      {"minimal store set aside", true, {.inParty = true, .storeMode = true, .storeAside = true}, 264},
  };
  for (const Case& c : cases) EXPECT_EQ(WidgetHeight(c.minimal, c.f), c.want) << c.name;
}

TEST(ViewOf, FieldsFollowTheirSources) {
  settingsfile::Settings s;
  s.tab = kTabGeneral;
  s.clickThrough = true;
  s.tipsOff = 0x10;
  feature::ServerInfo server{.local = true, .seen = true};
  feature::ClientInfo client;
  client.user = "ann";
  client.paused = true;

  View v = ViewOf(s, server, client, {.signIn = true, .scanRows = 3, .scanMask = 5});
  EXPECT_TRUE(v.serverTab);
  EXPECT_TRUE(v.local);
  EXPECT_EQ(v.tab, kTabGeneral);
  EXPECT_TRUE(v.clickThrough);
  EXPECT_EQ(v.user, "ann");
  EXPECT_TRUE(v.clientPaused);
  EXPECT_TRUE(v.storeTab);
  EXPECT_FALSE(v.landing);
  EXPECT_EQ(v.scanRows, 3);
  EXPECT_EQ(v.scanMask, 5);
  EXPECT_EQ(v.tipsOff, 0x10);

  // A fixed server hides the server tab whatever the poll says.
  v = ViewOf(s, server, client, {.fixedServer = true});
  EXPECT_FALSE(v.serverTab);
  EXPECT_FALSE(v.local);
  // A server known but never reached has no tab yet.
  v = ViewOf(s, {.local = true, .seen = false}, client, {});
  EXPECT_FALSE(v.serverTab);

  // The open editor turns click-through off; the store view forces its tab
  // while the settings keep the user's.
  v = ViewOf(s, server, client, {.connOpen = true, .storeView = true});
  EXPECT_TRUE(v.connOpen);
  EXPECT_FALSE(v.clickThrough);
  EXPECT_EQ(v.tab, kTabStore);
  EXPECT_EQ(s.tab, kTabGeneral);

  // Signed out: the landing screen, no other tabs.
  v = ViewOf(s, server, client, {.signIn = true, .signedOut = true});
  EXPECT_TRUE(v.landing);
  EXPECT_FALSE(v.storeTab);
  EXPECT_EQ(v.Shown(), kTabExp);

  // Minimal: no editor, no landing, no scan rows.
  s.minimal = true;
  v = ViewOf(s, server, client, {.connOpen = true, .signedOut = true, .scanRows = 3, .scanMask = 1});
  EXPECT_FALSE(v.connOpen);
  EXPECT_FALSE(v.landing);
  EXPECT_EQ(v.scanRows, 0);
  EXPECT_EQ(v.scanMask, 0);
}

}  // namespace
}  // namespace bd::widget
