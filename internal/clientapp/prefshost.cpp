/*
 * Routes preference keys by name: five go to fields of the live switches, all others to the
 * client's key record.
 */
#include "clientapp/prefshost.h"

#include <nlohmann/json.hpp>

#include "clientapp/controller.h"

namespace bd::clientapp {

wire::Json ControllerPrefs::Current(std::string_view key) const {
  // Holding the shared pointer keeps this snapshot alive while its fields are read, even if a
  // change is published meanwhile.
  const std::shared_ptr<const Switches> s = app_.settings.Get();
  if (key == "expInTowns") return s->expInTowns;
  if (key == "readAccuracy") return s->readAccuracy;
  if (key == "sendMode") return s->send.mode;
  if (key == "autoEveryMin") return s->send.autoMin;
  if (key == "timerMin") return s->send.timerMin;
  return app_.clientKeys.Get(key);
}

Result<void> ControllerPrefs::Apply(const settingsio::Changes& changes) {
  bool send = false;
  app_.settings.Change([&](Switches& s) {
    for (const auto& [key, value] : changes) {
      // A value of the wrong JSON type leaves its switch as it was and raises no error: "timerMin"
      // given as the string "45" changes nothing here and sends no command.
      if (key == "expInTowns" && value.is_boolean()) s.expInTowns = value.get<bool>();
      if (key == "readAccuracy" && value.is_number_integer()) s.readAccuracy = value.get<int>();
      if (key == "sendMode" && value.is_string()) s.send.mode = value.get<std::string>(), send = true;
      if (key == "autoEveryMin" && value.is_number_integer()) s.send.autoMin = value.get<int>(), send = true;
      if (key == "timerMin" && value.is_number_integer()) s.send.timerMin = value.get<int>(), send = true;
    }
  });
  // Published whole before the command, so the main loop sees the new send
  // settings.
  if (send) SendCommand(app_, Command::kSendModeChanged);
  app_.clientKeys.Set(changes);
  // Only this write decides the result; on failure the live switches and the key record have
  // already changed.
  return SaveFields(app_.configPath, changes);
}

}  // namespace bd::clientapp
