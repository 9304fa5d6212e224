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
// The installed client's folder inside the user's data folder (and, in
// earlier versions, inside the cache folder).
constexpr std::string_view kHomeSubfolder = "Brannockdale";
// Names another log folder, for any client.
constexpr std::string_view kLogDirVar = "BD_LOG_DIR";

// The largest default file copied into a new data folder; the knowledge
// base's defaults are a few MiB.
constexpr std::size_t kDefaultsLimit = 256 << 20;

// Moved is where an installed client's home ends up and what to log about it
// once the logs run.
struct Moved {
  fs::path home;
  std::string note;
};

// MoveOldHome moves an installed client's folder from the cache folder, where
// earlier versions kept it and cache cleaners empty it (a lost sign-in and
// settings), to home. Nothing is lost when it cannot: the old folder then
// stays in use.
Moved MoveOldHome(platform::System& p, const fs::path& home) {
  auto cache = p.CacheFolder();
  if (!cache) return {home, ""};
  fs::path old = *cache / kHomeSubfolder;
  std::error_code ec;
  if (old == home || !fs::is_directory(old, ec)) return {home, ""};
  if (fs::exists(home, ec)) {
    return {home, fmt::format("data folder: {} is left as it was; {} is in use", PathUtf8(old), PathUtf8(home))};
  }
  fs::create_directories(home.parent_path(), ec);
  fs::rename(old, home, ec);
  if (!ec) return {home, fmt::format("data folder: moved {} to {}", PathUtf8(old), PathUtf8(home))};

  // Another file system: copy beside the target, then swap it in whole.
  fs::path part = home;
  part += ".moving";
  fs::remove_all(part, ec);
  fs::copy(old, part, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (!ec) fs::rename(part, home, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove_all(part, ignored);
    return {old, fmt::format("data folder: cannot move {} to {} ({}); it stays in use", PathUtf8(old),
                             PathUtf8(home), ec.message())};
  }
  fs::remove_all(old, ec);
  return {home, fmt::format("data folder: moved {} to {}", PathUtf8(old), PathUtf8(home))};
}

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
  std::string note;
  if (auto env = p.LookupEnv(kHomeVar); env && !env->empty()) {
    home = *env;
  } else {
    Moved moved = MoveOldHome(p, BD_TRY(p.DataFolder()) / kHomeSubfolder);
    home = moved.home;
    note = std::move(moved.note);
  }
  BD_TRY(Prepare(exeDir, home));
  BD_TRY(p.ChangeWorkingFolder(home));
  detail::StartLogs(home / "logs", comp);
  if (!note.empty()) applog::Notef("{}", note);
  return Info{true, exeDir, home};
}

}  // namespace bd::appdir
