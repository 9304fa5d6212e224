// Two watchdogs that leave traces for a later reader of the logs.
//
// The hang watch notices when a watched thread (the window thread) stops
// answering for 4 seconds: it writes the stacks of every task into a hang
// file ("hang-client-20260305-140713.log"), logs where that file is, and says
// for how long the thread was stuck once it answers again.
//
// The run marker ("run-client.json") exists while the client runs; finding it
// at start means the previous run never reached its clean exit.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/clock.h"

namespace bd::applog {

// How long the watched thread may go without a beat before it counts as stuck.
inline constexpr std::chrono::seconds kHangAfter{4};

// How many hang files of a component stay on disk.
inline constexpr size_t kHangFilesKept = 5;

// HangWatch is a handle to a running watch; copies share it. A
// default-constructed HangWatch is no watch at all: Beat and Stop do nothing.
// The watch ends at Stop or when the last handle is dropped.
class HangWatch {
 public:
  HangWatch() = default;

  // Beat records that the watched thread is alive. Cheap; any thread.
  void Beat() const;

  // Stop ends the watch and waits for its task; later calls do nothing.
  void Stop();

  // Looks counts the watch's looks so far; lets a test wait for a tick.
  uint64_t Looks() const;

 private:
  friend HangWatch WatchHang(std::filesystem::path dir, std::string comp, std::string what);
  struct State;
  struct Control;
  std::shared_ptr<Control> control_;
};

// WatchHang starts the watch task ("hang watch", under the failure guard) on
// the installed clock and returns at once. Nothing is watched until the first
// Beat. Hang files go to dir and carry comp in their names; what names the
// watched thread in messages ("the window thread").
HangWatch WatchHang(std::filesystem::path dir, std::string comp, std::string what);

// RunMarker is the marker file of a running client; a default-constructed
// one is no marker. Move-only: one owner closes it.
class RunMarker {
 public:
  RunMarker() = default;
  explicit RunMarker(std::filesystem::path path) : path_(std::move(path)) {}
  RunMarker(RunMarker&& o) noexcept : path_(std::exchange(o.path_, {})) {}
  RunMarker& operator=(RunMarker&& o) noexcept {
    path_ = std::exchange(o.path_, {});
    return *this;
  }
  RunMarker(const RunMarker&) = delete;
  RunMarker& operator=(const RunMarker&) = delete;

  // Done logs the note "exit: <reason>" and removes the marker file; on no
  // marker or one already closed it does nothing.
  void Done(std::string_view reason);

 private:
  std::filesystem::path path_;  // empty once closed
};

// StartRun reports a previous run of the component that left its marker in
// dir (with the hang file it wrote, if any) and writes this run's marker with
// its version, start time and process id. A marker that cannot be written is
// a warning; the marker is returned all the same.
RunMarker StartRun(const std::filesystem::path& dir, std::string_view comp, std::string_view version,
                   WallTime started);

}  // namespace bd::applog
