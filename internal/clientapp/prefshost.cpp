#include "clientapp/prefshost.h"

#include "clientapp/controller.h"

namespace bd::clientapp {

settingsio::Prefs ControllerPrefs::Current() const {
  const std::shared_ptr<const Switches> s = app_.settings.Get();
  settingsio::Prefs p;
  p.liveStore = s->liveStore;
  p.anonymousSeller = s->anonymousSeller;
  p.showPrices = s->showPrices;
  p.expInTowns = s->expInTowns;
  p.readAccuracy = s->readAccuracy;
  p.sendMode = s->send.mode;
  p.autoEveryMin = s->send.autoMin;
  p.timerMin = s->send.timerMin;
  return p;
}

void ControllerPrefs::SetLiveStore(bool on) { app_.settings.Change([&](Switches& s) { s.liveStore = on; }); }
void ControllerPrefs::SetAnonymous(bool on) { app_.settings.Change([&](Switches& s) { s.anonymousSeller = on; }); }
void ControllerPrefs::SetShowPrices(bool on) { app_.settings.Change([&](Switches& s) { s.showPrices = on; }); }
void ControllerPrefs::SetExpInTowns(bool on) { app_.settings.Change([&](Switches& s) { s.expInTowns = on; }); }
void ControllerPrefs::SetAccuracy(int64_t level) {
  app_.settings.Change([&](Switches& s) { s.readAccuracy = static_cast<int>(level); });
}

void ControllerPrefs::SetSend(const std::string& mode, int64_t autoEveryMin, int64_t timerMin) {
  // Published whole before the command, so the main loop sees the new settings.
  app_.settings.Change([&](Switches& s) {
    s.send = SendSettings{mode, static_cast<int>(autoEveryMin), static_cast<int>(timerMin)};
  });
  SendCommand(app_, Command::kSendModeChanged);
}

Result<void> ControllerPrefs::Save(const settingsio::Changes& changes) { return SaveFields(app_.configPath, changes); }

}  // namespace bd::clientapp
