/*
 * Checks loading, saving, logging and the choice of server and token against real files in a
 * scratch folder. A typical test writes client.json as text, starts a log capture, calls the
 * function, then compares the returned record, the file on disk and the captured lines. The three
 * are checked apart because they differ on purpose: a value may be corrected in the record while
 * the file keeps what the user wrote. Table tests reuse one path, so a row has to rewrite or
 * remove the file before its call. Log captures must start before the call whose lines they
 * compare.
 */
#include "clientapp/config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "applog/log.h"
#include "base/files.h"
#include "base/proc.h"
#include "platform/sim/scripted_system.h"
#include "testkit/filemode.h"

namespace bd::clientapp {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const fs::path kFixtures = fs::path(BD_TESTDATA) / "config";

// Binary mode keeps line endings as they are, so texts compare byte for byte on Windows too. A
// file that cannot be opened gives an empty string instead of a failure; tests that care whether
// the file exists check that separately.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Truncating replaces the content but leaves the mode of an existing file alone, while a new file
// gets its mode from the umask. Tests that look at modes, or at the log line about them, therefore
// set the permissions after this call. The stream closes on return, so the text is on disk before
// the next statement.
void WriteText(const fs::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// ordered_json keeps keys in file order, which TopKeys relies on; plain nlohmann::json would sort
// them and hide a wrong order. Invalid JSON throws, which GoogleTest reports as a failure of the
// running test.
nlohmann::ordered_json ReadJSON(const fs::path& p) { return nlohmann::ordered_json::parse(ReadText(p)); }

std::vector<std::string> TopKeys(const nlohmann::ordered_json& j) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  return keys;
}

// Gives a test its own empty folder and the path of a client.json that does not exist yet. The
// folder name joins the process id and a counter, so tests running in parallel processes, or one
// after another in the same process, do not meet each other's files.
class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // GoogleTest builds a new fixture object for each test, so the counter has to be static to
    // keep counting from one test to the next.
    static int n = 0;
    dir = fs::temp_directory_path() / fmt::format("clientapp_config_{}_{}", ProcessId(), n++);
    // A process that ended early may have left a folder under a process id that is now in use
    // again. Without this removal its client.json would make Copy throw and would upset the
    // directory listings.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
    path = dir / "client.json";
  }
  void TearDown() override {
    std::error_code ec;
    // Owner access is added back first so that a folder whose mode a test changed can still be
    // emptied. The error_code overloads keep a failed clean-up from throwing out of TearDown.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }

  // Copy puts a fixture in place of client.json, private as the program
  // writes it.
  void Copy(std::string_view fixture) {
    // copy_file without options throws when the target exists, so a test calls Copy before
    // anything else has created client.json.
    fs::copy_file(kFixtures / fixture, path);
    // A checked-out fixture is often readable by others and the copy can inherit that mode. With a
    // token inside, the load would then log that it made the file private, and the exact log
    // comparisons would fail.
    fs::permissions(path, kPrivateFile);
  }

  // Sorted because directory_iterator promises no order. Comparing the whole listing with just
  // client.json shows that neither a temporary file nor a .bak copy was left behind.
  std::vector<std::string> DirNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(PathUtf8(e.path().filename()));
    std::ranges::sort(names);
    return names;
  }

  fs::path dir;
  // SetUp does not create this file, so a test that writes nothing starts in the state of a first
  // run.
  fs::path path;
};

// --- load -------------------------------------------------------------------

TEST_F(ConfigFile, NormalisesInMemoryOnly) {
  Copy("hand-edited.json");
  // Read before the load, so that the comparison at the end covers the bytes on disk and not just
  // the parsed values.
  const std::string before = ReadText(path);
  applog::ScopedLogCapture log;
  auto cfg = LoadConfig(path, {});
  ASSERT_TRUE(cfg) << cfg.error().Message();
  EXPECT_EQ(cfg->intervalMs, 200);
  EXPECT_EQ(cfg->sendMode, "auto");
  EXPECT_EQ(cfg->timerMin, 5);
  EXPECT_EQ(cfg->readAccuracy, 5);
  EXPECT_EQ(cfg->autoEveryMin, 5);  // absent: the default
  EXPECT_EQ(cfg->regions.mapExpanded, (Region{"tl", 50, 30, 200, 30, 0}));  // current regions are the user's
  EXPECT_EQ(cfg->serverUrl, "http://192.168.1.20:8765");
  EXPECT_EQ(cfg->token, "hand-token");
  EXPECT_EQ(cfg->tokenFile, "data/token");  // keys the file lacks keep their defaults
  EXPECT_EQ(ReadText(path), before) << "normalisation must not write the file";
  // Numbers brought back into range are named with the value kept; a 0 that
  // stands for "never set" is not.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"config: intervalMs 50 is outside 200..5000; using 200",
                                                   "config: readAccuracy 9 is outside 1..5; using 5"}));
}

TEST_F(ConfigFile, NormalisationOfEachKey) {
  struct Case {
    std::string json;  // members added to {"regionsVersion": 2, ...}
    // The pointer to member names the field a row checks. It fits int64_t fields only, which is
    // why sendMode has a table of its own below.
    int64_t Config::*member;
    int64_t want;
  };
  // Out-of-range numbers go to the nearer bound, but a 0 in autoEveryMin, timerMin or readAccuracy
  // counts as not set and becomes 5, 5 or 3. So autoEveryMin 0 gives 5 while -3 gives 1. In
  // ocrScale 0 is a valid value and stays. A regionsVersion above 2 is kept as it is.
  const Case ints[] = {
      {R"("intervalMs": 50)", &Config::intervalMs, 200},
      {R"("intervalMs": -5)", &Config::intervalMs, 200},
      {R"("intervalMs": 200)", &Config::intervalMs, 200},
      {R"("intervalMs": 250)", &Config::intervalMs, 250},
      {R"("intervalMs": 5000)", &Config::intervalMs, 5000},
      {R"("intervalMs": 60000)", &Config::intervalMs, 5000},
      {R"("autoEveryMin": 0)", &Config::autoEveryMin, 5},
      {R"("autoEveryMin": -3)", &Config::autoEveryMin, 1},
      {R"("autoEveryMin": 1)", &Config::autoEveryMin, 1},
      {R"("autoEveryMin": 120)", &Config::autoEveryMin, 120},
      {R"("autoEveryMin": 121)", &Config::autoEveryMin, 120},
      {R"("timerMin": 0)", &Config::timerMin, 5},
      {R"("timerMin": -1)", &Config::timerMin, 1},
      {R"("timerMin": 500)", &Config::timerMin, 120},
      {R"("timerMin": 45)", &Config::timerMin, 45},
      {R"("readAccuracy": 0)", &Config::readAccuracy, 3},
      {R"("readAccuracy": -2)", &Config::readAccuracy, 1},
      {R"("readAccuracy": 9)", &Config::readAccuracy, 5},
      {R"("readAccuracy": 4)", &Config::readAccuracy, 4},
      {R"("ocrScale": 0)", &Config::ocrScale, 0},  // left to the readers
      {R"("ocrScale": 8)", &Config::ocrScale, 8},
      {R"("regionsVersion": 7)", &Config::regionsVersion, 7},
  };
  for (const auto& c : ints) {
    // Version 2 keeps the region migration out of these loads. The regionsVersion row produces the
    // key twice, {"regionsVersion": 2, "regionsVersion": 7}, and reads 7 because the last one
    // counts.
    WriteText(path, R"({"regionsVersion": 2, )" + c.json + "}");
    auto cfg = LoadConfig(path, {});
    ASSERT_TRUE(cfg) << c.json << ": " << cfg.error().Message();
    EXPECT_EQ((*cfg).*c.member, c.want) << c.json;
  }
  // The match is exact and case-sensitive: "Timer" is as unknown as "manual", and both fall back
  // to "auto".
  const std::pair<std::string, std::string> modes[] = {
      {"timer", "timer"}, {"auto", "auto"}, {"manual", "auto"}, {"Timer", "auto"}, {"", "auto"}};
  for (const auto& [in, want] : modes) {
    WriteText(path, R"({"regionsVersion": 2, "sendMode": ")" + in + "\"}");
    auto cfg = LoadConfig(path, {});
    ASSERT_TRUE(cfg);
    EXPECT_EQ(cfg->sendMode, want) << in;
  }
  // A missing "timerMin" is the default 10, unlike 0.
  WriteText(path, R"({"regionsVersion": 2})");
  EXPECT_EQ(LoadConfig(path, {})->timerMin, 10);
}

