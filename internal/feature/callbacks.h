// The callbacks: every user action the controller acts on reaches it through
// one of these slots, called on the widget's thread (and a few on the server
// poll's task, for commands the web pages queue). Every slot returns
// promptly: it stores a value, queues a command without waiting, or starts a
// task for work that needs the server or the disk. The one slot that works
// on the calling thread is OnServerChange, whose caller needs the result of
// its configuration write.
//
// The controller fills the slots it serves; a feature fills its own in Bind.
// A slot that holds no function is skipped by its callers.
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
  std::function<void(bool on)> OnPause;        // pause the EXP meter only
  std::function<void(bool on)> OnClientPause;  // pause the whole capture
  std::function<void()> OnResetExp;            // reset the meter and recalibrate
  std::function<void()> OnSend;                // send the run now
  std::function<void(const SendChoice&)> OnSendMode;
  std::function<void(int level)> OnReadAccuracy;
  std::function<void(bool on)> OnHideCapture;
  std::function<void(bool on)> OnExpInTowns;
  std::function<void(int channel)> OnChannel;

  // The server.
  std::function<void(StatsReset)> OnStats;
  std::function<void(const protocol::Settings&)> OnSettings;
  std::function<void(const std::string& action)> OnServerAction;
  std::function<void()> OnOpenUI;
  std::function<Result<void>(const Connection&)> OnServerChange;
  std::function<void(bool remember)> OnSignIn;
  std::function<void()> OnSignOut;
  std::function<void(bool on)> OnStaySignedIn;
  std::function<void(bool stopServer)> OnExit;

  // Preferences carried by the settings file.
  std::function<void(bool on)> OnLiveStore;
  std::function<void(bool on)> OnAnonSeller;
  std::function<void(bool on)> OnShowPrices;
  std::function<void(const std::string& path)> OnExport;
  std::function<void(const std::string& path)> OnImport;
  // Preferences kept on the signed-in account as well: each stores the
  // user's new choice on the account in the background.
  std::function<void(const std::string& code)> OnLanguage;
  std::function<void(int64_t source)> OnPriceSource;
  std::function<void(bool join)> OnJoinPhases;
  std::function<void(bool closed)> OnMapGroups;

  // The program itself.
  std::function<void()> OnCheckUpdate;
  std::function<void()> OnBeat;  // the widget's window thread is alive
  std::function<void()> OnSaveLogs;
  std::function<void()> OnOpenLogs;
  std::function<void(const std::string& feature)> OnUse;  // a window or tab was used

  // Served by features.
  std::function<void()> OnSaveFrame;  // a test frame of the game in a few seconds
  std::function<void(bool on)> OnVistrel;  // the monsters window switched on or off
  // The user opened the drops of these monsters; an empty list: the window's
  // cards were reset.
  std::function<void(const std::vector<std::string>& ids)> OnVistrelOpen;
};

}  // namespace bd::feature
