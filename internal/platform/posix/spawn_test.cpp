/*
 * Tests program starting and the openers with small shell scripts in place of the real programs. A
 * Recorder script writes down the arguments it was given, and Await polls for that file, because a
 * detached program may still be running when StartProgram returns. PATH and TERMINAL are
 * redirected so that the search finds the scripts instead of installed programs.
 */
#include "platform/posix/spawn.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/platform_test_env.h"
#include "testkit/soon.h"

namespace bd::platform::posix {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// Script writes an executable shell script; the program under test never uses
// a shell, but the stand-in programs it starts may.
void Script(const std::filesystem::path& p, const std::string& body) {
  // The script sets its own PATH because tests replace the inherited one, and readlink and mv
  // would not be found. The temporary stream closes at the end of the statement; a script still
  // open for writing could not be executed.
  std::ofstream(p) << "#!/bin/sh\nPATH=/usr/bin:/bin\n" << body;
  ::chmod(p.c_str(), 0755);
}

// Recorder is a stand-in that writes each argument on its own line and where
// its standard output leads.
void Recorder(const std::filesystem::path& p, const std::filesystem::path& out) {
  // Inside $(...), $$ is still the main shell's process id, so this finds the script's own output
  // and not the substitution's pipe. The .fd1 file is written before the final mv, so it is
  // complete once the main output exists.
  Script(p,
         "fd1=$(readlink /proc/$$/fd/1)\n"
         "printf '%s\\n' \"$fd1\" > " +
             out.string() +
             ".fd1\n"
             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
             out.string() +
             ".tmp\n"
             "mv " +
             out.string() + ".tmp " + out.string() + "\n");
}

// Await waits for a detached program's output file (it is moved into place
// whole) and reads it.
std::string Await(const std::filesystem::path& p) {
  // On a timeout the test is marked failed but goes on, and the caller compares an empty string.
  EXPECT_TRUE(testkit::Soon([&] { return std::filesystem::exists(p); })) << p;
  std::ostringstream s;
  s << std::ifstream(p).rdbuf();
  return s.str();
}

TEST(StartProgram, PassesArgumentsUntouchedByAnyShell) {
  TempDir dir;
  Recorder(dir / "tool", dir / "out");
  // Each of these would be split, expanded, unquoted or run if a shell saw it.
  const std::vector<std::string> args = {"a b", "$HOME", "'q'", "; rm -rf /", "*"};
  ASSERT_TRUE(StartProgram({dir / "tool", args, Console::kInherit}).has_value());
  EXPECT_EQ(Await(dir / "out"), "a b\n$HOME\n'q'\n; rm -rf /\n*\n");
}

TEST(StartProgram, FindsBareNamesOnThePath) {
  TempDir dir;
  Recorder(dir / "server", dir / "out");
  // The missing first folder shows that the search carries on to the next entry.
  ScopedEnv path("PATH", "/nonexistent:" + dir.Path().string());
  ASSERT_TRUE(StartProgram({"server", {"up"}, Console::kHidden}).has_value());
  EXPECT_EQ(Await(dir / "out"), "up\n");
  EXPECT_EQ(Await(dir / "out.fd1"), "/dev/null\n");  // hidden: no console
}

TEST(StartProgram, ReportsWhatCannotStart) {
  TempDir dir;
  std::ofstream(dir / "plain") << "not a program";
  ::chmod((dir / "plain").c_str(), 0644);
  Script(dir / "badinterp", "");
  // Passes the check for an executable file, so only execve can find the fault: it reports the
  // missing interpreter as "No such file".
  std::ofstream(dir / "badinterp2") << "#!/nonexistent/interpreter\n";
  ::chmod((dir / "badinterp2").c_str(), 0755);
  ScopedEnv path("PATH", dir.Path().string());
  EXPECT_FALSE(StartProgram({"no-such-program", {}, Console::kHidden}).has_value());
  EXPECT_FALSE(StartProgram({dir / "plain", {}, Console::kHidden}).has_value());
  // A folder has its execute bit set but is no regular file.
  EXPECT_FALSE(StartProgram({dir.Path(), {}, Console::kHidden}).has_value());
  // The exec itself fails: reported, not lost in the detached child.
  auto r = StartProgram({dir / "badinterp2", {}, Console::kHidden});
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(r.error().Message().find("No such file"), std::string::npos) << r.error().Message();
}

TEST(StartProgram, OwnTerminalRunsItInsideATerminalProgram) {
  TempDir dir;
  Recorder(dir / "term", dir / "out");
  Script(dir / "server.exe", "");
  ScopedEnv t("TERMINAL", (dir / "term").string());
  ASSERT_TRUE(StartProgram({dir / "server.exe", {"--port", "8765"}, Console::kOwnTerminal}).has_value());
  // The recorder stands in for the terminal, so it sees "-e", the resolved program and then each
  // argument separately.
  EXPECT_EQ(Await(dir / "out"), "-e\n" + (dir / "server.exe").string() + "\n--port\n8765\n");

  ScopedEnv none("TERMINAL", std::nullopt);
  ScopedEnv path("PATH", dir.Path().string());  // no x-terminal-emulator here
  EXPECT_FALSE(StartProgram({dir / "server.exe", {}, Console::kOwnTerminal}).has_value());
}

// Opening goes through xdg-open; a stand-in on PATH records what it got.
struct Opener {
  TempDir dir;
  // Declared after dir because it is built from dir's path; destruction runs in reverse, so PATH
  // is restored before the folder goes.
  ScopedEnv path;
  Opener() : path("PATH", dir.Path().string()) { Recorder(dir / "xdg-open", dir / "opened"); }
  std::string Opened() { return Await(dir / "opened"); }
  bool Called() { return std::filesystem::exists(dir / "opened"); }
};

TEST(OpenUrl, OnlyWebAddressesAreOpened) {
  // "httpx" shows that the whole scheme is compared and not just its start. The path and the empty
  // string have no colon, and so no scheme.
  const struct {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://vistrel.example/api/auth/signin/google?remember=1", true},
      {"HTTP://127.0.0.1:8765/vistrel.html", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://host/x", false},
      {"httpx://host", false},
      {"/usr/bin/evil", false},
      {"https://host/a b", false},
      {"https://host/\n--help", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // A new Opener for each case, so that a file recorded by an earlier one can't count for this
    // one.
    Opener o;
    EXPECT_EQ(OpenUrl(c.url).has_value(), c.opened);
    if (c.opened) {
      EXPECT_EQ(o.Opened(), std::string(c.url) + "\n");
    } else {
      // Checked without waiting, which is enough because a refused address returns before anything
      // is launched.
      EXPECT_FALSE(o.Called());
    }
  }
}

TEST(OpenUrl, WithoutAnOpenerItFails) {
  TempDir empty;
  ScopedEnv path("PATH", empty.Path().string());
  EXPECT_FALSE(OpenUrl("https://example.org/").has_value());
}

TEST(OpenFolder, OnlyExistingDirectories) {
  Opener o;
  TempDir target;
  std::ofstream(target / "file.zip") << "zip";
  EXPECT_FALSE(OpenFolder(target / "missing").has_value());
  EXPECT_FALSE(OpenFolder(target / "file.zip").has_value());
  // Comes before the valid call, since afterwards the recorded file would exist anyway.
  EXPECT_FALSE(o.Called());
  ASSERT_TRUE(OpenFolder(target.Path()).has_value());
  EXPECT_EQ(o.Opened(), target.Path().string() + "\n");
}

TEST(RevealFile, OpensTheFolderThatHoldsIt) {
  Opener o;
  TempDir target;
  std::ofstream(target / "Brannockdale-logs.zip") << "zip";
  EXPECT_FALSE(RevealFile(target / "missing.zip").has_value());
  // A folder is refused here, although OpenFolder would accept it.
  EXPECT_FALSE(RevealFile(target.Path()).has_value());
  EXPECT_FALSE(o.Called());
  ASSERT_TRUE(RevealFile(target / "Brannockdale-logs.zip").has_value());
  // The folder is what gets opened, without the file's name.
  EXPECT_EQ(o.Opened(), target.Path().string() + "\n");
}

}  // namespace
}  // namespace bd::platform::posix
