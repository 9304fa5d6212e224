// The message loop of the UI thread and what it does beside dispatching:
// a beat for the controller's hang watch on every message, a report of
// messages that take long, and (with the debug log on) a trace of the
// user's keys, clicks and shortcuts. The same loop runs nested under modal
// dialogs and on other threads, where it only dispatches.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/platform.h"

namespace bd::ui {

// SetUiThread names the calling thread the UI thread; OnUiThread tells
// whether the caller is it.
void SetUiThread();
bool OnUiThread();
// ClearUiThread, called by the UI thread as its loop ends, forgets it (a
// finished thread's id may be given to a new thread).
void ClearUiThread();

// SetBeatHook publishes the function the loop calls on every message of
// the UI thread (the controller's hang watch); an empty one removes it.
void SetBeatHook(std::function<void()> beat);
// Beat calls the published hook, if any.
void Beat();

// Messages counts the messages taken by any loop plus the beats of the
// beat timer; CountMessage adds one.
uint64_t Messages();
void CountMessage();

// PumpEnd is how a loop ended: on the quit message (or a failure of the
// queue), with its code, or because stop asked it to.
struct PumpEnd {
  bool quit = false;
  int code = 0;
};

// Pump gets and dispatches the calling thread's messages until the quit
// message or until stop, asked before each wait, returns true. A nested
// caller that got the quit posts it again so the outer loop ends too.
PumpEnd Pump(platform::Platform& p, const std::function<bool()>& stop = {});

// SlowLine is the report of a message whose dispatch took took: nothing
// below 200 ms, a debug line below 1 s, else a warning (warning set).
struct SlowReport {
  bool warning = false;
  std::string text;
};
std::optional<SlowReport> SlowLine(platform::Platform& p, const platform::Message& m, std::chrono::nanoseconds took);

// ReportSlow logs SlowLine's report: the debug line only into the debug
// log, the warning whatever the debug setting.
void ReportSlow(platform::Platform& p, const platform::Message& m, std::chrono::nanoseconds took);

// SetSecretWindow marks a window whose key presses are never traced, not
// even in the debug log (the token field); false unmarks it.
void SetSecretWindow(platform::Handle h, bool secret);

// TraceLine is the debug line of a traced message: keys other than
// letters, digits and the numeric keypad (and none typed into a secret
// window), left and right presses, shortcuts; nothing for the rest.
std::optional<std::string> TraceLine(platform::Platform& p, const platform::Message& m);

// TraceMessage writes TraceLine's line while the debug log is on; nothing
// is even formatted otherwise.
void TraceMessage(platform::Platform& p, const platform::Message& m);

// WindowTitle names a window for the trace: its title, else its class,
// else "untitled".
std::string WindowTitle(platform::Platform& p, platform::Handle h);

// HotkeyName names a shortcut id for the trace: the name its declarer gave
// it, "id-11" for an id nobody named.
std::string HotkeyName(uint64_t id);

// NamedHotkey names a shortcut id in the trace for as long as it lives; the
// part of the client that owns the id declares it beside the id, as an
// inline const, so the toolkit names none itself.
class NamedHotkey {
 public:
  NamedHotkey(uint64_t id, std::string_view name);
  ~NamedHotkey();
  NamedHotkey(const NamedHotkey&) = delete;
  NamedHotkey& operator=(const NamedHotkey&) = delete;

 private:
  uint64_t id_;
};

// ControlName is a short debug name of a control from its hint text: the
// part before ": " when that is short, else the first six words and "…";
// "control-<id>" without a hint.
std::string ControlName(int id, std::string_view hint);

}  // namespace bd::ui
