#include "applog/setup.h"


#include <array>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "applog/detail.h"
#include "base/files.h"
#include "base/timefmt.h"
#include "platform/platform.h"

namespace bd::applog {
namespace {

constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string CrashName(std::string_view comp, std::string_view weekday) {
  return fmt::format("crash-{}-{}.log", comp, weekday);
}

struct Crash {
  std::string name;
  WallTime mod;
};

// LastCrash finds the newest non-empty crash file of the component. The
// seven weekday names are exactly those of today and the six days before.
std::optional<Crash> LastCrash(const std::filesystem::path& dir, std::string_view comp) {
  std::optional<Crash> last;
  for (std::string_view day : kWeekdays) {
    std::string name = CrashName(comp, day);
    std::error_code ec;
    auto size = std::filesystem::file_size(dir / name, ec);
    if (ec || size == 0) continue;
    auto mod = ModTime(dir / name);
    if (!mod) continue;
    if (!last || *mod > last->mod) last = Crash{name, *mod};
  }
  return last;
}

// PrepareCrashFile removes the empty crash files of other days and makes
// today's ready for the platform's report, which appends to it.
Result<std::filesystem::path> PrepareCrashFile(const std::filesystem::path& dir, std::string_view comp,
                                               WallTime now) {
  std::string today = detail::CrashFileName(comp, now);
  for (std::string_view day : kWeekdays) {
    std::string name = CrashName(comp, day);
    if (name == today) continue;
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir / name, ec) && std::filesystem::file_size(dir / name, ec) == 0 &&
        !ec) {
      std::filesystem::remove(dir / name, ec);
    }
  }
  std::filesystem::path path = dir / today;
  AppendFile crashFile = BD_TRY(detail::OpenDayFile(path, now));
  BD_TRY(crashFile.Close());
  BD_TRY(platform::Get().System().InstallCrashReport(path));
  return path;
}

}  // namespace

namespace detail {

std::string CrashFileName(std::string_view comp, WallTime t) { return CrashName(comp, ShortWeekday(t)); }

void CrashSteps(const std::filesystem::path& dir, std::string_view comp, WallTime now) {
  std::optional<Crash> last = LastCrash(dir, comp);

  if (auto prepared = PrepareCrashFile(dir, comp, now); !prepared) {
    Warnf("applog: no crash file: {}", prepared.error());
  }

  if (!last) return;
  std::filesystem::path mark = dir / (last->name + ".reported");
  std::string stamp = FormatRFC3339(last->mod, /*utc=*/true);
  if (auto seen = ReadFile(mark); seen && *seen == stamp) return;
  Errorf("a run ended in a crash at {}: see {}", LocalText(last->mod, "%Y-%m-%d %H:%M"), last->name);
  // A mark that cannot be written only means the crash is reported again.
  (void)WriteFileAtomic(mark, stamp, std::filesystem::perms(0600), TempName::Suffix);
}

}  // namespace detail

Result<std::shared_ptr<Writer>> Setup(const std::filesystem::path& dir, std::string_view comp,
                                      std::shared_ptr<Output> mirror, std::string_view diagComp) {
  std::shared_ptr<Writer> main = BD_TRY(NewWriter(dir, std::string(comp), std::move(mirror)));
  BD_TRY(main->Open(main->Now()));

  // From here on lines reach the files bare: the writers add time and level.
  detail::SwapOutput(main, false, nullptr);
  std::shared_ptr<Output> out = main;
  if (!diagComp.empty()) {
    auto diag = NewWriter(dir, std::string(diagComp), nullptr);
    if (diag) {
      if (auto opened = (*diag)->Open((*diag)->Now()); !opened) diag = std::unexpected(opened.error());
    }
    if (diag) {
      out = std::make_shared<detail::Router>(main, *diag);
    } else {
      Warnf("applog: no diagnostics file: {}", diag.error());
    }
  }
  detail::SwapOutput(std::make_shared<detail::DebugTee>(out), false, nullptr);
  detail::SetLogDir(dir);
  detail::CrashSteps(dir, comp, main->Now());
  return main;
}

}  // namespace bd::applog
