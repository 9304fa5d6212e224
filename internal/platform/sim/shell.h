// The Shell topic of the sim backend: a tray that records its icons and
// balloons, menus and dialogs answered by a script, and a sound player that
// writes down what it was asked to play and when (on the base clock).
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "base/clock.h"
#include "platform/shell.h"
#include "platform/sim/desktop.h"
#include "platform/windows.h"

namespace bd::platform::sim {

class Shell : public platform::Shell {
 public:
  // Both must outlive the shell; tray events are posted through windows.
  Shell(Desktop& desktop, platform::Windows& windows) : desktop_(desktop), windows_(windows) {}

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

  // --- the script and the records, for tests and tools ---

  // ClickTray plays a click on a shown icon: its callback message is posted.
  Result<void> ClickTray(Handle window, uint32_t id, TrayEvent e);
  // AnswerMenu, AnswerFile and AnswerColour queue the user's next answers
  // (nullopt: dismissed or cancelled); a menu or dialog with no answer queued
  // fails.
  void AnswerMenu(std::optional<uint32_t> command);
  void AnswerFile(std::optional<std::filesystem::path> path);
  void AnswerColour(std::optional<Colour> colour);
  // ColourAsked is what the last colour dialog was opened with: its initial
  // colour and its custom colours.
  std::pair<Colour, std::vector<Colour>> ColourAsked() const;
  // NoTray makes the notification area missing (on) or present.
  void NoTray(bool on);
  void SetClientAnimations(bool on);

  struct Balloon {
    Handle window;
    uint32_t id;
    std::string title, text;
  };
  struct Played {
    MonoTime at;
    size_t bytes;
  };
  std::optional<TrayIcon> Icon(Handle window, uint32_t id) const;
  std::vector<Balloon> Balloons() const;
  // The items of every menu shown, in order.
  std::vector<std::vector<MenuItem>> Menus() const;
  std::vector<Played> Sounds() const;

 private:
  Desktop& desktop_;
  platform::Windows& windows_;
  mutable std::mutex mu_;
  std::map<std::pair<Handle, uint32_t>, TrayIcon> icons_;
  std::vector<Balloon> balloons_;
  std::vector<std::vector<MenuItem>> menus_;
  std::vector<Played> sounds_;
  std::deque<std::optional<uint32_t>> menuAnswers_;
  std::deque<std::optional<std::filesystem::path>> fileAnswers_;
  std::deque<std::optional<Colour>> colourAnswers_;
  std::pair<Colour, std::vector<Colour>> colourAsked_;
  bool noTray_ = false;
  bool animations_ = true;
};

}  // namespace bd::platform::sim
