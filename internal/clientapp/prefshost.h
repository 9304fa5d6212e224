// The running controller's side of the preferences a settings file carries,
// by their keys of "client.json": the controller's own switches (EXP in
// towns, the read accuracy, the EXP send settings) from its live settings,
// every other key (a feature's, such as the store's) from the record of the
// file's keys; an import puts them in force at once and keeps them.
#pragma once

#include "settingsio/settingsio.h"

namespace bd::clientapp {

struct Controller;

class ControllerPrefs : public settingsio::PrefsHost {
 public:
  explicit ControllerPrefs(Controller& app) : app_(app) {}
  wire::Json Current(std::string_view key) const override;
  Result<void> Apply(const settingsio::Changes& changes) override;

 private:
  Controller& app_;
};

}  // namespace bd::clientapp
