// The built program run as a user runs it: in a fresh working folder, on a
// prepared desktop, with its exit status, its output and the files it leaves.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/proc.h"
#include "platform/sim/sim_platform.h"
#include "testkit/soon.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Workspace is a working folder with a runtime folder of its own, removed at
// the end.
class Workspace {
 public:
  Workspace() {
    static std::atomic<int> counter{0};
    root_ = fs::temp_directory_path() / fmt::format("client-e2e-{}-{}", bd::ProcessId(), counter++);
    fs::create_directories(work());
    fs::create_directories(runtime());
    fs::permissions(runtime(), fs::perms::owner_all);
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path root() const { return root_; }
  fs::path work() const { return root_ / "work"; }
  fs::path runtime() const { return root_ / "run"; }

  // Logs joins what the program wrote into its daily logs of one component.
  std::string Logs(std::string_view component) const {
    std::string all;
    for (const auto& e : fs::directory_iterator(work() / "logs")) {
      if (e.path().filename().string().starts_with(fmt::format("{}-", component))) all += ReadFile(e.path());
    }
    return all;
  }

 private:
  fs::path root_;
};

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// The longest a run of the program may take: far beyond a run on a loaded
// machine, far below CTest's timeout.
constexpr std::chrono::seconds kRunLimit{60};

// Running is the program started with args in ws's working folder. Its
// environment is this one without the variables that steer the program,
// plus env.
struct Running {
  pid_t pid = -1;
  fs::path outFile, errFile;
};

Running StartClient(const Workspace& ws, const std::vector<std::string>& args,
                    std::map<std::string, std::string> env = {}, const fs::path& program = BD_CLIENT) {
  env.emplace("XDG_RUNTIME_DIR", ws.runtime().string());
  env.emplace("XDG_CONFIG_HOME", (ws.root() / "config").string());
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    std::string_view kv(*e);
    std::string name(kv.substr(0, kv.find('=')));
    if (env.contains(name) || name == "BD_DESKTOP" || name == "BD_LOG_DIR" || name == "BRANNOCKDALE_HOME") continue;
    envText.emplace_back(kv);
  }
  for (const auto& [k, v] : env) envText.push_back(k + "=" + v);

