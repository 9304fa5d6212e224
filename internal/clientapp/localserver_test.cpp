/*
 * Runs the start decision and the wait against a temporary program folder, without launching a
 * process or really sleeping. LocalRig supplies the environment: it records starts and probes, and
 * each pause steps a fake clock, so tests can count tries and measure the wait exactly. Tests
 * change the rig's hooks to script a server that is silent, slow with its token or fails to start.
 * The last ones send real HTTP probes to a fake server and look for the deploy script on disk.
 */
#include "clientapp/localserver.h"

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/log.h"
#include "base/clock.h"
#include "testkit/server.h"
#include "testkit/tempdir.h"

namespace bd::clientapp {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// Only existence matters to the code under test, so the content is arbitrary; the parent folder is
// made first because opening the file would not create it.
void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

// LocalRig is a program folder with a fake program start, a scripted probe
// and pauses that step the fake clock.
struct LocalRig {
  testkit::TempDir exe{"localserver"};
  FakeClock clock;
  // Declared after clock, which it installs, so it is destroyed before it.
  ScopedClock scoped{clock};
  std::vector<platform::Program> started;
  std::vector<std::string> probed;
  int pauses = 0;
  Result<void> startResult = Ok();
  // up answers a probe; by default the server answers once it was started.
  std::function<bool()> up = [this] { return !started.empty(); };
  // Runs at the end of each pause, when the clock has moved and pauses already includes the
  // current one.
  std::function<void()> onPause;

  // The callbacks capture this, so the rig must outlive the environment and stay where it is.
  LocalServerEnv env(bool installed = false) {
    LocalServerEnv e;
    e.exeDir = exe.path;
    e.installed = installed;
    e.start = [this](const platform::Program& p) {
      // Recorded before the result is returned, so a start that fails is counted too.
      started.push_back(p);
      return startResult;
    };
    e.up = [this](std::string_view address) {
      probed.emplace_back(address);
      return up();
    };
    e.pause = [this](std::chrono::milliseconds d) {
      clock.Advance(d);
      pauses++;
      if (onPause) onPause();
    };
    return e;
  }

