// The General page's buttons for the settings as a whole, in the running
// widget: Export and Import open the platform's file dialogs and hand the
// chosen path to the controller, Defaults asks and resets, and an import
// that the controller merged from another thread is brought in line on the
// UI thread (App+14).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "base/error.h"
#include "widget/layout.h"
#include "widget/settings_actions.h"

namespace bd::widget {

class Iface;

// The General page's controls for the settings file.
inline constexpr Control kControlExport = 176;
inline constexpr Control kControlImport = 177;
inline constexpr Control kControlDefaults = 178;

// The reset question's default answer for Enter: "Cancel", so that a stray
// Enter never throws the settings away.
inline constexpr int kResetDefaultAnswer = 2;

// SettingsFileHooks is what the controller adds to the widget's side.
struct SettingsFileHooks {
  // ExportNow writes the export file at once (the copy "Export, then reset"
  // needs before anything is thrown away). Empty: that answer resets
  // nothing.
  std::function<Result<void>(const std::filesystem::path&)> exportNow;
};

// WireSettingsFile plugs the three buttons and App+14 into face's widget
// and returns the actions; their ImportSettings may be called from any
// thread while the widget lives. Before the widget runs.
std::shared_ptr<SettingsActions> WireSettingsFile(Iface& face, SettingsFileHooks extra = {});

// WiredHooks are the hooks WireSettingsFile gives the actions (tests
// replace some of them before making their own actions).
SettingsHooks WiredHooks(Iface& face, SettingsFileHooks extra);

// PlugSettingsFile plugs actions into face's widget: the clicks and App+14.
void PlugSettingsFile(Iface& face, std::shared_ptr<SettingsActions> actions);

}  // namespace bd::widget