// Numbers that would make the capture loop allocate without end, overflow a
// conversion or a mask are bounded at load, each with a line naming the key
// and the value kept.
TEST_F(ConfigFile, OutOfRangeNumbersAreBoundedAndLogged) {
  struct Case {
    std::string json;  // members added to {"regionsVersion": 2, ...}
    // std::function calls through std::invoke, so a row can give a plain pointer to member for a
    // top-level field and a lambda for a field nested inside a region.
    std::function<int64_t(const Config&)> get;
    int64_t want;
    std::string line;
  };
  // Builds a getter for one field of the exp region. The generic parameter takes whatever member
  // type Region declares, and the result is widened to int64_t.
  auto exp = [](auto member) { return [member](const Config& c) -> int64_t { return c.regions.exp.*member; }; };
  // One text breaks five bounds at once and serves five rows, each looking for its own value and
  // line. x and y may be negative and have symmetric ranges, while w, h and maskLeft start at 0.
  const std::string big = R"("regions": {"exp": {"anchor": "bl", "x": 2000000000, "y": -2000000000,)"
                          R"( "w": 2000000000, "h": 2000000000, "maskLeft": 2147483647}})";
  // The upper bound of maskLeft is the width the region ends up with, not a constant. In the exp
  // rows w was cut from 2000000000 to 1366, so the range is 0..1366; in the job row w is 10, so it
  // is 0..10. Width has to be bounded before maskLeft for this to hold.
  const Case cases[] = {
      {R"("intervalMs": 100000000000000)", &Config::intervalMs, 5000,
       "config: intervalMs 100000000000000 is outside 200..5000; using 5000"},
      {R"("ocrScale": 100000)", &Config::ocrScale, 8, "config: ocrScale 100000 is outside 0..8; using 8"},
      {R"("ocrScale": -1000000000000000000)", &Config::ocrScale, 0,
       "config: ocrScale -1000000000000000000 is outside 0..8; using 0"},
      {R"("autoEveryMin": 99999999999)", &Config::autoEveryMin, 120,
       "config: autoEveryMin 99999999999 is outside 1..120; using 120"},
      {big, exp(&Region::x), 1366, "config: regions.exp.x 2000000000 is outside -1366..1366; using 1366"},
      {big, exp(&Region::y), -768, "config: regions.exp.y -2000000000 is outside -768..768; using -768"},
      {big, exp(&Region::w), 1366, "config: regions.exp.w 2000000000 is outside 0..1366; using 1366"},
      {big, exp(&Region::h), 768, "config: regions.exp.h 2000000000 is outside 0..768; using 768"},
      {big, exp(&Region::maskLeft), 1366, "config: regions.exp.maskLeft 2147483647 is outside 0..1366; using 1366"},
      {R"("regions": {"job": {"anchor": "bl", "x": 1, "y": 1, "w": 10, "h": 5, "maskLeft": -4}})",
       [](const Config& c) -> int64_t { return c.regions.job.maskLeft; }, 0,
       "config: regions.job.maskLeft -4 is outside 0..10; using 0"},
  };
  for (const auto& c : cases) {
    WriteText(path, R"({"regionsVersion": 2, )" + c.json + "}");
    const std::string before = ReadText(path);
    // A new capture for each row, so a line logged for an earlier row cannot satisfy the check of
    // a later one.
    applog::ScopedLogCapture log;
    auto cfg = LoadConfig(path, {});
    ASSERT_TRUE(cfg) << c.json << ": " << cfg.error().Message();
    EXPECT_EQ(c.get(*cfg), c.want) << c.json;
    // Contains rather than equality, because the text with five bad numbers logs a line for each
    // of them.
    EXPECT_THAT(log.Lines(), ::testing::Contains(c.line)) << c.json;
    EXPECT_EQ(ReadText(path), before) << "the file keeps what it had";
  }
}

// The parser keeps the last of keys written twice; each is named in the log
// (never its value), at any depth.
TEST_F(ConfigFile, DuplicateKeysAreNamed) {
  struct Case {
    std::string json;  // members added to {"regionsVersion": 2, ...}
    // Names are dotted paths in the order the repeats are met in the text. Array elements add no
    // index, so a repeat inside the list "x" is "x.k", and it comes before "exeNames", whose
    // second appearance is further on.
    std::vector<std::string> names;
  };
  // The last row is the counter-example: the same key in sibling objects, or in two elements of
  // one list, is no repeat. A check that remembered names for the whole document instead of per
  // object would report it.
  const Case cases[] = {
      {R"("token": "hand-set", "token": "")", {"token"}},
      {R"("regions": {"exp": {"w": 1, "h": 2, "w": 3}})", {"regions.exp.w"}},
      {R"("exeNames": ["a"], "x": [{"k": 1, "k": 2}], "exeNames": [])", {"x.k", "exeNames"}},
      {R"("a": {"k": 1}, "b": {"k": 1}, "c": [{"k": 1}, {"k": 2}])", {}},
  };
  for (const auto& c : cases) {
    WriteText(path, R"({"regionsVersion": 2, )" + c.json + "}");
    // A private file gives the load no reason to log a change of mode, which would not match the
    // exact list of lines below.
    fs::permissions(path, kPrivateFile);
    applog::ScopedLogCapture log;
    ASSERT_TRUE(LoadConfig(path, {})) << c.json;
    std::vector<std::string> want;
    for (const auto& n : c.names) want.push_back("WARN config: client.json has the key " + n + " more than once; the last one counts");
    EXPECT_EQ(log.Lines(), want) << c.json;
    EXPECT_THAT(log.Text(), Not(HasSubstr("hand-set")));
  }
}

