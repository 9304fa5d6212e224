// The System topic on a Windows machine, shared by every backend that runs on
// one. Tests derive from it to script a call or two and keep the rest real.
// Not built yet (the Win32 backend's work): stack dumps of every thread;
// they answer with an error that says so.
#pragma once

#include <string>

#include "platform/system.h"

namespace bd::platform::win32 {

// The awareness context "per monitor, version 2" as the system numbers it
// (DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2).
inline void* const kPerMonitorAwareV2 = reinterpret_cast<void*>(static_cast<intptr_t>(-4));

// DpiAwareness names the calling thread's DPI awareness: "per monitor v2",
// "per monitor", "system" or "unaware" (the process's, unless the thread
// asked for another).
std::string DpiAwareness();

class System : public platform::System {
 public:
  Result<std::unique_ptr<InstanceLock>> AcquireSingleInstance(std::string_view name) override;
  Result<std::unique_ptr<WakeListener>> ListenForWake(std::string_view name, std::function<void()> wake) override;
  Result<void> WakeInstance(std::string_view name) override;
  void AttachParentConsole() override;
  void EnableDpiAwareness() override;
  Result<std::filesystem::path> ExecutablePath() override;
  Result<std::filesystem::path> WorkingFolder() override;
  Result<void> ChangeWorkingFolder(const std::filesystem::path& dir) override;
  Result<std::filesystem::path> CacheFolder() override;
  Result<std::filesystem::path> DataFolder() override;
  Result<std::filesystem::path> DesktopFolder() override;
  Result<std::string> HostName() override;
  std::string UiLanguage() override;
  std::optional<std::string> LookupEnv(std::string_view name) override;
  uint32_t ProcessId() override;
  Result<std::string> Seal(std::string_view plain) override;
  Result<std::string> Unseal(std::string_view sealed) override;
  Result<std::string> ReadUserValue(std::string_view name) override;
  Result<void> WriteUserValue(std::string_view name, std::string_view value) override;
  Result<void> StartProgram(const Program& p) override;
  Result<void> OpenUrl(std::string_view url) override;
  Result<void> OpenFolder(const std::filesystem::path& dir) override;
  Result<void> RevealFile(const std::filesystem::path& file) override;
  Result<std::unique_ptr<InterruptWatch>> WatchInterrupt(std::function<void()> onInterrupt) override;
  std::string LastInterrupt() override;
  Result<std::unique_ptr<ThreadTag>> RegisterThread(std::string_view name) override;
  Result<std::string> DumpStacks() override;
  Result<void> InstallCrashReport(const std::filesystem::path& crashFile) override;
};

}  // namespace bd::platform::win32
