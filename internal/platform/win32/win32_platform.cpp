/*
 * Constructs the backend, with the desktop built before the topics that take it.
 */
#include "platform/win32/win32_platform.h"

namespace bd::platform::win32 {

Win32Platform::Win32Platform() = default;

}  // namespace bd::platform::win32
