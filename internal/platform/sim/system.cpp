// The sim backend's operating-system services are this machine's own.
#include <unistd.h>

#include "platform/posix/folders.h"
#include "platform/posix/interrupt.h"
#include "platform/posix/keystore.h"
#include "platform/posix/lock.h"
#include "platform/posix/seal.h"
#include "platform/posix/spawn.h"
#include "platform/posix/stacks.h"
#include "platform/sim/sim_platform.h"

namespace bd::platform::sim {
namespace fs = std::filesystem;

// The caller owns the returned lock object; SimPlatform keeps no reference to it.
Result<std::unique_ptr<InstanceLock>> SimPlatform::AcquireSingleInstance(std::string_view name) {
  return posix::AcquireSingleInstance(name);
}
Result<std::unique_ptr<WakeListener>> SimPlatform::ListenForWake(std::string_view name,
                                                                 std::function<void()> wake) {
  // The callback is moved on, so this object holds no copy of it.
  return posix::ListenForWake(name, std::move(wake));
}
// The name goes through unchanged, as in ListenForWake; nothing here sets sim processes apart from
// others that use the same name.
Result<void> SimPlatform::WakeInstance(std::string_view name) { return posix::WakeInstance(name); }

// A POSIX process started from a terminal already writes to it.
void SimPlatform::AttachParentConsole() {}
// Screen geometry is in physical pixels here already.
void SimPlatform::EnableDpiAwareness() {}

Result<fs::path> SimPlatform::ExecutablePath() { return posix::ExecutablePath(); }
Result<fs::path> SimPlatform::WorkingFolder() { return posix::WorkingFolder(); }
// On POSIX the working folder belongs to the whole process, so a change also moves the relative
// paths of other threads and of tests that run later in it.
Result<void> SimPlatform::ChangeWorkingFolder(const fs::path& dir) { return posix::ChangeWorkingFolder(dir); }
Result<fs::path> SimPlatform::CacheFolder() { return posix::CacheFolder(); }
Result<fs::path> SimPlatform::DesktopFolder() { return posix::DesktopFolder(); }
Result<std::string> SimPlatform::HostName() { return posix::HostName(); }
std::string SimPlatform::UiLanguage() { return posix::UiLanguage(); }
std::optional<std::string> SimPlatform::LookupEnv(std::string_view name) { return posix::LookupEnv(name); }
// Asked afresh on each call, so a forked child gets its own number. getpid cannot fail and its
// result is positive, so the cast loses nothing.
uint32_t SimPlatform::ProcessId() { return static_cast<uint32_t>(::getpid()); }

Result<std::string> SimPlatform::Seal(std::string_view plain) { return posix::Seal(plain); }
Result<std::string> SimPlatform::Unseal(std::string_view sealed) { return posix::Unseal(sealed); }
Result<std::string> SimPlatform::ReadUserValue(std::string_view name) { return posix::ReadUserValue(name); }
// No member of SimPlatform takes part, here or in ReadUserValue: two platforms in one process work
// on the same values, unlike their desktops, which are separate.
Result<void> SimPlatform::WriteUserValue(std::string_view name, std::string_view value) {
  return posix::WriteUserValue(name, value);
}

Result<void> SimPlatform::StartProgram(const Program& p) { return posix::StartProgram(p); }
Result<std::unique_ptr<InterruptWatch>> SimPlatform::WatchInterrupt(std::function<void()> onInterrupt) {
  // As with ListenForWake, the callback moves on and the caller owns the returned watch.
  return posix::WatchInterrupt(std::move(onInterrupt));
}
// This goes to the real machine, so a test that must not open anything has to script the call.
Result<void> SimPlatform::OpenUrl(std::string_view url) { return posix::OpenUrl(url); }
Result<void> SimPlatform::OpenFolder(const fs::path& dir) { return posix::OpenFolder(dir); }
Result<void> SimPlatform::RevealFile(const fs::path& file) { return posix::RevealFile(file); }

Result<std::unique_ptr<ThreadTag>> SimPlatform::RegisterThread(std::string_view name) {
  // The tag belongs to the caller, not to the platform.
  return posix::RegisterThread(name);
}
Result<std::string> SimPlatform::DumpStacks() { return posix::DumpStacks(); }
Result<void> SimPlatform::InstallCrashReport(const fs::path& crashFile) {
  return posix::InstallCrashReport(crashFile);
}

}  // namespace bd::platform::sim
