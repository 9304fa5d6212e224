#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/log.h"
#include "base/clock.h"
#include "base/files.h"
#include "i18n/i18n.h"
#include "settingsio/settingsio.h"
#include "testkit/tempdir.h"

namespace bd::settingsio {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct FakeWidget : SettingsWidget {
  wire::Json settings = wire::Json::parse(R"({"theme":"dark","opacity":0.8,"pinned":["a","b"]})");
  std::vector<std::string> imported;
  Result<void> answer = Ok();
  wire::Json Settings() const override { return settings; }
  Result<void> ImportSettings(std::string_view record) override {
    imported.emplace_back(record);
    return answer;
  }
};

// FakeHost holds the running client's keys; an apply changes them at once
// and then saves them, or fails to.
struct FakeHost : PrefsHost {
  explicit FakeHost(const Prefs& p = Prefs{true, false, true, false, 3, "auto", 10, 30}) {
    values = {{"liveStore", *p.liveStore},      {"anonymousSeller", *p.anonymousSeller},
              {"showPrices", *p.showPrices},    {"expInTowns", *p.expInTowns},
              {"readAccuracy", *p.readAccuracy}, {"sendMode", *p.sendMode},
              {"autoEveryMin", *p.autoEveryMin}, {"timerMin", *p.timerMin}};
  }
  wire::Json Current(std::string_view key) const override {
    auto it = values.find(std::string(key));
    return it == values.end() ? wire::Json() : it->second;
  }
  Result<void> Apply(const Changes& changes) override {
    for (const auto& [key, value] : changes) values[key] = value;
    if (!saveError.empty()) return Failf("{}", saveError);
    saved.push_back(changes);
    return Ok();
  }
  Prefs p() const { return CurrentPrefs(*this); }
  Changes values;
  std::vector<Changes> saved;  // every save of "client.json", in order
  std::string saveError;       // set: every save fails with it
};

struct SettingsIOTest : ::testing::Test {
  testkit::TempDir dir{"settingsio"};
  FakeWidget widget;
  FakeHost host;
  std::vector<std::string> notes;  // in English
  std::vector<i18n::Text> texts;   // as handed over
  SettingsIO io;

  void SetUp() override {
    io.widget = &widget;
    io.prefs = &host;
    io.note = [this](i18n::Text n) {
      notes.push_back(n.English());
      texts.push_back(std::move(n));
    };
  }
  fs::path Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.path / name, std::ios::binary) << bytes;
    return dir.path / name;
  }
};

TEST_F(SettingsIOTest, RoundTripWithAByteOrderMark) {
  FakeClock clock(FromUnixMillis(1'700'000'000'000));
  ScopedClock scoped(clock);
  fs::path out = dir.path / "my settings.json";
  ExportSettingsNow(io, widget.Settings(), host.p(), out);
  ASSERT_EQ(notes.back(), "Settings exported to my settings.json");
  std::string bytes = ReadFile(out).value();
  EXPECT_TRUE(bytes.starts_with("{\n  \"brannockdale\": \"settings\",\n  \"version\": 1,\n  \"exported\": "
                                "\"2023-11-14T22:13:20Z\",\n  \"widget\": {\n    \"theme\""))
      << bytes;

  // Another PC: other values, and a BOM in front of the file.
  FakeHost other(Prefs{false, true, false, true, 1, "timer", 5, 5});
  io.prefs = &other;
  fs::path bom = Write("bom.json", "\xEF\xBB\xBF" + bytes);
  ImportSettingsNow(io, bom);
  EXPECT_EQ(notes.back(), "Settings imported from bom.json");
  EXPECT_EQ(other.p(), host.p());
  ASSERT_EQ(widget.imported.size(), 1u);
  EXPECT_EQ(wire::Json::parse(widget.imported[0]), widget.settings);
  // The file's eight preferences are kept in one save.
  EXPECT_EQ(other.saved, std::vector<Changes>({Changes{{"liveStore", true},
                                                       {"anonymousSeller", false},
                                                       {"showPrices", true},
                                                       {"expInTowns", false},
                                                       {"readAccuracy", 3},
                                                       {"sendMode", "auto"},
                                                       {"autoEveryMin", 10},
                                                       {"timerMin", 30}}}));
}

