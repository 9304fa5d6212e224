/*
 * Exercises the settings record and its file end to end: encoding, decoding, saving, loading,
 * merging, first-run placement and the listing of changes. Most file tests put JSON text in a
 * folder of their own, load it, and compare either the resulting record or the exact bytes a save
 * writes back. The keys built at namespace scope enter a process-wide table as they are
 * constructed, so each name must be unique in the whole test program and differ from the built-in
 * fields' names, or the process aborts. Values for these keys, and keys nobody declared, travel in
 * the record's map named more.
 */
#include "settingsfile/file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "base/files.h"
#include "base/proc.h"
#include "base/wire.h"
#include "testkit/filemode.h"

namespace bd::settingsfile {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Gives each test an empty folder of its own. The process id keeps test programs running at once
// apart, and the counter keeps the tests of one process apart.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / fmt::format("settingsfile-{}-{}", ProcessId(), counter_++);
    // A run that died before TearDown may have left a folder under the same process id and count,
    // so it is cleared before use.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Removing the folder needs the owner's rights on it, so they are put back first in case a
    // test took them away. This overload throws when the path does not exist, so a test must not
    // delete dir_ itself.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  // Binary mode stops Windows from turning "\n" into "\r\n", which the byte comparisons would
  // notice. The temporary stream closes at the end of its statement, so the content is on file
  // before the path is returned.
  fs::path Write(std::string_view name, std::string_view content) {
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return dir_ / name;
  }
  std::string Read(const fs::path& p) { return ReadFile(p).value(); }

  fs::path dir_;
  // Static because the test framework makes a new fixture object for each test; a plain member
  // would start at 0 every time.
  static inline int counter_ = 0;
};

// Keys a feature declares, for the tests: a switch, a count kept within
// 0..10, a set of switches and a shortcut.
const Key<bool> kTestSwitch{"testSwitch", false};
// The check returns the value to keep, not a yes or no: 99 becomes 10 and -1 becomes 0.
const Key<int64_t> kTestCount{"testCount", 0, {.check = [](int64_t n) { return std::clamp<int64_t>(n, 0, 10); }}};
// Each member's place in the list is its bit: "left" is 1 and "up" is 2, so Flags{2} means "up"
// alone. Reordering the list changes what the tests' numbers mean.
const Key<Flags> kTestSides{"testSides", {}, {.members = {"left", "up"}}};
// The default is not empty, so a record that never held this key still reads as this shortcut,
// which the round-trip test relies on.
const Key<Hotkey> kTestKey{"testKey", Hotkey{kModAlt, 'T'}, {.always = true}};
// A shortcut the check refuses becomes the empty shortcut. It still stays in the record, because
// object-valued keys are held even when empty.
const Key<Hotkey> kTestRefusable{"testRefusableKey", {}, {.check = AllowedOrNone}};

// This points into the source tree and not into the test's folder, so a run that rewrites the
// defaults changes the sources.
fs::path ShippedDefaults() { return fs::path(BD_SOURCE_ROOT) / "resources" / "defaults" / "widget.json"; }

