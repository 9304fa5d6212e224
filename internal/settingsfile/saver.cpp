/*
 * Passes settings snapshots from callers to one writer thread through a single slot guarded by
 * mu_. Save overwrites the slot and counts the request; loop empties it, writes with the lock
 * released, then publishes the result. Flush compares the two counters to learn when its requests
 * are done.
 */
#include "settingsfile/saver.h"

#include "applog/log.h"
#include "settingsfile/file.h"

namespace bd::settingsfile {

Saver::Saver(std::filesystem::path path, bool keepFile)
    : path_(std::move(path)), keepFile_(keepFile), writer_([this](std::stop_token st) { loop(st); }) {}

Saver::~Saver() {
  Flush();
  writer_.request_stop();
  cv_.notify_all();
}

void Saver::Save(std::shared_ptr<const Settings> s) {
  if (!s) return;
  {
    std::lock_guard lock(mu_);
    waiting_ = std::move(s);
    ++asked_;
  }
  cv_.notify_all();
}

Result<void> Saver::Flush() {
  std::unique_lock lock(mu_);
  // Fixed on entry, so saves asked later by other threads do not prolong the wait.
  const uint64_t target = asked_;
  cv_.wait(lock, [&] { return landed_ >= target; });
  return last_;
}

uint64_t Saver::Written() const {
  std::lock_guard lock(mu_);
  return written_;
}

void Saver::loop(std::stop_token st) {
  std::unique_lock lock(mu_);
  while (true) {
    cv_.wait(lock, st, [&] { return waiting_ != nullptr; });
    if (!waiting_) return;  // stopped with nothing left to write
    const std::shared_ptr<const Settings> s = std::move(waiting_);
    waiting_.reset();
    // Read together with the slot: if saves 1 to 5 were asked, this one write lands all five,
    // while a sixth arriving during it waits for the next round.
    const uint64_t upTo = asked_;
    const bool first = written_ == 0;
    lock.unlock();
    Result<void> r = keepFile_ ? Fail(Errorf("{} could not be read at start; it is left as it is",
                                             path_.filename().string()))
                               : SaveSettings(path_, *s);
    // A kept file refuses every save; saying so once is enough.
    if (!r && (!keepFile_ || first)) applog::Errorf("widget: save settings: {}", r.error());
    lock.lock();
    ++written_;
    last_ = std::move(r);
    landed_ = upTo;
    cv_.notify_all();
  }
}

}  // namespace bd::settingsfile
