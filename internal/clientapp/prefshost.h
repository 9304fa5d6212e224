// The running controller's side of the preferences a settings file carries:
// their values now, each changed at once the way its widget control changes
// it, and kept in "client.json".
#pragma once

#include "settingsio/settingsio.h"

namespace bd::clientapp {

struct Controller;

class ControllerPrefs : public settingsio::PrefsHost {
 public:
  explicit ControllerPrefs(Controller& app) : app_(app) {}
  settingsio::Prefs Current() const override;
  void SetLiveStore(bool on) override;
  void SetAnonymous(bool on) override;
  void SetShowPrices(bool on) override;
  void SetExpInTowns(bool on) override;
  void SetAccuracy(int64_t level) override;
  void SetSend(const std::string& mode, int64_t autoEveryMin, int64_t timerMin) override;
  Result<void> Save(const settingsio::Changes& changes) override;

 private:
  Controller& app_;
};

}  // namespace bd::clientapp