TEST_F(SettingsIOTest, ExportingTwiceDiffersOnlyInTheTime) {
  FakeClock clock;
  ScopedClock scoped(clock);
  std::string a = EncodeSettings(widget.settings, Now(), host.p()).value();
  clock.Advance(std::chrono::seconds(61));
  std::string b = EncodeSettings(widget.settings, Now(), host.p()).value();
  auto ja = wire::Json::parse(a), jb = wire::Json::parse(b);
  EXPECT_NE(ja["exported"], jb["exported"]);
  ja.erase("exported");
  jb.erase("exported");
  EXPECT_EQ(ja, jb);
}

TEST(SettingsDecode, Checks) {
  struct Case {
    std::string bytes;
    std::string err;  // empty: none
  } cases[] = {
      {R"({"brannockdale":"settings","version":1,"client":{"readAccuracy":5,"sendMode":"timer"}})", ""},
      {R"({"brannockdale":"settings","version":2})",
       "settings file version 2: this client reads up to 1 (update the client)"},
      {R"({"brannockdale":"settings"})", "settings file version 0: this client reads up to 1 (update the client)"},
      {R"({"brannockdale":"other","version":1})", "not a Brannockdale settings file"},
      {R"({"version":1})", "not a Brannockdale settings file"},
      {"[1,2", "not a settings file: "},
      {"[1,2]", "not a settings file: "},
      {R"({"brannockdale":"settings","version":"1"})", "not a settings file: "},
      {R"({"brannockdale":"settings","version":1,"client":{"readAccuracy":6}})", "read accuracy must be 1-5"},
      {R"({"brannockdale":"settings","version":1,"client":{"readAccuracy":0,"sendMode":"x"}})",
       "read accuracy must be 1-5"},
      {R"({"brannockdale":"settings","version":1,"client":{"sendMode":"Auto"}})",
       R"(send mode must be "auto" or "timer")"},
      {R"({"brannockdale":"settings","version":1,"client":{"timerMin":121}})", "send minutes must be 1-120"},
      {R"({"brannockdale":"settings","version":1,"client":{"autoEveryMin":0}})", "send minutes must be 1-120"},
  };
  for (const auto& c : cases) {
    auto d = DecodeSettings(c.bytes);
    if (c.err.empty()) {
      EXPECT_FALSE(d.err) << c.bytes << ": " << d.err->Message();
    } else {
      ASSERT_TRUE(d.err) << c.bytes;
      EXPECT_THAT(d.err->Message(), HasSubstr(c.err)) << c.bytes;
    }
  }
}

TEST_F(SettingsIOTest, TooLargeIsRefusedBeforeDecoding) {
  std::string big = R"({"brannockdale":"settings","version":1})";
  big += std::string(kMaxSettingsFile + 1 - big.size(), ' ');
  EXPECT_EQ(DecodeSettings(big.substr(0, kMaxSettingsFile)).err, std::nullopt);
  applog::ScopedLogCapture log;
  ImportSettingsNow(io, Write("big.json", big));
  EXPECT_EQ(notes.back(), "Import failed: the file is too large to be a settings file");
  EXPECT_THAT(log.Text(), HasSubstr("client: import settings: the file is too large to be a settings file"));
  EXPECT_TRUE(widget.imported.empty());
}

TEST_F(SettingsIOTest, ARefusedFileChangesNothing) {
  Prefs before = host.p();
  ImportSettingsNow(io, Write("bad.json", R"({"brannockdale":"settings","version":1,"widget":{"theme":"x"},)"
                                          R"("client":{"readAccuracy":6,"showPrices":false}})"));
  EXPECT_EQ(notes.back(), "Import failed: read accuracy must be 1-5");
  EXPECT_TRUE(widget.imported.empty());
  EXPECT_EQ(host.p(), before);
  EXPECT_TRUE(host.saved.empty());

  widget.answer = Failf("widget: bad settings");
  ImportSettingsNow(io, Write("w.json", R"({"brannockdale":"settings","version":1,"widget":{"theme":"x"},)"
                                        R"("client":{"showPrices":false}})"));
  EXPECT_EQ(notes.back(), "Import failed: widget: bad settings");
  EXPECT_EQ(host.p(), before);

  ImportSettingsNow(io, dir.path / "missing.json");
  EXPECT_THAT(notes.back(), HasSubstr("Import failed: "));
}

