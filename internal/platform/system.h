// System: the operating-system services of start-up and of the program's
// housekeeping — the single-instance lock and its wake call, folders and
// names, sealed secrets, the per-user key store, starting programs and opening
// links, and the stacks of the program's threads. Safe to call from any
// thread unless a contract says otherwise.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace bd::platform {

// InstanceLock holds the machine-wide single-instance lock until Release or
// destruction.
class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  // Release lets the lock go; calling it again does nothing.
  virtual void Release() = 0;
};

// WakeListener answers wake calls until it is destroyed.
class WakeListener {
 public:
  virtual ~WakeListener() = default;
};

// ThreadTag keeps a thread in the stack dumps until it is destroyed, which
// must happen on the same thread.
class ThreadTag {
 public:
  virtual ~ThreadTag() = default;
};

// InterruptWatch passes the requests to end the process (the console's
// Ctrl+C, a logoff or a shutdown) to its function until it is destroyed.
class InterruptWatch {
 public:
  virtual ~InterruptWatch() = default;
};

// How a started program meets the user.
enum class Console {
  kInherit,      // shares the program's console (standard streams)
  kHidden,       // no console at all; its standard streams lead nowhere
  kOwnTerminal,  // a new terminal window of its own
};

// Program is what StartProgram starts: the executable (a bare name is looked
// up on the search path) and its arguments, never read by a shell.
struct Program {
  std::filesystem::path path;
  std::vector<std::string> args;
  Console console = Console::kInherit;
};

class System {
 public:
  virtual ~System() = default;

  // --- single instance ---

  // AcquireSingleInstance takes the lock called name for this user's session.
  // ErrInstanceRunning when another process holds it, ErrInstanceAccess when
  // the lock exists but may not be opened; other failures are other errors.
  virtual Result<std::unique_ptr<InstanceLock>> AcquireSingleInstance(std::string_view name) = 0;

  // ListenForWake answers wake calls for name on a channel only this user can
  // reach; wake runs on the listener's own thread for each call. An error when
  // the channel cannot be opened (another listener has it, say).
  virtual Result<std::unique_ptr<WakeListener>> ListenForWake(std::string_view name,
                                                              std::function<void()> wake) = 0;

  // WakeInstance asks the instance listening for name to show itself and
  // returns once it has answered; an error when none answers.
  virtual Result<void> WakeInstance(std::string_view name) = 0;

  // --- start-up ---

  // AttachParentConsole makes the standard streams reach the console the
  // program was started from, when they reach nowhere yet.
  virtual void AttachParentConsole() = 0;

  // EnableDpiAwareness asks for screen geometry in physical pixels.
  virtual void EnableDpiAwareness() = 0;

  // --- folders and names ---

  // ExecutablePath is the absolute path of the running program.
  virtual Result<std::filesystem::path> ExecutablePath() = 0;

  // WorkingFolder is the process's current folder; ChangeWorkingFolder sets it.
  virtual Result<std::filesystem::path> WorkingFolder() = 0;
  virtual Result<void> ChangeWorkingFolder(const std::filesystem::path& dir) = 0;

  // CacheFolder is the user's folder for local application data that stays on
  // this machine; an error when the user's home is unknown.
  virtual Result<std::filesystem::path> CacheFolder() = 0;

  // DataFolder is the user's folder for application data that must outlive
  // cache cleaners (settings, a sign-in, logs); an error when the user's
  // home is unknown. On some systems it is the same folder as CacheFolder.
  virtual Result<std::filesystem::path> DataFolder() = 0;

  // DesktopFolder is the user's Desktop, or the home folder when the user has
  // none; an error when neither is known.
  virtual Result<std::filesystem::path> DesktopFolder() = 0;

  // HostName is this machine's name.
  virtual Result<std::string> HostName() = 0;

  // UiLanguage is the user's interface language as a lower-case two-letter
  // code ("de"), empty when unknown.
  virtual std::string UiLanguage() = 0;

  // LookupEnv is the value of environment variable name, nullopt when unset.
  virtual std::optional<std::string> LookupEnv(std::string_view name) = 0;

  // ProcessId is this process's id.
  virtual uint32_t ProcessId() = 0;

  // --- secrets and the key store ---

  // Seal encrypts plain so that only this user on this machine can Unseal it.
  virtual Result<std::string> Seal(std::string_view plain) = 0;

  // Unseal opens what Seal made; an error for damaged data and for data sealed
  // by another user or on another machine.
  virtual Result<std::string> Unseal(std::string_view sealed) = 0;

  // ReadUserValue reads a named text value of the user's key store (where the
  // installer leaves "ServerUrl", "ServerToken", "InstallStamp"); names match
  // without regard to letter case. ErrNoValue when the store or the value is
  // missing; another error when the store cannot be read.
  virtual Result<std::string> ReadUserValue(std::string_view name) = 0;

  // WriteUserValue sets a named text value; the store is readable by this
  // user only.
  virtual Result<void> WriteUserValue(std::string_view name, std::string_view value) = 0;

  // --- programs, links and folders ---

  // StartProgram starts p without waiting for it and lets go of it: it keeps
  // running after this program ends. It inherits the working folder and the
  // environment. An error when it cannot be started (not found, not
  // executable, no terminal for Console::kOwnTerminal).
  virtual Result<void> StartProgram(const Program& p) = 0;

  // OpenUrl opens an "http" or "https" address in the user's browser; other
  // schemes are refused.
  virtual Result<void> OpenUrl(std::string_view url) = 0;

  // OpenFolder shows an existing directory in the file browser; anything else
  // is refused.
  virtual Result<void> OpenFolder(const std::filesystem::path& dir) = 0;

  // RevealFile shows an existing file in the file browser.
  virtual Result<void> RevealFile(const std::filesystem::path& file) = 0;

  // WatchInterrupt calls onInterrupt, on a thread of its own, once for each
  // request to end the process, until the watch is destroyed; while it lives
  // such a request no longer ends the process by itself. One watch at a time.
  virtual Result<std::unique_ptr<InterruptWatch>> WatchInterrupt(std::function<void()> onInterrupt) = 0;

  // LastInterrupt says what the last request to end the process that a watch
  // passed on was, in this desktop's words ("the terminal asked the process
  // to end (SIGINT)"); empty before the first.
  virtual std::string LastInterrupt() = 0;

  // --- thread stacks and crash reports ---

  // RegisterThread names the calling thread in stack dumps and crash reports
  // until the tag is destroyed. An error when too many threads are registered.
  virtual Result<std::unique_ptr<ThreadTag>> RegisterThread(std::string_view name) = 0;

  // DumpStacks returns the stack of every registered thread, each headed by
  // its name; a thread that does not answer in time is listed as such.
  virtual Result<std::string> DumpStacks() = 0;

  // InstallCrashReport makes a fatal failure (a crash signal, an uncaught
  // exception) write a report with every registered thread's stack to
  // crashFile (appended) and to standard error before the process dies. A
  // second call moves the report to another file.
  virtual Result<void> InstallCrashReport(const std::filesystem::path& crashFile) = 0;
};

}  // namespace bd::platform