// A start-up migration rewrites the file with one value per key; the file as
// the user left it is kept once beside it, private, and never overwritten.
TEST_F(ConfigFile, TheOriginalIsKeptOnceBeforeAMigrationRewritesTheFile) {
  // The second "token" is empty and wins, so the rewritten file no longer holds "hand-set". The
  // copy is the one place where the user's first value survives, which is why it has to be made
  // before the rewrite.
  const std::string original = R"({"token": "hand-set", "regionsVersion": 1, "token": ""})";
  WriteText(path, original);
  fs::permissions(path, kPrivateFile);
  applog::ScopedLogCapture log;
  auto cfg = LoadConfig(path, {});
  ASSERT_TRUE(cfg) << cfg.error().Message();
  EXPECT_EQ(cfg->token, "");
  const fs::path bak = dir / "client.json.bak";
  EXPECT_EQ(ReadText(bak), original);
  EXPECT_TRUE(testkit::HasMode(bak, 0600u));
  EXPECT_EQ(ReadJSON(path)["regionsVersion"], 2) << "migrated";
  EXPECT_THAT(log.Lines(), ::testing::Contains("config: kept client.json as it was in client.json.bak before rewriting it"));
  EXPECT_THAT(log.Text(), Not(HasSubstr("hand-set")));

  // A later migration leaves the first original alone.
  WriteText(path, R"({"regionsVersion": 0, "serverUrl": "http://127.0.0.1:1"})");
  // Version 0 is below 2, so this load migrates and rewrites again, now with a .bak already in
  // place. Copying here would replace the user's original with a later state of the file.
  ASSERT_TRUE(LoadConfig(path, {}));
  EXPECT_EQ(ReadText(bak), original);
  EXPECT_EQ(ReadJSON(path)["regionsVersion"], 2);

  // A load that migrates nothing makes no copy.
  fs::remove(bak);
  // The file is at version 2 by now, so nothing is rewritten and the .bak removed above must not
  // come back.
  ASSERT_TRUE(LoadConfig(path, {}));
  EXPECT_EQ(DirNames(), std::vector<std::string>{"client.json"});
}

// A file that holds a token and that others may read (written by hand under
// the usual umask) is made private at start, and the log says so. Where no
// mode bit says who reads a file (Windows), the log claims nothing.
TEST_F(ConfigFile, ATokenFileReadableByOthersIsMadePrivate) {
  struct Case {
    std::string json;
    unsigned mode;
    unsigned want;
  };
  // Read access for the group alone (0640) is enough to count as readable by others. The last two
  // rows must stay silent: one is private already, the other has an empty token and keeps its
  // 0644.
  const Case cases[] = {
      {R"({"regionsVersion": 2, "token": "t"})", 0644, 0600},
      {R"({"regionsVersion": 2, "deviceToken": "sealed"})", 0640, 0600},
      {R"({"regionsVersion": 2, "token": "t"})", 0600, 0600},
      {R"({"regionsVersion": 2, "token": ""})", 0644, 0644},  // nothing secret in it
  };
  for (const auto& c : cases) {
    WriteText(path, c.json);
    // Set in each round, because rewriting the file keeps the mode the previous row ended with.
    fs::permissions(path, static_cast<fs::perms>(c.mode));
    applog::ScopedLogCapture log;
    ASSERT_TRUE(LoadConfig(path, {})) << c.json;
    EXPECT_TRUE(testkit::HasMode(path, c.want)) << c.json << " " << std::oct << c.mode;
    const std::vector<std::string> line = {
        "config: client.json holds a token and others could read it; it is now readable by its owner only (0600)"};
    // A line is expected only where mode bits mean something and the row really changes the mode.
    // Elsewhere the expected list is empty, so a needless line fails the test as well.
    const bool madePrivate = testkit::ModeBitsApply() && c.want != c.mode;
    EXPECT_EQ(log.Lines(), madePrivate ? line : std::vector<std::string>{}) << c.json;
  }
}

TEST_F(ConfigFile, OldRegionsAreReplacedInTheFile) {
  Copy("old-regions.json");
  applog::ScopedLogCapture log;
  auto cfg = LoadConfig(path, {});
  ASSERT_TRUE(cfg) << cfg.error().Message();
  EXPECT_EQ(cfg->regions, DefaultRegions());
  EXPECT_EQ(cfg->regionsVersion, 2);
  // The record holds the corrected 200 while the file, checked below, still holds 50. The
  // migration saves its two region keys by name and does not write the whole record back, which
  // would have carried the 200 into the file.
  EXPECT_EQ(cfg->intervalMs, 200);

  const auto file = ReadJSON(path);
  // The order is alphabetical because the migration goes through SaveFields, which sorts the
  // top-level keys. "futureKey" is not known to the program and has to come through the rewrite.
  EXPECT_EQ(TopKeys(file),
            (std::vector<std::string>{"futureKey", "intervalMs", "regions", "regionsVersion", "serverUrl", "token"}));
  // Both sides are parsed so that the compact text from Marshal and the indented text of the file
  // compare equal.
  EXPECT_EQ(file["regions"], nlohmann::ordered_json::parse(wire::Marshal(DefaultRegions())));
  EXPECT_EQ(file["regionsVersion"], 2);
  EXPECT_EQ(file["futureKey"], "kept");
  EXPECT_EQ(file["intervalMs"], 50) << "only the region keys are written";
  EXPECT_EQ(file["token"], "old-secret");
  EXPECT_TRUE(testkit::HasMode(path, 0600u));

  const std::string intervalLine = "config: intervalMs 50 is outside 200..5000; using 200";
  const auto lines = log.Lines();
  // ASSERT and not EXPECT, since the next lines index into the list and must not run when it is
  // shorter. The order of the three matters too: the range correction, then the copy, then the
  // note of the save, which shows that the copy is made before the file is rewritten.
  ASSERT_EQ(lines.size(), 3u) << log.Text();
  EXPECT_EQ(lines[0], intervalLine);
  EXPECT_EQ(lines[1], "config: kept client.json as it was in client.json.bak before rewriting it");
  EXPECT_THAT(lines[2], ::testing::StartsWith("NOTE config: regions: {\"level\""));
  // "(none)" is the old value because the fixture has no regionsVersion; a missing version is
  // treated as an old one.
  EXPECT_THAT(lines[2], HasSubstr("; regionsVersion: (none) -> 2"));
  EXPECT_THAT(log.Text(), Not(HasSubstr("old-secret")));

  // Once migrated, the next load writes nothing.
  const std::string migrated = ReadText(path);
  applog::ScopedLogCapture again;
  ASSERT_TRUE(LoadConfig(path, {}));
  EXPECT_EQ(ReadText(path), migrated);
  // The interval line returns on later loads because the file still says 50. The absence of the
  // copy and save lines shows that the migration ran once.
  EXPECT_EQ(again.Lines(), std::vector<std::string>{intervalLine});
}

TEST_F(ConfigFile, RegionVersionOneIsMigratedTwoIsKept) {
  WriteText(path, R"({"regionsVersion": 1, "regions": {"exp": {"anchor": "bl", "x": 9, "y": 9, "w": 9, "h": 9}}})");
  // Below version 2 the file's regions are replaced as a whole, even the ones a user set by hand.
  // From version 2 on they count as the user's own, as the second half of the test shows.
  EXPECT_EQ(LoadConfig(path, {})->regions, DefaultRegions());
  EXPECT_EQ(ReadJSON(path)["regionsVersion"], 2);

  const std::string mine = R"({"regionsVersion": 2, "regions": {"exp": {"anchor": "bl", "x": 9, "y": 9, "w": 9, "h": 9}}})";
  WriteText(path, mine);
  auto cfg = LoadConfig(path, {});
  EXPECT_EQ(cfg->regions.exp, (Region{"bl", 9, 9, 9, 9, 0}));
  // Defaults are filled in region by region: the file sets only "exp", so "level" still comes from
  // the defaults. The trailing 0 in the expected exp region is the maskLeft that the file leaves
  // out.
  EXPECT_EQ(cfg->regions.level, DefaultRegions().level);
  EXPECT_EQ(ReadText(path), mine);
}

TEST_F(ConfigFile, MissingFileIsCreatedFromDefaults) {
  auto cfg = LoadConfig(path, {});
  ASSERT_TRUE(cfg) << cfg.error().Message();
  Config want = DefaultConfig();
  // The new file has to carry version 2. Without it the next load would take its regions for old
  // ones and rewrite a file that was only just created.
  want.regionsVersion = 2;
  EXPECT_EQ(wire::Marshal(*cfg), wire::Marshal(want));
  EXPECT_TRUE(testkit::HasMode(path, 0600u));
  EXPECT_EQ(DirNames(), std::vector<std::string>{"client.json"});

  const std::string text = ReadText(path);
  // A newly created file follows the key order of the record, with serverUrl first, unlike a file
  // written by SaveFields, which is sorted by name. tokenFile comes directly after serverUrl
  // because the empty token between them is left out.
  EXPECT_THAT(text, ::testing::StartsWith("{\n  \"serverUrl\": \"http://127.0.0.1:8765\",\n  \"tokenFile\": \"data/token\",\n"
                                        "  \"exeNames\": [\n    \"MapleStory.exe\"\n  ],\n"));
  EXPECT_THAT(text, HasSubstr("  \"regions\": {\n    \"mapExpanded\": {\n      \"anchor\": \"tl\",\n"));
  // Empty texts of keys left out when empty are not written.
  for (std::string_view key : {"\"token\"", "deviceToken", "deviceServer", "newsSeenVersion", "newsSeenNexon", "fixedServer"}) {
    EXPECT_THAT(text, Not(HasSubstr(key))) << key;
  }
  // maskLeft only where it is not zero.
  EXPECT_THAT(text, HasSubstr("\"maskLeft\": 40"));
  EXPECT_THAT(text, Not(HasSubstr("\"maskLeft\": 0")));
  // Config has 21 members besides fixedServer. token, deviceToken and deviceServer are empty and
  // left out, which leaves 18. A new member that is written by default changes this count.
  EXPECT_EQ(TopKeys(ReadJSON(path)).size(), 18u);

  // The created file loads as it was written, without a further write.
  auto again = LoadConfig(path, {});
  ASSERT_TRUE(again);
  EXPECT_EQ(wire::Marshal(*again), wire::Marshal(want));
  EXPECT_EQ(ReadText(path), text);
}

TEST_F(ConfigFile, SeedsAreTriedInOrder) {
  const fs::path seed = kFixtures / "seed.json";
  // This path is not created, so it stands for a seed that does not exist. The folder made next
  // stands for a seed that exists but cannot be read as a file; both are passed over.
  const fs::path missing = dir / "no-such-seed.json";
  fs::create_directory(dir / "a-folder");
  struct Case {
    std::string name;
    std::vector<fs::path> seeds;
    std::string wantServer;
  };
  // The last row puts a broken seed after a good one. It loads without error because the search
  // stops at the first seed that can be read and the later one is not looked at.
  const Case cases[] = {
      {"none", {}, "http://127.0.0.1:8765"},
      {"only missing", {missing}, "http://127.0.0.1:8765"},
      {"missing first", {missing, seed}, "https://seed.example.com"},
      {"unreadable first", {dir / "a-folder", seed}, "https://seed.example.com"},
      {"first readable wins", {seed, kFixtures / "seed-broken.json"}, "https://seed.example.com"},
  };
  for (const auto& c : cases) {
    // Seeds are consulted only while client.json is missing. Without the removal, later rows would
    // load the file created by the first one.
    fs::remove(path);
    auto cfg = LoadConfig(path, c.seeds);
    ASSERT_TRUE(cfg) << c.name << ": " << cfg.error().Message();
    EXPECT_EQ(cfg->serverUrl, c.wantServer) << c.name;
    EXPECT_EQ(ReadJSON(path)["serverUrl"], c.wantServer) << c.name;
    EXPECT_TRUE(testkit::HasMode(path, 0600u)) << c.name;
  }
}

TEST_F(ConfigFile, SeedIsUsedAsItIs) {
  auto cfg = LoadConfig(path, std::vector<fs::path>{kFixtures / "seed.json"});
  ASSERT_TRUE(cfg) << cfg.error().Message();
  EXPECT_EQ(cfg->intervalMs, 50) << "a seed is normalised at the next start, not now";
  EXPECT_EQ(cfg->exeNames, (std::vector<std::string>{"MapleStory.exe", "MapleStoryT.exe"}));
  EXPECT_EQ(cfg->regionsVersion, 2);
  EXPECT_EQ(cfg->timerMin, 10);
  EXPECT_FALSE(cfg->fixedServer) << "the file never sets the fixed server";
  const auto file = ReadJSON(path);
  EXPECT_EQ(file["intervalMs"], 50);
  EXPECT_EQ(file["regionsVersion"], 2);
  EXPECT_FALSE(file.contains("fixedServer"));
  // This load finds the file created from the seed, so it takes the normal route and corrects 50
  // to 200 in memory.
  EXPECT_EQ(LoadConfig(path, {})->intervalMs, 200);
}

TEST_F(ConfigFile, BadSeedEndsTheLoad) {
  // One text is cut-off JSON, the other is valid JSON with a value of the wrong type. Both can be
  // read, so neither is skipped the way a missing or unreadable seed is.
  for (std::string_view text : {R"({"serverUrl": )", R"({"intervalMs": "fast"})"}) {
    const fs::path seed = dir / "seed.json";
    WriteText(seed, text);
    // A good seed follows the bad one to show that the load does not fall through to it: a seed
    // with wrong content is reported, not silently replaced by the next.
    auto cfg = LoadConfig(path, std::vector<fs::path>{seed, kFixtures / "seed.json"});
    ASSERT_FALSE(cfg) << text;
    EXPECT_THAT(cfg.error().Message(), ::testing::StartsWith("seed " + seed.string() + ": json: ")) << text;
    // No file may be left by the failed load. If one were, the next start would load it and not
    // look at the seeds again, even after the bad seed was corrected.
    EXPECT_FALSE(fs::exists(path)) << text;
  }
}

TEST_F(ConfigFile, LoadErrorsLeaveTheFileAlone) {
  struct Case {
    std::string name;
    std::string text;
    std::string wantError;
  };
  // An empty file is an error and not the same as a missing one. The "wrong type" row also has
  // version 0, which would call for a migration, yet the text must stay as it is: the load fails
  // before anything is rewritten.
  const Case cases[] = {
      {"not JSON", R"({"serverUrl": "x",)", "json: "},
      {"cut in a token", R"({"token": "s3cret)", "json: "},
      {"empty", "", "json: "},
      {"wrong type", R"({"intervalMs": "fast", "regionsVersion": 0})", "intervalMs"},
      {"wrong list", R"({"exeNames": "MapleStory.exe"})", "exeNames"},
      {"not an object", R"([1, 2])", "json: "},
  };
  for (const auto& c : cases) {
    WriteText(path, c.text);
    // A usable seed is offered in each round, so the test also shows that seeds do not replace an
    // existing file that fails to load.
    auto cfg = LoadConfig(path, std::vector<fs::path>{kFixtures / "seed.json"});
    ASSERT_FALSE(cfg) << c.name;
    EXPECT_THAT(cfg.error().Message(), HasSubstr(c.wantError)) << c.name;
    EXPECT_THAT(cfg.error().Message(), Not(HasSubstr("s3cret"))) << c.name;
    EXPECT_EQ(ReadText(path), c.text) << c.name;
  }
  // A file that exists but cannot be read is not replaced by a new one.
  fs::resize_file(path, std::uintmax_t{65} << 20);
  // 65 << 20 is 68157440 bytes (65 MiB), too large to be read, so this load fails before any
  // parsing. The size check below shows that the file was not replaced.
  auto cfg = LoadConfig(path, std::vector<fs::path>{kFixtures / "seed.json"});
  ASSERT_FALSE(cfg);
  EXPECT_EQ(fs::file_size(path), std::uintmax_t{65} << 20);
  fs::remove(path);
  fs::create_directory(path);
  // A folder at the path cannot be read as a file even by root, so this case needs no mode bits.
  // It must end as an error and not be taken for a missing file.
  cfg = LoadConfig(path, std::vector<fs::path>{kFixtures / "seed.json"});
  ASSERT_FALSE(cfg);
  EXPECT_TRUE(fs::is_directory(path));
}

// --- saveFields -------------------------------------------------------------

TEST_F(ConfigFile, SaveKeepsOtherKeysAndSortsTopLevelKeys) {
  // The top-level keys are out of order on purpose. Sorting is by byte value, so "Alpha" comes
  // before "beta" because capitals precede small letters. Inside "zeta" the order b, a must
  // remain, since only the top level is sorted.
  WriteText(path, R"({"zeta": {"b": 1, "a": [2, 3]}, "serverUrl": "http://old", "Alpha": null, "beta": 1.5})");
  // Starts out readable by others, so the mode check at the end shows that the save itself
  // tightened it.
  fs::permissions(path, fs::perms(0644));
  ASSERT_TRUE(SaveFields(path, {{"token", "t"}, {"serverUrl", "http://new"}}));
  EXPECT_EQ(ReadText(path),
            "{\n"
            "  \"Alpha\": null,\n"
            "  \"beta\": 1.5,\n"
            "  \"serverUrl\": \"http://new\",\n"
            "  \"token\": \"t\",\n"
            "  \"zeta\": {\n"
            "    \"b\": 1,\n"
            "    \"a\": [\n"
            "      2,\n"
            "      3\n"
            "    ]\n"
            "  }\n"
            "}");
  EXPECT_TRUE(testkit::HasMode(path, 0600u)) << "the file may now hold a token";
  // The save writes a temporary file beside the target and renames it; the listing shows that the
  // temporary one is gone afterwards.
  EXPECT_EQ(DirNames(), std::vector<std::string>{"client.json"});
}

TEST_F(ConfigFile, SaveCreatesAMissingFile) {
  // A missing file counts as an empty object, so the result holds nothing but the changed key; no
  // defaults are added. A file that contains just null is treated the same way below.
  ASSERT_TRUE(SaveFields(path, {{"readAccuracy", 4}}));
  EXPECT_EQ(ReadText(path), "{\n  \"readAccuracy\": 4\n}");
  EXPECT_TRUE(testkit::HasMode(path, 0600u));
  WriteText(path, "null");
  ASSERT_TRUE(SaveFields(path, {{"readAccuracy", 2}}));
  EXPECT_EQ(ReadText(path), "{\n  \"readAccuracy\": 2\n}");
}

TEST_F(ConfigFile, SaveNotesChangesWithMasking) {
  const std::string longUrl = "http://" + std::string(79, 'a') + ".example.com";  // 100 bytes of JSON text
  // The URL has 7 + 79 + 12 = 98 characters, and its two quotes bring the JSON text to 100 bytes,
  // above the limit of 80. The log keeps the first 77 bytes, which are the opening quote and 76
  // characters of the URL, hence substr(0, 76) below and no closing quote.
  ASSERT_EQ(longUrl.size() + 2, 100u);
  struct Case {
    std::string name;
    std::string file;
    Changes changes;
    std::string wantLog;  // "" for no line
  };
  // For the masked keys an absent value, null and "" are all shown as "(empty)"; for other keys an
  // absent value is "(none)". The changes of one save share one line, sorted by key. Keys that are
  // not in Config are saved and noted like the rest.
  const Case cases[] = {
      {"token cleared", R"({"token": "s3cret-token"})", {{"token", ""}}, "NOTE config: token: (set) -> (empty)"},
      {"token set", R"({})", {{"token", "s3cret-token"}}, "NOTE config: token: (empty) -> (set)"},
      {"device token", R"({"deviceToken": null})", {{"deviceToken", "c2VhbGVk"}, {"deviceServer", "https://x"}},
       "NOTE config: deviceServer: (none) -> \"https://x\"; deviceToken: (empty) -> (set)"},
      {"long value", R"({"serverUrl": "http://a"})", {{"serverUrl", longUrl}},
       "NOTE config: serverUrl: \"http://a\" -> \"" + longUrl.substr(0, 76) + "..."},
      {"sorted lines", R"({"showPrices": false, "liveStore": false})", {{"showPrices", true}, {"liveStore", true}, {"expInTowns", false}},
       "NOTE config: expInTowns: (none) -> false; liveStore: false -> true; showPrices: false -> true"},
      {"unchanged", R"({"sendMode": "timer", "timerMin": 10})", {{"sendMode", "timer"}, {"timerMin", 10}}, ""},
      {"same token", R"({"token": "s3cret-token"})", {{"token", "s3cret-token"}}, ""},
  };
  for (const auto& c : cases) {
    WriteText(path, c.file);
    applog::ScopedLogCapture log;
    ASSERT_TRUE(SaveFields(path, c.changes)) << c.name;
    if (c.wantLog.empty()) {
      EXPECT_EQ(log.Text(), "") << c.name;
    } else {
      ASSERT_EQ(log.Lines().size(), 1u) << c.name << ": " << log.Text();
      EXPECT_EQ(log.Lines()[0], c.wantLog) << c.name;
    }
    EXPECT_THAT(log.Text(), Not(HasSubstr("s3cret"))) << c.name;
    EXPECT_THAT(log.Text(), Not(HasSubstr("c2VhbGVk"))) << c.name;
    // Masking concerns only the log line: the file must hold the real value, token keys included.
    for (const auto& [key, value] : c.changes) EXPECT_EQ(ReadJSON(path)[key], value) << c.name << " " << key;
  }
  // Unchanged values still rewrite the file in the saved form.
  WriteText(path, R"({"b":1,"a":2})");
  // An equal value only suppresses the note. The write still happens and brings a compact,
  // unsorted file into the sorted and indented form.
  ASSERT_TRUE(SaveFields(path, {{"a", 2}}));
  EXPECT_EQ(ReadText(path), "{\n  \"a\": 2,\n  \"b\": 1\n}");
}

TEST_F(ConfigFile, SaveRefusesAFileItCannotUse) {
  struct Case {
    std::string name;
    std::string text;
  };
  // The first two texts do not parse. The last two are valid JSON but no object, so there is
  // nothing to set a key in; both kinds must give the same error prefix. null is not in this list
  // because SaveFields accepts it as empty.
  const Case corrupt[] = {{"truncated", R"({"serverUrl": "http://a", "token": "s3cret)"},
                          {"empty", ""},
                          {"array", R"(["serverUrl"])"},
                          {"text", R"("client")"}};
  for (const auto& c : corrupt) {
    WriteText(path, c.text);
    applog::ScopedLogCapture log;
    auto saved = SaveFields(path, {{"showPrices", true}});
    ASSERT_FALSE(saved) << c.name;
    EXPECT_THAT(saved.error().Message(), ::testing::StartsWith(path.string() + " is not valid JSON: json: ")) << c.name;
    EXPECT_THAT(saved.error().Message(), Not(HasSubstr("s3cret"))) << c.name;
    EXPECT_EQ(ReadText(path), c.text) << c.name;
    EXPECT_EQ(DirNames(), std::vector<std::string>{"client.json"}) << c.name;
    // The note about changed keys is written only after the file has been read and accepted, so a
    // refused save must not claim a change.
    EXPECT_EQ(log.Text(), "") << c.name;
  }

  // A file that exists but cannot be read: never rewritten from the changes alone.
  fs::remove(path);
  fs::create_directory(path);
  // The file inside the folder would reveal a save that cleared the path to make room for its own
  // file.
  WriteText(path / "keep", "x");
  auto saved = SaveFields(path, {{"showPrices", true}});
  ASSERT_FALSE(saved);
  EXPECT_THAT(saved.error().Message(), ::testing::StartsWith("nothing saved: read client.json: "));
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(ReadText(path / "keep"), "x");
  EXPECT_EQ(DirNames(), std::vector<std::string>{"client.json"});

  // A file too large to read (even as root): the save must not replace it
  // with a file of the changed keys alone.
  fs::remove_all(path);
  WriteText(path, R"({"token": "kept"})");
  constexpr std::uintmax_t kHuge = std::uintmax_t{65} << 20;
  fs::resize_file(path, kHuge);  // sparse: no disk space used
  saved = SaveFields(path, {{"showPrices", true}});
  ASSERT_FALSE(saved);
  EXPECT_THAT(saved.error().Message(), ::testing::StartsWith("nothing saved: read client.json: "));
  EXPECT_EQ(fs::file_size(path), kHuge);
  EXPECT_EQ(DirNames(), std::vector<std::string>{"client.json"});
}

TEST_F(ConfigFile, SaveRefusesAFileWithoutReadPermission) {
  // The test needs a user whom mode bits really stop from reading; otherwise the save would
  // succeed and the test would fail for the wrong reason.
  if (!testkit::FilePermissionsApply()) GTEST_SKIP() << "root reads every file, and Windows has no mode bits";
  const std::string text = R"({"token": "kept"})";
  WriteText(path, text);
  fs::permissions(path, fs::perms::none);
  auto saved = SaveFields(path, {{"showPrices", true}});
  // The mode is restored before the assertions. A failed ASSERT returns at once, and ReadText on
  // an unreadable file would give an empty string instead of the content.
  fs::permissions(path, fs::perms(0600));
  ASSERT_FALSE(saved);
  EXPECT_EQ(ReadText(path), text);
}

TEST_F(ConfigFile, ConcurrentSavesLoseNothing) {
  WriteText(path, R"({"unknown": "kept"})");
  constexpr int kThreads = 8;
  constexpr int kSaves = 10;
  applog::ScopedLogCapture log;
  {
    // jthread joins in its destructor, so the end of this block waits for the saves of all threads
    // before the file is read.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kSaves; ++i) {
          // Every save adds a key of its own. If two saves could read the same state of the file,
          // the later rename would drop the other's key. With the lock held from read to rename
          // the file ends with 1 + 8 * 10 = 81 keys.
          EXPECT_TRUE(SaveFields(path, {{fmt::format("k{}_{}", t, i), i}}));
        }
      });
    }
  }
  const auto file = ReadJSON(path);
  EXPECT_EQ(file.size(), 1u + kThreads * kSaves);
  EXPECT_EQ(file["unknown"], "kept");
}

