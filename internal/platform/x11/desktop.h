// The Desktop topic of the x11 backend: the top-level windows the window
// manager lists (or, without one, the root's children), their properties,
// the active window, RandR monitors with the window manager's work area,
// and the pointer.
//
// What it read of other programs' windows, the stacking order, the monitors
// and the active window is kept until an event says it changed (the client
// asks many times a tick, and every question would be a round trip to the
// server): the root's and each described window's property, structure and
// RandR events are followed.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/desktop.h"
#include "platform/x11/connection.h"
#include "platform/x11/root_order.h"

namespace bd::platform::x11 {

class WindowSystem;

class Desktop : public platform::Desktop {
 public:
  explicit Desktop(Connection& c) : c_(c) {}
  // The window system holds the records of own windows; set once at start.
  void Attach(WindowSystem* ws) { ws_ = ws; }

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

  // With the connection lock held.
  // The top-level windows, top first: clients of the window manager (own
  // windows included), else the root's children that carry a name or class.
  std::vector<::Window> StackLocked();
  Result<WindowInfo> InfoLocked(::Window w);
  std::vector<Monitor> MonitorsLocked();
  Handle ForegroundLocked();
  // The child of the root that holds w (its frame under a window manager),
  // asked of the server; FrameLocked is the same, kept while the frame
  // stays among the root's children.
  ::Window TopOfLocked(::Window w);
  ::Window FrameLocked(::Window w);
  // The root's children bottom to top, the window manager's frames and the
  // override-redirect windows among them: read once, then kept by the
  // root's structure events (no round trip per question).
  const RootOrder& OrderLocked();
  // ObserveLocked takes every X event read from the connection before the
  // window system does: what it says changed is read again when next asked.
  void ObserveLocked(const XEvent& e);
  // FollowLocked asks for the root's events (once): its property changes and
  // its children's structure, and with them the requests other programs send
  // the window manager through the root.
  void FollowLocked();

 private:
  std::vector<::Window> ReadStackLocked();
  // The window manager's stacking list, top first, with the program's own
  // override-redirect windows where they lie among its frames.
  std::vector<::Window> ManagedStackLocked(const std::vector<unsigned long>& listed);
  void ObserveOrderLocked(const XEvent& e);
  Result<WindowInfo> ReadInfoLocked(::Window w);

  Connection& c_;
  WindowSystem* ws_ = nullptr;
  bool following_ = false;
  // Kept answers; each is read again once an event made it stale.
  std::optional<std::vector<::Window>> stack_;
  uint64_t stackOwn_ = 0;  // the own windows' generation the stack was read at
  bool stackManaged_ = false;  // read from a window manager's list
  // The window manager's stacking list as last read (bottom first); read
  // again when the root's property changes, not on every restack.
  std::optional<std::vector<unsigned long>> listed_;
  std::optional<RootOrder> order_;
  unsigned long orderSerial_ = 0;  // events older than the read of the order are in it already
  std::map<::Window, ::Window> frames_;  // a window and the child of the root holding it
  std::map<::Window, WindowInfo> infos_;  // other programs' windows
  std::map<::Window, std::vector<std::string>> classes_;
  std::optional<std::vector<Monitor>> monitors_;
  std::optional<Handle> active_;  // the window manager's active window
};

// WineImage picks the Windows program's name for a process run by Wine:
// exe is the path of the process's executable, argv0 the first word of its
// command line, classes the WM_CLASS names of its windows. Empty when exe is
// no Wine loader or nothing names a Windows program.
std::string WineImage(std::string_view exe, std::string_view argv0, const std::vector<std::string>& classes);

}  // namespace bd::platform::x11
