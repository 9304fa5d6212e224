/*
 * Turns log messages into stamped lines and appends them to one file per weekday. A write formats
 * the line under the writer's mutex, first switching files when the local date differs from that
 * of the open file, then passes the same text to the optional mirror. A new or closed writer has
 * an empty day, so its next write opens a file without an explicit open.
 */
#include "applog/writer.h"

#include <ctime>

#include <fmt/format.h>

#include "applog/detail.h"
#include "base/files.h"
#include "base/systime.h"
#include "base/timefmt.h"

namespace bd::applog {
namespace detail {

std::string LocalText(WallTime t, const char* format) {
  std::time_t secs = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  std::tm tm{};
  LocalTm(secs, tm);
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
}

std::string LocalDay(WallTime t) {
  LocalDate d = LocalDateOf(t);
  return fmt::format("{:04}-{:02}-{:02}", d.year, d.month, d.day);
}

std::string ShortWeekday(WallTime t) { return WeekdayName(LocalDateOf(t).weekday).substr(0, 3); }

Leveled CutLevel(std::string_view msg) {
  for (std::string_view level : {"ERROR", "WARN", "NOTE", "DEBUG"}) {
    // The space must follow the level: "WARN disk full" gives WARN and "disk full", while "WARNING
    // x" or a bare "ERROR" stays whole as INFO.
    if (msg.size() > level.size() && msg.starts_with(level) && msg[level.size()] == ' ') {
      return {level, msg.substr(level.size() + 1)};
    }
  }
  return {"INFO", msg};
}

std::string FormatLine(WallTime t, std::string_view msg) {
  Leveled leveled = CutLevel(msg);
  std::string line = fmt::format("{} {:<5} {}", FormatLogTime(t), leveled.level, leveled.msg);
  if (line.back() != '\n') line.push_back('\n');
  return line;
}

Result<AppendFile> OpenDayFile(const std::filesystem::path& path, WallTime t) {
  const std::optional<WallTime> mod = ModTime(path);
  // A client-Tue.log last written on 2026-03-03 starts over on 2026-03-10; a restart on the same
  // date keeps its lines.
  return AppendFile::Open(path, mod && LocalDay(*mod) != LocalDay(t));
}

}  // namespace detail

std::string DailyFileName(std::string_view comp, WallTime t) {
  return fmt::format("{}-{}.log", comp, detail::ShortWeekday(t));
}

Writer::Writer(std::filesystem::path dir, std::string comp, std::shared_ptr<Output> mirror, NowFunc now)
    : dir_(std::move(dir)),
      comp_(std::move(comp)),
      mirror_(std::move(mirror)),
      now_(now ? std::move(now) : NowFunc([] { return bd::Now(); })) {}

Writer::~Writer() = default;

Result<std::shared_ptr<Writer>> NewWriter(const std::filesystem::path& dir, std::string comp,
                                          std::shared_ptr<Output> mirror, NowFunc now) {
  BD_TRY(bd::MakeDirs(dir));
  return std::make_shared<Writer>(dir, std::move(comp), std::move(mirror), std::move(now));
}

void Writer::Write(std::string_view line) {
  std::lock_guard g(mu_);
  WallTime t = now_();
  if (detail::LocalDay(t) != day_) {
    // On failure day_ keeps its old value, so each later write tries again and reports again.
    if (auto opened = OpenLocked(t); !opened && mirror_) {
      mirror_->Write(fmt::format("applog: {}\n", opened.error()));
    }
  }
  std::string text = detail::FormatLine(t, line);
  file_.Append(text);
  // Runs with mu_ held, so a mirror that writes back to this writer would deadlock.
  if (mirror_) mirror_->Write(text);
}

Result<void> Writer::Open(WallTime t) {
  std::lock_guard g(mu_);
  return OpenLocked(t);
}

Result<void> Writer::OpenLocked(WallTime t) {
  std::filesystem::path path = dir_ / DailyFileName(comp_, t);
  // An error returns here, before any field changes.
  file_ = BD_TRY(detail::OpenDayFile(path, t));
  path_ = std::move(path);
  day_ = detail::LocalDay(t);
  return Ok();
}

std::filesystem::path Writer::Path() const { return dir_ / DailyFileName(comp_, now_()); }

Result<void> Writer::Close() {
  std::lock_guard g(mu_);
  if (!file_.IsOpen()) return Ok();
  // Cleared before closing, so even after a failed close the next write reopens the file.
  day_.clear();
  return file_.Close();
}

}  // namespace bd::applog