// The shipped defaults file is the built-in defaults written by the
// program; BD_UPDATE_GOLDEN=1 rewrites it.
TEST_F(SettingsFileTest, ShippedDefaultsAreTheBuiltInDefaults) {
  const std::string encoded = EncodeSettings(Defaults());
  // Only the variable's presence counts: BD_UPDATE_GOLDEN=0 rewrites the file as well.
  if (std::getenv("BD_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(WriteFileAtomic(ShippedDefaults(), encoded, fs::perms(0644)));
  }
  EXPECT_EQ(Read(ShippedDefaults()), encoded);
  // After a rewrite the comparison above passes by construction. These literal checks do not
  // depend on the file, so they still catch a change of key order, indentation or final newline.
  EXPECT_TRUE(encoded.starts_with("{\n  \"x\": 0,\n  \"y\": 0,\n  \"placed\": false,\n  \"onTop\": true,"));
  EXPECT_TRUE(encoded.ends_with("\n}"));
  EXPECT_TRUE(encoded.ends_with("\n  \"hideUIKey\": {\n    \"mods\": 2,\n    \"vk\": 72\n  }\n}"));
  EXPECT_THAT(encoded, HasSubstr("\n  \"placesOn\": {\n    \"x\": 0,\n    \"y\": 0,\n    \"w\": 0,\n    \"h\": 0\n  }"));
}

TEST_F(SettingsFileTest, DefaultRecordWritesExactlyTheAlwaysWrittenKeysInOrder) {
  // The parsed object keeps its members in the order of the text, so walking it gives the order in
  // which the keys were written.
  auto j = wire::ParseJSON(EncodeSettings(Defaults())).value();
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  // Keys such as placed and x appear although they are false or zero, while language, empty by
  // default, is left out. A new always-written field has to be added here at its place.
  EXPECT_THAT(keys, ElementsAre("x", "y", "placed", "onTop", "translucent", "opacity", "tab", "minimal", "light",
                                "solidText", "clickThrough", "placesOn", "hideUIKey"));
}

// A varied record for the round trip: every kind of field set away from zero.
Settings Varied() {
  Settings s = Defaults();
  s.x = -1200, s.y = 40, s.placed = true, s.opacity = 55, s.tab = 2, s.light = true;
  s.Set(kTestSides, Flags{2}), s.Set(kTestCount, 6), s.Set(kTestKey, {kModCtrl | kModShift, 'M'});
  s.tipsOff = 0x8001, s.hideUIKey = {kModAlt, 'H'};
  s.expWinX = -7, s.uiScaleWindows = true;
  // The text mixes the characters the writer has to escape: angle brackets, an ampersand, U+2028,
  // quotes, a backslash and a tab. The rectangle starts at a negative x, as a screen left of the
  // main one does.
  s.language = "Ossyria <&> \u2028 \"quoted\" \\ \t", s.placesOn = {-1920, 0, 3840, 1080};
  // "Date" and "Listings" carry capitals, so a reader that folded these names to lower case would
  // break the round trip.
  s.colW = ColWidths::value_type{{"runs", {{"map", 120}, {"Date", 80}}}, {"Listings", {{"price", 90}}}};
  s.tableSort = TableSorts::value_type{{"runs", {"perHour", true}}, {"listings", {"price", false}}};
  s.layoutVer = 2, s.expWinSize = 150, s.uiScalePct = 70, s.iconSlide = "up";
  return s;
}

TEST_F(SettingsFileTest, LoadOfSaveIsTheNormalisedRecord) {
  Settings raw = Varied();
  raw.opacity = 5;        // normalised to 20
  raw.iconSlide = "left";  // cleared
  raw.Set(kTestRefusable, {0, 'M'});  // cleared by its check
  const Settings records[] = {Defaults(), Varied(), raw};
  for (const Settings& x : records) {
    const fs::path path = dir_ / "widget.json";
    ASSERT_TRUE(SaveSettings(path, x));
    // The record is saved as it stands and only the expected copy is normalised here, so the
    // clean-up has to come from the save or the load itself.
    Settings want = x;
    want.Normalize();
    Loaded got = LoadSettings(path);
    EXPECT_EQ(got.settings, want);
    // Bringing a value into range, such as opacity 5 to 20, is not reported as a problem.
    EXPECT_TRUE(got.problems.empty());
    EXPECT_FALSE(got.unreadable);
  }
}

TEST_F(SettingsFileTest, SavedFileIsForTheUserOnly) {
  const fs::path path = dir_ / "widget.json";
  ASSERT_TRUE(SaveSettings(path, Varied()));
  EXPECT_TRUE(testkit::HasMode(path, 0600));
  // No temporary file may stay beside the settings once a save has succeeded.
  EXPECT_FALSE(fs::exists(dir_ / "widget.json.tmp"));
  EXPECT_FALSE(Read(path).ends_with("\n"));
  // An empty path gives an error and not a file somewhere in the working folder.
  EXPECT_EQ(SaveSettings("", Varied()).error().Message(), "no settings path");
}

// A fraction a feature keeps, for the number tests.
const Key<double> kTestRatio{"testRatio", 0};

TEST_F(SettingsFileTest, TextsAndNumbersAreWrittenForTheWeb) {
  Settings s = Defaults();
  s.language = "a<b>&c\u2028d\u2029";
  s.Set(kTestRatio, 0.1);
  std::string text = EncodeSettings(s);
  EXPECT_THAT(text, HasSubstr(R"("language": "a\u003cb\u003e\u0026c\u2028d\u2029")"));
  EXPECT_THAT(text, HasSubstr(R"("testRatio": 0.1)"));
  // The values lie on both sides of the two limits for an exponent: 1e20 and 2.5e-6 are written
  // out in full, 1e21 and 1e-7 are not. A whole number held as a double gets no ".0".
  const std::pair<double, const char*> floats[] = {
      {1e-7, "1e-7"}, {1e21, "1e+21"}, {1e20, "100000000000000000000"}, {2.5e-6, "0.0000025"}, {-3, "-3"}};
  for (auto [v, want] : floats) {
    s.Set(kTestRatio, v);
    EXPECT_THAT(EncodeSettings(s, false), HasSubstr(fmt::format("\"testRatio\":{}", want))) << v;
  }
  // A \x escape takes in every hex digit that follows it. The spaces after \x1f here and after
  // \xff below keep the "e" and the "b" out of the escapes.
  s.language = std::string("ctl \x01\x1f end");
  EXPECT_THAT(EncodeSettings(s), HasSubstr(R"("language": "ctl \u0001\u001f end")"));
  s.language = "bad \xff byte";
  // 0xFF can start no UTF-8 sequence, so that one byte becomes one replacement character and the
  // text around it stays.
  EXPECT_THAT(EncodeSettings(s), HasSubstr(R"("language": "bad \ufffd byte")"));
}

TEST_F(SettingsFileTest, MapsAreWrittenInByteOrder) {
  Settings s = Defaults();
  // Both levels are listed out of order on purpose: the output must have "a" before "b", and
  // inside "b" the name "B" (0x42) before "z" (0x7A).
  s.colW = ColWidths::value_type{{"b", {{"z", 1}, {"B", 2}}}, {"a", {{"x", 3}}}};
  EXPECT_THAT(EncodeSettings(s, false), HasSubstr(R"("colW":{"a":{"x":3},"b":{"B":2,"z":1}})"));
}

// The keys of windows this build does not have (world map, skill details,
// Market, EXP meter, What's New, quests) belong to nobody here: each
// survives a load and a save as its bytes were, wherever it stood, and a
// fresh file does not start writing it.
TEST_F(SettingsFileTest, TheKeysOfWindowsNotBuiltStayAsReadAndAFreshFileHasNone) {
  // The values are spelt exactly as the writer lays out a member of the top object, with inner
  // lines at four spaces and the closing brace at two, because the saved file is compared byte for
  // byte.
  const struct {
    const char* key;
    const char* value;  // as the file writes it
  } kept[] = {
      {"mapKey", "{\n    \"mods\": 6,\n    \"vk\": 77\n  }"},
      {"skillKey", "{\n    \"mods\": 0,\n    \"vk\": 0\n  }"},
      {"marketKey", "{\n    \"mods\": 1,\n    \"vk\": 80\n  }"},
      {"expKey", "{\n    \"mods\": 2,\n    \"vk\": 69\n  }"},
      {"newsKey", "{\n    \"mods\": 2,\n    \"vk\": 78\n  }"},
      {"questsOff", "true"},
      {"questsKey", "{\n    \"mods\": 0,\n    \"vk\": 81\n  }"},
  };
  Settings normal = Defaults();
  // The base text must be one that a load and a save give back unchanged. A record that
  // normalising would alter would come back with other bytes and fail for the wrong reason.
  normal.Normalize();
  const std::string base = EncodeSettings(normal);
  const size_t middle = base.find("\n  \"opacity\"");
  ASSERT_NE(middle, std::string::npos);
  for (const auto& k : kept) {
    const std::string entry = fmt::format("\n  \"{}\": {}", k.key, k.value);
    // First, in the middle and last among the keys this build reads.
    std::string first = base, inMiddle = base, last = base;
    // The entry starts with its own line break, so it goes straight after the opening brace, and
    // its comma parts it from the member that was first.
    first.insert(1, entry + ",");
    inMiddle.insert(middle, entry + ",");
    // The base ends in "\n}". Two characters back is right after the last value, where the comma
    // has to stand.
    last.insert(last.size() - 2, "," + entry);
    for (const std::string& file : {first, inMiddle, last}) {
      const fs::path path = Write("widget.json", file);
      Loaded got = LoadSettings(path);
      EXPECT_TRUE(got.problems.empty()) << k.key;
      ASSERT_TRUE(SaveSettings(path, got.settings));
      EXPECT_EQ(Read(path), file) << k.key;
      // Changing another key makes the save differ from what was loaded; the kept entry must still
      // be written with the same bytes.
      Settings changed = got.settings;
      changed.opacity = 60;
      ASSERT_TRUE(SaveSettings(path, changed));
      EXPECT_THAT(Read(path), HasSubstr(entry)) << k.key << ": kept through a change of another key";
    }
    EXPECT_THAT(base, Not(HasSubstr(fmt::format("\"{}\"", k.key)))) << k.key;
  }
}

TEST_F(SettingsFileTest, ReadingRules) {
  struct Case {
    const char* name;
    const char* json;
    // A plain function pointer is enough because the lambdas capture nothing; each looks only at
    // the record it is given.
    bool (*holds)(const Settings&);
  } cases[] = {
      {"keys match without case", R"({"OPACITY": 50, "ontop": false})",
       [](const Settings& s) { return s.opacity == 50 && !s.onTop; }},
      {"the later duplicate wins", R"({"opacity": 50, "Opacity": 60})", [](const Settings& s) { return s.opacity == 60; }},
      {"the later exact duplicate wins", R"({"tab": 1, "opacity": 50, "tab": 2})", [](const Settings& s) { return s.tab == 2; }},
      {"null keeps a field", R"({"opacity": null, "hideUIKey": null})",
       [](const Settings& s) { return s.opacity == 85 && s.hideUIKey == Hotkey{2, 72}; }},
      {"unknown keys are kept as read", R"({"nothing": [1, 2], "tab": 3})",
       [](const Settings& s) { return s.tab == 3 && *s.more.at("nothing").raw == "[1,2]"; }},
      {"a shortcut's missing member keeps its value", R"({"hideUIKey": {"VK": 77}})",
       [](const Settings& s) { return s.hideUIKey == Hotkey{2, 77}; }},
      {"a declared shortcut its check refuses is cleared", R"({"testRefusableKey": {"mods": 1, "vk": 9}})",
       [](const Settings& s) { return s.Get(kTestRefusable) == Hotkey{} && s.more.contains("testRefusableKey"); }},
      {"a kept object is kept compact, in its order", "{\"laterBoard\": {\"z\": 1,\n \"a\": [true]}}",
       [](const Settings& s) { return *s.more.at("laterBoard").raw == R"({"z":1,"a":[true]})"; }},
      {"a kept null is kept", R"({"laterBoard": null})", [](const Settings& s) { return *s.more.at("laterBoard").raw == "null"; }},
      {"a byte-order mark is skipped", "\xEF\xBB\xBF{\"tab\": 2}", [](const Settings& s) { return s.tab == 2; }},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh default record, so a value such as opacity 85 after a null is
    // the default left alone.
    Settings s = Defaults();
    auto problems = DecodeSettings(c.json, s, Defaults());
    ASSERT_TRUE(problems) << c.name << ": " << problems.error().Message();
    // None of these inputs counts as a problem, not even an unknown key, a null or a shortcut that
    // its check clears.
    EXPECT_TRUE(problems->empty()) << c.name;
    EXPECT_TRUE(c.holds(s)) << c.name;
  }
}

TEST_F(SettingsFileTest, WrongTypedKeyFallsBackAloneAndIsNamed) {
  // Good keys stand before, between and after the bad ones, which shows that reading goes on past
  // each failure.
  const fs::path path = Write("widget.json", R"({"x": 300, "opacity": 85.5, "tab": "9", "light": true,
    "hideUIKey": {"mods": -1, "vk": 65}, "tipsOff": 70000, "colW": {"runs": {"map": "wide"}},
    "expWinPin": true, "uiScalePct": 150})");
  // The capture has to exist before the load, since the warnings are written while the file is
  // read.
  applog::ScopedLogCapture log;
  Loaded got = LoadSettings(path);
  EXPECT_EQ(got.settings.x, 300);
  EXPECT_TRUE(got.settings.light);
  EXPECT_TRUE(got.settings.expWinPin);
  EXPECT_EQ(got.settings.uiScalePct, 150);
  // This is the default and not 85.5 cut short, just as tab below is the default and not the
  // string "9" turned into a number.
  EXPECT_EQ(got.settings.opacity, 85);
  EXPECT_EQ(got.settings.tab, 9);
  // The vk of 65 was fine, but a shortcut is taken or refused as a whole, so both members come
  // from the default.
  EXPECT_EQ(got.settings.hideUIKey, (Hotkey{2, 72}));
  // 70000 is past the 16-bit limit of 65535. Plain narrowing would have given 4464, so 0 shows
  // that the value was refused and not wrapped.
  EXPECT_EQ(got.settings.tipsOff, 0);
  // One bad width costs the whole colW key, not only the entry that holds it.
  EXPECT_FALSE(got.settings.colW.has_value());
  // The problems come in the order of the keys in the file, which the indexes below depend on.
  ASSERT_EQ(got.problems.size(), 5u);
  EXPECT_THAT(got.problems[0], HasSubstr("opacity: 85.5 is not a whole number"));
  EXPECT_THAT(got.problems[1], HasSubstr("tab: holds a string"));
  EXPECT_THAT(got.problems[2], HasSubstr("hideUIKey: mods: -1 does not fit uint32"));
  EXPECT_THAT(got.problems[3], HasSubstr("tipsOff: 70000 does not fit uint16"));
  EXPECT_THAT(got.problems[4], HasSubstr("colW: runs.map: holds a string"));
  EXPECT_THAT(log.Text(), HasSubstr("WARN widget: settings: key opacity: 85.5 is not a whole number; it keeps its default"));
}

