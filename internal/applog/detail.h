// applog's inner parts, shared by its files and reached by its tests. Not for
// other packages.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "applog/log.h"
#include "applog/writer.h"
#include "base/clock.h"
#include "base/files.h"
#include "base/error.h"

namespace bd::applog::detail {

// --- the process logger ---

// SwapOutput installs out as the process logger's output (nullptr: standard
// error) with or without the time-of-day prefix and returns the previous one.
std::shared_ptr<Output> SwapOutput(std::shared_ptr<Output> out, bool prefix, bool* previousPrefix);

// SetLogDir records the log folder for the debug switch.
void SetLogDir(const std::filesystem::path& dir);

// DebugWriter returns the debug writer, or nullptr while the debug log is off.
std::shared_ptr<Writer> DebugWriter();

// DebugTee is the logger's outermost output: each line goes to the debug
// writer first, when one is set, then to next.
class DebugTee final : public Output {
 public:
  explicit DebugTee(std::shared_ptr<Output> next) : next_(std::move(next)) {}
  void Write(std::string_view line) override;

 private:
  std::shared_ptr<Output> next_;
};

// --- local time as text ---

// LocalText writes t in the process's time zone with a strftime format
// ("%H:%M"); for the short stamps of messages and file names.
std::string LocalText(WallTime t, const char* format);

// LocalDay writes the local date of t as "2026-03-05".
std::string LocalDay(WallTime t);

// ShortWeekday returns the local weekday of t as "Mon" to "Sun".
std::string ShortWeekday(WallTime t);

// --- lines and files ---

// Leveled is a message split into its level and the rest.
struct Leveled {
  std::string_view level;  // "ERROR", "WARN", "NOTE", "DEBUG" or "INFO"
  std::string_view msg;    // the message without its level prefix
};

// CutLevel takes the level prefix ("ERROR ", "WARN ", "NOTE ", "DEBUG ",
// tried in that order, each with its space) off the start of a message.
Leveled CutLevel(std::string_view msg);

// FormatLine writes one log line for a message at time t.
std::string FormatLine(WallTime t, std::string_view msg);

// OpenDayFile opens path as the file of the day for t: truncated when it
// exists and was last modified on another local date than t, else appended
// to (created when missing), mode 0644.
Result<AppendFile> OpenDayFile(const std::filesystem::path& path, WallTime t);

// --- the router ---

// Router files each line: everything into the diagnostics log; warnings,
// errors and notes into the main log, except network failures, which are
// counted and summed up in an hourly note of the main log.
class Router final : public Output {
 public:
  Router(std::shared_ptr<Writer> main, std::shared_ptr<Writer> diag)
      : main_(std::move(main)), diag_(std::move(diag)) {}
  void Write(std::string_view line) override;

 private:
  const std::shared_ptr<Writer> main_;
  const std::shared_ptr<Writer> diag_;

  std::mutex mu_;  // guards blips_ and since_; taken after no writer lock
  int blips_ = 0;  // network failures held back since since_
  WallTime since_{};
};

// --- crash files ---

// CrashFileName returns "crash-<comp>-<Ddd>.log" for the local weekday of t.
std::string CrashFileName(std::string_view comp, WallTime t);

// CrashSteps reports the last crash of the component (once), removes empty
// crash files of other days and hands today's crash file to the platform's
// fatal-failure report.
void CrashSteps(const std::filesystem::path& dir, std::string_view comp, WallTime now);

// --- the stack of a failure ---

// ForgetThrowStack clears the calling thread's record of its last throw.
void ForgetThrowStack();

// ThrowStack returns the stack of the calling thread's last throw, one frame
// a line, or the current stack when no throw was recorded.
std::string ThrowStack();

// FormatFrames writes return addresses as "function (module+offset)" lines.
std::string FormatFrames(void* const* frames, int n);

// --- hang files ---

// HangFiles returns the names of the component's hang files in dir, sorted by
// name (which is the order of writing); none when dir cannot be read.
std::vector<std::string> HangFiles(const std::filesystem::path& dir, std::string_view comp);

// PruneHangs removes the oldest hang files of the component until keep remain.
void PruneHangs(const std::filesystem::path& dir, std::string_view comp, size_t keep);

// LastHang returns the name of the newest hang file modified after t, or "".
std::string LastHang(const std::filesystem::path& dir, std::string_view comp, WallTime t);

// HangLook is the hang watch's judgement, one look per tick. It reads the
// beat (nanoseconds since 1970 UTC, 0 before the first) and refreshes it
// after a gap in the looks (a sleeping PC) so that the gap is not a stall.
class HangLook {
 public:
  enum class Event { kNone, kStall, kReturn };
  struct Result {
    Event event = Event::kNone;
    WallTime since{};                      // the last beat before the stall
    std::chrono::nanoseconds stalled{};    // kReturn: how long it lasted
  };

  Result Look(WallTime t, std::atomic<int64_t>& beat);

 private:
  WallTime last_{};
  bool stalled_ = false;
  WallTime since_{};
};

}  // namespace bd::applog::detail
