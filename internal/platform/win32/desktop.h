// The Desktop topic on Windows: user32's windows, z-order and hit tests,
// dwmapi's cloaking and frame bounds, the monitors and the cursor, answered
// by the system at each call (nothing is kept but the program's own record
// of the windows it asked to keep out of capture where the system cannot,
// and the monitors' descriptions for a moment).
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace bd::platform::win32 {

// How the frame bounds, the cloaking and the display affinity were read: by
// the system's own call, or by the fallback where the system lacks it (Wine
// has no desktop window manager and no display affinity).
struct DesktopPaths {
  bool frameBoundsFallback = false;  // GetWindowRect for the frame bounds
  bool cloakFallback = false;        // cloaking unknown, taken as not cloaked
  bool affinityFallback = false;     // the exclusion kept in the program's own record
};

class Desktop : public platform::Desktop {
 public:
  std::vector<Handle> Windows() override;
  Result<WindowInfo> Window(Handle h) override;
  Handle Above(Handle h) override;
  Hit WindowAt(Point p) override;
  Handle Foreground() override;
  std::vector<Monitor> Monitors() override;
  std::optional<Monitor> MonitorOf(Handle h) override;
  Result<Point> CursorPos() override;
  Result<std::string> ProcessImage(uint32_t pid) override;
  Result<Affinity> DisplayAffinity(Handle h) override;
  Result<void> SetDisplayAffinity(Handle h, Affinity a) override;
  GuiObjects ObjectCounts() override;

  // FrameBounds is window h's rectangle as the desktop window manager draws
  // it (without the invisible resize borders), else its window rectangle.
  Rect FrameBounds(Handle h);

  // OwnExcludedByRecord tells whether own window h is kept out of capture by
  // the program's own record (the system could not set its affinity): the
  // capture must then leave it out itself.
  bool OwnExcludedByRecord(Handle h);

  // HasRecordedExclusions tells whether any own window is kept out of
  // capture by the program's record alone.
  bool HasRecordedExclusions();

  // Paths tells which fallbacks have been taken so far.
  DesktopPaths Paths() const;

  // What the program's own window system knows of its windows that the
  // system cannot say: the constant alpha of a window presented with
  // UpdateLayeredWindow (no attributes to read back), and a window cloaked
  // by the fallback where there is no DWM.
  void NoteAlpha(Handle h, std::optional<uint8_t> alpha);
  void NoteCloaked(Handle h, bool cloaked);

  // ForgetMonitors drops the kept descriptions of the monitors: the window
  // system calls it when the system says the displays, their DPI or their
  // work areas changed.
  void ForgetMonitors();

 private:
  std::mutex mu_;
  std::set<uint64_t> excluded_;  // own windows whose exclusion the system refused
  std::map<uint64_t, uint8_t> alphas_;  // own presented windows' constant alpha
  std::set<uint64_t> cloaked_;          // own windows cloaked without the DWM
  // The monitors as last described, each by its handle, and the list of
  // them. Each monitor call costs the system a look at its display devices
  // (under Wine three calls to its server), and the program asks many times
  // a tick; the descriptions are kept until a change is announced, at most
  // kMonitorsKept, so that a change nobody announced shows soon too.
  static constexpr std::chrono::milliseconds kMonitorsKept{1000};
  std::optional<Monitor> DescribeKept(void* monitor);
  bool MonitorsFreshLocked();
  std::mutex monitorsMu_;
  std::chrono::steady_clock::time_point monitorsAt_{};
  std::map<void*, std::optional<Monitor>> described_;
  std::optional<std::vector<Monitor>> monitors_;
  std::atomic<bool> frameFallback_{false};
  std::atomic<bool> cloakFallback_{false};
  std::atomic<bool> affinityFallback_{false};
};

}  // namespace bd::platform::win32
