/*
 * Tests SettingsActions against Rig, which stands in for the widget: its hooks change an in-memory
 * record and note what they were asked to do. Each test sets the rig's answers, calls one or more
 * actions, and then checks the live settings, the captured log lines and the recorded calls. The
 * rig doesn't answer posted messages, so a test that wants the step after an import calls
 * ApplyImported itself. Expected numbers rest on the built-in defaults and on the rig's single
 * 2560 × 1440 screen.
 */
#include "widget/settings_actions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "applog/log.h"
#include "base/files.h"
#include "settingsfile/bounds.h"
#include "hotkeys/hideui.h"
#include "hotkeys/owners.h"
#include "shades/keys.h"

namespace bd::widget {
namespace {
using settingsfile::Settings;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// A key a feature's shortcut is held in.
inline const settingsfile::Key<settingsfile::Hotkey> kLateKey{"testLateKey", {}};

// The live settings of a running widget are always normalised.
Settings Normalized() {
  // Starting from a normalised record keeps Normalize's own fixes out of the differences that the
  // tests expect.
  Settings s = settingsfile::Defaults();
  s.Normalize();
  return s;
}

// Rig is a widget's public face in memory: live settings under a lock and a
// record of everything the actions asked for.
struct Rig {
  // The hooks capture this, so a rig must outlive the actions built from it and must not move.
  // Only live is guarded by mu; the records are plain members used from the test's own thread.
  std::mutex mu;
  Settings live = Normalized();
  std::vector<uint32_t> posted;
  std::vector<std::string> exported, imported, told, steps;
  std::vector<feature::Text> toldTexts;
  std::vector<Shortcut> registered;
  std::optional<fs::path> chosen;
  // -1 is a question closed without an answer, so a test that forgets to set this gets no reset.
  int answer = -1;
  // Default-constructed, this is a success; a test assigns a failure to make exportNow fail.
  Result<void> exportResult;
  fs::path defaults;
  int saves = 0;

