// The callbacks: every user action the controller acts on reaches it through
// one of these slots, called on the widget's thread (and a few on the server
// poll's task, for commands the web pages queue). Every slot returns
// promptly: it stores a value, queues a command without waiting, or starts a
// task for work that needs the server or the disk. The one slot that works
// on the calling thread is onServerChange, whose caller needs the result of
// its configuration write.
//
// The controller fills the slots it serves; a feature's window part reaches
// its own controller part directly. A slot that holds no function is skipped
// by its callers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "protocol/status.h"

namespace bd::feature {

// Connection is a server address with the token typed for it.
struct Connection {
  std::string serverUrl;
  std::string token;
};

// SendChoice is the EXP send mode the user picked: "auto" or "timer", with
// the minutes of that mode (0: keep them).
struct SendChoice {
  std::string mode;
  int minutes = 0;
};

// StatsReset says which of the server's EXP statistics to delete.
enum class StatsReset {
  kCurrentMap,  // the runs of the map the character is on
  kAll,
};

struct Callbacks {
  // The meter and the capture.
  std::function<void(bool on)> onPause;        // pause the EXP meter only
  std::function<void(bool on)> onClientPause;  // pause the whole capture
  std::function<void()> onResetExp;            // reset the meter and recalibrate
  std::function<void()> onSend;                // send the run now
  std::function<void(const SendChoice&)> onSendMode;
  std::function<void(int level)> onReadAccuracy;
  std::function<void(bool on)> onExpInTowns;
  std::function<void(int channel)> onChannel;

  // The server.
  std::function<void(StatsReset)> onStats;
  std::function<void(const protocol::Settings&)> onSettings;
  std::function<void(const std::string& action)> onServerAction;
  std::function<void()> onOpenUI;
  std::function<Result<void>(const Connection&)> onServerChange;
  std::function<void(bool remember)> onSignIn;
  std::function<void()> onSignOut;
  std::function<void(bool on)> onStaySignedIn;
  std::function<void(bool stopServer)> onExit;

  // The settings file.
  std::function<void(const std::string& path)> onExport;
  std::function<void(const std::string& path)> onImport;
  // The interface language, kept on the signed-in account as well: the
  // user's new choice goes to the account in the background.
  std::function<void(const std::string& code)> onLanguage;

  // The program itself.
  std::function<void()> onCheckUpdate;
  std::function<void()> onBeat;  // the widget's window thread is alive
  // gameInFront tells whether the game's window has the keyboard now: the
  // widget then shows at start without taking it from the game.
  std::function<bool()> gameInFront;
  std::function<void()> onSaveLogs;
  std::function<void()> onOpenLogs;
  std::function<void(const std::string& feature)> onUse;  // a window or tab was used
};

}  // namespace bd::feature