// --- log forms ----------------------------------------------------------------

TEST(LogValue, Forms) {
  const std::string eighty = "\"" + std::string(78, 'x') + "\"";
  // One byte over the limit: 79 characters and two quotes make 81 bytes, cut to 77 plus "...",
  // which is 80 again. The text before it has exactly 80 bytes and must come through unchanged.
  const std::string eightyOne = "\"" + std::string(79, 'x') + "\"";
  // "é" is two bytes; the cut never splits it.
  const std::string accents = "\"" + std::string(74, 'x') + "ééé\"";
  struct Case {
    std::string key;
    std::optional<std::string> raw;
    std::string want;
  };
  // Key names are matched exactly, so "Token" is not masked, and a token key holding 0 counts as
  // set. The accented text has 82 bytes: a quote and 74 letters fill the first 75, the first é
  // takes bytes 76 and 77, and the cut after 77 keeps it whole while dropping the other two.
  const Case cases[] = {
      {"token", std::nullopt, "(empty)"},
      {"token", "null", "(empty)"},
      {"token", "\"\"", "(empty)"},
      {"token", "\"abc\"", "(set)"},
      {"token", "0", "(set)"},
      {"deviceToken", std::nullopt, "(empty)"},
      {"deviceToken", "\"sealed\"", "(set)"},
      {"Token", "\"abc\"", "\"abc\""},
      {"serverUrl", std::nullopt, "(none)"},
      {"serverUrl", "null", "null"},
      {"serverUrl", "\"\"", "\"\""},
      {"intervalMs", "500", "500"},
      {"serverUrl", eighty, eighty},
      {"serverUrl", eightyOne, eightyOne.substr(0, 77) + "..."},
      {"titleContains", accents, "\"" + std::string(74, 'x') + "é..."},
  };
  for (const auto& c : cases) EXPECT_EQ(LogValue(c.key, c.raw), c.want) << c.key << " " << c.raw.value_or("<absent>");
}

