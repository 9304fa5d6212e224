#include "appdir/appdir.h"

#include <system_error>

#include <fmt/format.h>

#include "applog/log.h"
#include "applog/setup.h"
#include "base/files.h"
#include "platform/platform.h"

namespace bd::appdir {
namespace {

namespace fs = std::filesystem;

// The installer leaves this beside the program; a client without it is portable.
constexpr std::string_view kInstalledMarker = "brannockdale.installed";
// Names another data folder for an installed client.
constexpr std::string_view kHomeVar = "BRANNOCKDALE_HOME";
// The installed client's folder inside the user's local application data.
constexpr std::string_view kCacheSubfolder = "Brannockdale";
// Names another log folder, for any client.
constexpr std::string_view kLogDirVar = "BD_LOG_DIR";

// The largest default file copied into a new data folder; the knowledge
// base's defaults are a few MiB.
constexpr std::size_t kDefaultsLimit = 256 << 20;

}  // namespace

namespace detail {

Result<void> CopyIfMissing(const fs::path& src, const fs::path& dst) {
  std::error_code ec;
  if (fs::exists(dst, ec)) return Ok();
  Result<std::string> data = ReadFile(src, kDefaultsLimit);
  if (!data) {
    if (data.error().Is(ErrNotExist())) return Ok();
    return Fail(data.error());
  }
  return WriteFileAtomic(dst, *data, fs::perms(0644), TempName::Suffix);
}

void StartLogs(const fs::path& dir, std::string_view comp) {
  if (comp.empty()) return;
  fs::path logDir = dir;
  if (auto env = platform::Get().System().LookupEnv(kLogDirVar); env && !env->empty()) logDir = *env;

  // Earlier versions wrote one file per component; keep it out of the way.
  fs::path single = logDir / fmt::format("{}.log", comp);
  fs::path old = single;
  old += ".old";
  std::error_code ec;
  fs::rename(single, old, ec);

  std::string_view diag = comp == "client" ? "diag" : "";
  auto main = applog::Setup(logDir, comp, applog::StandardError(), diag);
  if (!main) {
    applog::Logf("logs: {} (logging to the console only)", main.error());
    return;
  }
  applog::Notef("logs: {}", (*main)->Path().string());
}

}  // namespace detail

Result<void> Prepare(const fs::path& exeDir, const fs::path& home) {
  for (const char* sub : {"data", "data/maps", "logs"}) BD_TRY(bd::MakeDirs(home / sub));
  return detail::CopyIfMissing(exeDir / "defaults" / "kb.json", home / "data" / "kb.json");
}

Result<Info> Setup(std::string_view comp) {
  platform::System& p = platform::Get().System();
  fs::path exeDir = BD_TRY(p.ExecutablePath()).parent_path();
  fs::path work;
  if (auto wd = p.WorkingFolder()) work = *wd;

  std::error_code ec;
  if (!fs::exists(exeDir / kInstalledMarker, ec)) {
    detail::StartLogs(work / "logs", comp);
    return Info{false, exeDir, work};
  }

  fs::path home;
  if (auto env = p.LookupEnv(kHomeVar); env && !env->empty()) {
    home = *env;
  } else {
    home = BD_TRY(p.CacheFolder()) / kCacheSubfolder;
  }
  BD_TRY(Prepare(exeDir, home));
  BD_TRY(p.ChangeWorkingFolder(home));
  detail::StartLogs(home / "logs", comp);
  return Info{true, exeDir, home};
}

}  // namespace bd::appdir
