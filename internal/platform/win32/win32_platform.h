// The win32 backend: the program on a real Windows desktop (or Wine's). The
// Desktop and Capture topics ask user32, dwmapi and GDI; the Windows and
// Input topics make the program's own windows as the system's layered
// windows; the Shell topic is the notification area, the system's menus,
// dialogs and sounds; the System topic is the machine's own services.
#pragma once

// Wherever the system's headers came first, the interfaces keep their own
// names (the system's macros would rename RegisterClass and PlaySound).
#pragma push_macro("RegisterClass")
#pragma push_macro("PlaySound")
#undef RegisterClass
#undef PlaySound

#include "platform/host_system.h"
#include "platform/platform.h"
#include "platform/win32/capture.h"
#include "platform/win32/desktop.h"
#include "platform/win32/shell.h"
#include "platform/win32/window_system.h"

namespace bd::platform::win32 {

class Win32Platform : public Platform {
 public:
  Win32Platform();

  platform::Desktop& Desktop() override { return desktop_; }
  platform::Capture& Capture() override { return capture_; }
  platform::System& System() override { return system_; }
  platform::Windows& Windows() override { return windows_; }
  platform::Input& Input() override { return windows_; }
  platform::Shell& Shell() override { return shell_; }

  win32::Desktop& Win32Desktop() { return desktop_; }
  win32::Capture& Win32Capture() { return capture_; }
  win32::WindowSystem& Win32Windows() { return windows_; }

 private:
  HostSystem system_;
  win32::Desktop desktop_;
  win32::Capture capture_{desktop_};
  win32::WindowSystem windows_{desktop_};
  win32::Shell shell_{desktop_};
};

}  // namespace bd::platform::win32

#pragma pop_macro("PlaySound")
#pragma pop_macro("RegisterClass")