TEST(ConfigForLog, MasksTokensAndSortsKeys) {
  Config c = DefaultConfig();
  c.token = "hand-secret";
  c.deviceToken = "sealed-secret";
  c.deviceServer = "https://x";
  // Set to true so that its absence from the text shows that the key is left out by design and not
  // because the value is false.
  c.fixedServer = true;
  const std::string text = ConfigForLog(c);
  EXPECT_THAT(text, Not(HasSubstr("secret")));
  // The delimiter j is needed because the expected text contains a closing parenthesis followed by
  // a quote, which would end a plain raw string.
  EXPECT_THAT(text, HasSubstr(R"j("token":"(set)")j"));
  EXPECT_THAT(text, HasSubstr(R"j("deviceToken":"(set)")j"));
  EXPECT_THAT(text, Not(HasSubstr("fixedServer")));
  EXPECT_THAT(text, ::testing::StartsWith(R"({"autoEveryMin":5,)"));
  // Sorting reaches nested objects as well: h, w, x and y are in alphabetical order here, not in
  // the order of the record. A maskLeft of 0 is left out.
  EXPECT_THAT(text, HasSubstr(R"("level":{"anchor":"bl","h":22,"w":40,"x":322,"y":-28})"));

  c.token.clear();
  c.deviceToken.clear();
  const std::string bare = ConfigForLog(c);
  // Empty token keys are left out of the record's JSON, so there is nothing to mask and no
  // "(empty)" appears. The search includes the quotes because "tokenFile" is still present and
  // contains the word token.
  EXPECT_THAT(bare, Not(HasSubstr("\"token\"")));
  EXPECT_THAT(bare, Not(HasSubstr("deviceToken")));
}

