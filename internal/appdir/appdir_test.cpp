/*
 * Runs the set-up of the data folder on real temporary folders, with a test platform and a fixed
 * clock in place of the system's. A test arranges the marker, the old folders and the environment,
 * calls Setup or one of its helpers, then checks the returned Info, the files left on disk and the
 * working folders the platform was asked to change to. The platform and log state are shared by
 * the whole process, so the fixture installs the one and resets the other around each of its
 * tests.
 */
#include "appdir/appdir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/log.h"
#include "applog/test_support.h"
#include "platform/platform.h"

namespace bd::appdir {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using applog::testing::Local;
using applog::testing::ReadText;
using applog::testing::TempDir;
using applog::testing::WriteText;

class AppdirTest : public ::testing::Test {
 protected:
  // The cache and data folders are only named here, not created, so a test starts with no old home
  // to move and no per-user folder.
  void SetUp() override {
    fs::create_directories(prog);
    fs::create_directories(work);
    platform.exe = prog / "client";
    platform.work = work;
    platform.cache = root / "cache";
    platform.data = root / "data";
  }
  // Setup leaves the logs running, so they are reset here, while the folder, clock and platform
  // members still exist.
  void TearDown() override { applog::ResetForTests(); }

  // Setup only asks whether the marker exists, so its content can stay empty.
  void Install() { WriteText(prog / "brannockdale.installed", ""); }

