// The process logger: every log line of the program goes through Print (or
// one of the formatting entries below). Until the logs are set up (setup.h)
// it writes to standard error with a time-of-day prefix; afterwards the
// messages reach the log files bare and the files add time and level.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace bd::applog {

// Output receives finished log lines. Each call is one line (or one message
// that a writer turns into one line); an Output may be called from any thread.
class Output {
 public:
  virtual ~Output() = default;
  virtual void Write(std::string_view line) = 0;
};

// StandardError returns the Output that writes to the process's standard
// error, one write per line.
std::shared_ptr<Output> StandardError();

// Print hands one message to the process logger; a newline is added when the
// message does not end with one. Callable from any thread.
void Print(std::string_view msg);

// Logf formats with {fmt} and prints: an information line.
template <class... A>
void Logf(fmt::format_string<A...> f, A&&... args) {
  Print(fmt::format(f, std::forward<A>(args)...));
}

// Errorf, Warnf and Notef print the message with the level prefix "ERROR ",
// "WARN " or "NOTE ", which the log files read back to file the line.
template <class... A>
void Errorf(fmt::format_string<A...> f, A&&... args) {
  Print("ERROR " + fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void Warnf(fmt::format_string<A...> f, A&&... args) {
  Print("WARN " + fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void Notef(fmt::format_string<A...> f, A&&... args) {
  Print("NOTE " + fmt::format(f, std::forward<A>(args)...));
}

// DebugOn tells whether the debug log is on, so that a caller can skip
// building an expensive debug text.
bool DebugOn();

// DebugPrint writes "DEBUG " and the message into the debug log only; it does
// nothing while the debug log is off.
void DebugPrint(std::string_view msg);

// Debugf formats and writes into the debug log only, while it is on; the
// message is not even formatted otherwise.
template <class... A>
void Debugf(fmt::format_string<A...> f, A&&... args) {
  if (DebugOn()) DebugPrint(fmt::format(f, std::forward<A>(args)...));
}

// SetDebug switches the debug log (component "debug" in the log folder). On
// before the logs are set up, or when already on, does nothing.
void SetDebug(bool on);

// Blip tells whether a message names a network failure (a time-out, a refused
// or reset connection, an unknown host, a gateway status...). Such errors are
// counted instead of reaching the main log.
bool Blip(std::string_view msg);

// ScopedLogCapture sends every line of the process logger to itself instead
// of the installed output for its lifetime, and then puts the logger back as
// it was. Lines arrive bare (no time prefix). For tests; scopes must not
// overlap between threads.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  // Lines returns the lines received so far, each without its newline.
  std::vector<std::string> Lines() const;

  // Text returns the lines received so far joined with newlines.
  std::string Text() const;

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
  std::shared_ptr<Output> previous_;
  bool previousPrefix_;
};

// ResetForTests puts the process logger back to its state at process start:
// standard error with the time-of-day prefix, debug log off, no log folder.
// For tests that set the logs up in a temporary folder.
void ResetForTests();

}  // namespace bd::applog
