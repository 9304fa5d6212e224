// The Shell topic of the x11 backend: the tray icon by the freedesktop
// system tray protocol (an error where no tray runs), the popup menu as an
// own window, file and colour dialogs through zenity, sound through
// PulseAudio.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <memory>
#include <span>
#include <thread>

#include "platform/shell.h"
#include "platform/x11/connection.h"

namespace bd::platform::x11 {

class Desktop;
class WindowSystem;

class Shell : public platform::Shell {
 public:
  Shell(Connection& c, Desktop& desktop, WindowSystem& ws) : c_(c), desktop_(desktop), ws_(ws) {}
  ~Shell() override;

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
  // RunDialog runs zenity with args while the owner's thread keeps taking its
  // messages; its output, nullopt when the user cancelled.
  Result<std::optional<std::string>> RunDialog(Handle owner, std::vector<std::string> args);
  struct MenuRun;
  std::optional<int64_t> MenuProc(const Message& m);

  std::mutex menuMu_;
  bool menuClass_ = false;
  MenuRun* menu_ = nullptr;  // the menu open now, on its owner's thread

  Connection& c_;
  Desktop& desktop_;
  WindowSystem& ws_;
  // Moves on with every sound: a player whose number is past stops.
  std::shared_ptr<std::atomic<uint64_t>> soundGeneration_ = std::make_shared<std::atomic<uint64_t>>(0);
};

// Wav is the sound a WAV file holds: PCM samples and their format.
struct Wav {
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;  // 8 (unsigned) or 16 (signed, little-endian)
  std::span<const uint8_t> samples;
};

// ParseWav reads the format and samples of a PCM WAV file; an error for
// anything else (other encodings, missing or cut chunks).
Result<Wav> ParseWav(std::span<const uint8_t> file);

// ZenityFilters turns file patterns ("*.json") into zenity's filter switches.
std::vector<std::string> ZenityFilters(const std::vector<std::string>& patterns);

// ParseZenityColour reads zenity's colour answer ("rgb(1,2,3)", "rgba(...)",
// "#0a0b0c"); nullopt when it is none of these.
std::optional<Colour> ParseZenityColour(std::string_view text);

}  // namespace bd::platform::x11
