#include "base/proc.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace bd {

uint32_t ProcessId() {
#ifdef _WIN32
  return static_cast<uint32_t>(::GetCurrentProcessId());
#else
  return static_cast<uint32_t>(::getpid());
#endif
}

void SetEnv(const std::string& name, const std::string& value) {
#ifdef _WIN32
  // The C runtime's copy (getenv) and Windows' own (GetEnvironmentVariable,
  // started programs): _putenv_s keeps both, but an empty value would remove
  // the variable there, so Windows' copy is set directly too.
  ::_putenv_s(name.c_str(), value.c_str());
  ::SetEnvironmentVariableA(name.c_str(), value.c_str());
#else
  ::setenv(name.c_str(), value.c_str(), 1);
#endif
}

void UnsetEnv(const std::string& name) {
#ifdef _WIN32
  ::_putenv_s(name.c_str(), "");
  ::SetEnvironmentVariableA(name.c_str(), nullptr);
#else
  ::unsetenv(name.c_str());
#endif
}

}  // namespace bd
