// Starting the server installed beside the client when the client is
// configured for a local address, and waiting a short while for it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>

#include "base/error.h"
#include "clientapp/config.h"
#include "platform/system.h"

namespace bd::clientapp {

// The server's files in the program folder: its deploy script (a development
// or scripted installation) and its executable.
inline const std::filesystem::path kServerScript = std::filesystem::path("deploy") / "server.ps1";
inline constexpr std::string_view kServerExe = "server.exe";

// The wait for a started server: tries, the pause between them, and how long
// one probe may take.
inline constexpr int kServerTries = 40;
inline constexpr std::chrono::milliseconds kServerTryPause{250};
inline constexpr std::chrono::seconds kServerProbeTimeout{1};

// LocalServerEnv is what the start needs from outside: the program folder,
// whether the client is installed, and the ways to start a program, to ask
// the server whether it is up and to pause between tries.
struct LocalServerEnv {
  std::filesystem::path exeDir;
  bool installed = false;
  std::function<Result<void>(const platform::Program&)> start;
  std::function<bool(std::string_view address)> up;
  std::function<void(std::chrono::milliseconds)> pause;
};

// ProgramLocalServerEnv is the running program's: its folder and install marker,
// the platform's program start, serverUp and a pause on the installed clock.
LocalServerEnv ProgramLocalServerEnv();

// EnsureLocalServer starts the local server when it is installed, wanted and
// configured, and waits for it; problems are logged, never returned.
void EnsureLocalServer(const Config& cfg);
void EnsureLocalServer(const Config& cfg, const LocalServerEnv& env);

// LaunchServer starts the local server without waiting for it.
Result<void> LaunchServer();
Result<void> LaunchServer(const LocalServerEnv& env);

// DeployScript is the deploy script's path in exeDir when it exists, else "".
std::filesystem::path DeployScript(const std::filesystem::path& exeDir);

// ServerUp tells whether address answers a GET of address + "/" with status
// 200 within kServerProbeTimeout.
bool ServerUp(std::string_view address);

}  // namespace bd::clientapp