// One value the parser refuses (a board of too many keys, nesting too deep)
// once sent the whole file to the defaults: that key alone is refused, named
// in a line, and every other setting stays. A file that is no object of
// members still falls back whole.
TEST_F(SettingsFileTest, AValueTheParserRefusesIsRefusedAlone) {
  std::string board = "{";
  // The loop runs from 0 to 10,000 inclusive, which makes 10,001 keys, one more than the limit
  // named in the expected message.
  for (int i = 0; i <= 10'000; ++i) board += fmt::format("{}\"k{}\":{}", i ? "," : "", i, i);
  board += "}";
  // The nesting is 1,001 levels deep, one past the limit of 1,000.
  const std::string deep = std::string(1'001, '[') + std::string(1'001, ']');
  // Doubled braces are single ones after formatting, so "kept" holds the string "x,}]". Its comma
  // and brackets would end the value early if the splitting ignored quotes. Opacity comes twice,
  // on both sides of the refused members, to check that the later one still wins.
  const fs::path path = Write("widget.json", fmt::format(R"({{"opacity": 85, "marketBoard": {}, "light": true,
    "kept": {{"a": [1, "x,}}]"]}}, "deep": {}, "x": 300, "opacity": 70}})", board, deep));
  applog::ScopedLogCapture log;
  Loaded got = LoadSettings(path);
  EXPECT_FALSE(got.unreadable);
  EXPECT_EQ(got.settings.opacity, 70) << "a repeated key takes its last value";
  EXPECT_TRUE(got.settings.light);
  EXPECT_EQ(got.settings.x, 300);
  EXPECT_FALSE(got.settings.more.contains("marketBoard"));
  EXPECT_FALSE(got.settings.more.contains("deep"));
  ASSERT_TRUE(got.settings.more.contains("kept"));
  EXPECT_EQ(*got.settings.more.at("kept").raw, R"({"a":[1,"x,}]"]})");
  ASSERT_EQ(got.problems.size(), 2u);
  EXPECT_EQ(got.problems[0], "marketBoard: json: object with more than 10000 keys");
  EXPECT_THAT(got.problems[1], HasSubstr("deep: json: nesting deeper than 1000 levels"));
  EXPECT_THAT(log.Text(), HasSubstr("WARN widget: settings: key marketBoard: json: object with more than 10000 keys; "
                                    "it keeps its default"));
  // The .bad copy belongs to files refused as a whole; a file with single refused keys gets none.
  EXPECT_FALSE(fs::exists(dir_ / "widget.json.bad"));

  // Members within the per-object limit that together pass the document's
  // budget: the ones past it are refused.
  std::string many = "{";
  for (int m = 0; m < 60; ++m) {
    many += fmt::format("{}\"m{}\": {{", m ? "," : "", m);
    // Each member holds 9,999 keys, one below the limit for a single object, so only the limit for
    // the whole document can refuse it.
    for (int k = 0; k < 9'999; ++k) many += fmt::format("{}\"k{}\":0", k ? "," : "", k);
    many += "}";
  }
  Loaded budget = LoadSettings(Write("budget.json", many + R"(, "light": true})"));
  // This key stands after all the large members, so a small value is still read once others have
  // been refused.
  EXPECT_TRUE(budget.settings.light);
  // With 11 of 60 refused, 49 members stay, holding 49 * 9,999 = 489,951 keys. Fifty would hold
  // 499,950, and the 61 top-level keys on top of that pass 500,000.
  EXPECT_EQ(budget.problems.size(), 11u);
  EXPECT_THAT(budget.problems.back(), HasSubstr("document with more than 500000 keys"));

  // Not an object of members: the defaults, as before.
  EXPECT_EQ(LoadSettings(Write("half.json", R"({"opacity": 85, "light": )")).settings, Defaults());
}

