#include "appdir/appdir.h"

#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "applog/log.h"
#include "applog/setup.h"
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

Error SysError(std::string_view op, const fs::path& path, int err) {
  return Error(fmt::format("{} {}: {}", op, path.string(), std::strerror(err)));
}


// Fd closes a descriptor at the end of its scope unless it was taken.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int take() { return std::exchange(fd, -1); }
};

Result<void> CopyInto(int in, const fs::path& src, int out, const fs::path& tmp) {
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(SysError("read", src, errno));
    if (n == 0) return Ok();
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return Fail(SysError("write", tmp, errno));
      done += w;
    }
  }
}

}  // namespace

namespace detail {

Result<void> copyIfMissing(const fs::path& src, const fs::path& dst) {
  struct stat st;
  if (::stat(dst.c_str(), &st) == 0) return Ok();
  Fd in{::open(src.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) {
    if (errno == ENOENT) return Ok();
    return Fail(SysError("open", src, errno));
  }
  fs::path tmp = dst;
  tmp += ".tmp";
  Fd out{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
  if (out.fd < 0) return Fail(SysError("open", tmp, errno));
  if (auto copied = CopyInto(in.fd, src, out.fd, tmp); !copied) {
    ::close(out.take());
    ::unlink(tmp.c_str());
    return copied;
  }
  if (::close(out.take()) != 0) return Fail(SysError("close", tmp, errno));
  if (::rename(tmp.c_str(), dst.c_str()) != 0) {
    return Fail(Error(fmt::format("rename {} {}: {}", tmp.string(), dst.string(), std::strerror(errno))));
  }
  return Ok();
}

void startLogs(const fs::path& dir, std::string_view comp) {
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
  return detail::copyIfMissing(exeDir / "defaults" / "kb.json", home / "data" / "kb.json");
}

Result<Info> Setup(std::string_view comp) {
  platform::System& p = platform::Get().System();
  fs::path exeDir = BD_TRY(p.ExecutablePath()).parent_path();
  fs::path work;
  if (auto wd = p.WorkingFolder()) work = *wd;

  std::error_code ec;
  if (!fs::exists(exeDir / kInstalledMarker, ec)) {
    detail::startLogs(work / "logs", comp);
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
  detail::startLogs(home / "logs", comp);
  return Info{true, exeDir, home};
}

}  // namespace bd::appdir
