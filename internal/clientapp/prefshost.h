// The running controller's side of the preferences a settings file carries:
// their values now, and each changed at once the way its widget control
// changes it.
#pragma once

#include "clientapp/settingsio.h"

namespace bd::clientapp {

struct Controller;

class ControllerPrefs : public PrefsHost {
 public:
  explicit ControllerPrefs(Controller& app) : app_(app) {}
  Prefs Current() const override;
  void SetLiveStore(bool on) override;
  void SetAnonymous(bool on) override;
  void SetShowPrices(bool on) override;
  void SetExpInTowns(bool on) override;
  void SetAccuracy(int64_t level) override;
  void SetSend(const std::string& mode, int64_t autoEveryMin, int64_t timerMin) override;

 private:
  Controller& app_;
};

}  // namespace bd::clientapp