  Running r{-1, ws.root() / "stdout", ws.root() / "stderr"};
  r.pid = ::fork();
  if (r.pid == 0) {
    int out = ::open(r.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(r.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(ws.work().c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    ::execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  return r;
}

// Finish waits for the program to end, at most kRunLimit: past it the test
// fails, the program is killed and its status stays -1. A program killed by
// a signal has the status 128 + the signal.
Outcome Finish(const Running& r) {
  Outcome o;
  int st = 0;
  pid_t got = 0;
  if (r.pid > 0) (void)bd::testkit::Soon([&] { return (got = ::waitpid(r.pid, &st, WNOHANG)) != 0; }, kRunLimit);
  if (r.pid > 0 && got == 0) {
    ADD_FAILURE() << "the program did not end within " << kRunLimit.count() << " s: it hangs";
    ::kill(r.pid, SIGKILL);
    (void)::waitpid(r.pid, &st, 0);
  } else if (got == r.pid && WIFEXITED(st)) {
    o.status = WEXITSTATUS(st);
  } else if (got == r.pid && WIFSIGNALED(st)) {
    o.status = 128 + WTERMSIG(st);
  }
  o.out = ReadFile(r.outFile);
  o.err = ReadFile(r.errFile);
  return o;
}

// RunClient starts the built program and waits for it (bounded).
Outcome RunClient(const Workspace& ws, const std::vector<std::string>& args,
            std::map<std::string, std::string> env = {}, const fs::path& program = BD_CLIENT) {
  return Finish(StartClient(ws, args, std::move(env), program));
}

// A desktop of our own: the game under a chat window, the program's own kind
// of window from another process, a hidden and an untitled window, and a
// process that cannot be opened.
constexpr std::string_view kScene = R"({
  "windows": [
    {"id": "chat", "rect": {"x": 50, "y": 600, "w": 400, "h": 300}, "pid": 5120,
     "exe": "C:\\Program Files\\Chat\\chat.exe", "title": "General \"lobby\""},
    {"id": "hidden", "rect": {"x": 0, "y": 0, "w": 10, "h": 10}, "pid": 5124, "exe": "x.exe",
     "title": "Hidden", "visible": false},
    {"id": "untitled", "rect": {"x": 0, "y": 0, "w": 10, "h": 10}, "pid": 5128, "exe": "y.exe"},
    {"id": "locked", "rect": {"x": 0, "y": 0, "w": 10, "h": 10}, "pid": 5132, "title": "Guard"},
    {"id": "game", "rect": {"x": 100, "y": 100, "w": 1382, "h": 807}, "pid": 4100,
     "exe": "C:\\Nexon\\MapleStory.exe", "title": "MapleStory",
     "client": {"x": 108, "y": 131, "w": 1366, "h": 768}}
  ],
  "foreground": "game"
})";

TEST(ClientWindows, ListsTheDesktopAndCreatesTheConfiguration) {
  Workspace ws;
  const fs::path scene = ws.root() / "scene.json";
  std::ofstream(scene) << kScene;
  ASSERT_FALSE(fs::exists(ws.work() / "client.json"));

  Outcome o = RunClient(ws, {"windows"}, {{"BD_DESKTOP", scene.string()}});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "chat.exe                 pid=5120   \"General \\\"lobby\\\"\"\n"
            "                         pid=5132   \"Guard\"\n"
            "MapleStory.exe           pid=4100   \"MapleStory\"\n");
  EXPECT_TRUE(fs::exists(ws.work() / "client.json"));
  EXPECT_THAT(ReadFile(ws.work() / "client.json"), HasSubstr("\"titleContains\": \"MapleStory\""));
}

TEST(ClientWindows, ListsTheExampleScene) {
  Workspace ws;
  const fs::path scene = fs::path(BD_SOURCE_ROOT) / "testdata" / "scenes" / "example.json";
  Outcome o = RunClient(ws, {"windows"}, {{"BD_DESKTOP", scene.string()}});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_THAT(o.err, ::testing::Not(HasSubstr("BD_DESKTOP")));  // the scene loaded
  EXPECT_THAT(o.out, HasSubstr("MapleStory.exe           pid=7120   \"MapleStory\"\n"));
  EXPECT_THAT(o.out, ::testing::Not(HasSubstr("Brannockdale")));  // the program's own window
  EXPECT_TRUE(fs::exists(ws.work() / "client.json"));
}

TEST(ClientExit, StatusesAndWhereTheFatalLinesGo) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;       // a part of standard output
    std::string err;       // a part of standard error
    std::string diag;      // a part of the diagnostics log
    bool configWritten;
  };
  const Case cases[] = {
      {{"-h"}, 0, "-config text", "", "", false},
      {{"help"}, 0, "  ocr -image FILE ", "", "", false},  // the commands, touching nothing
      {{"-h"}, 0, "  calibrate [-out DIR] ", "", "", false},
      {{"windows", "--help"}, 0, "Usage of windows", "", "", false},
      {{"windows", "-bogus"}, 2, "", "flag provided but not defined: -bogus", "", false},
      {{"-config"}, 2, "", "flag needs an argument: -config", "", false},
      {{"Run"}, 1, "", "", "unknown command \"Run\" (run | windows | calibrate | ocr -image FILE | search MODE | help)\n", true},
      {{"brannockdale"}, 1, "", "", "unknown command \"brannockdale\"", true},
      {{"calibrate"}, 1, "", "", "game window not found; run `client windows` and set exeNames/titleContains\n", true},
      {{"ocr", "-image", "shot.png"}, 1, "", "", "shot.png", true},
      // The link runs "run" with its defaults: the local server, and no token yet.
      {{"brannockdale://open", "windows"}, 1, "", "",
       "token (set \"token\" in client.json or copy data/token from the server): ", true},
      {{"windows", "-config", "missing/dir/client.json"}, 1, "", "", "config: ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Workspace ws;
    Outcome o = RunClient(ws, c.args);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_THAT(o.out, HasSubstr(c.out));
    EXPECT_THAT(o.err, HasSubstr(c.err));
    EXPECT_EQ(fs::exists(ws.work() / "client.json"), c.configWritten);
    if (!c.diag.empty()) {
      EXPECT_THAT(ws.Logs("diag"), HasSubstr(c.diag));
      // A fatal line of the command is an information line, not in the main
      // log; whoever typed the command reads it on standard error, once.
      EXPECT_THAT(ws.Logs("client"), ::testing::Not(HasSubstr(c.diag)));
      const auto at = o.err.find(c.diag);
      ASSERT_NE(at, std::string::npos) << o.err;
      EXPECT_EQ(o.err.find(c.diag, at + 1), std::string::npos) << o.err;
    }
  }
}

