/*
 * Pins the exact texts of the command line: the help list, the error for an unknown command, the
 * failure line and the window listing. The listing is tested twice, from made-up windows for its
 * layout and through a simulated desktop for the choice of windows and the writing.
 */
#include "clientapp/commands.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace bd::clientapp {
namespace {

TEST(CommandLineHelp, ListsEveryCommandAndNamesAnUnknownOne) {
  const std::string list = commandList();
  // The leading line break and spaces tie each name to the start of its own line.
  for (const char* c : {"\n  run ", "\n  windows ", "\n  calibrate ", "\n  ocr -image FILE ", "\n  search MODE ", "\n  help "}) {
    EXPECT_NE(list.find(c), std::string::npos) << c;
  }
  for (const char* h : {"help", "-h", "-help", "--help"}) EXPECT_TRUE(isHelp(h)) << h;
  // The match is exact, so a capital letter or an empty argument is no request for help.
  for (const char* h : {"Help", "run", "", "-config"}) EXPECT_FALSE(isHelp(h)) << h;
  EXPECT_EQ(unknownCommand("Run").Message(),
            "unknown command \"Run\" (run | windows | calibrate | ocr -image FILE | search MODE | help)");
}

TEST(CommandLineHelp, AFailureIsOneLineOfTheLogsWords) {
  EXPECT_EQ(failureLine(Error("img: PNG is cut short")), "img: PNG is cut short\n");
  // The final line break becomes a space too, ahead of the one that ends the line.
  EXPECT_EQ(failureLine(Error("config: bad\nvalue\r")), "config: bad value \n");
}

TEST(WindowLines, ExecutablePidAndQuotedTitle) {
  // In turn: a plain name, one past 24 columns with a title to escape, accented letters, and no
  // executable at all.
  const std::vector<gamewin::Window> windows = {
      {platform::Handle{1}, "MapleStory", "MapleStory.exe", 4242},
      {platform::Handle{2}, "say \"hi\"\\now\t", "a-very-long-executable-name.exe", 1234567},
      {platform::Handle{3}, "Élite — Übersicht", "Ärger.exe", 7},
      {platform::Handle{4}, "locked", "", 12},
  };
  EXPECT_EQ(WindowLines(windows),
            "MapleStory.exe           pid=4242   \"MapleStory\"\n"
            "a-very-long-executable-name.exe pid=1234567 \"say \\\"hi\\\"\\\\now\\t\"\n"
            "Ärger.exe                pid=7      \"Élite — Übersicht\"\n"
            "                         pid=12     \"locked\"\n");
  EXPECT_EQ(WindowLines({}), "");
}

TEST(ListWindows, WritesTheListedWindowsOfTheDesktop) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  platform::sim::NewWindow game;
  game.title = "MapleStory";
  game.exe = "C:\\Nexon\\MapleStory.exe";
  game.pid = 4100;
  game.window = platform::Rect::XYWH(0, 0, 800, 600);
  sim.SimDesktop().AddWindow(game);
  platform::sim::NewWindow own = game;
  // Alike but for this mark and the title, so its absence below is due to the mark.
  own.own = true;
  own.title = "Brannockdale";
  sim.SimDesktop().AddWindow(own);

  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(ListWindows(f));
  // A stream open for both needs repositioning between writing and reading.
  std::rewind(f);
  char buf[256] = {};
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, n), "MapleStory.exe           pid=4100   \"MapleStory\"\n");
}

}  // namespace
}  // namespace bd::clientapp
