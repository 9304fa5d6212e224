// Helpers of applog's and appdir's tests: temporary folders, file times, local
// times in a fixed zone, a capturing output and a platform whose folders,
// environment, stacks and crash report a test controls.
#pragma once

#include <time.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "applog/log.h"
#include "base/clock.h"
#include "base/proc.h"
#include "base/systime.h"
#include "platform/sim/scripted_system.h"
#include "testkit/filetime.h"

namespace bd::applog::testing {

// UseTestZone makes the process's zone Central European time with summer
// time, so that local dates, weekdays and offsets in the tests are fixed.
inline void UseTestZone() {
  SetEnv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
  ::tzset();
}

// Local returns the instant of a local wall time in the test zone. It is
// found through LocalTm, which reads the zone's rule alike on every system
// (Windows' mktime applies the United States' summer time to every zone).
inline WallTime Local(int year, int month, int day, int hour, int min, int sec = 0, int ms = 0) {
  UseTestZone();
  std::tm want{};
  want.tm_year = year - 1900;
  want.tm_mon = month - 1;
  want.tm_mday = day;
  want.tm_hour = hour;
  want.tm_min = min;
  want.tm_sec = sec;
  // The fields read as UTC, less the zone's offset at the instant: the
  // offset is taken where the instant lies, twice, so that a time just
  // after a change of offset comes out right.
  const long fields = UtcOffsetSeconds(0, want);
  std::time_t t = fields;
  for (int i = 0; i < 2; ++i) {
    std::tm local{};
    if (!LocalTm(t, local)) break;
    t = fields - UtcOffsetSeconds(t, local);
  }
  return std::chrono::system_clock::from_time_t(t) + std::chrono::milliseconds(ms);
}

// TempDir is a fresh folder removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> n{0};
    path_ = std::filesystem::temp_directory_path() /
            ("bd-applog-" + std::to_string(ProcessId()) + "-" + std::to_string(n++));
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_, ec);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

inline void SetModTime(const std::filesystem::path& p, WallTime t) { testkit::SetModTime(p, t); }

// Lines splits a text into its lines, without the newlines.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Capture is an Output that keeps what it is given.
class Capture final : public Output {
 public:
  void Write(std::string_view line) override {
    std::lock_guard g(mu_);
    text_.append(line);
  }
  std::string Text() const {
    std::lock_guard g(mu_);
    return text_;
  }

 private:
  mutable std::mutex mu_;
  std::string text_;
};

// TestPlatform is the sim platform with the services of start-up, stacks and
// crash reports under the test's control. Nothing here touches the process's
// own working folder or its signal handlers.
class TestPlatform : public platform::sim::ScriptedSystem {
 public:
  std::filesystem::path exe = "/nowhere/prog/client";
  bool exeUnknown = false;
  std::optional<std::filesystem::path> work;  // nullopt: the folder cannot be read
  std::optional<std::filesystem::path> cache;
  std::optional<std::filesystem::path> data;
  std::map<std::string, std::string> env;
  std::string stacks = "goroutine-free stacks\n";
  bool stacksFail = false;

  std::vector<std::filesystem::path> changedTo;
  std::vector<std::filesystem::path> crashFiles;

  Result<std::filesystem::path> ExecutablePath() override {
    if (exeUnknown) return Fail(Error("executable: /proc/self/exe: no such file"));
    return exe;
  }
  Result<std::filesystem::path> WorkingFolder() override {
    if (!work) return Fail(Error("getwd: no such folder"));
    return *work;
  }
  Result<void> ChangeWorkingFolder(const std::filesystem::path& dir) override {
    changedTo.push_back(dir);
    return Ok();
  }
  Result<std::filesystem::path> CacheFolder() override {
    if (!cache) return Fail(Error("no cache folder: $HOME is not defined"));
    return *cache;
  }
  Result<std::filesystem::path> DataFolder() override {
    if (!data) return Fail(Error("no data folder: $HOME is not defined"));
    return *data;
  }
  std::optional<std::string> LookupEnv(std::string_view name) override {
    auto it = env.find(std::string(name));
    if (it == env.end()) return std::nullopt;
    return it->second;
  }
  uint32_t ProcessId() override { return 4242; }
  Result<std::string> DumpStacks() override {
    if (stacksFail) return Fail(Error("stacks: the dump timed out"));
    return stacks;
  }
  Result<void> InstallCrashReport(const std::filesystem::path& crashFile) override {
    crashFiles.push_back(crashFile);
    return Ok();
  }
};

}  // namespace bd::applog::testing