// --- tokens -------------------------------------------------------------------

TEST_F(ConfigFile, ClientTokenChoice) {
  const fs::path tokenFile = dir / "token";
  WriteText(tokenFile, "  file-token\n");
  WriteText(dir / "blank", " \n\t ");
  // The prefix marks a result that really came through the opener, so a sealed token returned
  // unopened would not pass.
  const DeviceTokenOpener opens = [](std::string_view sealed) -> Result<std::string> {
    return "device:" + std::string(sealed);
  };
  const DeviceTokenOpener fails = [](std::string_view) -> Result<std::string> { return Failf("unseal: damaged"); };
  struct Case {
    std::string name;
    Config cfg;
    DeviceTokenOpener open;
    std::string want;  // or the error's text after "error: "
  };
  // The arguments follow the order of the decision: configured server, sealed token and the server
  // it was issued for, then the hand-given token, then the token file.
  auto cfg = [&](std::string server, std::string device, std::string deviceServer, std::string token, fs::path file) {
    Config c = DefaultConfig();
    c.serverUrl = std::move(server);
    c.deviceToken = std::move(device);
    c.deviceServer = std::move(deviceServer);
    c.token = std::move(token);
    c.tokenFile = file.string();
    return c;
  };
  // The rows go down the fallback chain. A device token counts only if its server matches, where
  // case and a trailing slash make no difference, and if it opens. Otherwise the trimmed "token"
  // is used, and one made only of spaces falls through to the token file. Most rows also offer the
  // lower choices, so a wrong priority shows up as a wrong value.
  const Case cases[] = {
      {"device token", cfg("https://a.example", "S", "https://a.example", "t", tokenFile), opens, "device:S"},
      {"device server spelled differently", cfg("https://A.example/", "S", "https://a.example", "t", tokenFile), opens,
       "device:S"},
      {"device token of another server", cfg("https://a.example", "S", "https://b.example", " t ", tokenFile), opens,
       "t"},
      {"device token that does not open", cfg("https://a.example", "S", "https://a.example", "t", tokenFile), fails,
       "t"},
      {"no device token", cfg("https://a.example", "", "https://a.example", "t", tokenFile), opens, "t"},
      {"token file", cfg("https://a.example", "", "", " \t", tokenFile), opens, "file-token"},
      {"device fails, token file", cfg("https://a.example", "S", "https://a.example", "", tokenFile), fails,
       "file-token"},
      {"blank token file", cfg("https://a.example", "", "", "", dir / "blank"), opens, "error: token file is empty"},
  };
  for (const auto& c : cases) {
    auto got = ClientToken(c.cfg, c.open);
    // Success and failure are folded into one string so that a single comparison covers both kinds
    // of row.
    EXPECT_EQ(got ? *got : "error: " + got.error().Message(), c.want) << c.name;
  }
  auto missing = ClientToken(cfg("https://a.example", "", "", "", dir / "none"), opens);
  ASSERT_FALSE(missing);
  // A missing token file keeps its ErrNotExist identity through ClientToken, so a caller can tell
  // it from a file that exists but is blank.
  EXPECT_TRUE(missing.error().Is(ErrNotExist())) << missing.error().Message();
}

