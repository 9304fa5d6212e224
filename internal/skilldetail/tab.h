// The Skills tab of the control widget: skill details on or off, hold to
// show, the shortcut to hold (chosen on the tab: it is never registered, so
// a capture here only checks the rules and the other owners' keys) and the
// pop-up's size. Layout, drawing and what a click does are plain functions
// of the settings; feature.cpp hangs them on the widget.
#pragma once

#include <string>

#include "gfx/dc.h"
#include "hotkeys/owners.h"
#include "hotkeys/shortcut.h"
#include "settingsfile/settings.h"
#include "widget/layout.h"
#include "widget/plug.h"

namespace bd::skilldetail {

inline constexpr int kTabSkills = 6;
namespace tab {
inline constexpr widget::Control kButton = 93;  // the tab's button
inline constexpr widget::Control kSkillsOn = 97;
inline constexpr widget::Control kHold = 98;
inline constexpr widget::Control kKey = 99;
inline constexpr widget::Control kKeyClear = 100;
inline constexpr widget::Control kSmaller = 123;
inline constexpr widget::Control kBigger = 124;
// The note and the two lines of explanation under the shortcut: no control
// of its own, but the page reaches down to it, so the footer stays clear.
inline constexpr widget::Control kNotes = 96;
}  // namespace tab

// TabLayout places the tab's controls.
void TabLayout(const widget::View& v, widget::Controls& m);
// TabSection is the tab's section without its functions: its button and
// its controls with their hover texts.
widget::Section TabSection();
// TabEnabled tells whether control c takes clicks with the settings s.
bool TabEnabled(const settingsfile::Settings& s, widget::Control c);

// What a click on the tab asks beyond the settings.
enum class TabAct {
  kNone,      // not the tab's control
  kNothing,   // the tab's, disabled
  kSettings,  // the settings changed: save and redraw
  kResized,   // the pop-up's size step changed: save, redraw, the pop-up follows
  kShortcut,  // start or end choosing the shortcut
  kClearKey,  // no shortcut
};
// ClickTab applies a click on c to s.
TabAct ClickTab(settingsfile::Settings& s, widget::Control c);

// TabLook is what the tab shows besides the settings.
struct TabLook {
  bool capturing = false;
  std::string note{};  // why a key was refused; empty: none
  widget::Control hover = 0;
};
void DrawTab(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s, const TabLook& look);

// KeyCapture is the choosing of the shortcut on the tab (UI thread): a key
// press is judged by the shortcut rules and the other owners' keys; a
// refused one leaves its reason and the capture running.
class KeyCapture {
 public:
  struct Acts {
    std::function<hotkeys::OwnerKeys()> keys{};               // every owner's shortcut, under the lock
    std::function<void(settingsfile::Hotkey)> store{};        // the new key, saved
    std::function<void()> redraw{};
    std::function<void()> takeKeyboard{};
    std::function<void()> giveBack{};
  };
  explicit KeyCapture(Acts acts);
  KeyCapture(const KeyCapture&) = delete;
  KeyCapture& operator=(const KeyCapture&) = delete;

  void Start();
  void End();
  // Switch starts the capture, or ends the one running.
  void Switch();
  // Key takes a key pressed while choosing (mods: the Hotkey bits held).
  void Key(uint32_t vk, uint32_t mods);
  // Clear ends the capture and forgets its note.
  void Clear();
  bool Capturing() const { return captures_.Running(kOwnerOf()); }
  const std::string& Note() const { return note_; }

 private:
  static const hotkeys::Owned& kOwnerOf();
  Acts a_;
  hotkeys::Captures captures_;
  std::string note_;
};

}  // namespace bd::skilldetail