// A file written by another client or another build: its keys in its own
// order, keys this build does not know (nested, null, odd numbers; the
// keys of windows this build does not have, a shortcut among them) among
// them. Loaded and saved, it is the same bytes; a change of one key changes
// that key's bytes only.
TEST_F(SettingsFileTest, AFileRoundTripsByteForByteWithTheKeysNoOneHereKnows) {
  // Unknown and declared keys are mixed in among the fields, so a writer that grouped them would
  // move bytes. The text must keep the writer's own layout of two-space indents and no final
  // newline, and values that loading leaves unchanged.
  const std::string file = R"({
  "x": 10,
  "testCount": 4,
  "y": 20,
  "futureWindow": {
    "w": 300,
    "tabs": [
      "a",
      "b"
    ],
    "gone": null
  },
  "placed": true,
  "onTop": true,
  "translucent": false,
  "opacity": 85,
  "tab": 9,
  "minimal": false,
  "light": false,
  "solidText": false,
  "clickThrough": false,
  "priceSrc": 2,
  "pricesOff": {
    "chat": true
  },
  "clockOn": true,
  "marketBoard": {
    "v": 2,
    "widgets": [
      {
        "kind": "chart",
        "w": 2
      }
    ],
    "a": null
  },
  "questsWinX": -40,
  "mapSize": 1.25,
  "testSides": {
    "up": true
  },
  "vistrelDirWide": {},
  "vistrelDirTall": {},
  "vistrelKey": {
    "mods": 1,
    "vk": 192
  },
  "mapKey": {
    "mods": 0,
    "vk": 0
  },
  "skillKey": {
    "mods": 0,
    "vk": 0
  },
  "marketKey": {
    "mods": 0,
    "vk": 0
  },
  "shadesKey": {
    "mods": 0,
    "vk": 0
  },
  "placesOn": {
    "x": 0,
    "y": 0,
    "w": 1920,
    "h": 1080
  },
  "expKey": {
    "mods": 0,
    "vk": 0
  },
  "newsKey": {
    "mods": 2,
    "vk": 78
  },
  "hideUIKey": {
    "mods": 2,
    "vk": 72
  },
  "questsKey": {
    "mods": 2,
    "vk": 81
  },
  "layoutVer": 2,
  "laterSwitch": true,
  "ratio": 0.5
})";
  const fs::path path = Write("widget.json", file);
  Loaded got = LoadSettings(path);
  EXPECT_TRUE(got.problems.empty());
  EXPECT_EQ(got.settings.Get(kTestCount), 4);
  // "up" is the second member of the declaration, hence bit value 2.
  EXPECT_EQ(got.settings.Get(kTestSides), Flags{2});
  EXPECT_EQ(got.settings.Get(kTestKey), (Hotkey{kModAlt, 'T'})) << "absent: the default";
  ASSERT_TRUE(SaveSettings(path, got.settings));
  EXPECT_EQ(Read(path), file);
  // Read back, the record is the same, kept keys and all.
  EXPECT_EQ(LoadSettings(path).settings, got.settings);

  Settings changed = got.settings;
  changed.opacity = 60;
  ASSERT_TRUE(SaveSettings(path, changed));
  // The expected text is made by editing the original string and not by encoding a record, so
  // every byte outside the opacity value is held to the file as it was.
  std::string want = file;
  const std::string_view was = "\"opacity\": 85";
  const size_t at = want.find(was);
  ASSERT_NE(at, std::string::npos);
  want.replace(at, was.size(), "\"opacity\": 60");
  EXPECT_EQ(Read(path), want);
}

