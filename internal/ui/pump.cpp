/*
 * Runs a thread's message loop and, on the thread registered as the UI thread, surrounds each
 * dispatch with a beat, a trace line and a timing check. The loop may be nested inside its own
 * dispatch, and a shared message counter lets the outer loop notice that. Window marks and
 * shortcut names live in two process-wide tables, each behind its own mutex, and the trace
 * consults them. The UI thread must be registered before its loop starts, because the loop asks
 * once, at its beginning.
 */
#include "ui/pump.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "applog/log.h"
#include "base/clock.h"
#include "base/format.h"

namespace bd::ui {
namespace {

// The default id belongs to no running thread, so OnUiThread is false everywhere until SetUiThread
// is called.
std::atomic<std::thread::id> gUiThread{};
std::atomic<std::shared_ptr<const std::function<void()>>> gBeat;
std::atomic<uint64_t> gMessages{0};

std::mutex gSecretMu;
// The shortcut ids their declarers named, for the trace: every live name of
// an id, the latest last, so that a name that ends (a test's declaration of
// an id the program also declares) leaves the one before it standing.
std::mutex gHotkeyNamesMu;
using HotkeyNaming = std::pair<const NamedHotkey*, std::string_view>;
// Built on first use, because names may be declared by static objects in other source files, whose
// order of construction is not fixed.
std::map<uint64_t, std::vector<HotkeyNaming>>& HotkeyNames() {
  static std::map<uint64_t, std::vector<HotkeyNaming>> names;
  return names;
}
// Never freed, so a call during program exit still finds a valid set.
std::set<platform::Handle>& Secrets() {
  static auto* secrets = new std::set<platform::Handle>;
  return *secrets;
}

bool Secret(platform::Handle h) {
  std::lock_guard lock(gSecretMu);
  return Secrets().contains(h);
}

constexpr auto kSlowDebug = std::chrono::milliseconds(200);
constexpr auto kSlowWarning = std::chrono::seconds(1);

}  // namespace

void SetUiThread() { gUiThread.store(std::this_thread::get_id()); }
void ClearUiThread() {
  // Only the UI thread itself gives up the name.
  std::thread::id self = std::this_thread::get_id();
  // A failed exchange leaves the registered thread in place, so a call from another thread changes
  // nothing.
  gUiThread.compare_exchange_strong(self, std::thread::id());
}
bool OnUiThread() { return gUiThread.load() == std::this_thread::get_id(); }

void SetBeatHook(std::function<void()> beat) {
  // An empty function is stored as a null pointer; calling it in Beat would throw.
  gBeat.store(beat ? std::make_shared<const std::function<void()>>(std::move(beat)) : nullptr);
}

void Beat() {
  // The local pointer keeps the hook alive while it runs, even if SetBeatHook replaces it
  // meanwhile.
  if (auto beat = gBeat.load()) (*beat)();
}

uint64_t Messages() { return gMessages.load(); }
void CountMessage() { gMessages.fetch_add(1); }

PumpEnd Pump(platform::Platform& p, const std::function<bool()>& stop) {
  platform::Windows& windows = p.Windows();
  const bool ui = OnUiThread();
  while (true) {
    if (stop && stop()) return {};
    platform::Message m;
    if (!windows.Get(m)) return {true, static_cast<int>(m.wParam)};
    CountMessage();
    if (!ui) {
      windows.Dispatch(m);
      continue;
    }
    Beat();
    // Traced before the dispatch, which may destroy the window and with it the title to log.
    TraceMessage(p, m);
    const MonoTime began = Mono();
    // Read after this message was counted, so a nested loop's messages are what raises it.
    const uint64_t counted = Messages();
    windows.Dispatch(m);
    const auto took = Mono() - began;
    // A dispatch that pumped other messages (a modal dialog's loop) is not
    // slow: the time went to those.
    if (took >= kSlowDebug && Messages() == counted) ReportSlow(p, m, took);
  }
}

std::optional<SlowReport> SlowLine(platform::Platform& p, const platform::Message& m, std::chrono::nanoseconds took) {
  if (took < kSlowDebug) return std::nullopt;
  // Rounded for display only; the thresholds use the exact time. 999.6 ms prints as a full second
  // but remains a debug line.
  const auto ms = std::chrono::round<std::chrono::milliseconds>(took);
  if (took >= kSlowWarning) {
    return SlowReport{true, fmt::format("widget: the window thread spent {} on one message (0x{:04x} to {})", Dur{ms},
                                        m.id, WindowTitle(p, m.window))};
  }
  return SlowReport{false,
                    fmt::format("widget: slow: {} on message 0x{:04x} to {}", Dur{ms}, m.id, WindowTitle(p, m.window))};
}

void ReportSlow(platform::Platform& p, const platform::Message& m, std::chrono::nanoseconds took) {
  // Checked first, so that no title is looked up for a line that would not be written.
  if (took < kSlowWarning && !applog::DebugOn()) return;
  auto report = SlowLine(p, m, took);
  if (!report) return;
  if (report->warning) {
    // The text goes in as an argument because a window title may contain braces.
    applog::Warnf("{}", report->text);
  } else {
    applog::DebugPrint(report->text);
  }
}

// A mark stays until it is removed here; nothing else in this code drops it.
void SetSecretWindow(platform::Handle h, bool secret) {
  std::lock_guard lock(gSecretMu);
  if (secret) {
    Secrets().insert(h);
  } else {
    Secrets().erase(h);
  }
}

std::optional<std::string> TraceLine(platform::Platform& p, const platform::Message& m) {
  namespace msg = platform::msg;
  switch (m.id) {
    case msg::kKeyDown: {
      const uint64_t key = m.wParam;
      // Letters, digits and the keypad could spell what the user typed.
      if ((key >= 0x30 && key <= 0x5A) || (key >= 0x60 && key <= 0x6F)) return std::nullopt;
      // In the token field even the other keys stay out of every log.
      if (Secret(m.window)) return std::nullopt;
      return fmt::format("widget: key: 0x{:02x} in {}", key, WindowTitle(p, m.window));
    }
    case msg::kLeftDown:
    case msg::kLeftDouble:
    case msg::kRightDown: {
      const char* word = m.id == msg::kLeftDown ? "press" : m.id == msg::kLeftDouble ? "double-click" : "right-press";
      // The low 16 bits are read as signed, so 65,535 prints as -1.
      return fmt::format("widget: {}: {} at {},{}", word, WindowTitle(p, m.window), static_cast<int16_t>(m.point.x),
                         static_cast<int16_t>(m.point.y));
    }
    case msg::kHotkey:
      return fmt::format("widget: shortcut: {}", HotkeyName(m.wParam));
    default:
      return std::nullopt;
  }
}

void TraceMessage(platform::Platform& p, const platform::Message& m) {
  if (!applog::DebugOn()) return;
  if (auto line = TraceLine(p, m)) applog::DebugPrint(*line);
}

std::string WindowTitle(platform::Platform& p, platform::Handle h) {
  auto info = p.Desktop().Window(h);
  if (!info) return "untitled";
  if (!info->title.empty()) return info->title;
  if (!info->className.empty()) return info->className;
  return "untitled";
}

std::string HotkeyName(uint64_t id) {
  std::lock_guard lock(gHotkeyNamesMu);
  // The list is never empty here, since the destructor removes an id along with its last name. The
  // result is a copy, usable after the lock is released.
  if (auto it = HotkeyNames().find(id); it != HotkeyNames().end()) return std::string(it->second.back().second);
  return fmt::format("id-{}", id);
}

NamedHotkey::NamedHotkey(uint64_t id, std::string_view name) : id_(id) {
  std::lock_guard lock(gHotkeyNamesMu);
  // The name is kept as a view, so its text must outlive this object. The object's address
  // identifies the entry.
  HotkeyNames()[id].emplace_back(this, name);
}

NamedHotkey::~NamedHotkey() {
  std::lock_guard lock(gHotkeyNamesMu);
  auto it = HotkeyNames().find(id_);
  if (it == HotkeyNames().end()) return;
  // Removed by address, not from the end: of two names for one id, the earlier may end first, and
  // the later must stay.
  std::erase_if(it->second, [this](const HotkeyNaming& n) { return n.first == this; });
  if (it->second.empty()) HotkeyNames().erase(it);
}

std::string ControlName(int id, std::string_view hint) {
  if (hint.empty()) return fmt::format("control-{}", id);
  if (auto colon = hint.find(": "); colon != std::string_view::npos && colon <= 40)
    return std::string(hint.substr(0, colon));
  std::istringstream words{std::string(hint)};
  std::vector<std::string> list;
  for (std::string w; words >> w;) list.push_back(w);
  // Six words or fewer are returned unchanged; from seven on, the first six are joined by single
  // spaces.
  if (list.size() < 7) return std::string(hint);
  std::string out;
  for (size_t i = 0; i < 6; ++i) out += (i ? " " : "") + list[i];
  return out + "\u2026";
}

}  // namespace bd::ui