TEST_F(SettingsIOTest, PartialFiles) {
  // Only "client": the widget is left alone.
  ImportSettingsNow(io, Write("c.json", R"({"brannockdale":"settings","version":1,"client":{"timerMin":45}})"));
  EXPECT_EQ(notes.back(), "Settings imported from c.json");
  EXPECT_TRUE(widget.imported.empty());
  // The send settings are one record: all three keys, the others as they were.
  EXPECT_EQ(host.saved,
            std::vector<Changes>({Changes{{"sendMode", "auto"}, {"autoEveryMin", 10}, {"timerMin", 45}}}));

  // Only "widget": no preference changes, "client.json" untouched.
  Prefs prefs = host.p();
  ImportSettingsNow(io, Write("w.json", R"({"brannockdale":"settings","version":1,"widget":{"theme":"x"}})"));
  EXPECT_EQ(widget.imported.size(), 1u);
  EXPECT_EQ(host.p(), prefs);
  EXPECT_EQ(host.saved.size(), 1u);
}

TEST_F(SettingsIOTest, AFailedConfigWriteIsAFailedImport) {
  host.saveError = "rename client.json: is a directory";
  applog::ScopedLogCapture log;
  ImportSettingsNow(io, Write("c.json", R"({"brannockdale":"settings","version":1,"client":{"showPrices":false}})"));
  EXPECT_EQ(notes.back(), "Import failed: rename client.json: is a directory");
  EXPECT_THAT(log.Text(), HasSubstr("client: save imported preferences: rename client.json: is a directory"));
  EXPECT_EQ(host.p().showPrices, false);  // the running value stays changed
}

TEST_F(SettingsIOTest, ExportFailureIsReported) {
  applog::ScopedLogCapture log;
  ExportSettingsNow(io, widget.settings, host.p(), dir.path / "no" / "such" / "folder" / "s.json");
  EXPECT_THAT(notes.back(), HasSubstr("Export failed: "));
  EXPECT_THAT(log.Text(), HasSubstr("client: export settings: "));
}

// The notes keep their keys and values until they are drawn: a note joined
// in English from pieces was no key of any table and showed in English.
TEST_F(SettingsIOTest, TheNotesReachTheTablesWithTheirValues) {
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/de.json") return std::nullopt;
    return R"({"Settings exported to {file}": "Einstellungen exportiert nach {file}",
               "Settings imported from {file}": "Einstellungen importiert aus {file}",
               "Import failed: {error}": "Import fehlgeschlagen: {error}",
               "Export failed: {error}": "Export fehlgeschlagen: {error}"})";
  });
  i18n::Set("de");
  ExportSettingsNow(io, widget.Settings(), host.p(), dir.path / "s.json");
  ImportSettingsNow(io, dir.path / "s.json");
  ImportSettingsNow(io, Write("big.json", std::string(kMaxSettingsFile + 1, ' ')));
  ExportSettingsNow(io, widget.settings, host.p(), dir.path / "no" / "such" / "s.json");
  std::vector<std::string> shown;
  for (const auto& t : texts) shown.push_back(t.Shown());
  i18n::Set("en");
  i18n::SetSource(nullptr);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0], "Einstellungen exportiert nach s.json");
  EXPECT_EQ(shown[1], "Einstellungen importiert aus s.json");
  EXPECT_EQ(shown[2], "Import fehlgeschlagen: the file is too large to be a settings file");
  EXPECT_THAT(shown[3], testing::StartsWith("Export fehlgeschlagen: "));
}

TEST_F(SettingsIOTest, WithoutAWidgetNothingRuns) {
  io.widget = nullptr;
  EXPECT_FALSE(ExportSettings(io, dir.path / "x.json").joinable());
  EXPECT_FALSE(ImportSettings(io, dir.path / "x.json").joinable());
  EXPECT_TRUE(notes.empty());
}

}  // namespace
}  // namespace bd::settingsio
