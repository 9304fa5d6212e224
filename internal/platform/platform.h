// The platform layer: everything the program asks of the operating system and
// its desktop goes through one Platform. Get() is the process's backend; a
// test installs its own for a scope with ScopedPlatform.
//
// A Platform is a set of topics, each one interface reached by its accessor
// (platform::Get().Desktop().Foreground()), so that a backend implements each
// topic where it belongs and a test replaces one topic without the others.
// Topics, one header each:
//   desktop.h  windows, z-order, hit tests, monitors, cursor
//   capture.h  screen duplication and rectangle copies
//   system.h   single instance, folders, secrets, key store, programs, stacks
//   windows.h  own windows, message queues, timers, layered presentation
//   input.h    mouse capture, focus, foreground, key state, hotkeys
//   shell.h    tray, popup menus, file and colour dialogs, sound, settings
//   types.h    handles and records;  errors.h  errors to test for
#pragma once

#include <memory>
#include <string>

#include "platform/capture.h"
#include "platform/desktop.h"
#include "platform/errors.h"
#include "platform/input.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/types.h"
#include "platform/windows.h"

namespace bd::platform {

class Platform {
 public:
  virtual ~Platform() = default;

  // The topics. What an accessor hands out stays valid while the platform
  // lives and is not to be deleted by the caller. The accessors are safe from
  // any thread, and so are the topics' own operations unless their contracts
  // say otherwise.
  virtual platform::Desktop& Desktop() = 0;
  virtual platform::Capture& Capture() = 0;
  virtual platform::System& System() = 0;
  virtual platform::Windows& Windows() = 0;
  virtual platform::Input& Input() = 0;
  virtual platform::Shell& Shell() = 0;
};

// Get returns the platform installed by the innermost live ScopedPlatform, else
// the process's default backend, made on first use. For the simulated desktop
// that is where the scenario named by the environment variable BD_DESKTOP is
// loaded; a bad scenario is reported on standard error and the desktop starts
// empty.
Platform& Get();

// NewDefaultPlatform makes a new instance of the default backend the way Get()
// makes its own (BD_DESKTOP included); for tools and tests of start-up.
std::unique_ptr<Platform> NewDefaultPlatform();

// BackendNote is why the default backend fell back to an empty simulated
// desktop ("" when it did not); the program writes it to its log.
std::string BackendNote();

// ScopedPlatform makes Get() return p until it is destroyed. Scopes nest; they
// are meant for tests and tools and must end in reverse order.
class ScopedPlatform {
 public:
  explicit ScopedPlatform(Platform& p);
  ~ScopedPlatform();
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform* previous_;
};

}  // namespace bd::platform
