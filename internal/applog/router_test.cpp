/*
 * Checks how Router splits lines between two logs: the diagnostics log receives each one, while
 * the main log is spared information lines and errors that name a network failure, and gets a
 * count of those failures instead. The fixture writes through real writers into a temporary folder
 * and reads the files back, so the expected texts carry the writers' padded level column. Time
 * moves only when a test advances the fake clock.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/detail.h"
#include "applog/log.h"
#include "applog/test_support.h"

namespace bd::applog {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::Lines;
using testing::Local;
using testing::ReadText;
using testing::TempDir;

TEST(Blip, NamesNetworkFailuresWithCaseAsWritten) {
  for (const char* s : {"context deadline exceeded", "Client.Timeout", "i/o timeout", "connection refused",
                        "connection reset", "no such host", "server offline", "EOF", "status 502", "status 503",
                        "status 504", "status 520", "status 521", "status 522", "status 523", "status 524",
                        "wsarecv", "wsasend", "network is unreachable"}) {
    // The failure sits in the middle of a longer message because Blip searches for a substring
    // instead of comparing whole texts.
    EXPECT_TRUE(Blip(std::string("poll: Get \"http://x/api\": ") + s + " (retrying)")) << s;
  }
  // Near misses: wrong case ("eof", "Connection refused"), statuses outside the list, and "E0F"
  // spelled with a zero.
  for (const char* s : {"", "status 500", "status 404", "eof", "Connection refused", "disk full", "unexpected E0F"}) {
    EXPECT_FALSE(Blip(s)) << s;
  }
}

class RouterTest : public ::testing::Test {
 protected:
  // Declaration order matters: the folder and the fake clock exist before the writers are made,
  // and are destroyed after the fixture has let go of them.
  TempDir dir;
  FakeClock clock{Local(2026, 3, 5, 14, 7, 30)};  // a Thursday
  ScopedClock scoped{clock};
  std::shared_ptr<testing::Capture> console = std::make_shared<testing::Capture>();
  std::shared_ptr<Writer> main = *NewWriter(dir.Path(), "client", console);
  std::shared_ptr<Writer> diag = *NewWriter(dir.Path(), "diag", nullptr);
  detail::Router router{main, diag};

  // Messages of the two logs, without time and level columns.
  std::vector<std::string> MainLines() { return Messages(dir / "client-Thu.log"); }
  std::vector<std::string> DiagLines() { return Messages(dir / "diag-Thu.log"); }

  static std::vector<std::string> Messages(const std::filesystem::path& p) {
    std::vector<std::string> out;
    // Cuts the time column at the first space; in a line without a space, npos + 1 wraps to 0 and
    // the whole line is kept.
    for (const std::string& line : Lines(ReadText(p))) out.push_back(line.substr(line.find(' ') + 1));
    return out;
  }
};

TEST_F(RouterTest, FilesEachLevel) {
  struct Case {
    std::string line, filed;
    bool inMain;
  } cases[] = {
      {"ERROR disk full\n", "ERROR disk full", true},
      {"ERROR poll: context deadline exceeded\n", "ERROR poll: context deadline exceeded", false},  // counted
      {"WARN status 503 from the proxy\n", "WARN  status 503 from the proxy", true},  // only errors count
      {"NOTE logs: here\n", "NOTE  logs: here", true},
      {"plain information\n", "INFO  plain information", false},
      {"WARNING looks like a warning\n", "INFO  WARNING looks like a warning", false},
  };
  std::vector<std::string> wantMain, wantDiag;
  // The clock stands still here, so the one counted failure produces no note that would upset the
  // expected lists.
  for (const Case& c : cases) {
    router.Write(c.line);
    wantDiag.push_back(c.filed);
    if (c.inMain) wantMain.push_back(c.filed);
  }
  EXPECT_EQ(MainLines(), wantMain);
  EXPECT_EQ(DiagLines(), wantDiag);
  EXPECT_EQ(Lines(console->Text()).size(), wantMain.size()) << "the console mirrors the main log";
}

TEST_F(RouterTest, HourlyNoteCountsNetworkFailuresIntoTheMainLogOnly) {
  router.Write("ERROR poll: context deadline exceeded\n");  // 14:07:30
  clock.Advance(30min);
  router.Write("ERROR poll: dial tcp: connection refused\n");
  // 59 minutes after the first failure, still short of the hour. The second failure raised the
  // count but did not move the start time.
  clock.Advance(29min);
  router.Write("WARN before the hour is up\n");
  EXPECT_THAT(MainLines(), ElementsAre("WARN  before the hour is up"));

  // Exactly 60 minutes is enough, as the router compares with >=. The note is written ahead of the
  // line that triggered it.
  clock.Advance(1min);  // an hour after the first failure
  router.Write("WARN first line of the next hour\n");
  EXPECT_THAT(MainLines(),
              ElementsAre("WARN  before the hour is up",
                          "NOTE  network: 2 requests failed since 14:07 (timeouts or the server unreachable): "
                          "see diag-Thu.log",
                          "WARN  first line of the next hour"));
  for (const std::string& line : DiagLines()) EXPECT_THAT(line, ::testing::Not(HasSubstr("requests failed")));

  // The count starts again: nothing more is noted without new failures.
  clock.Advance(2h);
  // Writing the note set the count to 0, so the elapsed time alone triggers nothing.
  router.Write("an information line\n");
  EXPECT_EQ(MainLines().size(), 3u);
}

TEST_F(RouterTest, NoteComesWithAnyLineEvenInformation) {
  router.Write("ERROR status 502\n");
  clock.Advance(3h);
  // No timer is involved: the note waits for the next line, and the router checks for it before it
  // drops information lines.
  router.Write("quiet information\n");
  EXPECT_THAT(MainLines(), ElementsAre("NOTE  network: 1 requests failed since 14:07 (timeouts or the server "
                                       "unreachable): see diag-Thu.log"));
}

}  // namespace
}  // namespace bd::applog
