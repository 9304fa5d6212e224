/*
 * Runs Setup against a temporary folder, a fake clock and a test platform, then reads the log
 * files back to see where each line went. The first group covers routing through the installed
 * outputs, the failure paths and the debug switch; the second covers the crash files of earlier
 * days and the mark that stops repeated reports. Setup changes state shared by the whole process,
 * so each test ends with ResetForTests, and some call it midway to imitate a new process.
 */
#include "applog/setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/detail.h"
#include "applog/log.h"
#include "applog/test_support.h"
#include "platform/platform.h"
#include "testkit/filemode.h"

namespace bd::applog {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using testing::Lines;
using testing::Local;
using testing::ReadText;
using testing::SetModTime;
using testing::TempDir;
using testing::WriteText;

// Messages returns a log file's lines without their time column.
std::vector<std::string> Messages(const std::filesystem::path& p) {
  std::vector<std::string> out;
  for (const std::string& line : Lines(ReadText(p))) out.push_back(line.substr(line.find(' ') + 1));
  return out;
}

class SetupTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the process logger lets go of its writers while the
  // folder, clock and platform still exist.
  void TearDown() override { ResetForTests(); }

  TempDir dir;
  // The weekday decides the file names the helpers below read, such as client-Thu.log; a test that
  // moved the clock past midnight would need other names.
  FakeClock clock{Local(2026, 3, 5, 14, 7, 9)};  // Thursday
  ScopedClock scopedClock{clock};
  testing::TestPlatform platform;
  platform::ScopedPlatform scopedPlatform{platform};
  std::shared_ptr<testing::Capture> console = std::make_shared<testing::Capture>();

  std::filesystem::path Logs() const { return dir.Path() / "logs"; }
  std::vector<std::string> Main() { return Messages(Logs() / "client-Thu.log"); }
  std::vector<std::string> Diag() { return Messages(Logs() / "diag-Thu.log"); }
  std::vector<std::string> Debug() { return Messages(Logs() / "debug-Thu.log"); }

  void SetupClient(std::string_view diag = "diag") {
    auto w = applog::Setup(Logs(), "client", console, diag);
    // A fatal assertion leaves only this helper, not the test that called it, so the test body
    // continues after a failed setup.
    ASSERT_TRUE(w.has_value()) << w.error().Message();
    EXPECT_EQ((*w)->Path(), Logs() / "client-Thu.log");
  }
};

TEST_F(SetupTest, ProcessLoggerReachesTheFilesBare) {
  SetupClient();
  Logf("hello {}", 1);
  Warnf("careful");
  // "EOF" is on the list of network failures, so this error is counted and reaches only the
  // diagnostics log, unlike "disk full".
  Errorf("poll: unexpected EOF");
  Errorf("disk full");

  EXPECT_THAT(Main(), ElementsAre("WARN  careful", "ERROR disk full"));
  EXPECT_THAT(Diag(), ElementsAre("INFO  hello 1", "WARN  careful", "ERROR poll: unexpected EOF", "ERROR disk full"));
  EXPECT_THAT(Lines(console->Text()), ElementsAre("2026-03-05T14:07:09.000+01:00 WARN  careful",
                                                  "2026-03-05T14:07:09.000+01:00 ERROR disk full"))
      << "no time-of-day prefix of the logger before the writer's stamp";
}

TEST_F(SetupTest, WithoutDiagnosticsTheMainLogGetsEverything) {
  // With an empty component name no Router is installed: the main writer sits directly behind the
  // debug tee, so information lines and network failures are both kept.
  SetupClient("");
  Logf("hello");
  Errorf("poll: connection refused");
  EXPECT_THAT(Main(), ElementsAre("INFO  hello", "ERROR poll: connection refused"));
  EXPECT_FALSE(std::filesystem::exists(Logs() / "diag-Thu.log"));
}

