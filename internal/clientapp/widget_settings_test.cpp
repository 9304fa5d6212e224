#include "clientapp/widget_settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/files.h"
#include "clientapp/callbacks.h"
#include "clientapp/controller_test_support.h"
#include "widget/widget.h"

namespace bd::clientapp {
namespace {

// The controller's export writes the running widget's record, and its
// import merges a record into the widget: both reach the widget once it is
// handed to the controller (without it both do nothing).
TEST(WidgetSettings, ExportWritesTheWidgetsRecordAndImportMergesIntoIt) {
  testing::Rig rig;
  rig.start(rig.config());
  auto w = widget::Widget::New(rig.dir / "widget.json", {}, rig.sim);
  w->Update([](settingsfile::Settings& s) { s.opacity = 62; });
  auto actions = std::make_shared<widget::SettingsActions>(widget::FromWidget(*w));
  Callbacks cb = MakeCallbacks(*rig.app);

  cb.onExport((rig.dir / "none.json").string());
  rig.app->tasks.Wait();
  EXPECT_FALSE(std::filesystem::exists(rig.dir / "none.json")) << "no widget handed over yet";

  rig.app->settingsWidget = std::make_shared<WidgetSettings>(*w, actions);
  cb.onExport((rig.dir / "out.json").string());
  rig.app->tasks.Wait();
  auto text = ReadFile(rig.dir / "out.json");
  ASSERT_TRUE(text);
  auto file = nlohmann::json::parse(*text);
  EXPECT_EQ(file["widget"]["opacity"], 62);

  ASSERT_TRUE(rig.app->settingsWidget->ImportSettings(R"({"opacity": 40})"));
  EXPECT_EQ(w->Settings().opacity, 40);
  EXPECT_FALSE(rig.app->settingsWidget->ImportSettings("[1, 2]"));
  EXPECT_EQ(w->Settings().opacity, 40);
}

}  // namespace
}  // namespace bd::clientapp
