/*
 * Hands platform operations on to free helper functions and keeps no state between calls. Results
 * and errors pass back as the helper made them, with no context added, so any rule on threads,
 * ownership or order of calls is the helper's own.
 */
#include "platform/posix/system.h"

#include <unistd.h>

#include "platform/posix/folders.h"
#include "platform/posix/interrupt.h"
#include "platform/posix/keystore.h"
#include "platform/posix/lock.h"
#include "platform/posix/seal.h"
#include "platform/posix/spawn.h"
#include "platform/posix/stacks.h"

namespace bd::platform::posix {
namespace fs = std::filesystem;

// Each operation is one of this folder's helpers, named alike; the qualified
// names reach the helpers rather than the members.

Result<std::unique_ptr<InstanceLock>> System::AcquireSingleInstance(std::string_view name) {
  // Unqualified, the name would find this member first and the call would recurse without end.
  return posix::AcquireSingleInstance(name);
}
Result<std::unique_ptr<WakeListener>> System::ListenForWake(std::string_view name,
                                                                 std::function<void()> wake) {
  return posix::ListenForWake(name, std::move(wake));
}
Result<void> System::WakeInstance(std::string_view name) { return posix::WakeInstance(name); }

// A POSIX process started from a terminal already writes to it.
void System::AttachParentConsole() {}
// Screen geometry is in physical pixels here already.
void System::EnableDpiAwareness() {}

Result<fs::path> System::ExecutablePath() { return posix::ExecutablePath(); }
Result<fs::path> System::WorkingFolder() { return posix::WorkingFolder(); }
Result<void> System::ChangeWorkingFolder(const fs::path& dir) { return posix::ChangeWorkingFolder(dir); }
Result<fs::path> System::CacheFolder() { return posix::CacheFolder(); }
Result<fs::path> System::DataFolder() { return posix::DataFolder(); }
Result<fs::path> System::DesktopFolder() { return posix::DesktopFolder(); }
Result<std::string> System::HostName() { return posix::HostName(); }
std::string System::UiLanguage() { return posix::UiLanguage(); }
std::optional<std::string> System::LookupEnv(std::string_view name) { return posix::LookupEnv(name); }
// pid_t is signed, but getpid cannot fail and gives a positive number, so the cast loses nothing.
uint32_t System::ProcessId() { return static_cast<uint32_t>(::getpid()); }

Result<std::string> System::Seal(std::string_view plain) { return posix::Seal(plain); }
Result<std::string> System::Unseal(std::string_view sealed) { return posix::Unseal(sealed); }
Result<std::string> System::ReadUserValue(std::string_view name) { return posix::ReadUserValue(name); }
Result<void> System::WriteUserValue(std::string_view name, std::string_view value) {
  return posix::WriteUserValue(name, value);
}

Result<void> System::StartProgram(const Program& p) { return posix::StartProgram(p); }
Result<std::unique_ptr<InterruptWatch>> System::WatchInterrupt(std::function<void()> onInterrupt) {
  return posix::WatchInterrupt(std::move(onInterrupt));
}

std::string System::LastInterrupt() { return posix::LastInterrupt(); }
Result<void> System::OpenUrl(std::string_view url) { return posix::OpenUrl(url); }
Result<void> System::OpenFolder(const fs::path& dir) { return posix::OpenFolder(dir); }
Result<void> System::RevealFile(const fs::path& file) { return posix::RevealFile(file); }

// The tag is the registration: destroying it frees the slot. Destroy it on the thread that
// registered, as it also takes down that thread's alternate signal stack. With 64 tags alive, the
// next call is an error.
Result<std::unique_ptr<ThreadTag>> System::RegisterThread(std::string_view name) {
  return posix::RegisterThread(name);
}
// Can block for about a second: a registered thread that does not answer is waited for that long,
// then listed with no answer, and the call still succeeds.
Result<std::string> System::DumpStacks() { return posix::DumpStacks(); }
// A later call switches the report to the new file and closes the old one; the signal handlers go
// in once.
Result<void> System::InstallCrashReport(const fs::path& crashFile) {
  return posix::InstallCrashReport(crashFile);
}

}  // namespace bd::platform::posix
