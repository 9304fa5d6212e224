#include "applog/log.h"

#include <atomic>
#include <mutex>

#include "applog/detail.h"
#include "applog/writer.h"
#include "base/clock.h"
#include "base/timefmt.h"

namespace bd::applog {
namespace {

class StandardErrorOutput final : public Output {
 public:
  void Write(std::string_view line) override {
    WriteStandardError(line);
  }
};

// The process logger. Its lock serialises every line, as one logger shared
// by all tasks must; lock order: loggerMu, then whatever the outputs take
// (the writers' locks, the router's counter lock).
std::mutex loggerMu;
std::shared_ptr<Output> loggerOut;  // nullptr: standard error
bool loggerPrefix = true;

// The debug switch and the log folder share one lock; the debug writer itself
// is swapped atomically so that every line can read it without a lock.
std::mutex pkgMu;
std::filesystem::path logDir;  // empty until the logs are set up
std::atomic<std::shared_ptr<Writer>> debugWriter;

}  // namespace

std::shared_ptr<Output> StandardError() {
  static const std::shared_ptr<Output> out = std::make_shared<StandardErrorOutput>();
  return out;
}

void Print(std::string_view msg) {
  std::string line;
  std::lock_guard g(loggerMu);
  if (loggerPrefix) line = detail::LocalText(Now(), "%H:%M:%S") + " ";
  line.append(msg);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  (loggerOut ? loggerOut : StandardError())->Write(line);
}

bool DebugOn() { return debugWriter.load() != nullptr; }

void DebugPrint(std::string_view msg) {
  if (auto w = debugWriter.load()) w->Write("DEBUG " + std::string(msg));
}

void SetDebug(bool on) {
  std::lock_guard g(pkgMu);
  if (on) {
    if (debugWriter.load() || logDir.empty()) return;
    auto w = NewWriter(logDir, "debug", nullptr);
    if (w) {
      if (auto opened = (*w)->Open(Now()); !opened) w = std::unexpected(opened.error());
    }
    if (!w) {
      Warnf("applog: no debug log: {}", w.error());
      return;
    }
    debugWriter.store(*w);
    Notef("debug log on: {}", (*w)->Path().string());
    return;
  }
  auto old = debugWriter.exchange(nullptr);
  if (!old) return;
  Notef("debug log off");
  (void)old->Close();
}

namespace detail {

std::shared_ptr<Output> SwapOutput(std::shared_ptr<Output> out, bool prefix, bool* previousPrefix) {
  std::lock_guard g(loggerMu);
  if (previousPrefix) *previousPrefix = loggerPrefix;
  loggerPrefix = prefix;
  return std::exchange(loggerOut, std::move(out));
}

void SetLogDir(const std::filesystem::path& dir) {
  std::lock_guard g(pkgMu);
  logDir = dir;
}

std::shared_ptr<Writer> DebugWriter() { return debugWriter.load(); }

void DebugTee::Write(std::string_view line) {
  if (auto w = debugWriter.load()) w->Write(line);
  next_->Write(line);
}

}  // namespace detail

class ScopedLogCapture::Sink final : public Output {
 public:
  void Write(std::string_view line) override {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    std::lock_guard g(mu);
    lines.emplace_back(line);
  }
  mutable std::mutex mu;
  std::vector<std::string> lines;
};

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<Sink>()) {
  previous_ = detail::SwapOutput(sink_, false, &previousPrefix_);
}

ScopedLogCapture::~ScopedLogCapture() { detail::SwapOutput(previous_, previousPrefix_, nullptr); }

std::vector<std::string> ScopedLogCapture::Lines() const {
  std::lock_guard g(sink_->mu);
  return sink_->lines;
}

std::string ScopedLogCapture::Text() const {
  std::string out;
  for (const std::string& line : Lines()) {
    if (!out.empty()) out.push_back('\n');
    out += line;
  }
  return out;
}

void ResetForTests() {
  {
    std::lock_guard g(pkgMu);
    logDir.clear();
    if (auto old = debugWriter.exchange(nullptr)) (void)old->Close();
  }
  detail::SwapOutput(nullptr, true, nullptr);
}

}  // namespace bd::applog
