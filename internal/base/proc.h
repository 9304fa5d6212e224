// This process, asked the same way on every system.
#pragma once

#include <cstdint>
#include <string>

namespace bd {

// ProcessId is this process's id (getpid, GetCurrentProcessId).
uint32_t ProcessId();

// SetEnv sets environment variable name to value for this process and the
// programs it starts; UnsetEnv removes it. Not safe while other threads read
// the environment.
void SetEnv(const std::string& name, const std::string& value);
void UnsetEnv(const std::string& name);

}  // namespace bd
