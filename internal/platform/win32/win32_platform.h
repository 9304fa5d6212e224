// The win32 backend: the program on a real Windows desktop (or Wine's). The
// Desktop and Capture topics ask user32, dwmapi and GDI; the System topic is
// the machine's own services. The Windows, Input and Shell topics are not
// built on Win32 yet: the program's own windows, their input and the tray
// live on an empty simulated desktop of their own, so they cover nothing on
// the real screen and no capture sees them.
#pragma once

#include "platform/platform.h"
#include "platform/sim/sim_platform.h"
#include "platform/win32/capture.h"
#include "platform/win32/desktop.h"

namespace bd::platform::win32 {

class Win32Platform : public Platform {
 public:
  Win32Platform();

  platform::Desktop& Desktop() override { return desktop_; }
  platform::Capture& Capture() override { return capture_; }
  platform::System& System() override { return rest_.System(); }
  platform::Windows& Windows() override { return rest_.Windows(); }
  platform::Input& Input() override { return rest_.Input(); }
  platform::Shell& Shell() override { return rest_.Shell(); }

  win32::Desktop& Win32Desktop() { return desktop_; }
  win32::Capture& Win32Capture() { return capture_; }

 private:
  sim::SimPlatform rest_;
  win32::Desktop desktop_;
  win32::Capture capture_{desktop_};
};

}  // namespace bd::platform::win32
