// The control widget as the controller reaches it: setters only, each
// returning at once (the widget stores the value and posts itself a message).
// Texts handed over are English; the widget translates them when it draws.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "feature/shown.h"
#include "feature/text.h"
#include "platform/types.h"

namespace bd::feature {

// DisplayState is what the system last said of the screens: the display
// switched off (dimmed counts as on) and the time of the last display power
// change or change of the monitors, none while nothing changed this run.
struct DisplayState {
  bool off = false;
  std::optional<WallTime> changedAt;
  friend bool operator==(const DisplayState&, const DisplayState&) = default;
};

class Widget {
 public:
  virtual ~Widget() = default;
  // Exists tells whether a widget runs; without one the client runs as with
  // "-nogui" and the tick skips the widget's steps.
  virtual bool Exists() const = 0;
  virtual void SetClient(const ClientInfo& info) = 0;
  virtual void SetGameWindow(platform::Handle h) = 0;
  virtual void SetGameFront(bool front) = 0;
  virtual void SetGameAway(bool away) = 0;
  // Notify shows a tray notice with title and text.
  virtual void Notify(const Text& title, const Text& text) = 0;

  // What the server poll hands the widget after every poll.
  virtual void SetServer(const ServerInfo&) = 0;
  // The account's interface language as the server holds it (empty: none).
  virtual void SetAccountLanguage(std::string_view code) = 0;

  // Ask blocks the calling task (never the UI thread) until the user chooses
  // a button and returns its index from 0, or -1 when the question cannot be
  // shown.
  virtual int Ask(const Text& text, const std::vector<Text>& buttons) = 0;
  // SetUpdateNote shows an update note in the given tone (0 progress, 1 good
  // news, 2 a problem) for the given time.
  virtual void SetUpdateNote(const Text& text, int tone, std::chrono::milliseconds shown) = 0;
  // Close asks the widget to close, which ends the main loop.
  virtual void Close() = 0;
  // HideCapture is the user's choice of keeping the program's windows out of
  // captures, as the widget's settings hold it now. Any thread.
  virtual bool HideCapture() const { return false; }
  // Display is the display state the widget's window hears of; any thread
  // (the capture loop stops reading while nothing can be seen). Without a
  // widget nothing is heard: the display counts as on.
  virtual DisplayState Display() const { return {}; }
};

// NoWidget is the client without windows ("-nogui"): nothing is shown and
// no question can be asked.
class NoWidget : public Widget {
 public:
  bool Exists() const override { return false; }
  void SetClient(const ClientInfo&) override {}
  void SetGameWindow(platform::Handle) override {}
  void SetGameFront(bool) override {}
  void SetGameAway(bool) override {}
  void Notify(const Text&, const Text&) override {}
  void SetServer(const ServerInfo&) override {}
  void SetAccountLanguage(std::string_view) override {}
  int Ask(const Text&, const std::vector<Text>&) override { return -1; }
  void SetUpdateNote(const Text&, int, std::chrono::milliseconds) override {}
  void Close() override {}
};

}  // namespace bd::feature
