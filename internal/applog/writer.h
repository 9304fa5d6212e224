// Writer: one daily log of one component. Each weekday has its own file
// ("client-Tue.log"); a file last written on another date is emptied when its
// weekday comes round again, so a week of logs stays on disk.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "applog/log.h"
#include "base/clock.h"
#include "base/error.h"
#include "base/files.h"

namespace bd::applog {

// NowFunc reads the time for a writer; the installed clock by default.
using NowFunc = std::function<WallTime()>;

class Writer final : public Output {
 public:
  // Use NewWriter.
  Writer(std::filesystem::path dir, std::string comp, std::shared_ptr<Output> mirror, NowFunc now);
  ~Writer() override;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Write writes one line: the local time with milliseconds and zone, the
  // level cut from the message's start (INFO when it has none), the message
  // and a newline unless it ends with one. It goes to the file of the day and
  // then to the mirror. Write errors are ignored; a file of a new day that
  // cannot be opened is reported to the mirror and the old file goes on.
  void Write(std::string_view line) override;

  // Open opens the file of the day for t, closing the one open before.
  Result<void> Open(WallTime t);

  // Path returns the path of the file of the day for the writer's clock now.
  std::filesystem::path Path() const;

  // Close closes the open file, if any, and returns the error of closing it.
  Result<void> Close();

  // Now reads the writer's clock.
  WallTime Now() const { return now_(); }

 private:
  Result<void> OpenLocked(WallTime t);

  const std::filesystem::path dir_;
  const std::string comp_;
  const std::shared_ptr<Output> mirror_;  // nullptr: none
  const NowFunc now_;

  std::mutex mu_;     // guards the fields below and every write
  std::string day_;   // local date of the open file, "2026-03-05"
  std::filesystem::path path_;  // of the open file
  AppendFile file_;
};

// NewWriter makes the folder (mode 0755) and a writer of the component with
// no file open yet. The mirror may be null; an empty clock means the
// installed clock.
Result<std::shared_ptr<Writer>> NewWriter(const std::filesystem::path& dir, std::string comp,
                                          std::shared_ptr<Output> mirror, NowFunc now = {});

// DailyFileName returns "<comp>-<Ddd>.log" for the local weekday of t.
std::string DailyFileName(std::string_view comp, WallTime t);

}  // namespace bd::applog