TEST_F(SetupTest, DiagnosticsFileThatCannotBeOpenedIsAWarning) {
  // A folder in the file's place makes opening it fail. Setup has already installed the main log
  // by then, which is why the warning is found there.
  std::filesystem::create_directories(Logs() / "diag-Thu.log");
  SetupClient();
  Logf("hello");
  auto main = Main();
  ASSERT_GE(main.size(), 2u);
  EXPECT_THAT(main[0], StartsWith("WARN  applog: no diagnostics file: open "));
  EXPECT_EQ(main.back(), "INFO  hello");
}

TEST_F(SetupTest, FailureLeavesTheLoggerAsItWas) {
  // Stands in for the logger's earlier output. Setup fails on the main log before its first swap,
  // so lines still arrive here and the crash steps are not reached.
  ScopedLogCapture capture;
  WriteText(dir / "logs", "a file where the folder should be");
  auto w = applog::Setup(Logs(), "client", console, "diag");
  ASSERT_FALSE(w.has_value());
  Logf("still here");
  EXPECT_THAT(capture.Lines(), ElementsAre("still here"));
  EXPECT_THAT(platform.crashFiles, IsEmpty());
}

TEST_F(SetupTest, DebugLogSwitchesOnAndOff) {
  SetDebug(true);
  EXPECT_FALSE(DebugOn()) << "before the logs exist the switch does nothing";

  SetupClient();
  Debugf("not yet {}", 0);
  SetDebug(true);
  ASSERT_TRUE(DebugOn());
  SetDebug(true);  // already on: nothing happens
  Debugf("tick {}", 1);
  Logf("information");
  Warnf("warning");
  // The switch takes the writer away before it logs "debug log off", so that note is missing from
  // the debug file. Switching on installs the writer first, so "debug log on" is that file's first
  // line.
  SetDebug(false);
  Debugf("tick {}", 2);
  Logf("after");
  SetDebug(false);  // already off

  std::string debugPath = (Logs() / "debug-Thu.log").string();
  // "DEBUG tick 1" appears in this log alone because debug lines go straight to the debug writer,
  // past the process logger. Ordinary lines get here through the tee, ahead of the router's
  // filtering, so the information line is present too.
  EXPECT_THAT(Debug(), ElementsAre("NOTE  debug log on: " + debugPath, "DEBUG tick 1", "INFO  information",
                                   "WARN  warning"));
  EXPECT_THAT(Main(), ElementsAre("NOTE  debug log on: " + debugPath, "WARN  warning", "NOTE  debug log off"));
  EXPECT_THAT(Diag(), ElementsAre("NOTE  debug log on: " + debugPath, "INFO  information", "WARN  warning",
                                  "NOTE  debug log off", "INFO  after"));
}

TEST_F(SetupTest, DebugLogThatCannotBeOpenedIsAWarning) {
  SetupClient();
  std::filesystem::create_directories(Logs() / "debug-Thu.log");
  SetDebug(true);
  // The writer is stored only once it has been opened, so after a failed opening the debug log
  // counts as off.
  EXPECT_FALSE(DebugOn());
  ASSERT_EQ(Main().size(), 1u);
  EXPECT_THAT(Main()[0], StartsWith("WARN  applog: no debug log: open "));
}

// --- crash files ---

class CrashTest : public SetupTest {
 protected:
  std::filesystem::path Crash(const char* day) { return Logs() / (std::string("crash-client-") + day + ".log"); }

  // The modification time matters as much as the text: it decides which crash is the latest, and
  // it is the time the report shows.
  void WriteCrash(const char* day, const std::string& text, WallTime mod) {
    WriteText(Crash(day), text);
    SetModTime(Crash(day), mod);
  }

  std::vector<std::string> Reports() {
    std::vector<std::string> out;
    for (const std::string& line : Main()) {
      if (line.find("a run ended in a crash") != std::string::npos) out.push_back(line);
    }
    return out;
  }
};

