// The control widget's settings as the controller's export and import see
// them: a copy of the widget's record as JSON, and an imported record
// merged into the live settings.
#pragma once

#include <memory>

#include "feature/feature.h"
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

struct Controller;

// SettingsFileFeature is the settings as a whole: it wires the widget's
// Export, Import and Defaults buttons and hands the controller the widget's
// settings for its export and import tasks.
class SettingsFileFeature final : public feature::Feature {
 public:
  explicit SettingsFileFeature(Controller& app) : app_(app) {}
  std::string_view Name() const override { return "settings file"; }
  void Plug(widget::Iface& face) override;

 private:
  Controller& app_;
};

}  // namespace bd::clientapp
