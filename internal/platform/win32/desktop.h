// The Desktop topic on Windows: user32's windows, z-order and hit tests,
// dwmapi's cloaking and frame bounds, the monitors and the cursor.
//
// What the system tells of the windows is kept: every question is a call
// into the system, under Wine a round trip to its server, and one tick of
// the reading asked some two thousand (the game's search describes every
// window, the cover checks each window above the game, the capture each
// window under a rectangle it reads). The program's own windows are told
// apart by the window system, which says when one was made, moved,
// restacked, shown, hidden, restyled, retitled, painted or closed (the
// system's messages to it, while the call that changed it waits): their
// descriptions, the z-order and the hit tests go at once. Other programs'
// windows change without a word (Wine's event hooks announce only a
// window made), so at most every kCheck a question first checks what is
// kept against the system in one cheap pass: the z-order's handles, and for
// each kept window of another program its rectangle, styles and title. What
// changed goes; a change is seen within kCheck, well inside a tick.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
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

  // ForgetOwn drops what is kept of own window h, the z-order and the hit
  // tests: the window system calls it when h was made, moved, restacked,
  // shown, hidden, restyled, enabled, retitled or closed. ForgetHitsIn drops
  // the hit tests of the points in part (window pixels) of own window h,
  // painted anew: its pixels say where a click passes through it.
  // ForgetKept drops all.
  void ForgetOwn(Handle h);
  // NoteOwn tells which windows are the window system's own (made, or
  // closed): only theirs are kept without the check.
  void NoteOwn(Handle h, bool own);
  void ForgetHitsIn(Handle h, Rect part);
  void ForgetKept();

  // How often what is kept of other programs' windows is checked.
  static constexpr std::chrono::milliseconds kCheck{200};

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
  // The kept answers (keptMu_). keptGen_ counts the drops: an answer read
  // across one is not kept.
  Result<WindowInfo> Read(Handle h);
  Affinity AffinityOf(Handle h);
  void CheckKept();
  void DropLocked(uint64_t h);
  // What the cheap check compares of another program's window.
  struct Outline {
    Rect rect;
    uint32_t style = 0, ex = 0;
    std::wstring title;
    bool operator==(const Outline&) const = default;
  };
  static std::optional<Outline> OutlineOf(Handle h);
  std::mutex keptMu_;
  std::chrono::steady_clock::time_point checkedAt_{};
  uint64_t keptGen_ = 0;
  std::optional<std::vector<Handle>> order_;
  std::map<uint64_t, WindowInfo> kept_;     // descriptions, own and others', by handle
  std::map<uint64_t, Outline> outlines_;    // of the others' kept, as described
  std::map<std::pair<int, int>, Hit> hits_;
  std::set<uint64_t> own_;                  // the window system's windows
  // What never changes for a window while its handle lives: its process and
  // its class, by handle; a handle no longer listed leaves.
  struct Identity {
    uint32_t pid = 0;
    std::string className;
  };
  std::map<uint64_t, Identity> identities_;
  std::atomic<bool> frameFallback_{false};
  std::atomic<bool> cloakFallback_{false};
  std::atomic<bool> affinityFallback_{false};
};

}  // namespace bd::platform::win32