  // Sorted because a directory iterator gives no fixed order, while ElementsAre compares in order.
  // The folder must exist, or the iterator throws.
  std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Declaration order matters: prog and work are built from root, and each scoped override refers
  // to the object declared just before it and is destroyed first.
  TempDir root;
  fs::path prog = root / "prog";
  fs::path work = root / "work";
  // The weekday becomes part of the log names, so the fixed Thursday gives "client-Thu.log" on
  // whatever day the tests run.
  FakeClock clock{Local(2026, 3, 5, 14, 7, 9)};  // Thursday
  ScopedClock scopedClock{clock};
  applog::testing::TestPlatform platform;
  platform::ScopedPlatform scopedPlatform{platform};
};

TEST_F(AppdirTest, PortableClientLogsInTheWorkingFolderAndChangesNothingElse) {
  WriteText(prog / "defaults/kb.json", "{}");
  auto info = appdir::Setup("client");
  ASSERT_TRUE(info.has_value()) << info.error().Message();
  EXPECT_FALSE(info->installed);
  EXPECT_EQ(info->exeDir, prog);
  EXPECT_EQ(info->home, work);

  // The defaults hold a kb.json, yet no "data" folder appears in work: a portable client returns
  // from Setup before Prepare is reached.
  EXPECT_THAT(Entries(prog), ElementsAre("defaults"));
  EXPECT_THAT(Entries(work), ElementsAre("logs"));
  EXPECT_THAT(Entries(work / "logs"), ElementsAre("client-Thu.log", "crash-client-Thu.log", "diag-Thu.log"));
  EXPECT_THAT(ReadText(work / "logs/client-Thu.log"),
              HasSubstr("NOTE  logs: " + (work / "logs" / "client-Thu.log").string() + "\n"));
  EXPECT_THAT(platform.changedTo, IsEmpty());
}

TEST_F(AppdirTest, InstalledClientPreparesItsHomeAndWorksThere) {
  Install();
  WriteText(prog / "defaults/kb.json", R"({"items":[]})");
  fs::path home = root / "home";
  // A non-empty variable is taken as the home as it stands; neither the per-user data folder nor
  // an old cache folder is looked at.
  platform.env["BRANNOCKDALE_HOME"] = home.string();

  auto info = appdir::Setup("client");
  ASSERT_TRUE(info.has_value()) << info.error().Message();
  EXPECT_TRUE(info->installed);
  EXPECT_EQ(info->exeDir, prog);
  EXPECT_EQ(info->home, home);
  EXPECT_TRUE(fs::is_directory(home / "data/maps"));
  EXPECT_EQ(ReadText(home / "data/kb.json"), R"({"items":[]})");
  EXPECT_THAT(platform.changedTo, ElementsAre(home));
  EXPECT_TRUE(fs::exists(home / "logs/client-Thu.log"));
  // The logs start after the home is chosen, so nothing is written to the folder the client was
  // started in.
  EXPECT_THAT(Entries(work), IsEmpty());
}

TEST_F(AppdirTest, InstalledClientWithoutAHomeVariableUsesTheDataFolder) {
  WriteText(prog / "brannockdale.installed/inside", "");  // a folder counts as the marker too
  // Set but empty counts as not set, so Setup goes on to the platform's data folder.
  platform.env["BRANNOCKDALE_HOME"] = "";
  auto info = appdir::Setup("client");
  ASSERT_TRUE(info.has_value()) << info.error().Message();
  EXPECT_EQ(info->home, root / "data/Brannockdale");
  EXPECT_FALSE(fs::exists(root / "cache/Brannockdale")) << "nothing among the caches, which cleaners empty";
  EXPECT_THAT(Entries(info->home), ElementsAre("data", "logs"));
  EXPECT_FALSE(fs::exists(info->home / "data/kb.json")) << "no defaults to copy";
}

// Earlier versions kept an installed client's folder among the caches; its
// sign-in, settings and logs move once to the data folder.
TEST_F(AppdirTest, InstalledClientMovesItsOldCacheFolderOnce) {
  Install();
  WriteText(root / "cache/Brannockdale/data/settings.json", "{\"scale\":1.5}");
  WriteText(root / "cache/Brannockdale/token", "sealed");
  // A neighbour in the cache folder shows that only the client's own subfolder is moved, not the
  // cache as a whole.
  WriteText(root / "cache/other-program/kept", "not ours");

  auto info = appdir::Setup("client");
  ASSERT_TRUE(info.has_value()) << info.error().Message();
  EXPECT_EQ(info->home, root / "data/Brannockdale");
  // The move happens before the logs run, so Setup keeps its note and writes it once they have
  // started in the new home.
  EXPECT_THAT(ReadText(info->home / "logs/client-Thu.log"), HasSubstr("data folder: moved"));
  EXPECT_EQ(ReadText(info->home / "data/settings.json"), "{\"scale\":1.5}");
  EXPECT_EQ(ReadText(info->home / "token"), "sealed");
  EXPECT_FALSE(fs::exists(root / "cache/Brannockdale"));
  EXPECT_TRUE(fs::exists(root / "cache/other-program/kept"));

  // A second start finds the data folder and leaves a newer cache folder alone.
  WriteText(root / "cache/Brannockdale/token", "stale");
  // The home exists by now, so MoveOldHome returns before its rename, and the stale token cannot
  // replace the sealed one.
  info = appdir::Setup("client");
  ASSERT_TRUE(info.has_value()) << info.error().Message();
  EXPECT_EQ(ReadText(info->home / "token"), "sealed");
  EXPECT_EQ(ReadText(root / "cache/Brannockdale/token"), "stale");
}

TEST_F(AppdirTest, FailuresEndTheSetUpBeforeAnythingChanges) {
  // The cases stop Setup at successive steps: asking for the program's path, which comes before
  // the marker test and so needs no Install, asking for the data folder, and making folders under
  // a home whose parent is a plain file.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string want;
  } cases[] = {
      {"executable unknown", [&] { platform.exeUnknown = true; }, "/proc/self/exe"},
      {"no data folder",
       [&] {
         Install();
         platform.data.reset();
       },
       "$HOME is not defined"},
      {"home that cannot be made",
       [&] {
         Install();
         WriteText(root / "blocker", "a file");
         platform.env["BRANNOCKDALE_HOME"] = (root / "blocker/home").string();
       },
       "blocker"},
  };
  // The fixture is set up once for all cases, so each round first restores what an earlier one may
  // have altered.
  for (const Case& c : cases) {
    platform.exeUnknown = false;
    platform.cache = root / "cache";
    platform.data = root / "data";
    platform.env.clear();
    platform.changedTo.clear();
    c.arrange();
    applog::ScopedLogCapture log;
    auto info = appdir::Setup("client");
    ASSERT_FALSE(info.has_value()) << c.name;
    EXPECT_THAT(info.error().Message(), HasSubstr(c.want)) << c.name;
    EXPECT_THAT(platform.changedTo, IsEmpty()) << c.name;
    EXPECT_THAT(log.Lines(), IsEmpty()) << c.name << ": the logs did not start";
    // Without this the next case would start as an installed client. Removing a marker that was
    // not there, as after the first case, is no error.
    fs::remove(prog / "brannockdale.installed");
  }
}