// A declared key is read by its declaration: checked, kept within its
// bounds, matched without regard to case, and one that cannot be read keeps
// its fallback alone; a value set to empty is not written.
TEST_F(SettingsFileTest, DeclaredKeysAreReadCheckedAndWrittenByTheirDeclaration) {
  Settings s = Defaults();
  // The record starts at 7 so that the 10 below can only come from the file's 99 being clamped,
  // not from a value left in place.
  s.Set(kTestCount, 7);
  auto problems = DecodeSettings(
      R"({"TESTSWITCH": true, "testCount": 99, "testSides": {"left": true, "down": true}, "testKey": {"vk": 85}})", s,
      Defaults());
  ASSERT_TRUE(problems);
  EXPECT_TRUE(problems->empty());
  EXPECT_TRUE(s.Get(kTestSwitch));
  EXPECT_EQ(s.Get(kTestCount), 10) << "brought within its bounds";
  EXPECT_EQ(s.Get(kTestSides), Flags{1}) << "a switch no one names is left out";
  EXPECT_EQ(s.Get(kTestKey), (Hotkey{kModAlt, 85})) << "a member left out keeps the value before";

  Settings fallback = Defaults();
  // A fallback of 3 differs from the key's declared default of 0, so the later check tells the two
  // apart.
  fallback.Set(kTestCount, 3);
  s = fallback;
  problems = DecodeSettings(R"({"testCount": "many", "testSwitch": 1, "tab": 2})", s, fallback);
  ASSERT_TRUE(problems);
  // Types are not converted: the number 1 is not read as true for a switch.
  EXPECT_THAT(*problems, ElementsAre(HasSubstr("testCount: holds a string"), HasSubstr("testSwitch: holds a number")));
  EXPECT_EQ(s.Get(kTestCount), 3);
  EXPECT_FALSE(s.Get(kTestSwitch));
  EXPECT_EQ(s.tab, 2);

  // Setting a count or a switch to its empty value removes it from the record's map, so the
  // encoder has nothing to write. A set of switches is an object and stays held when empty.
  s.Set(kTestCount, 0);
  s.Set(kTestSwitch, false);
  s.Set(kTestSides, Flags{});
  const std::string written = EncodeSettings(s, false);
  EXPECT_THAT(written, ::testing::Not(HasSubstr("testCount")));
  EXPECT_THAT(written, ::testing::Not(HasSubstr("testSwitch")));
  EXPECT_THAT(written, HasSubstr(R"("testSides":{})")) << "objects are written also when empty";
  // The key is no longer in the record, so this 0 is the declared default being read.
  EXPECT_EQ(s.Get(kTestCount), 0);
}