  static Config config(std::string serverUrl, bool autoStart) {
    Config c = DefaultConfig();
    c.serverUrl = std::move(serverUrl);
    // A token given directly satisfies the token half of the wait, which leaves the probe to
    // decide how long it lasts.
    c.token = "t0ken";
    c.autoStartServer = autoStart;
    return c;
  }
};

TEST(EnsureLocalServer, WhenTheServerIsStarted) {
  enum Files { kNone, kExe, kScript };
  struct Case {
    std::string what;
    Files files;
    bool autoStart;
    std::string serverUrl;
    bool installed;
    bool answering;  // the server answers before any start
    bool wantStart;
  };
  const std::vector<Case> cases = {
      {"nothing installed", kNone, true, "http://127.0.0.1:8765", false, false, false},
      {"server.exe with the switch on", kExe, true, "http://127.0.0.1:8765", false, false, true},
      {"server.exe with the switch off", kExe, false, "http://127.0.0.1:8765", false, false, false},
      {"the deploy script with the switch off", kScript, false, "http://127.0.0.1:8765", false, false, true},
      {"a remote host", kExe, true, "https://brannockdale.example", false, false, false},
      {"a private network address", kExe, true, "http://192.168.1.5:8765", false, false, false},
      {"an address that does not parse", kExe, true, "127.0.0.1:8765", false, false, false},
      {"localhost with a trailing slash", kExe, true, "http://localhost:8765/", false, false, true},
      {"an installed client", kExe, true, "http://127.0.0.1:8765", true, false, true},
      {"a server already answering", kExe, true, "http://127.0.0.1:8765", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LocalRig rig;
    if (c.files == kExe) touch(rig.exe.path / "server.exe");
    if (c.files == kScript) touch(rig.exe.path / "deploy" / "server.ps1");
    // Replaces the default, which answers only after a start, so that the very first probe
    // succeeds.
    if (c.answering) rig.up = [] { return true; };
    EnsureLocalServer(LocalRig::config(c.serverUrl, c.autoStart), rig.env(c.installed));
    ASSERT_EQ(rig.started.size(), c.wantStart ? 1u : 0u);
    // Applies to the rows without a start as well; where the decision falls before the first
    // probe, the list is empty and nothing is checked.
    for (const std::string& address : rig.probed) EXPECT_FALSE(address.ends_with("/")) << address;
    if (!c.wantStart) continue;
    const platform::Program& p = rig.started[0];
    if (c.files == kScript) {
      EXPECT_EQ(p.path, "powershell.exe");
      const std::vector<std::string> args = {"-NoProfile", "-ExecutionPolicy", "Bypass", "-File",
                                             (rig.exe.path / "deploy" / "server.ps1").string(), "up"};
      EXPECT_EQ(p.args, args);
      EXPECT_EQ(p.console, platform::Console::kHidden);
    } else {
      EXPECT_EQ(p.path, rig.exe.path / "server.exe");
      EXPECT_TRUE(p.args.empty());
      EXPECT_EQ(p.console, c.installed ? platform::Console::kHidden : platform::Console::kOwnTerminal);
    }
    // The default probe turns true as soon as a start is recorded, so the first try of the loop
    // returns before any pause.
    EXPECT_EQ(rig.pauses, 0) << "up at the first try after the start";
  }
}

TEST(EnsureLocalServer, WaitsFortyTriesOfAQuarterSecondForAServerThatNeverAnswers) {
  LocalRig rig;
  touch(rig.exe.path / "server.exe");
  rig.up = [] { return false; };
  const MonoTime before = Mono();
  applog::ScopedLogCapture log;
  EnsureLocalServer(LocalRig::config("http://127.0.0.1:8765", true), rig.env());
  EXPECT_EQ(rig.started.size(), 1u);
  EXPECT_EQ(rig.probed.size(), 41u) << "one look before the start, then one per try";
  EXPECT_EQ(rig.pauses, 40);
  // Only pauses move the fake clock, so the 10 s are exactly 40 times 250 ms; the scripted probes
  // take no time on it.
  EXPECT_EQ(Mono() - before, std::chrono::seconds(10));
  EXPECT_THAT(log.Text(), HasSubstr("client: starting local server"));
  EXPECT_THAT(log.Text(), HasSubstr("client: local server did not come up"));
}

TEST(EnsureLocalServer, WaitsForTheTokenFileAsWellAsTheAnswer) {
  LocalRig rig;
  touch(rig.exe.path / "server.exe");
  Config cfg = LocalRig::config("http://127.0.0.1:8765", true);
  // With the direct token gone, the client depends on the file, which does not exist yet.
  cfg.token.clear();
  cfg.tokenFile = (rig.exe.path / "data" / "token").string();
  // The server writes its token file a little after it starts answering.
  rig.onPause = [&] {
    // Tries one to three find no token and pause. The third pause writes the file, so the fourth
    // try finds both the token and an answering server, and the count stays at 3.
    if (rig.pauses == 3) {
      fs::create_directories(rig.exe.path / "data");
      std::ofstream(cfg.tokenFile) << "fresh-token\n";
    }
  };
  applog::ScopedLogCapture log;
  EnsureLocalServer(cfg, rig.env());
  EXPECT_EQ(rig.started.size(), 1u);
  EXPECT_EQ(rig.pauses, 3);
  EXPECT_THAT(log.Text(), Not(HasSubstr("did not come up")));
}

TEST(EnsureLocalServer, AStartThatFailsIsLoggedAndNotWaitedFor) {
  LocalRig rig;
  touch(rig.exe.path / "server.exe");
  // The start is still attempted, but its error must end the call before the loop.
  rig.startResult = Failf("permission denied");
  applog::ScopedLogCapture log;
  EnsureLocalServer(LocalRig::config("http://127.0.0.1:8765", true), rig.env());
  EXPECT_EQ(rig.started.size(), 1u);
  // The single probe is the look before the start; a second would mean that the loop was entered.
  EXPECT_EQ(rig.probed.size(), 1u);
  EXPECT_EQ(rig.pauses, 0);
  EXPECT_THAT(log.Text(), HasSubstr("client: start server: permission denied"));
}

TEST(EnsureLocalServer, AServerAnswering404IsDownAndGetsTheFullWait) {
  testkit::FakeServer server;  // no route for "/": every probe gets 404
  LocalRig rig;
  touch(rig.exe.path / "server.exe");
  LocalServerEnv env = rig.env();
  // Swaps in the real probe only: starts are still just recorded and pauses still step the fake
  // clock, so the full wait costs 41 local requests and no real 10 s.
  env.up = ServerUp;
  EnsureLocalServer(LocalRig::config(server.URL(), true), env);
  EXPECT_EQ(rig.started.size(), 1u);
  EXPECT_EQ(rig.pauses, 40);
  // One request before the start and one for each of the 40 tries, all for the path "/".
  EXPECT_EQ(server.Count("GET", "/"), 41u);
}

// The same address goes from no route to 503 to 200, so only the status can account for the
// change. A refused connection and a malformed address must give false as well, not an error the
// caller has to handle.
TEST(ServerUp, OnlyA200Counts) {
  testkit::FakeServer server;
  EXPECT_FALSE(ServerUp(server.URL())) << "404";
  server.Handle("GET", "/", testkit::Answer::Text("busy", 503));
  EXPECT_FALSE(ServerUp(server.URL()));
  server.Handle("GET", "/", testkit::Answer::Text("<html>ok</html>"));
  EXPECT_TRUE(ServerUp(server.URL()));
  EXPECT_FALSE(ServerUp("http://127.0.0.1:1")) << "nothing listening";
  EXPECT_FALSE(ServerUp("not an address"));
}

TEST(DeployScript, OnlyWhenItExists) {
  testkit::TempDir exe("deployscript");
  // The folder exists but the script does not, which must give an empty path, since callers take
  // any other path as a script to run.
  EXPECT_EQ(DeployScript(exe.path), fs::path());
  touch(exe.path / "deploy" / "server.ps1");
  EXPECT_EQ(DeployScript(exe.path), exe.path / "deploy" / "server.ps1");
}

}  // namespace
}  // namespace bd::clientapp