// A copy of the program in a folder of its own, with the files that may lie
// beside it.
class ProgramFolder {
 public:
  explicit ProgramFolder(const Workspace& ws) : dir_(ws.root() / "program") {
    fs::create_directories(dir_);
    fs::copy_file(BD_CLIENT, program());
  }
  fs::path program() const { return dir_ / "client"; }
  void Put(const fs::path& rel, std::string_view text) const {
    fs::create_directories((dir_ / rel).parent_path());
    std::ofstream(dir_ / rel) << text;
  }

 private:
  fs::path dir_;
};

TEST(ClientStart, FilesBesideTheProgramShapeANewConfiguration) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> program;  // files beside the program
    std::string workSeed;   // "config/client.json" in the working folder, if any
    std::string existing;   // client.json already there, if any
    std::vector<std::string> want;     // parts of the resulting client.json
    std::vector<std::string> unwanted;
  };
  const Case cases[] = {
      // The defaults beside the program come before the working folder's seed.
      {{{"defaults/client.json", R"({"titleContains": "FromProgram"})"}},
       R"({"titleContains": "FromWork"})", "", {"\"FromProgram\""}, {"FromWork"}},
      {{}, R"({"titleContains": "FromWork"})", "", {"\"FromWork\""}, {}},
      // A new file next to the local server's deploy script gets its address and an empty token.
      {{{"deploy/server.ps1", "# deploy"}}, "", "",
       {"\"serverUrl\": \"http://127.0.0.1:8765\"", "\"token\": \"\""}, {}},
      // Without the script (and no installer values) no token key is written.
      {{}, "", "", {"\"serverUrl\": \"http://127.0.0.1:8765\""}, {"\"token\""}},
      // An existing file is not a first start: the deploy script changes nothing.
      {{{"deploy/server.ps1", "# deploy"}}, "", R"({"serverUrl": "https://example.org"})",
       {"https://example.org"}, {"127.0.0.1", "\"token\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want.front());
    Workspace ws;
    ProgramFolder pf(ws);
    for (const auto& [rel, text] : c.program) pf.Put(rel, text);
    if (!c.workSeed.empty()) {
      fs::create_directories(ws.work() / "config");
      std::ofstream(ws.work() / "config" / "client.json") << c.workSeed;
    }
    if (!c.existing.empty()) std::ofstream(ws.work() / "client.json") << c.existing;
    Outcome o = RunClient(ws, {"windows"}, {}, pf.program());
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string cfg = ReadFile(ws.work() / "client.json");
    for (const std::string& w : c.want) EXPECT_THAT(cfg, HasSubstr(w));
    for (const std::string& u : c.unwanted) EXPECT_THAT(cfg, ::testing::Not(HasSubstr(u)));
  }
}

TEST(ClientStart, DataFolderFailureIsFatalOnTheConsole) {
  Workspace ws;
  ProgramFolder pf(ws);
  pf.Put("brannockdale.installed", "");
  std::ofstream(ws.root() / "a-file") << "x";
  Outcome o = RunClient(ws, {"windows"}, {{"BRANNOCKDALE_HOME", (ws.root() / "a-file" / "home").string()}},
                        pf.program());
  EXPECT_EQ(o.status, 1);
  // Before the logs exist the line goes to standard error with the time of day.
  EXPECT_THAT(o.err, ::testing::ContainsRegex("^[0-9][0-9]:[0-9][0-9]:[0-9][0-9] data folder: "));
  EXPECT_EQ(o.out, "");
  EXPECT_FALSE(fs::exists(ws.work() / "client.json"));
}

// A second client while one holds the lock wakes it and ends without touching
// the configuration.
TEST(ClientRun, SecondClientEndsAndWakesTheFirst) {
  Workspace ws;
  ::setenv("XDG_RUNTIME_DIR", ws.runtime().c_str(), 1);
  bd::platform::sim::SimPlatform first;
  auto lock = first.System().AcquireSingleInstance("Global\\Brannockdale.Client");
  ASSERT_TRUE(lock) << lock.error().Message();

  Outcome asleep = RunClient(ws, {"-nogui"});
  EXPECT_EQ(asleep.status, 0) << asleep.err;
  EXPECT_THAT(ws.Logs("diag"), HasSubstr("client: already running (widget brought to front: false)"));

  std::atomic<int> wakes{0};
  auto listener = first.System().ListenForWake("Brannockdale.Show", [&] { ++wakes; });
  ASSERT_TRUE(listener) << listener.error().Message();
  Outcome awake = RunClient(ws, {});
  EXPECT_EQ(awake.status, 0) << awake.err;
  EXPECT_THAT(ws.Logs("diag"), HasSubstr("client: already running (widget brought to front: true)"));
  EXPECT_EQ(wakes.load(), 1);
  EXPECT_FALSE(fs::exists(ws.work() / "client.json"));

  // Without the other client the run command goes on to the configuration.
  (*lock)->Release();
  Outcome alone = RunClient(ws, {});
  EXPECT_EQ(alone.status, 1);
  EXPECT_TRUE(fs::exists(ws.work() / "client.json"));
  EXPECT_THAT(ws.Logs("diag"), HasSubstr("token (set \"token\" in client.json or copy data/token from the server): "));
}

// A stop asked in the first moments of a run (the console's Ctrl+C, a
// sign-out) ends the program: the widget's window thread may not have made
// its window yet, and its close is kept for it. Each run is stopped the
// moment the start line is in the log.
TEST(ClientRun, AStopAtTheStartEndsTheProgram) {
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    Workspace ws;
    const fs::path scene = ws.root() / "scene.json";
    std::ofstream(scene) << kScene;
    // A server that is not there: the client runs offline.
    std::ofstream(ws.work() / "client.json") << R"({"serverUrl": "http://127.0.0.1:9", "token": "t"})";
    Running r = StartClient(ws, {"run"}, {{"BD_DESKTOP", scene.string()}});
    ASSERT_GT(r.pid, 0);
    bool started = false;
    // Started, or ended early (a failure the checks below name).
    (void)bd::testkit::Soon(
        [&] {
          std::error_code ec;
          if (fs::exists(ws.work() / "logs", ec)) started = ws.Logs("diag").find("start: Brannockdale client") != std::string::npos;
          return started || ::waitpid(r.pid, nullptr, WNOHANG) != 0;
        },
        kRunLimit);
    EXPECT_TRUE(started);
    ::kill(r.pid, SIGTERM);
    Outcome o = Finish(r);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_THAT(ws.Logs("diag"), HasSubstr("exit: the session or another program asked the process to end (SIGTERM)"));
    EXPECT_THAT(ws.Logs("diag"), HasSubstr("widget: closed: "));
  }
}

