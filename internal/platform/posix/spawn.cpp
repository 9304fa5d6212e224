/*
 * Starts programs detached and without a shell, and opens web addresses and folders through
 * xdg-open. RevealFile ends in OpenFolder, which like OpenUrl ends in StartProgram; that resolves
 * the executable, puts a terminal in front if asked, and passes the argument list to Launch.
 * Errors up to and including the exec come back to the caller, but not how the program fares
 * afterwards.
 */
#include "platform/posix/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "base/format.h"
#include "platform/posix/folders.h"

extern char** environ;

namespace bd::platform::posix {
namespace fs = std::filesystem;
namespace {

// Launch runs argv (argv[0] an executable path) detached: a grandchild in a
// new session, so it is neither waited for nor left as a zombie, and it
// outlives this program. An exec failure comes back through a pipe that
// closes by itself when the exec succeeds.
Result<void> Launch(const std::vector<std::string>& argv, bool hidden) {
  // Built before the fork because the child may not allocate memory. The pointers lead into argv's
  // strings, which must stay unchanged until the exec.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return Fail(Errno("start: pipe"));

  pid_t child = ::fork();
  if (child < 0) {
    int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    return Fail(Errno("start: fork", err));
  }
  if (child == 0) {
    // Only async-signal-safe calls from here to exec.
    ::setsid();
    // The first child exits at once, so the wait below is short and the grandchild passes to init.
    // Not being session leader, the grandchild can't pick up a controlling terminal by opening
    // one.
    pid_t grandchild = ::fork();
    if (grandchild != 0) {
      if (grandchild < 0) {
        int err = errno;
        (void)!::write(report[1], &err, sizeof err);
      }
      ::_exit(0);
    }
    // A signal mask survives exec, so without this the program would start with whatever signals
    // the calling thread had blocked.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (hidden) {
      int devnull = ::open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        ::dup2(devnull, 0);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        // If this program runs with, say, descriptor 0 closed, open returns 0 itself, and closing
        // it would undo the redirection.
        if (devnull > 2) ::close(devnull);
      }
    }
    ::execve(args[0], args.data(), environ);
    int err = errno;
    (void)!::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  // Blocks until the exec succeeds, which gives end of file and n = 0, or fails, which gives a
  // whole errno. The parent's own write end had to be closed first, or end of file would never
  // come.
  do {
    n = ::read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof err)) return Fail(Errno(fmt::format("start {}", Quote(argv[0])), err));
  return Ok();
}

bool Executable(const fs::path& p) {
  std::error_code ec;
  // Folders carry the execute bit too, so access alone would accept one.
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

// Terminal is the terminal program that runs a command given after "-e".
Result<fs::path> Terminal() {
  if (const char* t = std::getenv("TERMINAL"); t && t[0] != '\0') {
    // A TERMINAL that can't be found isn't an error; the search goes on with x-terminal-emulator.
    // The whole value is taken as one program name, without arguments.
    if (auto p = FindProgram(t)) return *p;
  }
  if (auto p = FindProgram("x-terminal-emulator")) return *p;
  return Failf("no terminal program (set TERMINAL or install one providing x-terminal-emulator)");
}

bool HasControlOrSpace(std::string_view s) {
  // Unsigned, so that bytes of UTF-8 text above 0x7f aren't negative and taken for control
  // characters.
  for (unsigned char c : s) {
    if (c <= 0x20 || c == 0x7f) return true;
  }
  return false;
}

}  // namespace

Result<fs::path> FindProgram(const fs::path& name) {
  if (name.empty()) return Failf("start: no program named");
  if (name.native().find('/') != std::string::npos) {
    if (!Executable(name)) return Failf("start {}: not an executable file", Quote(name.string()));
    return name;
  }
  const char* env = std::getenv("PATH");
  std::string_view path = env && env[0] != '\0' ? env : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    size_t colon = path.find(':');
    std::string_view dir = path.substr(0, colon);
    // An empty entry means the current folder: "/usr/bin::/bin" tries "/usr/bin", "." and "/bin".
    fs::path candidate = fs::path(dir.empty() ? "." : std::string(dir)) / name;
    if (Executable(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    path.remove_prefix(colon + 1);
  }
  return Failf("start {}: not found on the search path", Quote(name.string()));
}

Result<void> StartProgram(const Program& p) {
  fs::path exe = BD_TRY(FindProgram(p.path));
  std::vector<std::string> argv;
  if (p.console == Console::kOwnTerminal) {
    auto term = Terminal();
    if (!term) return Failf("start {}: {}", Quote(p.path.string()), term.error());
    argv = {term->string(), "-e"};
  }
  argv.push_back(exe.string());
  argv.insert(argv.end(), p.args.begin(), p.args.end());
  return Launch(argv, p.console == Console::kHidden);
}

Result<void> OpenUrl(std::string_view url) {
  size_t colon = url.find(':');
  std::string scheme(url.substr(0, colon == std::string_view::npos ? 0 : colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") {
    return Failf("open {}: only http and https addresses are opened", Quote(url));
  }
  if (HasControlOrSpace(url)) return Failf("open {}: the address holds spaces or control characters", Quote(url));
  return StartProgram({"xdg-open", {std::string(url)}, Console::kHidden});
}

Result<void> OpenFolder(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return Failf("open folder {}: not an existing folder", Quote(dir.string()));
  // An absolute path starts with "/", so xdg-open can't take a folder named like "-x" for an
  // option.
  fs::path abs = fs::absolute(dir, ec);
  if (ec) return Failf("open folder {}: {}", Quote(dir.string()), ec.message());
  return StartProgram({"xdg-open", {abs.string()}, Console::kHidden});
}

Result<void> RevealFile(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec) || fs::is_directory(file, ec)) {
    return Failf("show file {}: not an existing file", Quote(file.string()));
  }
  // File browsers on Linux share no switch that selects a file, so the
  // folder that holds it is opened.
  fs::path abs = fs::absolute(file, ec);
  if (ec) return Failf("show file {}: {}", Quote(file.string()), ec.message());
  return OpenFolder(abs.parent_path());
}

}  // namespace bd::platform::posix
