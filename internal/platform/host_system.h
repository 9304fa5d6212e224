// HostSystem: the System topic of the machine the program runs on, shared by
// every backend of that machine (posix/ on Linux, win32/ on Windows).
#pragma once

#ifdef _WIN32
#include "platform/win32/system.h"
namespace bd::platform {
using HostSystem = win32::System;
}  // namespace bd::platform
#else
#include "platform/posix/system.h"
namespace bd::platform {
using HostSystem = posix::System;
}  // namespace bd::platform
#endif