TEST(ServerAddresses, RemoteServer) {
  const std::pair<std::string, bool> cases[] = {
      {"http://localhost", false},
      {"http://LOCALHOST:9000/", false},
      {"http://127.0.0.1:8765", false},
      {"http://127.0.0.2", false},
      {"http://127.255.0.9:1", false},
      {"http://[::1]:8765", false},
      {"http://[::ffff:127.0.0.1]", false},
      {"not a url", false},
      {"", false},
      {"http://192.168.1.20:8765", true},
      {"http://10.0.0.1", true},
      {"https://example.com", true},
      {"http://localhost.example.com", true},
      {"http://my-pc", true},
      {"http://128.0.0.1", true},
      {"http://[::2]", true},
  };
  for (const auto& [address, want] : cases) EXPECT_EQ(RemoteServer(address), want) << address;
}

// --- fixed server and first-start connection ----------------------------------

TEST_F(ConfigFile, FixedServer) {
  Config base = DefaultConfig();
  base.serverUrl = "http://127.0.0.1:8765";
  base.token = "hand";
  base.deviceToken = "S";
  base.deviceServer = "https://elsewhere.example";
  struct Case {
    std::string name;
    std::optional<std::string> defaults;  // nullopt: no file
    std::string deviceServer;
    bool wantFixed;
    std::string wantServer;
    std::string wantDeviceServer;
  };
  // The first row also carries a "token", which is ignored because only two keys of the defaults
  // file are read. An address with an API path, a flag of the wrong type or broken JSON makes the
  // whole file count for nothing. The device token moves to the new address only when it was
  // issued under the former fixed one; any other device server stays as it was.
  const Case cases[] = {
      {"fixed, slash removed", R"({"serverUrl": " https://game.example.com/ ", "fixedServer": true, "token": "x"})",
       base.deviceServer, true, "https://game.example.com", base.deviceServer},
      {"API address", R"({"serverUrl": "https://game.example.com/api/", "fixedServer": true})", base.deviceServer,
       false, base.serverUrl, base.deviceServer},
      {"not fixed", R"({"serverUrl": "https://game.example.com", "fixedServer": false})", base.deviceServer, false,
       base.serverUrl, base.deviceServer},
      {"no flag", R"({"serverUrl": "https://game.example.com"})", base.deviceServer, false, base.serverUrl,
       base.deviceServer},
      {"flag of the wrong type", R"({"serverUrl": "https://game.example.com", "fixedServer": "yes"})",
       base.deviceServer, false, base.serverUrl, base.deviceServer},
      {"not JSON", R"({"fixedServer": true)", base.deviceServer, false, base.serverUrl, base.deviceServer},
      {"no file", std::nullopt, base.deviceServer, false, base.serverUrl, base.deviceServer},
      {"device token carried over", fmt::format(R"({{"serverUrl": "{}/", "fixedServer": true}})", kFixedServer),
       std::string(kFormerFixedServer) + "/", true, std::string(kFixedServer), std::string(kFixedServer)},
      {"device token of another server", fmt::format(R"({{"serverUrl": "{}", "fixedServer": true}})", kFixedServer),
       "https://other.example", true, std::string(kFixedServer), "https://other.example"},
  };
  const fs::path defaults = dir / "defaults.json";
  for (const auto& c : cases) {
    // Removed in each round, so the "no file" row does not find the defaults of the row before it.
    fs::remove(defaults);
    if (c.defaults) WriteText(defaults, *c.defaults);
    Config in = base;
    in.deviceServer = c.deviceServer;
    const Config got = ApplyFixedServer(defaults, in);
    EXPECT_EQ(got.fixedServer, c.wantFixed) << c.name;
    EXPECT_EQ(got.serverUrl, c.wantServer) << c.name;
    EXPECT_EQ(got.deviceServer, c.wantDeviceServer) << c.name;
    EXPECT_EQ(got.token, c.wantFixed ? "" : "hand") << c.name;
    EXPECT_EQ(got.tokenFile, c.wantFixed ? "" : "data/token") << c.name;
    // The sealed token itself is left alone in every row; only the server it is taken to belong to
    // can change.
    EXPECT_EQ(got.deviceToken, "S") << c.name;
  }
  EXPECT_FALSE(fs::exists(path)) << "the fixed server is never written";
}

