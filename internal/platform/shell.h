// Shell: what the desktop's shell offers the program — the tray icon with its
// balloon, popup menus, the file and colour dialogs, playing a sound, and the
// settings windows read (animations, metrics, the monitor nearest a point).
// Safe from any thread unless a contract says otherwise; ErrNoWindow for a
// handle that names no window.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "platform/types.h"
#include "platform/windows.h"

namespace bd::platform {

// TrayIcon is the program's icon in the notification area. Events on it reach
// window as message callback with w the icon's id and l a TrayEvent.
struct TrayIcon {
  Handle window = Handle::kNone;
  uint32_t id = 0;
  MessageId callback = msg::kApp;
  std::string tooltip;
  Bitmap icon;
};

enum class TrayEvent : int64_t { kLeftUp = 0x0202, kRightUp = 0x0205, kBalloonClicked = 0x0405 };

// MenuItem is one line of a popup menu: a command with its text, or a
// separator (command 0, no text).
struct MenuItem {
  uint32_t command = 0;
  std::string text{};
  bool checked = false;
  bool separator = false;
  friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// FileDialog describes an open or save dialog.
struct FileDialog {
  std::string title;
  std::filesystem::path folder;    // where it starts
  std::string fileName;            // the name it proposes
  std::vector<std::string> types;  // patterns such as "*.json"
};

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

class Shell {
 public:
  virtual ~Shell() = default;

  // --- tray ---

  // AddTrayIcon shows icon; an error when its (window, id) is shown already or
  // there is no notification area. ModifyTrayIcon changes its tooltip and
  // picture; DeleteTrayIcon removes it (an error when it is not shown).
  virtual Result<void> AddTrayIcon(const TrayIcon& icon) = 0;
  virtual Result<void> ModifyTrayIcon(const TrayIcon& icon) = 0;
  virtual Result<void> DeleteTrayIcon(Handle window, uint32_t id) = 0;

  // ShowBalloon shows a notice with a title and a text at the icon; a click on
  // it comes as TrayEvent::kBalloonClicked. An error when the icon is not shown.
  virtual Result<void> ShowBalloon(Handle window, uint32_t id, std::string_view title, std::string_view text) = 0;

  // --- menus and dialogs (on the owner's thread; each runs a nested loop) ---

  // PopupMenu shows items at screen point at for owner and returns the chosen
  // command, nullopt when the user dismissed the menu.
  virtual Result<std::optional<uint32_t>> PopupMenu(Handle owner, const std::vector<MenuItem>& items, Point at) = 0;

  // OpenFile and SaveFile ask the user for a file; nullopt when cancelled.
  virtual Result<std::optional<std::filesystem::path>> OpenFile(Handle owner, const FileDialog& d) = 0;
  virtual Result<std::optional<std::filesystem::path>> SaveFile(Handle owner, const FileDialog& d) = 0;

  // ChooseColour asks for a colour starting from initial; nullopt when
  // cancelled. custom are up to sixteen colours offered ready to pick beside
  // the full choice.
  virtual Result<std::optional<Colour>> ChooseColour(Handle owner, Colour initial,
                                                     std::span<const Colour> custom) = 0;
  Result<std::optional<Colour>> ChooseColour(Handle owner, Colour initial) { return ChooseColour(owner, initial, {}); }

  // --- sound and settings ---

  // PlaySound starts playing a WAV file held in memory and returns at once;
  // a new sound cuts the one playing. An error for data that is not WAV.
  virtual Result<void> PlaySound(std::vector<uint8_t> wav) = 0;

  // ClientAnimations tells whether the user wants animations inside windows.
  virtual bool ClientAnimations() = 0;

  // NearestMonitor is the monitor holding p, else the one nearest to it.
  virtual Monitor NearestMonitor(Point p) = 0;
};

}  // namespace bd::platform
