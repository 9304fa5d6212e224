/*
 * Clicks controls by number and checks what comes out in three places: the slot calls in
 * Calls::log, the host calls in RecordingHost::log, and the records the host lets Click change.
 * Record changes are not logged, so the host log holds questions, window actions, opened links,
 * saves and redraws. The two logs are separate, so they do not tell the order between a slot call
 * and a question. Several tests send a row of clicks to one host, and there each step builds on
 * the state left by the steps before it.
 */
#include "widget/click.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace bd::widget {
namespace {

// Features' tab numbers, as the features give them.
constexpr int kClickClockTab = 7;

using ::testing::ElementsAre;

// RecordingHost keeps the records a click changes and writes down every
// other thing it is asked to do, in order.
class RecordingHost : public ClickHost {
 public:
  settingsfile::Settings settings;
  feature::ClientInfo client;
  // Separate from the ServerInfo handed to Click as an argument: a test that needs a reachable or
  // paused server sets the argument, not this field.
  feature::ServerInfo server;
  int section = 0;
  // In the tables below 0 lets the action go ahead and 1 is the "No" that stops it, so the default
  // accepts.
  int answer = 0;  // the button every question gets
  std::vector<std::string> log;

  // The change runs at once and without a lock, so a test can read the record as soon as Click
  // returns.
  void UpdateSettings(const std::function<void(settingsfile::Settings&)>& f) override { f(settings); }
  void UpdateClient(const std::function<void(feature::ClientInfo&)>& f) override { f(client); }
  void UpdateServer(const std::function<void(feature::ServerInfo&)>& f) override { f(server); }
  int ClientSection() const override { return section; }
  void SetClientSection(int tab) override { section = tab; }
  int Ask(std::string_view text, std::string_view, const std::vector<std::string>&) override {
    // The text is logged before the answer is returned, so a declined question still shows. The
    // mark and the buttons are not recorded.
    log.push_back("ask " + std::string(text));
    return answer;
  }
  // The action is logged by its enum number: kMinimize reads "window 0", and reordering
  // WindowAction changes these texts.
  void Window(WindowAction a) override { log.push_back("window " + std::to_string(static_cast<int>(a))); }
  void OpenURL(std::string_view url) override { log.push_back("open " + std::string(url)); }
  void Save() override { log.push_back("save"); }
  void Redraw() override { log.push_back("redraw"); }
};

// Calls records every slot call with its arguments.
struct Calls {
  std::vector<std::string> log;
  // The slots capture this, so the Calls object must outlive the callbacks and stay where it is
  // while they are used.
  feature::Callbacks Callbacks() {
    feature::Callbacks cb;
    cb.onPause = [this](bool on) { log.push_back(fmt::format("pause {}", on)); };
    cb.onClientPause = [this](bool on) { log.push_back(fmt::format("clientPause {}", on)); };
    cb.onResetExp = [this] { log.push_back("reset"); };
    cb.onSend = [this] { log.push_back("send"); };
    cb.onSendMode = [this](const feature::SendChoice& c) { log.push_back(fmt::format("mode {} {}", c.mode, c.minutes)); };
    // The reset kind is logged by its enum number; control 8 is expected to give 0 and control 9
    // to give 1.
    cb.onStats = [this](feature::StatsReset r) { log.push_back(fmt::format("stats {}", static_cast<int>(r))); };
    // Two fields are logged, the stepped one and its neighbour, so a step that disturbs the other
    // value shows as well.
    cb.onSettings = [this](const protocol::Settings& s) {
      log.push_back(fmt::format("settings {} {}", s.captureMs, s.uiRefreshMs));
    };
    cb.onServerAction = [this](const std::string& a) { log.push_back("server " + a); };
    cb.onOpenUI = [this] { log.push_back("openUI"); };
    cb.onSignIn = [this](bool stay) { log.push_back(fmt::format("signIn {}", stay)); };
    cb.onSignOut = [this] { log.push_back("signOut"); };
    cb.onStaySignedIn = [this](bool on) { log.push_back(fmt::format("stay {}", on)); };
    cb.onCheckUpdate = [this] { log.push_back("checkUpdate"); };
    return cb;
  }
};

// The rest of the view keeps its defaults; tests that need a signed-in user or a server tab set
// those on the copy they get.
View Full() {
  View v;
  v.tabStrip = true;
  return v;
}

TEST(Click, ServerAndMeterTable) {
  struct Case {
    Control c;
    feature::ServerInfo server;
    int answer;
    std::vector<std::string> calls;
  };
  // captureMs sits just under the cap of 5000, so one step up on control 11 has to be cut short.
  // From 300 ms, control 12 goes down by 50 and control 13 up by 100.
  const feature::ServerInfo up{.reachable = true, .map = "Hollow Fen", .captureMs = 4950, .uiRefreshMs = 300};
  // Sets both flags, so one record serves the start case of control 14 and the reopen case of
  // control 15.
  const feature::ServerInfo paused{.reachable = true, .paused = true, .closed = true};
  // Being unreachable turns control 17 from stopping the server, which asks first, into launching
  // it.
  const feature::ServerInfo down{.reachable = false, .captureMs = 0, .uiRefreshMs = 20000};
  const Case cases[] = {
      {6, up, 0, {"reset"}},
      {7, up, 0, {"send"}},
      {8, up, 0, {"stats 0"}},
      {8, up, 1, {}},  // "No" leaves everything
      {9, up, 0, {"stats 1"}},
      {11, up, 0, {"settings 5000 300"}},  // capped at 5000
      {10, down, 0, {"settings 200 20000"}},  // the stepped value is pulled into range, the other kept
      {12, up, 0, {"settings 4950 250"}},
      {13, up, 0, {"settings 4950 400"}},
      {14, up, 0, {"server pause"}},
      {14, paused, 0, {"server start"}},
      {15, up, 0, {"server disconnect"}},
      {15, paused, 0, {"server reopen"}},
      {16, up, 0, {"server restart"}},
      {17, down, 0, {"server launch"}},
      {17, up, 0, {"server stop"}},
      {17, up, 1, {}},
      {18, up, 0, {"openUI"}},
      {31, up, 0, {"openUI"}},
      {31, up, 1, {}},
      {56, up, 1, {"openUI"}},  // no question
      {65, up, 0, {"checkUpdate"}},
  };
  for (const Case& c : cases) {
    // A new host and new Calls for each case keep the log of one control out of the next.
    RecordingHost host;
    host.answer = c.answer;
    Calls calls;
    Click(c.c, Full(), c.server, Plugs{}, calls.Callbacks(), {}, host);
    EXPECT_EQ(calls.log, c.calls) << "control " << c.c;
    // The common ending, whatever the control did.
    ASSERT_GE(host.log.size(), 2u);
    // The size check has to come first, since end() - 2 on a shorter log is undefined. Just the
    // tail is compared, because a control that asks, such as 17, logs its question before it.
    EXPECT_THAT(std::vector(host.log.end() - 2, host.log.end()), ElementsAre("save", "redraw")) << c.c;
  }
}

TEST(Click, QuestionsAreAskedWithTheirTexts) {
  RecordingHost host;
  // Declines the questions, so no action is needed to see the texts.
  host.answer = 1;
  Calls calls;
  const feature::ServerInfo up{.reachable = true, .map = "Hollow Fen"};
  // One host takes the four clicks, so its log holds the questions in click order. Control 8 takes
  // the map name from the server argument.
  for (Control c : {8, 9, 17, 31}) Click(c, Full(), up, Plugs{}, calls.Callbacks(), {}, host);
  std::vector<std::string> asked;
  for (const std::string& l : host.log) {
    // Skips the save and redraw entries, then cuts the four characters of "ask ".
    if (l.starts_with("ask ")) asked.push_back(l.substr(4));
  }
  EXPECT_THAT(asked, ElementsAre("Reset all saved statistics of Hollow Fen?",
                                 "Delete your saved statistics of ALL maps? This cannot be undone.",
                                 "Stop the local Brannockdale server?",
                                 "Open the Brannockdale web UI in your browser?"));
}

TEST(Click, SendModeMinutesAndPauses) {
  RecordingHost host;
  Calls calls;
  const auto cb = calls.Callbacks();
  struct Step {
    Control c;
    std::string call;
  };
  host.client.sendMode = "";
  // With the minutes at 1, control 28 must hold at 1 and control 29 must then reach 2.
  host.client.sendMinutes = 1;
  const Step steps[] = {
      {27, "mode timer 0"},  // empty becomes timer, 0 minutes
      {27, "mode auto 0"},   // timer becomes auto
      {27, "mode timer 0"},  // auto becomes timer
      {28, "mode timer 1"},  // at least 1
      {29, "mode timer 2"},
      {5, "pause true"},
      {5, "pause false"},
      {32, "clientPause true"},
  };
  for (const Step& s : steps) {
    // Emptied before each step, so ElementsAre demands exactly one call from that click.
    calls.log.clear();
    // The view and the server argument are the same for each step, so control 5 can alternate
    // between true and false only through state kept in the host.
    Click(s.c, Full(), {}, Plugs{}, cb, {}, host);
    EXPECT_THAT(calls.log, ElementsAre(s.call)) << s.c;
  }
  // The upper end of the range: control 29 raised 1 to 2 above, but must leave 120 as it is.
  host.client.sendMinutes = 120;
  calls.log.clear();
  Click(29, Full(), {}, Plugs{}, cb, {}, host);
  EXPECT_THAT(calls.log, ElementsAre("mode timer 120"));
}

TEST(Click, TabsAndTheClientServerSwitch) {
  RecordingHost host;
  Calls calls;
  Plugs plugs;
  // Ties control 94 to the clock's tab. A failure stops the test here, since the clicks below
  // depend on that button.
  ASSERT_TRUE(plugs.AddSection({.tab = kClickClockTab, .name = "clock", .button = {94, 11, "Clock"}}));
  View v = Full();
  v.serverTab = true;
  // FillTabs is given the plugs, so the clock section has to be in them by now.
  FillTabs(v, plugs);

  Click(94, v, {}, plugs, calls.Callbacks(), {}, host);  // Clock
  EXPECT_EQ(host.settings.tab, kClickClockTab);
  EXPECT_EQ(host.section, kClickClockTab);
  Click(4, v, {}, plugs, calls.Callbacks(), {}, host);  // Server: the client section is kept
  EXPECT_EQ(host.settings.tab, kTabServer);
  EXPECT_EQ(host.section, kClickClockTab);
  // The settings hold the server tab at this point, so the way back to the clock comes from the
  // section the host remembered.
  Click(3, v, {}, plugs, calls.Callbacks(), {}, host);  // back to the last client-side tab
  EXPECT_EQ(host.settings.tab, kClickClockTab);
  Click(3, v, {}, plugs, calls.Callbacks(), {}, host);  // on the client side: unchanged
  EXPECT_EQ(host.settings.tab, kClickClockTab);

  // Market has no feature here: its button takes nothing.
  Click(95, v, {}, plugs, calls.Callbacks(), {}, host);
  EXPECT_EQ(host.settings.tab, kClickClockTab);
  Click(63, v, {}, plugs, calls.Callbacks(), {}, host);  // EXP
  EXPECT_EQ(host.settings.tab, kTabExp);
  // Server without a server tab takes nothing.
  v.serverTab = false;
  // The tab is still kTabExp from the click before, so an unchanged value shows that this one was
  // ignored.
  Click(4, v, {}, plugs, calls.Callbacks(), {}, host);
  EXPECT_EQ(host.settings.tab, kTabExp);
}

TEST(Click, NoTooltipsFlipsTheShownTabsBit) {
  RecordingHost host;
  Calls calls;
  View v = Full();
  v.serverTab = true;
  v.tab = kTabServer;
  Click(49, v, {}, Plugs{}, calls.Callbacks(), {}, host);
  // The server tab has bit 1, so the mask goes from 0 to 2.
  EXPECT_EQ(host.settings.tipsOff, 1u << 1);
  v.serverTab = false;  // a tab that cannot be shown flips bit 0
  Click(49, v, {}, Plugs{}, calls.Callbacks(), {}, host);
  // The host is the same, so bit 1 is still set and the mask becomes 2 + 1 = 3, although v.tab
  // still names the server tab.
  EXPECT_EQ(host.settings.tipsOff, (1u << 1) | 1u);
}

TEST(Click, FeatureStepsComeFirstAndSkipTheEnding) {
  RecordingHost host;
  Calls calls;
  Plugs plugs;
  // Returning true ends the click, so neither the reset slot nor the save and redraw may run. For
  // other controls it returns false, which lets control 240 below go on to the ending.
  plugs.OnClick("clock", [](Control c, const View&) { return c == 6; });  // claims the reset id
  Click(6, Full(), {}, plugs, calls.Callbacks(), {}, host);
  EXPECT_TRUE(calls.log.empty());
  EXPECT_TRUE(host.log.empty());
  // An id in no table still gets the common ending.
  Click(240, Full(), {}, plugs, calls.Callbacks(), {}, host);
  EXPECT_THAT(host.log, ElementsAre("save", "redraw"));
}

TEST(Click, AccountBadgeAndLinks) {
  RecordingHost host;
  Calls calls;
  // Starts at true: the expected log has control 53 signing in with true, 54 switching to false
  // and 55 signing in with false.
  host.client.staySignedIn = true;
  View v = Full();
  Click(53, v, {}, Plugs{}, calls.Callbacks(), {}, host);  // nobody signed in
  Click(54, v, {}, Plugs{}, calls.Callbacks(), {}, host);
  Click(55, v, {}, Plugs{}, calls.Callbacks(), {}, host);
  // The user name turns control 53 from signing in into signing out with a question.
  v.user = "ann";
  host.answer = 1;
  Click(53, v, {}, Plugs{}, calls.Callbacks(), {}, host);  // "No": stays signed in
  host.answer = 0;
  Click(53, v, {}, Plugs{}, calls.Callbacks(), {}, host);
  // Control 53 was clicked twice with a user, but the declined click leaves no entry, so signOut
  // stands here once.
  EXPECT_THAT(calls.log, ElementsAre("signIn true", "stay false", "signIn false", "signOut"));

  // Drops the sign-out questions, which would also pass the "ask " filter below.
  host.log.clear();
  // With an empty community link control 300 neither asks nor opens, so the first entry expected
  // below comes from control 30. The last click does ask, and the answer is still 0, so the link
  // opens.
  Click(300, v, {}, Plugs{}, calls.Callbacks(), {.brand = "https://b.example", .community = ""}, host);
  Click(30, v, {}, Plugs{}, calls.Callbacks(), {.brand = "https://b.example", .community = ""}, host);
  Click(300, v, {}, Plugs{}, calls.Callbacks(), {.brand = "", .community = "https://c.example"}, host);
  std::vector<std::string> opened;
  for (const std::string& l : host.log) {
    if (l.starts_with("open ") || l.starts_with("ask ")) opened.push_back(l);
  }
  EXPECT_THAT(opened, ElementsAre("open https://b.example", "ask Join our Discord? It opens in your browser.",
                                  "open https://c.example"));
}

}  // namespace
}  // namespace bd::widget