TEST_F(ConfigFile, MergeConnection) {
  Copy("hand-edited.json");
  const std::string before = ReadText(path);
  const Config base = *LoadConfig(path, {});

  struct Case {
    std::string name;
    std::string address, token;
    std::string wantLog;
  };
  // A blank address and one made only of slashes are both empty after trimming and are dropped
  // without a log line. The others reach the validity check, and the logged address is the trimmed
  // one, so the final slash of the API address is missing from the message.
  const Case ignored[] = {
      {"empty", " ", "tok", ""},
      {"slashes only", "//", "tok", ""},
      {"API address", "http://x.example/api/v1/", "tok",
       "client: ignoring installer server address \"http://x.example/api/v1\" (expected http://host:port)"},
      {"no scheme", "x.example:8765", "tok",
       "client: ignoring installer server address \"x.example:8765\" (expected http://host:port)"},
  };
  for (const auto& c : ignored) {
    applog::ScopedLogCapture log;
    const Config got = MergeConnection(path, c.address, c.token, base);
    EXPECT_EQ(got.serverUrl, base.serverUrl) << c.name;
    EXPECT_EQ(got.token, base.token) << c.name;
    EXPECT_EQ(ReadText(path), before) << c.name;
    EXPECT_EQ(log.Text(), c.wantLog) << c.name;
  }

  // Spaces have to be trimmed before slashes: with the space and newline still at the end, the
  // slash after 8443 would not be the last character and would stay.
  const Config got = MergeConnection(path, " https://game.example.com:8443/ \n", " new-token\n", base);
  EXPECT_EQ(got.serverUrl, "https://game.example.com:8443");
  EXPECT_EQ(got.token, "new-token");
  auto file = ReadJSON(path);
  EXPECT_EQ(file["serverUrl"], "https://game.example.com:8443");
  EXPECT_EQ(file["token"], "new-token");
  // The record passed in holds the corrected interval 200, but only serverUrl and token are saved,
  // so the file's own 50 remains.
  EXPECT_EQ(file["intervalMs"], 50) << "other keys stay as the file had them";
  EXPECT_EQ(file["pluginSettings"]["z"], 1);

  // The local server's connection stores an empty token.
  MergeConnection(path, kLocalServer, "", got);
  file = ReadJSON(path);
  EXPECT_EQ(file["serverUrl"], kLocalServer);
  // An empty token is written over the old one and not skipped; otherwise the token of the
  // previous server would stay configured for the new address.
  EXPECT_EQ(file["token"], "");
}

TEST_F(ConfigFile, MergeConnectionSaveFailureKeepsTheRecord) {
  // A folder in place of the file makes SaveFields fail. The merge must still return the new
  // connection so that this run can use it, and the failure is only logged.
  fs::create_directory(path);
  applog::ScopedLogCapture log;
  const Config got = MergeConnection(path, "https://game.example.com", "tok", DefaultConfig());
  EXPECT_EQ(got.serverUrl, "https://game.example.com");
  EXPECT_EQ(got.token, "tok");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_THAT(log.Lines()[0], ::testing::StartsWith("ERROR client: save installer connection: "));
  EXPECT_THAT(log.Text(), Not(HasSubstr("tok\"")));
}

// KeyStore answers the installer's values from a map; a missing name is
// ErrNotExist, and broken makes every read fail otherwise.
class KeyStore : public platform::sim::ScriptedSystem {
 public:
  // The broken flag is tested before the map, so a test can leave values in place and still see
  // each read fail. The two failures differ because the code under test treats ErrNotExist as an
  // empty value and any other error as a reason to change nothing.
  Result<std::string> ReadUserValue(std::string_view name) override {
    if (broken) return Failf("key store: permission denied");
    if (auto it = values.find(std::string(name)); it != values.end()) return it->second;
    return Fail(ErrNotExist());
  }
  std::map<std::string, std::string> values;
  bool broken = false;
};

TEST_F(ConfigFile, InstallerConnection) {
  KeyStore store;
  // While this object lives, the platform's System() is the store above, which is where
  // ApplyInstallerConnection reads from. The store is declared first and so outlives it.
  platform::ScopedPlatform scoped(store);
  ASSERT_TRUE(SaveFields(path, {{"serverUrl", std::string(kLocalServer)}}));
  const Config base = DefaultConfig();

  store.values = {{"ServerUrl", "https://game.example.com/"}, {"ServerToken", " installer-token "}};
  // Both values are present here, so an unchanged server can only come from the failed reads and
  // not from missing values.
  store.broken = true;
  EXPECT_EQ(ApplyInstallerConnection(path, base).serverUrl, kLocalServer);

  store.broken = false;
  // With no values both reads give empty text, and an empty address leaves the record and the file
  // as they were.
  store.values = {};
  EXPECT_EQ(ApplyInstallerConnection(path, base).serverUrl, kLocalServer);
  EXPECT_EQ(ReadJSON(path)["serverUrl"], kLocalServer);

  // An address without a token is a complete connection: the missing token reads as empty and is
  // stored that way.
  store.values = {{"ServerUrl", "https://game.example.com/"}};
  Config got = ApplyInstallerConnection(path, base);
  EXPECT_EQ(got.serverUrl, "https://game.example.com");
  EXPECT_EQ(got.token, "");

  store.values = {{"ServerUrl", "https://game.example.com/"}, {"ServerToken", " installer-token "}};
  got = ApplyInstallerConnection(path, base);
  EXPECT_EQ(got.serverUrl, "https://game.example.com");
  EXPECT_EQ(got.token, "installer-token");
  EXPECT_EQ(ReadJSON(path)["token"], "installer-token");
  EXPECT_TRUE(testkit::HasMode(path, 0600u));
}

}  // namespace
}  // namespace bd::clientapp
