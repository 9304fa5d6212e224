// A test's sim platform with some of the System topic scripted.
#pragma once

#include "platform/host_system.h"
#include "platform/sim/sim_platform.h"

namespace bd::platform::sim {

// ScriptedSystem is a sim platform that is its own System topic: a test
// derives from it, overrides the System calls it scripts (the browser, the
// lock, the key store) and installs the object itself with ScopedPlatform.
// Every call it does not override is this machine's own, and the desktop is
// the sim's, set up through SimDesktop().
class ScriptedSystem : public SimPlatform, public HostSystem {
 public:
  ScriptedSystem() { Replace(this); }
  ScriptedSystem(const ScriptedSystem&) = delete;
  ScriptedSystem& operator=(const ScriptedSystem&) = delete;
};

}  // namespace bd::platform::sim
