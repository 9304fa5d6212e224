// The sim backend: the simulated desktop for windows and capture, and the real
// operating-system services of this machine for everything else.
#pragma once

#include "platform/platform.h"
#include "platform/sim/desktop.h"

namespace bd::platform::sim {

class SimPlatform : public Platform {
 public:
  SimPlatform() = default;

  // The desktop behind the platform, for set-up by tests and tools.
  sim::Desktop& desktop() { return desktop_; }

  // Desktop
  std::vector<Handle> Windows() override { return desktop_.Windows(); }
  Result<WindowInfo> Window(Handle h) override { return desktop_.Window(h); }
  Handle Above(Handle h) override { return desktop_.Above(h); }
  Hit WindowAt(Point p) override { return desktop_.WindowAt(p); }
  Handle Foreground() override { return desktop_.Foreground(); }
  std::vector<Monitor> Monitors() override { return desktop_.Monitors(); }
  std::optional<Monitor> MonitorOf(Handle h) override { return desktop_.MonitorOf(h); }
  Result<Point> CursorPos() override { return desktop_.CursorPos(); }
  Result<std::string> ProcessImage(uint32_t pid) override { return desktop_.ProcessImage(pid); }
  Result<Affinity> DisplayAffinity(Handle h) override { return desktop_.DisplayAffinity(h); }
  Result<void> SetDisplayAffinity(Handle h, Affinity a) override { return desktop_.SetDisplayAffinity(h, a); }
  GuiObjects ObjectCounts() override { return desktop_.ObjectCounts(); }

  // Capture
  Result<std::unique_ptr<Duplication>> Duplicate(int output) override { return desktop_.Duplicate(output); }
  Result<img::Image> CopyScreen(Rect r) override { return desktop_.CopyScreen(r); }

  // System (system.cpp)
  Result<std::unique_ptr<InstanceLock>> AcquireSingleInstance(std::string_view name) override;
  Result<std::unique_ptr<WakeListener>> ListenForWake(std::string_view name, std::function<void()> wake) override;
  Result<void> WakeInstance(std::string_view name) override;
  void AttachParentConsole() override;
  void EnableDpiAwareness() override;
  Result<std::filesystem::path> ExecutablePath() override;
  Result<std::filesystem::path> WorkingFolder() override;
  Result<void> ChangeWorkingFolder(const std::filesystem::path& dir) override;
  Result<std::filesystem::path> CacheFolder() override;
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
  Result<std::unique_ptr<ThreadTag>> RegisterThread(std::string_view name) override;
  Result<std::string> DumpStacks() override;
  Result<void> InstallCrashReport(const std::filesystem::path& crashFile) override;

 private:
  sim::Desktop desktop_;
};

}  // namespace bd::platform::sim
