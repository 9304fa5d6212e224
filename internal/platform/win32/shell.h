// The Shell topic on Win32: the notification area's icon and balloon
// (Shell_NotifyIconW), popup menus (TrackPopupMenuEx), the common file and
// colour dialogs, sounds from memory (PlaySoundW) and the settings windows
// read.
#pragma once

#include <map>
#include <mutex>
#include <utility>
#include <vector>

// Wherever the system's headers came first, the interface keeps its own
// names (the system's macros would rename PlaySound and RegisterClass).
#pragma push_macro("PlaySound")
#pragma push_macro("RegisterClass")
#undef PlaySound
#undef RegisterClass

#include "platform/shell.h"
#include "platform/win32/desktop.h"

namespace bd::platform::win32 {

class Shell : public platform::Shell {
 public:
  explicit Shell(win32::Desktop& desktop) : desktop_(desktop) {}
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  Result<void> AddTrayIcon(const TrayIcon& icon) override;
  Result<void> ModifyTrayIcon(const TrayIcon& icon) override;
  Result<void> DeleteTrayIcon(Handle window, uint32_t id) override;
  Result<void> ShowBalloon(Handle window, uint32_t id, std::string_view title, std::string_view text) override;
  Result<std::optional<uint32_t>> PopupMenu(Handle owner, const std::vector<MenuItem>& items, Point at) override;
  Result<std::optional<std::filesystem::path>> OpenFile(Handle owner, const FileDialog& d) override;
  Result<std::optional<std::filesystem::path>> SaveFile(Handle owner, const FileDialog& d) override;
  using platform::Shell::ChooseColour;
  Result<std::optional<Colour>> ChooseColour(Handle owner, Colour initial, std::span<const Colour> custom) override;
  Result<void> PlaySound(std::vector<uint8_t> wav) override;
  bool ClientAnimations() override;
  Monitor NearestMonitor(Point p) override;

 private:
  struct Icon {
    void* icon = nullptr;  // the HICON shown
  };
  win32::Desktop& desktop_;
  std::mutex mu_;
  std::map<std::pair<Handle, uint32_t>, Icon> icons_;
  std::vector<uint8_t> playing_;  // the sound the system plays from, kept until the next
};

#pragma pop_macro("RegisterClass")
#pragma pop_macro("PlaySound")

}  // namespace bd::platform::win32
