#include "clientapp/widget_settings.h"

#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "base/clock.h"
#include "clientapp/controller.h"
#include "clientapp/prefshost.h"
#include "settingsfile/file.h"
#include "widget/iface.h"
#include "widget/settings_wiring.h"

namespace bd::clientapp {

wire::Json WidgetSettings::Settings() const {
  auto parsed = wire::ParseJSON(settingsfile::EncodeSettings(*w_.Snapshot(), false));
  if (!parsed) {
    // The record is written by our own encoder; a failure here is a bug,
    // and an empty object exports nothing rather than something wrong.
    applog::Errorf("client: the widget's settings as JSON: {}", parsed.error());
    return wire::Json::object();
  }
  return *parsed;
}

Result<void> WidgetSettings::ImportSettings(std::string_view record) { return actions_->ImportSettings(record); }

void SettingsFileFeature::Plug(widget::Iface& face) {
  Controller& app = app_;
  {
    auto prefs = std::make_shared<ControllerPrefs>(app);
    widget::SettingsFileHooks extra;
    widget::Widget& w = face.widget();
    // "Export, then reset" writes its copy on the UI thread before the
    // reset, so that a failed copy can stop the reset.
    extra.exportNow = [&w, prefs](const std::filesystem::path& path) -> Result<void> {
      auto json = wire::ParseJSON(settingsfile::EncodeSettings(*w.Snapshot(), false));
      if (!json) return Fail(json.error());
      auto bytes = BD_TRY(settingsio::EncodeSettings(*json, Now(), settingsio::CurrentPrefs(*prefs)));
      return settingsio::WriteSettingsFile(path, bytes);
    };
    auto actions = widget::WireSettingsFile(face, std::move(extra));
    app.settingsWidget = std::make_shared<WidgetSettings>(w, actions);
  }
}

}  // namespace bd::clientapp