TEST_F(SettingsFileTest, LoadFallbacks) {
  EXPECT_EQ(LoadSettings(dir_ / "missing.json").settings, Defaults());
  // A missing file is not unreadable; there is nothing on disk that a save could destroy.
  EXPECT_FALSE(LoadSettings(dir_ / "missing.json").unreadable);
  EXPECT_EQ(LoadSettings("").settings, Defaults());

  // Not JSON: the defaults, and the file is kept beside before any save.
  const fs::path broken = Write("broken.json", "{\"tab\": 2,");
  applog::ScopedLogCapture log;
  Loaded got = LoadSettings(broken);
  EXPECT_EQ(got.settings, Defaults());
  EXPECT_FALSE(got.unreadable);
  // The copy must hold the very bytes of the broken file, because the next save replaces the
  // original.
  EXPECT_EQ(Read(dir_ / "broken.json.bad"), "{\"tab\": 2,");
  EXPECT_THAT(log.Text(), HasSubstr("kept as broken.json.bad"));

  // Valid JSON is not enough: a top value that is no object gives the defaults too.
  EXPECT_EQ(LoadSettings(Write("array.json", "[1]")).settings, Defaults());
}

TEST_F(SettingsFileTest, UnreadableFileIsReportedSoNoSaveReplacesIt) {
  if (!testkit::FilePermissionsApply()) GTEST_SKIP() << "root reads every file, and Windows has no mode bits";
  const fs::path path = Write("widget.json", R"({"opacity": 50})");
  fs::permissions(path, fs::perms::none);
  Loaded got = LoadSettings(path);
  // The record alone cannot show the failure, since it equals the defaults just as for a missing
  // file. Callers have to look at this flag before they save.
  EXPECT_TRUE(got.unreadable);
  EXPECT_EQ(got.settings, Defaults());
}

