// Saver is the one writer of a settings file. Saves are asked from any
// thread (the UI thread after a click, the controller's tasks after an
// import) and never wait for the disk; the writer thread writes them one at
// a time, in the order they were asked, each whole to a temporary sibling
// renamed over the file. When several saves wait, only the newest is
// written: it is the state the older ones led to.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "base/error.h"
#include "settingsfile/settings.h"

namespace bd::settingsfile {

class Saver {
 public:
  // keepFile: the file could not be read at start, so it is never replaced
  // (every save fails with an error that says so).
  Saver(std::filesystem::path path, bool keepFile);
  // Writes what is still waiting, then stops the writer.
  ~Saver();
  Saver(const Saver&) = delete;
  Saver& operator=(const Saver&) = delete;

  // Save hands s to the writer and returns at once. A failed write is
  // logged as "widget: save settings: <error>". The snapshot is shared, not
  // copied: it must not change after.
  void Save(std::shared_ptr<const Settings> s);
  // Save of a copy of s.
  void Save(const Settings& s) { Save(std::make_shared<const Settings>(s)); }

  // Flush waits until every save asked before it is on disk and returns the
  // last write's result.
  Result<void> Flush();

  // Written counts the writes done, for tests.
  uint64_t Written() const;

 private:
  void loop(std::stop_token st);

  const std::filesystem::path path_;
  const bool keepFile_;
  mutable std::mutex mu_;
  std::condition_variable_any cv_;
  std::shared_ptr<const Settings> waiting_;
  uint64_t asked_ = 0;    // saves asked
  uint64_t landed_ = 0;   // saves whose state is on disk (or failed)
  uint64_t written_ = 0;  // writes done
  Result<void> last_;
  std::jthread writer_;  // last: starts after the fields it uses
};

}  // namespace bd::settingsfile
