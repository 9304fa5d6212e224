#include "clientapp/entry.h"

#include <algorithm>

#include "applog/log.h"
#include "base/files.h"
#include "platform/platform.h"

namespace bd::clientapp {
namespace fs = std::filesystem;

std::vector<std::string> DropLink(std::vector<std::string> args) {
  if (args.empty() || args[0].size() < kLinkPrefix.size()) return args;
  std::string_view head = std::string_view(args[0]).substr(0, kLinkPrefix.size());
  bool link = std::equal(head.begin(), head.end(), kLinkPrefix.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
  });
  return link ? std::vector<std::string>{} : args;
}

CommandLine ChooseCommand(std::vector<std::string> args) {
  // An empty first argument stays in the list, where it ends flag parsing.
  if (args.empty() || args[0].empty() || args[0][0] == '-') return {"run", std::move(args)};
  std::string command = std::move(args[0]);
  args.erase(args.begin());
  return {std::move(command), std::move(args)};
}

bool WantsConsole(std::string_view command, const std::vector<std::string>& args) {
  if (command != "run") return true;
  // The widget is the client's face; only an explicit console run of it
  // borrows the terminal it was started from.
  return std::any_of(args.begin(), args.end(), [](const std::string& a) {
    return a == "-nogui" || a == "--nogui" || a == "-nogui=true" || a == "--nogui=true";
  });
}

bool ShowRunning() { return platform::Get().System().WakeInstance(kShowMessage).has_value(); }

bool SingleInstance(Single& lock) {
  auto got = AcquireSingle(kClientLock);
  if (got) {
    lock = std::move(*got);
    return true;
  }
  if (got.error().Is(ErrAnotherClient())) {
    bool woken = ShowRunning();
    applog::Logf("client: already running (widget brought to front: {})", woken);
    return false;
  }
  applog::Errorf("client: single-instance lock: {} (continuing)", got.error());
  return true;
}

std::string ResolveTessdata(const fs::path& exeDir, const std::string& configured) {
  std::error_code ec;
  fs::file_status st = fs::status(configured, ec);
  bool missing = ec || st.type() == fs::file_type::not_found;
  if (!missing || fs::path(configured).has_root_path()) return configured;
  // A relative path is read from the data folder; a portable or freshly
  // installed client has its OCR data beside the program instead.
  fs::path beside = exeDir / "tessdata";
  return DirExists(beside) ? PathUtf8(beside) : configured;
}

bool DirExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace bd::clientapp