TEST_F(SettingsFileTest, UnreadableFolderEntryIsNotAMissingFile) {
  // A folder where the file should be cannot be read, and is not "missing".
  fs::create_directories(dir_ / "widget.json");
  Loaded got = LoadSettings(dir_ / "widget.json");
  EXPECT_TRUE(got.unreadable);
}

TEST_F(SettingsFileTest, MergeChangesOnlyTheKeysItHolds) {
  Settings current = Varied();
  // The record is normalised first so that a difference after the merge comes from the merge
  // alone.
  current.Normalize();
  auto merged = MergeSettings(R"({"opacity": 50})", current);
  ASSERT_TRUE(merged);
  Settings want = current;
  want.opacity = 50;
  EXPECT_EQ(*merged, want);

  merged = MergeSettings(R"({"colW": {"runs": {"map": 90}}})", current);
  ASSERT_TRUE(merged);
  // The merge goes one level into colW: "runs" is replaced whole, so its "Date" width is gone,
  // while "Listings", absent from the text, stays.
  EXPECT_EQ(merged->colW->at("runs"), (std::map<std::string, int64_t>{{"map", 90}}));
  EXPECT_EQ(merged->colW->at("Listings"), current.colW->at("Listings"));
  EXPECT_EQ(current.colW->at("runs").size(), 2u);  // the live record's map is untouched

  // A bad key keeps its current value, not the default.
  merged = MergeSettings(R"({"opacity": "half", "tab": 3})", current);
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->opacity, current.opacity);
  EXPECT_EQ(merged->tab, 3);

  // Text that is no object gives an error here, unlike loading a file, which falls back to the
  // defaults.
  auto bad = MergeSettings("{", current);
  ASSERT_FALSE(bad);
  EXPECT_THAT(bad.error().Message(), HasSubstr("settings: "));
}