  SettingsHooks Hooks() {
    SettingsHooks h;
    h.settings = [this] {
      std::lock_guard lock(mu);
      return live;
    };
    h.update = [this](const std::function<void(Settings&)>& change) {
      std::lock_guard lock(mu);
      // The callback runs with mu held, and mu isn't recursive. An action that called settings or
      // update from inside its change would lock it twice.
      change(live);
    };
    h.save = [this] { ++saves; };
    h.post = [this](uint32_t n) { posted.push_back(n); };
    // One path answers both the save and the open dialog; nullopt plays the user cancelling.
    h.chooseFile = [this](bool) { return chosen; };
    h.ask = [this](std::string_view, const std::vector<std::string>&) { return answer; };
    h.tell = [this](const feature::Text& s) {
      told.push_back(s.English());
      toldTexts.push_back(s);
    };
    h.onExport = [this](const std::string& p) { exported.push_back(p); };
    h.onImport = [this](const std::string& p) { imported.push_back(p); };
    h.exportNow = [this](const fs::path& p) {
      // The path is recorded before the result is returned, so failed exports count too. onExport
      // writes to the same list.
      exported.push_back(p.string());
      return exportResult;
    };
    h.defaultsPath = [this] { return defaults; };
    // The primary and the virtual screen are the same rectangle, so remapped places can be worked
    // out from one size.
    h.primaryScreen = [] { return settingsfile::ScreenRect{0, 0, 2560, 1440}; };
    h.virtualScreen = [] { return settingsfile::ScreenRect{0, 0, 2560, 1440}; };
    h.reRegister = [this](const Shortcut& s) { registered.push_back(s); };
    h.looks = [this](const Settings&) { steps.push_back("looks"); };
    h.syncs = [this](const Settings&) { steps.push_back("syncs"); };
    h.relayout = [this](const Settings&) { steps.push_back("relayout"); };
    h.placeWidget = [this](int64_t x, int64_t y) {
      // The corner is kept in the step's text, which lets a test check both the order of the calls
      // and the coordinates.
      steps.push_back(fmt::format("place {},{}", x, y));
      return true;
    };
    return h;
  }
};

// Compares the captured lines exactly, so an extra line for an unchanged key fails as well. "tab":
// 9 gives no line because 9 is already the live value, and a key the record doesn't hold yet shows
// its old value as (none). The empty object logs nothing but is still a valid import, so it posts
// its message.
TEST(SettingsImport, MergesOnlyTheKeysGivenAndLogsEachChange) {
  struct Case {
    const char* json;
    std::vector<std::string> lines;
    bool fresh = false;  // the live record of a first start, not normalised yet
  };
  for (const Case& c : std::vector<Case>{
           {R"({"opacity": 40})", {"widget: settings imported: opacity: 85 -> 40"}},
           {R"({"opacity": 40, "shadesOn": true, "tab": 9})",
            {"widget: settings imported: opacity: 85 -> 40", "widget: settings imported: shadesOn: (none) -> true"}},
           {R"({})", {}},
           {R"({"opacity": 40})", {"widget: settings imported: opacity: 85 -> 40"}, true},
       }) {
    Rig rig;
    // Replaces the rig's normalised record with a raw one. Without the Normalize call on the old
    // record in ImportSettings, the fixes made by the merge would show up as extra lines.
    if (c.fresh) rig.live = settingsfile::Defaults();
    rig.live.expWinX = 77;  // a key the import does not name stays
    SettingsActions actions(rig.Hooks());
    applog::ScopedLogCapture log;
    ASSERT_TRUE(actions.ImportSettings(c.json)) << c.json;
    EXPECT_EQ(log.Lines(), c.lines) << c.json;
    EXPECT_EQ(rig.live.expWinX, 77);
    EXPECT_THAT(rig.posted, ElementsAre(kAppImported)) << c.json;
  }
}

// A shared settings file may hold any integer: its positions and sizes are
// clipped as it is merged, each with a line, and the places then move onto
// this desktop without overflow (the sanitizers watch).
TEST(SettingsImport, ExtremeNumbersAreClippedAndRemapped) {
  // The import and the later remap are checked as two stages: first the clipped values as merged,
  // then the places after ApplyImported has moved them to the rig's screen.
  Rig rig;
  rig.live.placesOn = {0, 0, 2560, 1440};
  SettingsActions actions(rig.Hooks());
  applog::ScopedLogCapture log;
  ASSERT_TRUE(actions.ImportSettings(
      R"({"placesOn": {"x": -9223372036854775808, "y": 0, "w": 1, "h": 9223372036854775807},)"
      R"( "x": 9223372036854775807, "y": -9223372036854775808, "placed": true, "shadesX": 18446744073709551615})"));
  // A superset match, because the ordinary "settings imported" lines are captured along with the
  // clipping lines.
  EXPECT_THAT(log.Lines(),
              ::testing::IsSupersetOf({
                  "widget: settings: placesOn.x -9223372036854775808 is outside -1048576..1048576; using -1048576",
                  "widget: settings: placesOn.h 9223372036854775807 is outside -1048576..1048576; using 1048576",
                  "widget: settings: x 9223372036854775807 is outside -1048576..1048576; using 1048576",
                  "widget: settings: y -9223372036854775808 is outside -1048576..1048576; using -1048576",
                  "widget: settings: shadesX 18446744073709551615 is outside -1048576..1048576; using 1048576",
              }));
  // Only the values out of range changed: y 0 and w 1 were within the limits and came through as
  // given.
  EXPECT_EQ(rig.live.placesOn, (settingsfile::ScreenRect{-1048576, 0, 1, 1048576}));
  EXPECT_EQ(rig.live.Get(shades::kShadesX), 1048576);
  actions.ApplyImported();
  // The remap also records the desktop that the places now belong to, so another remap to the same
  // screen starts from the right one.
  EXPECT_EQ(rig.live.placesOn, (settingsfile::ScreenRect{0, 0, 2560, 1440}));
  // Checks the whole table of places, not just the corner that the JSON named, since a remap
  // touches the others as well.
  for (const settingsfile::Place& p : settingsfile::Places()) {
    EXPECT_LE(std::abs(rig.live.*p.x), settingsfile::kMeasureLimit) << p.xKey;
    EXPECT_LE(std::abs(rig.live.*p.y), settingsfile::kMeasureLimit) << p.yKey;
  }
  // The old screen was 1 wide and the new one is 2560, so x would land far beyond the limit and is
  // held at it.
  EXPECT_EQ(rig.live.x, settingsfile::kMeasureLimit);
  EXPECT_EQ(rig.live.y, -1439);  // the top of the old screen, scaled onto this one
  // The window hook gets the remapped corner, not the one read from the file.
  EXPECT_THAT(rig.steps, ::testing::Contains("place 1048576,-1439"));
}

TEST(SettingsImport, MalformedChangesNothingAndPostsNothing) {
  Rig rig;
  // 60 isn't the default of 85, so a failed import that fell back to the defaults would be
  // noticed.
  rig.live.opacity = 60;
  Settings before = rig.live;
  SettingsActions actions(rig.Hooks());
  // An unfinished object, an array, no bytes at all and a bare string: valid JSON that isn't an
  // object is refused just like broken JSON.
  for (const char* bad : {"{", "[1, 2]", "", "\"text\""}) {
    EXPECT_FALSE(actions.ImportSettings(bad)) << bad;
  }
  EXPECT_EQ(rig.live, before);
  EXPECT_TRUE(rig.posted.empty());
}

// Runs each way through the reset question. The cancel and closed rows carry a chosen path on
// purpose: if either went on to export, the count of 0 would catch it. The failed export expects a
// count of 1, because it was attempted, yet no reset.
TEST(SettingsReset, EachAnswer) {
  struct Case {
    const char* name;
    int answer;
    std::optional<fs::path> chosen;
    bool exportFails;
    bool wantReset;
    size_t wantExports;
  };
  for (const Case& c : std::vector<Case>{
           {"reset", kAnswerReset, std::nullopt, false, true, 0},
           {"export then reset", kAnswerExportThenReset, fs::path("/tmp/copy.json"), false, true, 1},
           {"export cancelled", kAnswerExportThenReset, std::nullopt, false, false, 0},
           {"export failed", kAnswerExportThenReset, fs::path("/tmp/copy.json"), true, false, 1},
           {"cancel", 2, fs::path("/tmp/copy.json"), false, false, 0},
           {"closed", -1, fs::path("/tmp/copy.json"), false, false, 0},
       }) {
    Rig rig;
    // Both values differ from the defaults of 85 and 9, so finding the defaults afterwards proves
    // that a reset took place.
    rig.live.opacity = 40;
    rig.live.tab = 3;
    rig.answer = c.answer;
    rig.chosen = c.chosen;
    if (c.exportFails) rig.exportResult = Failf("disk full");
    SettingsActions actions(rig.Hooks());
    applog::ScopedLogCapture log;
    actions.ResetToDefaults();
    EXPECT_EQ(rig.live.opacity == 85 && rig.live.tab == 9, c.wantReset) << c.name;
    EXPECT_EQ(rig.exported.size(), c.wantExports) << c.name;
    if (c.exportFails) {
      ASSERT_EQ(rig.told.size(), 1u) << c.name;
      EXPECT_THAT(rig.told[0], HasSubstr("nothing was reset"));
      EXPECT_THAT(rig.told[0], HasSubstr("disk full"));
      // One key with the failure as its value, so a table reaches it.
      EXPECT_EQ(rig.toldTexts[0], feature::Text("Export failed, so nothing was reset: {error}", {{"error", "disk full"}}));
    } else {
      EXPECT_TRUE(rig.told.empty()) << c.name;
    }
    // Saving happens in ApplyImported, so one save shows that the reset ran through to that step,
    // and none that it stopped earlier.
    EXPECT_EQ(rig.saves, c.wantReset ? 1 : 0) << c.name;
  }
}

TEST(SettingsReset, WithoutDefaultsFileTakesTheBuiltInDefaults) {
  Rig rig;
  rig.live.opacity = 40;
  // Clears the shortcut so that its return to {2, 72} below can only come from the defaults.
  rig.live.hideUIKey = {};
  rig.live.layoutVer = 2;
  rig.defaults = "/nonexistent/defaults/widget.json";
  SettingsActions actions(rig.Hooks());
  applog::ScopedLogCapture log;
  actions.ApplyDefaults(rig.defaults);
  EXPECT_EQ(rig.live.opacity, 85);
  EXPECT_EQ(rig.live.tab, 9);
  EXPECT_EQ(rig.live.hideUIKey, (settingsfile::Hotkey{2, 72}));
  EXPECT_EQ(rig.live.layoutVer, 0);
  // The expWinFull entry comes from the rig's record being normalised while the fresh defaults are
  // not. tab is missing because it was 9 on both sides.
  EXPECT_EQ(log.Text(),
            "widget: settings reset to the defaults ([expWinFull: true -> (none) "
            "hideUIKey: {\"mods\":0,\"vk\":0} -> {\"mods\":2,\"vk\":72} layoutVer: 2 -> (none) opacity: 40 -> 85])");
}

TEST(SettingsReset, DefaultsFileIsPlacedOnThisScreen) {
  auto dir = fs::path(testing::TempDir()) / "settings_actions_defaults";
  fs::create_directories(dir);
  auto file = dir / "widget.json";
  ASSERT_TRUE(WriteFileAtomic(file, R"({"placesOn": {"x": 0, "y": 0, "w": 1920, "h": 1080}, "x": 960, "y": 540,
                                  "placed": true, "opacity": 70})",
                              fs::perms::owner_read | fs::perms::owner_write, TempName::Suffix));
  Rig rig;
  SettingsActions actions(rig.Hooks());
  applog::ScopedLogCapture log;
  actions.ApplyDefaults(file);
  EXPECT_EQ(rig.live.opacity, 70);
  // The saved corner scales with the screen: 960 × 2560 / 1920 = 1280, and 540 × 1440 / 1080 =
  // 720. ApplyImported then remaps once more, which changes nothing because placesOn already names
  // this screen.
  EXPECT_EQ(rig.live.x, 1280);
  EXPECT_EQ(rig.live.y, 720);
  EXPECT_EQ(rig.live.placesOn, (settingsfile::ScreenRect{0, 0, 2560, 1440}));