// A second start while the first client runs with its widget: the first
// one's widget comes to the front, and the second says so and ends.
TEST(ClientRun, ASecondStartBringsTheFirstOnesWidgetToTheFront) {
  Workspace ws;
  const fs::path scene = ws.root() / "scene.json";
  std::ofstream(scene) << kScene;
  std::ofstream(ws.work() / "client.json") << R"({"serverUrl": "http://127.0.0.1:9", "token": "t"})";
  Running first = StartClient(ws, {"run"}, {{"BD_DESKTOP", scene.string()}});
  ASSERT_GT(first.pid, 0);
  // However the test ends, the first client is stopped and waited for,
  // unless it was waited for already.
  struct Stop {
    pid_t pid;
    bool ended = false;
    ~Stop() {
      if (ended) return;
      ::kill(pid, SIGKILL);
      (void)::waitpid(pid, nullptr, 0);
    }
  } stop{first.pid};
  auto logged = [&](std::string_view line) {
    std::error_code ec;
    return fs::exists(ws.work() / "logs", ec) && ws.Logs("diag").find(line) != std::string::npos;
  };
  // The start line comes after the wake channel is open.
  (void)bd::testkit::Soon(
      [&] {
        stop.ended = stop.ended || ::waitpid(first.pid, nullptr, WNOHANG) == first.pid;
        return stop.ended || logged("start: Brannockdale client");
      },
      kRunLimit);
  ASSERT_FALSE(stop.ended) << "the first client ended at its start";
  ASSERT_TRUE(logged("start: Brannockdale client"));

  Outcome second = RunClient(ws, {"run"});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_TRUE(logged("client: already running (widget brought to front: true)"));
  EXPECT_TRUE(bd::testkit::Soon([&] { return logged("widget: shown for a second start (in front: true)"); }))
      << "the first client's widget did not come to the front";
  EXPECT_FALSE(logged("cannot wake this one"));

  ::kill(first.pid, SIGTERM);
  stop.ended = true;
  EXPECT_EQ(Finish(first).status, 0);
  EXPECT_TRUE(logged("widget: closed: "));
}

}  // namespace
