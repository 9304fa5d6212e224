/*
 * Decides whether a server beside the client should be started, starts it and waits for it to
 * become usable. EnsureLocalServer makes the decision from the files present, the configuration
 * and a first probe, then leaves the start to LaunchServer and polls. What touches processes, the
 * network or time goes through LocalServerEnv, so the same path runs with substitutes. The
 * overloads without an environment fill in the running program's.
 */
#include "clientapp/localserver.h"

#include <system_error>

#include "applog/log.h"
#include "base/clock.h"
#include "ctl/ctl.h"
#include "ctl/http.h"
#include "platform/platform.h"
#include "signin/protect.h"

namespace bd::clientapp {
namespace fs = std::filesystem;
namespace {

// The installer leaves this marker beside the program (see appdir).
constexpr std::string_view kInstalledMarker = "brannockdale.installed";

// The error_code overload does not throw; a path that cannot be examined counts as absent.
bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

std::string_view withoutSlash(std::string_view s) {
  while (s.ends_with('/')) s.remove_suffix(1);
  return s;
}

}  // namespace

LocalServerEnv ProgramLocalServerEnv() {
  LocalServerEnv env;
  if (auto exe = platform::Get().System().ExecutablePath()) env.exeDir = exe->parent_path();
  // With no known program folder the marker would be looked up relative to the working folder, so
  // that case counts as not installed.
  env.installed = !env.exeDir.empty() && present(env.exeDir / kInstalledMarker);
  env.start = [](const platform::Program& p) { return platform::Get().System().StartProgram(p); };
  env.up = ServerUp;
  env.pause = [](std::chrono::milliseconds d) { SleepFor(d); };
  return env;
}

fs::path DeployScript(const fs::path& exeDir) {
  fs::path script = exeDir / kServerScript;
  return present(script) ? script : fs::path();
}

bool ServerUp(std::string_view address) {
  ctl::HTTP http(kServerProbeTimeout);
  ctl::Request req;
  req.url = std::string(address) + "/";
  // Only the status counts: the body is not kept.
  req.limit = 0;
  req.keep = false;
  auto res = http.Do(std::move(req));
  return res && res->status == 200;
}

Result<void> LaunchServer() { return LaunchServer(ProgramLocalServerEnv()); }

Result<void> LaunchServer(const LocalServerEnv& env) {
  platform::Program p;
  // The script wins over the executable when both exist.
  if (fs::path script = DeployScript(env.exeDir); !script.empty()) {
    std::error_code ec;
    fs::path full = fs::absolute(script, ec);
    // If no absolute path can be formed, the path is passed as it was found.
    if (ec) full = script;
    p.path = "powershell.exe";
    p.args = {"-NoProfile", "-ExecutionPolicy", "Bypass", "-File", full.string(), "up"};
    p.console = platform::Console::kHidden;
  } else {
    p.path = env.exeDir / kServerExe;
    // A portable client shows the server's console; an installed one keeps
    // it out of sight.
    p.console = env.installed ? platform::Console::kHidden : platform::Console::kOwnTerminal;
  }
  return env.start(p);
}

void EnsureLocalServer(const Config& cfg) { EnsureLocalServer(cfg, ProgramLocalServerEnv()); }

void EnsureLocalServer(const Config& cfg, const LocalServerEnv& env) {
  const bool script = !DeployScript(env.exeDir).empty();
  if (!script && !present(env.exeDir / kServerExe)) return;
  // The autoStartServer switch governs only the executable; a deploy script starts the server even
  // with it off.
  if (!script && !cfg.autoStartServer) return;
  const std::string address(withoutSlash(cfg.serverUrl));
  if (!ctl::Client::New(address, "", "")->IsLocal()) return;
  if (env.up(address)) return;

  applog::Logf("client: starting local server");
  if (auto r = LaunchServer(env); !r) {
    applog::Errorf("client: start server: {}", r.error());
    return;
  }
  // The first try comes right after the start. Forty pauses of 250 ms make 10 s; probes that each
  // use up their 1 s add up to 40 s more. While there is no token, the probe is skipped.
  for (int i = 0; i < kServerTries; i++) {
    // The server may write the token file only once it runs; the client
    // needs both before its first calls.
    if (ClientToken(cfg, signin::Unprotect) && env.up(address)) return;
    env.pause(kServerTryPause);
  }
  applog::Warnf("client: local server did not come up");
}

}  // namespace bd::clientapp