TEST_F(SettingsFileTest, FirstRunPlacesTheDefaultsOnThisScreen) {
  const char* file = R"({"debugLog": true, "placesOn": {"x": 0, "y": 0, "w": 1920, "h": 1080},
    "x": 960, "y": 540, "placed": true, "laterX": 10})";
  // The position is scaled by the second argument: 960 * 2560 / 1920 = 1280 and 540 * 1440 / 1080
  // = 720, so the middle of the old screen stays the middle of the new one. The third argument is
  // what placesOn records.
  auto s = FirstRunSettings(file, {0, 0, 2560, 1440}, {-1280, 0, 3840, 1440});
  ASSERT_TRUE(s);
  // The file had debugLog on; a first run does not take that over.
  EXPECT_FALSE(s->debugLog);
  EXPECT_EQ(s->placesOn, (ScreenRect{-1280, 0, 3840, 1440}));
  EXPECT_EQ(s->x, 1280);
  EXPECT_EQ(s->y, 720);
  EXPECT_EQ(*s->more.at("laterX").raw, "10") << "a key kept as read is not moved";
  EXPECT_EQ(s->layoutVer, 2);
  EXPECT_FALSE(FirstRunSettings("not json", {0, 0, 1, 1}, {0, 0, 1, 1}));
}

TEST_F(SettingsFileTest, ChangesNameEachChangedKey) {
  Settings a = Defaults();
  EXPECT_TRUE(SettingsChanges(a, a).empty());
  Settings b = a;
  b.trayNoted = true;
  EXPECT_THAT(SettingsChanges(a, b), ElementsAre("trayNoted: (none) -> true"));
  b.opacity = 70;
  // Long values are cut in the listing: the opening quote, 76 letters and three dots make 80
  // characters.
  b.language = std::string(200, 'm');
  b.hideUIKey = {2, 77};
  // The lines come sorted by key name and not in the order of the changes above.
  EXPECT_THAT(SettingsChanges(a, b),
              ElementsAre(R"(hideUIKey: {"mods":2,"vk":72} -> {"mods":2,"vk":77})",
                          "language: (none) -> \"" + std::string(76, 'm') + "...", "opacity: 85 -> 70",
                          "trayNoted: (none) -> true"));
  Settings c = a;
  ASSERT_TRUE(DecodeSettings(R"({"laterBoard": {"z":1,"a":2}})", c, a));
  // The listing sorts an object's keys, so "a" comes before "z" here although a save keeps the
  // order in which they were read.
  EXPECT_THAT(SettingsChanges(a, c), ElementsAre(R"(laterBoard: (none) -> {"a":2,"z":1})"));
}

}  // namespace
}  // namespace bd::settingsfile