  // A malformed defaults file leaves the built-in defaults.
  ASSERT_TRUE(WriteFileAtomic(file, "{not json", fs::perms::owner_read | fs::perms::owner_write, TempName::Suffix));
  actions.ApplyDefaults(file);
  // The first call left opacity 70 and placed set, so these checks show that the record was
  // replaced as a whole and kept nothing from before.
  EXPECT_EQ(rig.live.opacity, 85);
  EXPECT_FALSE(rig.live.placed);
}

TEST(SettingsApply, RegistersEveryDeclaredShortcutWithAnIdInRankOrder) {
  // Shortcuts as features declare them, out of rank order; one has no id.
  // Hiding the other windows (hotkey 10, rank 90) is the core's own.
  using settingsfile::Hotkey;
  // Constructing an OwnedShortcut is enough to make it appear among the owners; no further call is
  // needed. These are declared with ranks 60, 10 and 30, so declaration order can't pass for rank
  // order.
  const hotkeys::OwnedShortcut late{{.owner = "late",
                                     .setting = "testLateKey",
                                     .id = 6,
                                     .rank = 60,
                                     .read = [](const Settings& s) { return s.Get(kLateKey); }}};
  const hotkeys::OwnedShortcut first{{.owner = "first",
                                      .setting = "testFirstKey",
                                      .id = 1,
                                      .rank = 10,
                                      .read = [](const Settings&) { return Hotkey{1, 192}; }}};
  // With no .id given it stays 0, and Shortcuts leaves it out although it has a reader.
  const hotkeys::OwnedShortcut noId{{.owner = "no id",
                                     .setting = "testNoIdKey",
                                     .rank = 30,
                                     .read = [](const Settings&) { return Hotkey{2, 'K'}; }}};
  Rig rig;
  // Without placed set, ApplyImported would skip placeWidget and the step list below would lack
  // its entry.
  rig.live.placed = true;
  rig.live.x = 30;
  rig.live.y = 40;
  rig.live.Set(kLateKey, {2, 'S'});
  SettingsActions actions(rig.Hooks());
  actions.ApplyImported();
  std::vector<int> ids;
  for (const auto& s : rig.registered) ids.push_back(s.id);
  // These ids follow ranks 10, 60 and 90.
  EXPECT_THAT(ids, ElementsAre(1, 6, 10));
  EXPECT_EQ(rig.registered[0].key, (Hotkey{1, 192}));
  EXPECT_EQ(rig.registered[1].key, (Hotkey{2, 'S'})) << "the key the imported settings hold";
  EXPECT_EQ(rig.registered[2].key, rig.live.hideUIKey);
  // Placing comes before relayout, so the windows are laid out around the corner the widget has
  // already moved to.
  EXPECT_THAT(rig.steps, ElementsAre("looks", "syncs", "place 30,40", "relayout"));
  EXPECT_EQ(rig.saves, 1);
  // Only message 5 is posted. Posting kAppImported from here would make the UI thread run this
  // same step again.
  EXPECT_THAT(rig.posted, ElementsAre(5u));
}

