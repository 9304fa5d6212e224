#include "clientapp/main.h"

#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "appdir/appdir.h"
#include "applog/log.h"
#include "base/format.h"
#include "clientapp/commands.h"
#include "clientapp/config.h"
#include "clientapp/entry.h"
#include "clientapp/entry_flags.h"
#include "clientapp/instance.h"
#include "platform/platform.h"

namespace bd::clientapp {
namespace fs = std::filesystem;
namespace {

// Paths beside the program.
const fs::path kDefaultsFile = fs::path("defaults") / "client.json";  // seed and fixed server
const fs::path kDeployScript = fs::path("deploy") / "server.ps1";     // the local server's

// Fatal writes the line that ends the process and gives the status. Before the
// logs are set up the logger itself writes it to standard error with the time
// of day; afterwards it is an information line of the diagnostics log, and
// the same words go to standard error, so that whoever typed the command
// learns why it failed without opening the log.
int Fatal(const Error& e, bool logsReady) {
  applog::Logf("{}", e);
  if (logsReady) {
    std::string line = failureLine(e);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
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

Result<void> Dispatch(const CommandLine& cl, const Flags& flags, const fs::path& configPath, const Config& cfg) {
  const std::string& command = cl.command;
  if (command == "run") return RunClient(configPath, !flags.nogui, cfg);
  if (command == "windows") return ListWindows(stdout);
  if (command == "calibrate") return RunCalibrate(flags.out, cfg);
  if (command == "ocr") return RunOCR(flags.image, cfg);
  if (command == "search") return RunSearch(cl.args, cfg, stdout);
  return Fail(unknownCommand(command));
}

}  // namespace

int Main(std::vector<std::string> args) {
  CommandLine cl = ChooseCommand(DropLink(std::move(args)));
  if (WantsConsole(cl.command, cl.args)) platform::Get().System().AttachParentConsole();

  // A request for help touches nothing: no data folder, no configuration.
  if (isHelp(cl.command)) {
    fmt::print(stdout, "{}\n{}", commandList(), FlagUsage("client"));
    return kExitOK;
  }
  auto flags = ParseFlags(cl.args);
  if (!flags) {
    if (flags.error().Is(ErrHelp())) {
      fmt::print(stdout, "{}\n{}", commandList(), FlagUsage(cl.command));
      return kExitOK;
    }
    fmt::print(stderr, "{}\n{}", flags.error(), FlagUsage(cl.command));
    return kExitUsage;
  }

  auto info = appdir::Setup("client");
  if (!info) return Fatal(Error(fmt::format("data folder: {}", info.error())), false);
  const fs::path exeDir = info->exeDir;

  // Held until Main returns; the other commands may run beside a client.
  Single lock;
  if (cl.command == "run" && !SingleInstance(lock)) return kExitOK;

  platform::Get().System().EnableDpiAwareness();

  const fs::path configPath = flags->config;
  const bool isNew = NewFile(configPath);
  const std::vector<fs::path> seeds = {exeDir / kDefaultsFile, fs::path("config") / "client.json"};
  auto cfg = LoadConfig(configPath, seeds);
  if (!cfg) return Fatal(Error(fmt::format("config: {}", cfg.error())), true);
  if (isNew) {
    *cfg = Exists(exeDir / kDeployScript) ? MergeConnection(configPath, kLocalServer, "", std::move(*cfg))
                                          : ApplyInstallerConnection(configPath, std::move(*cfg));
  }
  *cfg = ApplyFixedServer(exeDir / kDefaultsFile, std::move(*cfg));
  cfg->tessdata = ResolveTessdata(exeDir, cfg->tessdata);

  if (auto done = Dispatch(cl, *flags, configPath, *cfg); !done) return Fatal(done.error(), true);
  return kExitOK;
}

}  // namespace bd::clientapp
