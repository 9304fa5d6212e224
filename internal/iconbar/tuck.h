// Tucking every window away at once (the minimize of minimal mode or of
// minimize-to-tray) and bringing them back: from the tray icon, or, when
// minimize-to-tray is off, from a taskbar button of our own — an invisible
// one-pixel window whose only purpose is the program's entry in the taskbar.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "settingsfile/settings.h"

namespace bd::iconbar {

// TuckHost is what tucking needs of the control widget (UI thread).
class TuckHost {
 public:
  virtual ~TuckHost() = default;
  virtual settingsfile::Settings Settings() = 0;  // a copy under the widget's lock
  virtual platform::Handle WidgetWindow() = 0;
  // SyncOthers re-syncs the icon bar and every feature window and floating
  // button; they hide or come back by Tucker::Tucked.
  virtual void SyncOthers() = 0;
  // MarkTrayNoted sets TrayNoted under the widget's lock and tells whether it
  // was set before.
  virtual bool MarkTrayNoted() = 0;
  virtual void Save() = 0;
  // Notify shows a tray balloon (texts in English; the host translates).
  virtual void Notify(const std::string& title, const std::string& text) = 0;
};

inline constexpr const char* kTrayNoteTitle = "Brannockdale is in the tray";
inline constexpr const char* kTrayNoteText =
    "Click its icon by the clock to bring it back. Not there? Look under ^ (hidden icons).";

class Tucker {
 public:
  Tucker(platform::Platform& p, TuckHost& host) : p_(p), host_(host) {}
  ~Tucker();
  Tucker(const Tucker&) = delete;
  Tucker& operator=(const Tucker&) = delete;

  // Tuck tucks the client away (on) or brings it back; asking for the state
  // it is already in does nothing.
  void Tuck(bool on);
  bool Tucked() const { return tucked_.load(); }
  // Forget clears the tucked state without bringing anything back and hides
  // the taskbar button (the game went away, which hides everything anyway).
  void Forget();
  // Button is the taskbar button's window, kNone until first needed.
  platform::Handle Button() const { return button_; }
  // Proc is the taskbar button's procedure.
  std::optional<int64_t> Proc(const platform::Message& m);

 private:
  void NoteTray();
  void ShowButton();
  bool CreateButton();

  platform::Platform& p_;
  TuckHost& host_;
  std::atomic<bool> tucked_{false};
  platform::Handle button_ = platform::Handle::kNone;
};

}  // namespace bd::iconbar