TEST(SettingsFileClicks, HandOnlyAChosenPath) {
  Rig rig;
  SettingsActions actions(rig.Hooks());
  // The rig has no chosen path yet, so both clicks act as cancelled dialogs.
  actions.ClickExport();
  actions.ClickImport();
  EXPECT_TRUE(rig.exported.empty());
  EXPECT_TRUE(rig.imported.empty());
  rig.chosen = fs::path("/home/me/Brannockdale settings.json");
  actions.ClickExport();
  actions.ClickImport();
  EXPECT_THAT(rig.exported, ElementsAre("/home/me/Brannockdale settings.json"));
  EXPECT_THAT(rig.imported, ElementsAre("/home/me/Brannockdale settings.json"));

  // Empty slots are skipped.
  SettingsHooks h = rig.Hooks();
  h.onExport = nullptr;
  h.onImport = nullptr;
  // Still tied to the same rig, whose path is set, so the empty callback is the only thing that
  // stops the hand-off.
  SettingsActions quiet(h);
  quiet.ClickExport();
  quiet.ClickImport();
  // The one entry is from the earlier click.
  EXPECT_EQ(rig.exported.size(), 1u);
}

TEST(SettingsFileClicks, ChosenPathIsTrimmed) {
  // The space inside "a b" survives; only the ends are trimmed.
  EXPECT_EQ(ChosenPath("  C:\\a b\\s.json \t"), fs::path("C:\\a b\\s.json"));
  EXPECT_EQ(ChosenPath(" \t\n"), std::nullopt);
  EXPECT_EQ(ChosenPath(""), std::nullopt);
}

TEST(SignOut, QuestionPutsTheNameOnItsOwnLine) {
  // A null lookup must be accepted and leaves the English text.
  EXPECT_EQ(SignOutQuestion("Ann", nullptr),
            "Sign out of this account?\nAnn\nThe browser on this PC will be signed out as well, and capturing will "
            "stop.");
  auto upper = [](std::string_view s) { return std::string("[") + std::string(s) + "]"; };
  // The lookup puts brackets around what it is given. Their absence around "Bo" shows that the
  // name was not translated.
  EXPECT_THAT(SignOutQuestion("Bo", upper), HasSubstr("]\nBo\n["));
}

}  // namespace
}  // namespace bd::widget
