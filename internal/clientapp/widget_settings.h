// The control widget's settings as the controller's export and import see
// them: a copy of the widget's record as JSON, and an imported record
// merged into the live settings.
#pragma once

#include <memory>

#include "clientapp/features.h"
#include "settingsio/settingsio.h"
#include "widget/settings_actions.h"

namespace bd::clientapp {

// WidgetSettings gives settingsio the running widget's settings.
class WidgetSettings final : public settingsio::SettingsWidget {
 public:
  WidgetSettings(widget::Widget& w, std::shared_ptr<widget::SettingsActions> actions)
      : w_(w), actions_(std::move(actions)) {}
  wire::Json Settings() const override;
  Result<void> ImportSettings(std::string_view record) override;

 private:
  widget::Widget& w_;
  std::shared_ptr<widget::SettingsActions> actions_;
};

// SettingsFilePlug wires the widget's Export, Import and Defaults buttons
// and hands the controller the widget's settings for its export and import
// tasks.
WindowPlug SettingsFilePlug(Controller& app);

}  // namespace bd::clientapp
