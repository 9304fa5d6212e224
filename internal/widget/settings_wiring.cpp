#include "widget/settings_wiring.h"

#include <chrono>

#include "widget/iface.h"

namespace bd::widget {

SettingsHooks WiredHooks(Iface& face, SettingsFileHooks extra) {
  Widget& w = face.widget();
  SettingsHooks h = FromWidget(w);
  h.ask = [&face](std::string_view text, const std::vector<std::string>& answers) {
    return face.RunDialog(platform::Handle::kNone, text, "", answers, kResetDefaultAnswer);
  };
  h.tell = [&face](feature::Text text) { face.SetUpdateNote(text, 2, std::chrono::seconds(10)); };
  h.exportNow = std::move(extra.exportNow);
  // The looks and the height follow the new settings on the next paint;
  // the features with windows of their own bring them in line themselves.
  h.looks = [&w](const settingsfile::Settings&) { w.Post(kAppRedraw); };
  h.syncs = [&w](const settingsfile::Settings&) { w.plugs().SettingsReplaced(); };
  return h;
}

void PlugSettingsFile(Iface& face, std::shared_ptr<SettingsActions> actions) {
  Widget& w = face.widget();
  // The three buttons stand on the General page, whose owner places them.
  static const ControlDesc kButtons[] = {
      {kControlExport, "export", "Export: saves these settings to a file."},
      {kControlImport, "import", "Import: loads settings from a file (asks first)."},
      {kControlDefaults, "defaults", "Reset: every setting back to its default (asks first)."},
  };
  w.plugs().Claim("settings file", kButtons);
  w.plugs().OnClick("settings file", [actions](Control c, const View&) {
    switch (c) {
      case kControlExport: actions->ClickExport(); return true;
      case kControlImport: actions->ClickImport(); return true;
      case kControlDefaults: actions->ResetToDefaults(); return true;
      default: return false;
    }
  });
  w.Plug([actions](ui::Dispatcher& tables, Widget&) {
    tables.OnApp(kAppImported, "settings imported", [actions] { actions->ApplyImported(); });
  });
}

std::shared_ptr<SettingsActions> WireSettingsFile(Iface& face, SettingsFileHooks extra) {
  auto actions = std::make_shared<SettingsActions>(WiredHooks(face, std::move(extra)));
  PlugSettingsFile(face, actions);
  return actions;
}

}  // namespace bd::widget
