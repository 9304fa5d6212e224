#include "clientapp/main.h"

#include <filesystem>

#include <fmt/format.h>

#include "appdir/appdir.h"
#include "applog/log.h"
#include "base/format.h"
#include "clientapp/commands.h"
#include "clientapp/config.h"
#include "clientapp/entry.h"
#include "clientapp/entry_flags.h"
#include "platform/platform.h"

namespace bd::clientapp {
namespace fs = std::filesystem;
namespace {

// Paths beside the program.
const fs::path kDefaultsFile = fs::path("defaults") / "client.json";  // seed and fixed server
const fs::path kDeployScript = fs::path("deploy") / "server.ps1";     // the local server's

// Fatal writes the line that ends the process and gives the status. Before the
// logs are set up it reaches standard error with the time of day; afterwards
// it is an information line, kept in the diagnostics log only.
template <class... A>
int Fatal(fmt::format_string<A...> f, A&&... args) {
  applog::Logf(f, std::forward<A>(args)...);
  return kExitFatal;
}

// NewFile tells whether the configuration file is about to be made: any
// failure to read its status counts.
bool NewFile(const fs::path& path) {
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  return ec || st.type() == fs::file_type::not_found;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

Result<void> Dispatch(const std::string& command, const Flags& flags, const fs::path& configPath,
                      const Config& cfg) {
  if (command == "run") return runClient(configPath, !flags.nogui, cfg);
  if (command == "windows") return listWindows(stdout);
  if (command == "calibrate") return runCalibrate(flags.out, cfg);
  if (command == "ocr") return runOCR(flags.image, cfg);
  return Failf("unknown command {} (run | windows | calibrate | ocr -image FILE)", Quote(command));
}

}  // namespace

int Main(std::vector<std::string> args) {
  CommandLine cl = chooseCommand(dropLink(std::move(args)));
  if (wantsConsole(cl.command, cl.args)) platform::Get().System().AttachParentConsole();

  auto flags = parseFlags(cl.args);
  if (!flags) {
    if (flags.error().Is(ErrHelp())) {
      fmt::print(stdout, "{}", flagUsage(cl.command));
      return kExitOK;
    }
    fmt::print(stderr, "{}\n{}", flags.error(), flagUsage(cl.command));
    return kExitUsage;
  }

  auto info = appdir::Setup("client");
  if (!info) return Fatal("data folder: {}", info.error());
  const fs::path exeDir = info->ExeDir;

  // Held until Main returns; the other commands may run beside a client.
  Single lock;
  if (cl.command == "run" && !singleInstance(lock)) return kExitOK;

  platform::Get().System().EnableDpiAwareness();

  const fs::path configPath = flags->config;
  const bool isNew = NewFile(configPath);
  const std::vector<fs::path> seeds = {exeDir / kDefaultsFile, fs::path("config") / "client.json"};
  auto cfg = loadConfig(configPath, seeds);
  if (!cfg) return Fatal("config: {}", cfg.error());
  if (isNew) {
    *cfg = Exists(exeDir / kDeployScript) ? mergeConnection(configPath, kLocalServer, "", std::move(*cfg))
                                          : applyInstallerConnection(configPath, std::move(*cfg));
  }
  *cfg = applyFixedServer(exeDir / kDefaultsFile, std::move(*cfg));
  cfg->tessdata = resolveTessdata(exeDir, cfg->tessdata);

  if (auto done = Dispatch(cl.command, *flags, configPath, *cfg); !done) return Fatal("{}", done.error());
  return kExitOK;
}

}  // namespace bd::clientapp
