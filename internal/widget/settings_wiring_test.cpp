// The General page's settings-file buttons in the running widget on the sim
// desktop: the file dialogs hand the trimmed path to the controller, an
// import merged from another thread is saved and brought in line on the UI
// thread, and the reset question resets only on "Reset".
#include "widget/settings_wiring.h"

#include <filesystem>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "base/files.h"
#include "base/proc.h"
#include "platform/sim/sim_platform.h"
#include "ui/dialog.h"
#include "widget/drain_test_support.h"
#include "widget/iface.h"
#include "testkit/soon.h"
#include "testkit/thread.h"

namespace bd::widget {
namespace {

using testkit::Soon;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SettingsWiringTest : public ::testing::Test {
 protected:
  SettingsWiringTest() : scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 1920, 1080), platform::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    dir_ = fs::temp_directory_path() / fmt::format("widget-settings-wiring-{}-{}", bd::ProcessId(), counter_++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~SettingsWiringTest() override {
    if (widget_) widget_->Close();
    runner_.Join();
    SetSectionLayout(9, nullptr);
    fs::remove_all(dir_);
  }
  void Start(const std::function<void(settingsfile::Settings&)>& change = {}) {
    feature::Callbacks cb;
    cb.onExport = [this](const std::string& p) { Record("export " + p); };
    cb.onImport = [this](const std::string& p) { Record("import " + p); };
    widget_ = Widget::New(dir_ / "widget.json", cb, sim_);
    widget_->Update([](settingsfile::Settings& s) { s.tab = 9; });  // the General page
    if (change) widget_->Update(change);
    iface_ = std::make_unique<Iface>(*widget_);
    // The General page that the buttons stand on, as its owner places them.
    SetSectionLayout(9, [](const View&, Controls& m) {
      m[kControlExport] = {14, 424, 118, 26};
      m[kControlImport] = {140, 424, 118, 26};
      m[kControlDefaults] = {266, 424, 120, 26};
    });
    EXPECT_TRUE(widget_->plugs().AddSection({.tab = 9, .name = "general page"}));
    actions_ = WireSettingsFile(*iface_);
    widget_->plugs().OnSettingsReplaced("test", [this] {
      Record(fmt::format("replaced on the UI thread: {}", iface_->OnUiThread()));
    });
    drain_.PlugInto(*widget_);
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    ASSERT_TRUE(Soon([this] {
      iface_->SetServer({});  // the first paint
      auto info = sim_.SimDesktop().Window(widget_->Window());
      return info && info->visible && info->window.Dy() == static_cast<int>(ShownHeight(Page(), {}) * widget_->Scale());
    }));
  }
  // Page is the General page as the widget shows it: its tab's button the
  // only one in the strip besides EXP's.
  static View Page() {
    View v;
    v.tab = 9;
    v.tabStrip = true;
    v.tabs = {kExpButton};
    return v;
  }
  void ClickLogical(int x, int y) {
    const auto info = sim_.SimDesktop().Window(widget_->Window());
    ASSERT_TRUE(info);
    const double s = widget_->Scale();
    const platform::Point pt{info->client.x0 + static_cast<int>((x + 0.5) * s),
                             info->client.y0 + static_cast<int>((y + 0.5) * s)};
    ASSERT_TRUE(Soon([&] { return sim_.SimDesktop().WindowAt(pt).window == widget_->Window(); }))
        << info->window.x0 << "," << info->window.y0 << " " << info->window.Dx() << "x" << info->window.Dy() << " at "
        << pt.x << "," << pt.y << " is " << static_cast<int>(sim_.SimDesktop().WindowAt(pt).window);
    sim_.SimWindows().Click(pt);
  }
  // The controls' places on the General page, lifted under the tab strip.
  void ClickExport() { ClickLogical(70, 436 - PageLift(Page())); }
  void ClickImport() { ClickLogical(200, 436 - PageLift(Page())); }
  void ClickDefaults() { ClickLogical(320, 436 - PageLift(Page())); }
  // DialogHasKeys tells whether the shown question dialog has the keyboard:
  // it is shown a moment before it takes it, and keys go where it is.
  bool DialogHasKeys() {
    for (platform::Handle h : sim_.SimDesktop().Windows()) {
      auto info = sim_.SimDesktop().Window(h);
      if (info && info->visible && info->className == ui::kDialogClass) return sim_.SimWindows().Focus() == h;
    }
    return false;
  }
  // Dialog is the shown question dialog, if any.
  std::optional<platform::WindowInfo> Dialog() {
    for (platform::Handle h : sim_.SimDesktop().Windows()) {
      auto info = sim_.SimDesktop().Window(h);
      if (info && info->visible && info->className == ui::kDialogClass) return *info;
    }
    return std::nullopt;
  }
  // AnswerFirst clicks the leftmost button of the shown dialog: the buttons
  // stand in one row 16 px above the bottom edge, so the first button met
  // walking right along that row is the first answer.
  void AnswerFirst() {
    std::optional<platform::WindowInfo> d;
    ASSERT_TRUE(Soon([&] { return (d = Dialog()).has_value(); }));
    const double s = widget_->Scale();
    const int y = d->window.y1 - static_cast<int>(31 * s);
    for (int x = d->window.x0 + 4; x < d->window.x1 && Dialog(); x += 6) {
      sim_.SimWindows().Click({x, y});
      ASSERT_TRUE(drain_.Drain(*widget_));  // the click is handled on the UI thread
    }
    ASSERT_TRUE(Soon([&] { return !Dialog(); }));
  }
  void Record(std::string s) {
    std::lock_guard lock(mu_);
    log_.push_back(std::move(s));
  }
  std::vector<std::string> Log() {
    std::lock_guard lock(mu_);
    return log_;
  }
  settingsfile::Settings Saved() {
    EXPECT_TRUE(widget_->FlushSaves());
    auto loaded = settingsfile::LoadSettings(dir_ / "widget.json");
    return loaded.settings;
  }

  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  std::unique_ptr<Widget> widget_;
  std::unique_ptr<Iface> iface_;
  std::shared_ptr<SettingsActions> actions_;
  testing::UiDrain drain_;
  testkit::Thread runner_;
  std::mutex mu_;
  std::vector<std::string> log_;
  static inline int counter_ = 0;
};

TEST_F(SettingsWiringTest, ExportAndImportHandTheChosenPathToTheController) {
  Start();
  const std::string exported = (dir_ / "out.json").string();
  const std::string imported = (dir_ / "in.json").string();
  sim_.SimShell().AnswerFile(std::nullopt);  // cancelled: nothing is handed on
  ClickExport();
  sim_.SimShell().AnswerFile(fs::path("  " + exported + " \t"));
  ClickExport();
  sim_.SimShell().AnswerFile(fs::path("   "));  // blank after trimming: none
  ClickImport();
  sim_.SimShell().AnswerFile(fs::path(imported));
  ClickImport();
  ASSERT_TRUE(Soon([&] { return Log().size() >= 2; }));
  ASSERT_TRUE(drain_.Drain(*widget_));
  EXPECT_EQ(Log(), (std::vector<std::string>{"export " + exported, "import " + imported}));
}

TEST_F(SettingsWiringTest, AnImportFromAnotherThreadIsSavedAndBroughtInLineOnTheUiThread) {
  Start();
  const int before = widget_->Settings().tab;
  std::jthread task([&] {
    EXPECT_FALSE(actions_->ImportSettings("{not json"));
    EXPECT_TRUE(actions_->ImportSettings(R"({"opacity": 40})"));
  });
  task.join();
  ASSERT_TRUE(Soon([&] { return !Log().empty(); }));
  EXPECT_EQ(Log(), std::vector<std::string>{"replaced on the UI thread: true"});
  const settingsfile::Settings saved = Saved();
  EXPECT_EQ(saved.opacity, 40);
  EXPECT_EQ(saved.tab, before) << "only the imported key changes";
}

TEST_F(SettingsWiringTest, TheResetQuestionResetsOnlyOnReset) {
  Start([](settingsfile::Settings& s) { s.opacity = 40; });
  // Esc answers nothing: the settings stay.
  ClickDefaults();
  ASSERT_TRUE(Soon([&] { return DialogHasKeys(); }));
  sim_.SimWindows().KeyDown(platform::key::kEscape);
  ASSERT_TRUE(Soon([&] { return !Dialog(); }));
  ASSERT_TRUE(drain_.Drain(*widget_));
  EXPECT_EQ(widget_->Settings().opacity, 40);
  EXPECT_TRUE(Log().empty());
  // "Reset": the built-in defaults (no defaults folder beside the test),
  // brought in line and saved before the click is done.
  ClickDefaults();
  AnswerFirst();
  ASSERT_TRUE(Soon([&] { return !Log().empty(); }));
  EXPECT_EQ(Log(), std::vector<std::string>{"replaced on the UI thread: true"});
  EXPECT_EQ(widget_->Settings().opacity, settingsfile::Defaults().opacity);
  EXPECT_EQ(Saved().opacity, settingsfile::Defaults().opacity);
}

}  // namespace
}  // namespace bd::widget