TEST_F(CrashTest, LastCrashIsReportedOnceAndAgainWhenRewritten) {
  WallTime tue = Local(2026, 3, 3, 22, 15, 3) + 123456789ns;
  // The odd nanoseconds check that the mark keeps the full precision: 21:15:07 at +01:00 becomes
  // 20:15:07.000000005Z.
  WallTime wed = Local(2026, 3, 4, 21, 15, 7) + 5ns;
  WriteCrash("Tue", "older crash", tue);
  WriteCrash("Wed", "newer crash", wed);

  SetupClient();
  EXPECT_THAT(Reports(), ElementsAre("ERROR a run ended in a crash at 2026-03-04 21:15: see crash-client-Wed.log"));
  auto mark = Logs() / "crash-client-Wed.log.reported";
  EXPECT_EQ(ReadText(mark), "2026-03-04T20:15:07.000000005Z");
  EXPECT_TRUE(testkit::HasMode(mark, 0600));

  // Imitates the next process start. The main log is deleted as well, because the clock has not
  // moved and the earlier report would otherwise still be in the same file.
  ResetForTests();
  std::filesystem::remove(Logs() / "client-Thu.log");
  SetupClient();
  EXPECT_THAT(Reports(), IsEmpty()) << "a marked crash is not reported again";

  ResetForTests();
  std::filesystem::remove(Logs() / "client-Thu.log");
  // The new time no longer equals the stamp in the mark, so the crash counts as a new one and is
  // reported with 22:15.
  SetModTime(Crash("Wed"), wed + 1h);  // the same file, written by a later crash
  SetupClient();
  EXPECT_THAT(Reports(), ElementsAre("ERROR a run ended in a crash at 2026-03-04 22:15: see crash-client-Wed.log"));
}

TEST_F(CrashTest, EmptyCrashFilesOfOtherDaysAreRemovedAndTodaysIsHandedOver) {
  WriteCrash("Mon", "", Local(2026, 3, 2, 10, 0));
  WriteCrash("Sat", "", Local(2026, 2, 28, 10, 0));
  // Age does not matter for other days' files, only emptiness: this one has content and stays.
  WriteCrash("Fri", "kept: not empty", Local(2026, 2, 27, 10, 0));

  SetupClient();
  EXPECT_FALSE(std::filesystem::exists(Crash("Mon")));
  EXPECT_FALSE(std::filesystem::exists(Crash("Sat")));
  EXPECT_TRUE(std::filesystem::exists(Crash("Fri")));
  EXPECT_TRUE(std::filesystem::exists(Crash("Thu"))) << "today's file is made for the report";
  EXPECT_THAT(platform.crashFiles, ElementsAre(Crash("Thu")));
}

TEST_F(CrashTest, TodaysCrashFileIsEmptiedAfterAWeekAndKeptTheSameDay) {
  // 26 February is the Thursday before, so last week's file has today's name. The latest crash is
  // looked up before today's file is prepared, hence the report survives the emptying.
  WriteCrash("Thu", "a week old", Local(2026, 2, 26, 9, 0));
  SetupClient();
  EXPECT_EQ(ReadText(Crash("Thu")), "");
  EXPECT_THAT(Reports(), ElementsAre("ERROR a run ended in a crash at 2026-02-26 09:00: see crash-client-Thu.log"))
      << "it was the last crash all the same";

  ResetForTests();
  // Now the file was last written on the current day, so preparing it keeps the text and a new
  // report would be appended.
  WriteCrash("Thu", "this morning", Local(2026, 3, 5, 9, 0));
  SetupClient();
  EXPECT_EQ(ReadText(Crash("Thu")), "this morning");
}

TEST_F(CrashTest, CrashReportThatCannotBeInstalledIsAWarning) {
  // Opening today's file fails on this folder, so the path is not handed to the platform. Setup
  // still succeeds, as the crash steps only warn.
  std::filesystem::create_directories(Crash("Thu"));
  SetupClient();
  EXPECT_THAT(platform.crashFiles, IsEmpty());
  ASSERT_FALSE(Main().empty());
  EXPECT_THAT(Main()[0], StartsWith("WARN  applog: no crash file: open "));
  EXPECT_THAT(Main()[0], Not(HasSubstr("a run ended")));
}

}  // namespace
}  // namespace bd::applog
