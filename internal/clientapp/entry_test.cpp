/*
 * Checks the start-up steps and the flag parser, mostly by running tables of cases through one
 * function each. The single-instance tests put their own platform in place for the length of a
 * scope and capture the log, then compare the answer, the lock's state and the logged lines. One
 * of them scripts failures of the lock; the other takes the simulated platform's lock several
 * times in one process, with the runtime folder moved to a temporary one. File tests work in
 * folders that are removed when the test ends.
 */
#include "clientapp/entry.h"

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "applog/log.h"
#include "base/files.h"
#include "base/proc.h"
#include "clientapp/entry_flags.h"
#include "platform/errors.h"
#include "platform/sim/scripted_system.h"

namespace bd::clientapp {
namespace {
namespace fs = std::filesystem;

using Args = std::vector<std::string>;

TEST(DropLink, OnlyTheProgramsLinkEmptiesTheArguments) {
  struct Case {
    Args args;
    Args want;
  };
  const Case cases[] = {
      {{"brannockdale://open?x=1", "windows"}, {}},
      {{"BRANNOCKDALE:"}, {}},  // the prefix alone, exactly 13 bytes
      {{"BrannockDale:windows"}, {}},
      {{"brannockdale", "windows"}, {"brannockdale", "windows"}},  // no colon: not the link
      {{"brannockdal:"}, {"brannockdal:"}},
      {{"windows", "brannockdale:"}, {"windows", "brannockdale:"}},  // only the first argument counts
      {{}, {}},
  };
  for (const Case& c : cases) {
    // The first argument labels a failure; the check for an empty list keeps the last case from
    // reading an args[0] that is not there.
    EXPECT_EQ(DropLink(c.args), c.want) << (c.args.empty() ? "" : c.args[0]);
  }
}

TEST(ChooseCommand, RunUnlessTheFirstArgumentNamesACommand) {
  struct Case {
    Args args;
    std::string command;
    Args rest;
  };
  const Case cases[] = {
      {{}, "run", {}},
      {{"-nogui"}, "run", {"-nogui"}},
      {{"--config=x.json", "windows"}, "run", {"--config=x.json", "windows"}},
      {{"", "windows"}, "run", {"", "windows"}},  // the empty argument stays and ends the flags
      {{"windows", "-config", "a.json"}, "windows", {"-config", "a.json"}},
      {{"Run"}, "Run", {}},  // compared byte for byte later: an unknown command
      {{"ocr", "-image", "shot.png"}, "ocr", {"-image", "shot.png"}},
  };
  for (const Case& c : cases) {
    CommandLine got = ChooseCommand(c.args);
    EXPECT_EQ(got.command, c.command);
    // The rest matters as much as the command: a named command must be gone from the list, while
    // for "run" the list must come back whole, so that {"-nogui"} still reaches the flag parser.
    EXPECT_EQ(got.args, c.rest);
  }
}

// The match is on exact text and narrower than ParseFlags, which also takes "1", "t" or "TRUE" for
// on. The command is compared byte for byte too, so "Run" counts as another command and gets the
// console.
TEST(WantsConsole, RunAttachesOnlyForThePlainSwitch) {
  struct Case {
    std::string command;
    Args args;
    bool want;
  };
  const Case cases[] = {
      {"run", {}, false},
      {"run", {"-nogui"}, true},
      {"run", {"--nogui"}, true},
      {"run", {"-nogui=true"}, true},
      {"run", {"--nogui=true"}, true},
      {"run", {"-config", "c.json", "--nogui"}, true},
      {"run", {"-nogui=1"}, false},  // the widget is off all the same
      {"run", {"-nogui=false"}, false},
      {"run", {"-NOGUI"}, false},
      {"windows", {}, true},
      {"calibrate", {}, true},
      {"Run", {}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WantsConsole(c.command, c.args), c.want) << c.command << " " << ::testing::PrintToString(c.args);
  }
}

// With returns the defaults with one change.
Flags With(void (*change)(Flags&)) {
  // Starting from the defaults makes each case also check that the flags it does not name keep
  // their default values.
  Flags f;
  change(f);
  return f;
}

TEST(ParseFlags, OneOrTwoDashesValuesAndTheSwitch) {
  struct Case {
    Args args;
    Flags want;
  };
  const Case cases[] = {
      {{}, Flags{}},
      {{"-config", "a.json"}, With([](Flags& f) { f.config = "a.json"; })},
      {{"--config=b.json"}, With([](Flags& f) { f.config = "b.json"; })},
      {{"-config="}, With([](Flags& f) { f.config = ""; })},
      {{"--image", "--out"},
       With([](Flags& f) { f.image = "--out"; })},  // a text flag takes the next argument whatever it is
      {{"-out=x=y"}, With([](Flags& f) { f.out = "x=y"; })},
      {{"-nogui"}, With([](Flags& f) { f.nogui = true; })},
      {{"--nogui=1"}, With([](Flags& f) { f.nogui = true; })},
      {{"-nogui=F"}, With([](Flags& f) { f.nogui = false; })},
      {{"-nogui", "false"},
       With([](Flags& f) { f.nogui = true; })},  // the switch takes no next argument: "false" ends the flags
      {{"-config", "c", "-config", "d"}, With([](Flags& f) { f.config = "d"; })},
      {{"windows", "-nogui"}, Flags{}},  // stops at the first argument that is not a flag
      {{"-", "-nogui"}, Flags{}},
      {{"--", "-nogui"}, Flags{}},
      {{"", "-nogui"}, Flags{}},
      {{"-out", "o", "x", "-bogus"}, With([](Flags& f) { f.out = "o"; })},  // what follows is ignored, errors included
  };
  for (const Case& c : cases) {
    auto got = ParseFlags(c.args);
    // An assertion that ends the test, since the lines below read the value and a failed result
    // has none.
    ASSERT_TRUE(got) << ::testing::PrintToString(c.args) << ": " << got.error().Message();
    EXPECT_EQ(got->config, c.want.config) << ::testing::PrintToString(c.args);
    EXPECT_EQ(got->image, c.want.image) << ::testing::PrintToString(c.args);
    EXPECT_EQ(got->out, c.want.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(got->nogui, c.want.nogui) << ::testing::PrintToString(c.args);
  }
}

TEST(ParseFlags, ErrorsAndHelp) {
  struct Case {
    Args args;
    bool help;
    std::string message;  // empty for help
  };
  const Case cases[] = {
      {{"-h"}, true, ""},
      {{"-help"}, true, ""},
      {{"--help"}, true, ""},
      {{"-config", "a", "-h"}, true, ""},
      {{"-bogus"}, false, "flag provided but not defined: -bogus"},
      {{"-Config=x"}, false, "flag provided but not defined: -Config"},
      {{"-config"}, false, "flag needs an argument: -config"},
      {{"-nogui=yes"}, false, "invalid value \"yes\" for flag -nogui: want true or false"},
      {{"---config=x"}, false, "bad flag syntax: ---config=x"},
      {{"-=x"}, false, "bad flag syntax: -=x"},
  };
  for (const Case& c : cases) {
    auto got = ParseFlags(c.args);
    ASSERT_FALSE(got) << ::testing::PrintToString(c.args);
    // Compared in both directions: a help request must be ErrHelp, and an ordinary error must not
    // be, or a mistyped flag would pass for a request for the list.
    EXPECT_EQ(got.error().Is(ErrHelp()), c.help) << ::testing::PrintToString(c.args);
    if (!c.help) {
      EXPECT_EQ(got.error().Message(), c.message);
    }
  }
}

TEST(FlagUsage, NamesEveryFlagWithItsDefaultAndUsage) {
  const std::string u = FlagUsage("windows");
  EXPECT_NE(u.find("windows"), std::string::npos);
  // The texts for image and nogui end in a line break right after the usage, which proves that no
  // default is printed for an empty text or for the switch.
  for (std::string_view want : {
           "-config", "config file (created with defaults if missing) (default \"client.json\")",
           "-image", "screenshot of the game client area (ocr command)\n",
           "-out", "output directory (calibrate command) (default \"calibration\")",
           "-nogui", "run without the control widget (run command)\n",
       }) {
    EXPECT_NE(u.find(want), std::string::npos) << want << "\n" << u;
  }
}

// A folder of its own per test, removed at the end.
class TempDir {
 public:
  TempDir() {
    // The process id keeps test programs running side by side apart, and the counter keeps apart
    // several folders in one process, such as exe and work below.
    path_ = fs::temp_directory_path() /
            fmt::format("clientapp-{}-{}", ProcessId(), counter_.fetch_add(1));
    fs::create_directories(path_);
    // Replaces the permissions with access for the owner alone, as the XDG rules ask of a runtime
    // folder; the last test uses this folder as one.
    fs::permissions(path_, fs::perms::owner_all);
  }
  ~TempDir() {
    std::error_code ec;
    // The form with an error code does not throw on a failed removal, which would end the program
    // if it left a destructor.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  static inline std::atomic<int> counter_{0};
  fs::path path_;
};

TEST(ResolveTessdata, FallsBackToTheProgramFolderForAMissingRelativePath) {
  TempDir exe, work;
  const fs::path beside = exe.path() / "tessdata";
  fs::create_directories(beside);
  fs::create_directories(work.path() / "here");
  std::ofstream(work.path() / "file") << "x";
  const std::string missingAbs = (work.path() / "nowhere").string();
  const std::string existing = (work.path() / "here").string();
  const std::string file = (work.path() / "file").string();

  struct Case {
    std::string configured;
    std::string want;
  };
  // Relative names are looked up from the working folder, so the first two cases need it to have
  // no "bin/tessdata" and no "other". The empty path has no root and is not found, so it falls
  // back as well.
  const Case cases[] = {
      {"bin/tessdata", beside.string()},  // relative and missing
      {"other", beside.string()},         // whatever the relative name
      {"", beside.string()},
      {missingAbs, missingAbs},  // absolute: stays
      {existing, existing},
      {file, file},  // it exists, even as a file
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveTessdata(exe.path(), c.configured), c.want) << c.configured;
  }
  // Without the folder beside the program nothing changes.
  fs::remove_all(beside);
  // A plain file now takes the folder's name: existing is not enough, it must be a directory, so
  // the configured path comes back although it is missing.
  std::ofstream(beside) << "not a folder";
  EXPECT_EQ(ResolveTessdata(exe.path(), "bin/tessdata"), "bin/tessdata");
  EXPECT_TRUE(DirExists(existing));
  EXPECT_FALSE(DirExists(file));
  EXPECT_FALSE(DirExists(missingAbs));
}

// A platform whose single-instance lock fails as told and whose wake call
// gives a scripted answer.
class ScriptedInstance : public platform::sim::ScriptedSystem {
 public:
  Result<std::unique_ptr<platform::InstanceLock>> AcquireSingleInstance(std::string_view) override {
    // The lock is refused on each call, so held is false in all the cases below, even where
    // start-up goes on.
    return Fail(lockAnswer);
  }
  Result<void> WakeInstance(std::string_view name) override {
    // Noted before the answer is chosen, so a wake that fails is recorded too.
    woken.push_back(std::string(name));
    if (wakeAnswers) return Ok();
    return Failf("wake: no running instance listens");
  }
  Error lockAnswer{""};
  bool wakeAnswers = false;
  std::vector<std::string> woken;
};

TEST(SingleInstance, OutcomesAsTheEntryHandlesThem) {
  struct Case {
    Error lockAnswer;
    bool wakeAnswers;
    bool goOn;
    bool held;
    std::string line;  // the one log line, empty for none
    bool woken;
  };
  // Both platform errors must count as another client, whether the wake is answered or not. The
  // last case would answer a wake, yet expects none: a failure of another kind must not disturb a
  // client that may not exist.
  const Case cases[] = {
      {platform::ErrInstanceRunning(), true, false, false,
       "client: already running (widget brought to front: true)", true},
      {platform::ErrInstanceAccess(), false, false, false,
       "client: already running (widget brought to front: false)", true},
      {Error("single-instance lock: read-only file system"), true, true, false,
       "ERROR client: single-instance lock: single-instance lock: read-only file system (continuing)", false},
  };
  for (const Case& c : cases) {
    ScriptedInstance p;
    // Declared after p, so it is destroyed first and the platform outlives the scope that has it
    // installed.
    platform::ScopedPlatform scope(p);
    p.lockAnswer = c.lockAnswer;
    p.wakeAnswers = c.wakeAnswers;
    applog::ScopedLogCapture log;
    Single lock;
    EXPECT_EQ(SingleInstance(lock), c.goOn) << c.line;
    EXPECT_EQ(lock.Held(), c.held);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line});
    EXPECT_EQ(p.woken, c.woken ? std::vector<std::string>{"Brannockdale.Show"} : std::vector<std::string>{});
  }
}

// With the real lock and wake channel: a second client wakes the first one's
// listener and ends.
TEST(SingleInstance, SecondClientWakesTheFirst) {
  TempDir runtime;
  const char* before = std::getenv("XDG_RUNTIME_DIR");
  // Copied at once, because the pointer from getenv may no longer be valid after the variable is
  // set. The optional keeps a variable that was not set apart from an empty one.
  std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  // Set before the platform is built and the first lock taken, so that whatever is looked up
  // through the variable lands in the test's folder.
  SetEnv("XDG_RUNTIME_DIR", PathUtf8(runtime.path()));

  platform::sim::SimPlatform p;
  platform::ScopedPlatform scope(p);
  applog::ScopedLogCapture log;
  Single first;
  ASSERT_TRUE(SingleInstance(first));
  EXPECT_TRUE(first.Held());
  EXPECT_TRUE(log.Lines().empty());

  Single second;
  // Nobody listens yet, so the wake goes unanswered and the line says false. The second client
  // must end all the same: the held lock decides, not the answer.
  EXPECT_FALSE(SingleInstance(second));
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"client: already running (widget brought to front: false)"});

  // Atomic, so the count holds whichever thread runs the callback, and declared before the
  // listener because the callback refers to it.
  std::atomic<int> wakes{0};
  auto listener = p.System().ListenForWake(kShowMessage, [&] { ++wakes; });
  ASSERT_TRUE(listener) << listener.error().Message();
  Single third;
  EXPECT_FALSE(SingleInstance(third));
  // The log still holds the second client's line, so only the last one is compared.
  EXPECT_EQ(log.Lines().back(), "client: already running (widget brought to front: true)");
  // Exactly one: the second client's unanswered wake was not kept for the later listener. The
  // count is read without waiting, so the callback must have run by the time SingleInstance
  // returns.
  EXPECT_EQ(wakes.load(), 1);

  // The lock goes by Release, not by the end of the object: first is still in scope when the
  // fourth client takes it. The listener is still open here and does not stand in the way.
  first.Release();
  Single fourth;
  EXPECT_TRUE(SingleInstance(fourth));
  EXPECT_TRUE(fourth.Held());

  // Listening ends while the variable still names the test's folder; only then is the environment
  // put back.
  listener->reset();
  if (saved) {
    SetEnv("XDG_RUNTIME_DIR", saved->c_str());
  } else {
    // Removed rather than set to an empty text, so later tests in this process find it as it was.
    UnsetEnv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
}  // namespace bd::clientapp