TEST_F(AppdirTest, LogFolderVariableMovesTheLogsAndTheOldSingleFileAside) {
  fs::path elsewhere = root / "elsewhere";
  WriteText(elsewhere / "client.log", "a log of an earlier version");
  platform.env["BD_LOG_DIR"] = elsewhere.string();

  auto info = appdir::Setup("client");
  ASSERT_TRUE(info.has_value());
  // In the sorted list "client-Thu.log" precedes "client.log.old" because '-' sorts before '.'.
  EXPECT_THAT(Entries(elsewhere),
              ElementsAre("client-Thu.log", "client.log.old", "crash-client-Thu.log", "diag-Thu.log"));
  EXPECT_EQ(ReadText(elsewhere / "client.log.old"), "a log of an earlier version");
  EXPECT_THAT(platform.crashFiles, ElementsAre(elsewhere / "crash-client-Thu.log"));
  // The variable replaces the log folder before any path is built from it, so the default one is
  // not even created.
  EXPECT_FALSE(fs::exists(work / "logs"));
}

TEST_F(AppdirTest, LogsThatCannotStartLeaveTheConsole) {
  WriteText(work / "logs", "a file where the log folder should be");
  applog::ScopedLogCapture log;
  auto info = appdir::Setup("client");
  ASSERT_TRUE(info.has_value()) << "the client runs on without log files";
  // Exactly one line: StartLogs returns after reporting the failure and does not go on to note a
  // log path.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_THAT(log.Lines()[0], StartsWith("logs: mkdir " + (work / "logs").string()));
  EXPECT_THAT(log.Lines()[0], EndsWith(" (logging to the console only)"));
}

TEST_F(AppdirTest, OnlyTheClientHasADiagnosticsLogAndNoComponentNoLogs) {
  detail::StartLogs(root / "tool-logs", "calibrate");
  EXPECT_THAT(Entries(root / "tool-logs"), ElementsAre("calibrate-Thu.log", "crash-calibrate-Thu.log"));

  // Ends the logs of "calibrate", so that the Setup below starts from a clean log state.
  applog::ResetForTests();
  auto info = appdir::Setup("");
  ASSERT_TRUE(info.has_value());
  // An empty component makes StartLogs return before it touches the disk.
  EXPECT_FALSE(fs::exists(work / "logs"));
}

TEST_F(AppdirTest, PrepareStopsAtTheFirstFolderItCannotMake) {
  fs::path home = root / "home";
  // Prepare makes "data" first, so a plain file of that name stops it before "logs" is tried.
  WriteText(home / "data", "a file");
  auto r = Prepare(prog, home);
  ASSERT_FALSE(r.has_value());
  EXPECT_THAT(r.error().Message(), HasSubstr((home / "data").string()));
  EXPECT_FALSE(fs::exists(home / "logs"));
}

// Uses no fixture, since copying needs neither the platform nor the logs. A missing source counts
// as success with nothing written, while a source that exists but cannot be read, here a folder,
// is an error.
TEST(CopyIfMissing, CopiesOnlyWhatIsMissingAndLeavesNoTemporaryFile) {
  TempDir dir;
  WriteText(dir / "src", "defaults");
  WriteText(dir / "kept", "the user's own");
  fs::create_directories(dir / "folder");

  struct Case {
    fs::path src, dst;
    bool ok;
    std::string dstAfter;  // empty: dst does not exist afterwards
  } cases[] = {
      {dir / "src", dir / "new", true, "defaults"},
      {dir / "src", dir / "kept", true, "the user's own"},
      {dir / "missing", dir / "none", true, ""},
      {dir / "folder", dir / "from-folder", false, ""},  // a source that cannot be read
  };
  for (const Case& c : cases) {
    auto r = detail::CopyIfMissing(c.src, c.dst);
    EXPECT_EQ(r.has_value(), c.ok) << c.dst;
    if (c.dstAfter.empty()) {
      EXPECT_FALSE(fs::exists(c.dst)) << c.dst;
    } else {
      EXPECT_EQ(ReadText(c.dst), c.dstAfter) << c.dst;
    }
    // Checked after failures and skipped copies too: the temporary name is the target's with
    // ".tmp" added, so "new" would leave "new.tmp".
    EXPECT_FALSE(fs::exists(fs::path(c.dst.string() + ".tmp"))) << c.dst;
  }
}

}  // namespace
}  // namespace bd::appdir
