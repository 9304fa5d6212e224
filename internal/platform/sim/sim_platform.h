// The sim backend: the simulated desktop answers the Desktop and Capture
// topics, its window system the Windows and Input topics, its shell the Shell
// topic, and this machine's own operating-system services the System topic.
#pragma once

#include "platform/platform.h"
#include "platform/host_system.h"
#include "platform/sim/capture.h"
#include "platform/sim/desktop.h"
#include "platform/sim/shell.h"
#include "platform/sim/timeline.h"
#include "platform/sim/window_system.h"

namespace bd::platform::sim {

class SimPlatform : public Platform {
 public:
  SimPlatform() = default;

  // The desktop behind the platform, for set-up by tests and tools.
  sim::Desktop& SimDesktop() { return desktop_; }
  // The window system, for scripted input.
  sim::WindowSystem& SimWindows() { return windows_; }
  // The shell, for its script and records.
  sim::Shell& SimShell() { return shell_; }
  // The scene changes that play on their own.
  sim::Timeline& timeline() { return timeline_; }

  platform::Desktop& Desktop() override { return desktopTopic_ ? *desktopTopic_ : desktop_; }
  platform::Capture& Capture() override { return captureTopic_ ? *captureTopic_ : capture_; }
  platform::System& System() override { return systemTopic_ ? *systemTopic_ : system_; }
  platform::Windows& Windows() override { return windows_; }
  platform::Input& Input() override { return windows_; }
  platform::Shell& Shell() override { return shell_; }

  // Replace puts a test's own topic in place of the sim's, often a subclass of
  // the sim's that changes one or two calls; nullptr restores the sim's. The
  // replacement is not owned and must outlive its use. A replaced Desktop
  // leaves the Capture topic on the sim desktop, which SimDesktop() still sets
  // up. Not safe while other threads use the platform.
  void Replace(platform::Desktop* topic) { desktopTopic_ = topic; }
  void Replace(platform::Capture* topic) { captureTopic_ = topic; }
  void Replace(platform::System* topic) { systemTopic_ = topic; }

 private:
  sim::Desktop desktop_;
  sim::Capture capture_{desktop_};
  sim::WindowSystem windows_{desktop_};
  sim::Shell shell_{desktop_, windows_};
  HostSystem system_;
  // Declared after the desktop: its thread stops before the desktop goes.
  sim::Timeline timeline_{desktop_};
  platform::Desktop* desktopTopic_ = nullptr;
  platform::Capture* captureTopic_ = nullptr;
  platform::System* systemTopic_ = nullptr;
};

}  // namespace bd::platform::sim
