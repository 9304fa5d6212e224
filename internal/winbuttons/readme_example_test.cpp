// The guide's worked example of a window feature (internal/feature/README.md,
// "a small window with its button and shortcut"), compiled and run: its
// blocks of code stand here as they stand there, between the stand-ins for
// what the guide leaves out (the window's drawing, the tab's controls), and
// a test fails when the guide's code is no longer this file's.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "applog/log.h"
#include "feature/feature.h"
#include "gfx/pictures.h"
#include "hotkeys/owners.h"
#include "platform/sim/sim_platform.h"
#include "prices/api/hover.h"
#include "settingsfile/key.h"
#include "settingsfile/places.h"
#include "testkit/soon.h"
#include "testkit/tempdir.h"
#include "testkit/thread.h"
#include "ui/pump.h"
#include "widget/iface.h"
#include "widget/layout.h"
#include "widget/plug.h"
#include "widget/widget.h"
#include "widget/window_kit.h"
#include "winbuttons/floating.h"
#include "winbuttons/kit.h"

namespace bd::notes {

inline const settingsfile::Key<bool> kNotesButton{"notesButton", false};
inline const settingsfile::Key<bool> kNotesPin{"notesPin", false};
inline const settingsfile::Key<int64_t> kNotesX{"notesX", 0};
inline const settingsfile::Key<int64_t> kNotesY{"notesY", 0};
inline const settingsfile::Key<bool> kNotesPlaced{"notesPlaced", false};
inline const settingsfile::Key<int64_t> kNotesSize{"notesSize", 0, {.check = settingsfile::SizeStep}};
inline const settingsfile::Key<settingsfile::Hotkey> kNotesKey{"notesKey", {}};
inline const settingsfile::PlaceKeys kNotesButtonPlace{kNotesX, kNotesY};

inline constexpr uint64_t kNotesHotkey = 11;
inline const hotkeys::OwnedShortcut kShortcut{
    hotkeys::SavedIn<kNotesKey>({.owner = "notes", .name = "the notes'", .id = kNotesHotkey, .rank = 75})};

// The stand-ins: a window that only opens and closes (from any thread), and
// a tab with the shortcut's key box alone.
inline constexpr widget::Control kNotesShortcut = 9101;
inline constexpr int kTabNotes = 91;

class NotesWindow {
 public:
  struct Options {
    std::function<settingsfile::Settings()> settings;
    std::function<void(const std::function<void(settingsfile::Settings&)>&)> keep;
    std::function<double()> scale;
    ui::Presenter* presenter = nullptr;
    std::function<void(platform::Handle)> stack;
    std::function<ui::Tips*()> tips;
    std::function<void(const std::string& key, img::Rect line)> prices;
    std::function<void(bool open)> opened;
  };
  explicit NotesWindow(Options o) : o_(std::move(o)) {}
  void Plug(widget::Iface&) {}
  void Toggle() { Show(!open_.load()); }
  void Close() { Show(false); }

 private:
  void Show(bool open) {
    open_ = open;
    o_.opened(open);
  }
  Options o_;
  std::atomic<bool> open_{false};
};

widget::Section NotesTab() {
  widget::Section s;
  s.tab = kTabNotes;
  s.name = "notes";
  s.controls = {{kNotesShortcut, "cNotesShortcut", ""}};
  return s;
}
void DrawNotesTab(const gfx::Dc&, const widget::Controls&, const settingsfile::Settings&, bool, const std::string&) {}
bool ClickNotesTab(widget::Control) { return false; }

using settingsfile::Settings;

const winbuttons::Floating kButton{
    .name = "notes button",
    .log = "notes: the notes button",
    .windowClass = "BrannockdaleNotesButton",
    .title = "Brannockdale notes",
    .slot = 6,  // its place among the floating buttons beside the widget
    .besideOffset = 160,
    .corner = {.x = &kNotesX, .y = &kNotesY, .placed = &kNotesPlaced, .pin = &kNotesPin},
    .shows = winbuttons::ShownWhile<kNotesButton>,
    .size = winbuttons::StepSize<kNotesSize, 74, 68>,  // 74 × 68 at the size step 100
    .radius = winbuttons::StepRadius<kNotesSize>,
    .glow = winbuttons::HoverGlow<0.95>,
    .glowColour = 0xFF8C1A,
    .picture = [] { return gfx::HeaderPicture("menu_notes"); },
    .tip = [](const Settings&) -> std::string { return "Notes: open or close them."; },
    .shortcut = &kShortcut,
};

class NotesFeature final : public feature::Feature {
 public:
  std::string_view Name() const override { return "notes"; }
  void Plug(widget::Iface& face) override;
  // Over the game: it closes when HP falls or the game is clicked.
  bool OverGameOpen() const override { return open_.load(); }
  void Hear(const feature::Happening& h) override {
    if (h.news == feature::News::kHpFell || h.news == feature::News::kGameClicked) RequestClose();
  }

 private:
  void Toggle();        // opens or closes the window (UI thread)
  void RequestClose();  // closes it on the UI thread, from any thread
  std::unique_ptr<NotesWindow> window_;
  std::shared_ptr<winbuttons::Kit> kit_;
  std::atomic<bool> open_{false};
};

void NotesFeature::Plug(widget::Iface& face) {
  const widget::WindowKit kit = face.Kit();  // settings, saving, scale, presenter, stacking, timers, tips
  window_ = std::make_unique<NotesWindow>(NotesWindow::Options{
      .settings = kit.settings, .keep = kit.keep, .scale = kit.scale, .presenter = kit.presenter,
      .stack = kit.stack, .tips = kit.tips,
      // The hover prices of its lines, when the Prices feature is built.
      .prices = [this](const std::string& key, img::Rect line) {
        if (auto* p = Assembled() ? Assembled()->Find<prices::Hovering>() : nullptr) p->At("notes", key, line);
      },
      .opened = [this](bool open) {
        open_ = open;
        Tell(feature::News::kOverGameShown);  // the backdrop under the windows over the game follows
      }});
  window_->Plug(face);
  widget::Section tab = NotesTab();
  tab.paint = [this, &face](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    DrawNotesTab(dc, widget::Layout(v), face.widget().Settings(), kit_->Capturing(), kit_->Note());
  };
  tab.click = [this](widget::Control c, const widget::View&) {
    if (c == kNotesShortcut) {
      kit_->SwitchCapture();  // the key box starts or ends choosing the shortcut
      return true;
    }
    return ClickNotesTab(c);
  };
  if (auto r = face.widget().plugs().AddSection(std::move(tab)); !r) applog::Errorf("notes: the tab: {}", r.error());
  kit_ = winbuttons::Plug(face, kButton, {.click = [this] { Toggle(); }, .press = [this](uint64_t) { Toggle(); }});
}

void NotesFeature::Toggle() { window_->Toggle(); }
void NotesFeature::RequestClose() {
  if (window_) window_->Close();
}

namespace {

namespace fs = std::filesystem;
using testkit::Soon;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GuideExample, TheGuidesBlocksOfCodeAreThisFilesCode) {
  const std::string guide = ReadAll(fs::path(BD_SOURCE_ROOT) / "internal/feature/README.md");
  const std::string self = ReadAll(fs::path(BD_SOURCE_ROOT) / "internal/winbuttons/readme_example_test.cpp");
  const size_t at = guide.find("## Worked example: a small window with its button and shortcut");
  ASSERT_NE(at, std::string::npos) << "the guide has no such example";
  const std::string section = guide.substr(at, guide.find("\n## ", at + 1) - at);
  const std::regex block("```cpp\n([^`]*)```");
  int n = 0;
  for (auto it = std::sregex_iterator(section.begin(), section.end(), block); it != std::sregex_iterator(); ++it) {
    const std::string code = (*it)[1].str();
    ++n;
    EXPECT_NE(self.find(code), std::string::npos) << "the guide's block is not this file's code:\n" << code;
  }
  EXPECT_EQ(n, 4) << "the keys, the shortcut, the button and the feature";
}

// On the sim desktop, in a running widget: the declared button shows at
// its place and size, a click opens the window, HP falling closes it, and
// switched off the button goes.
TEST(GuideExample, ItsButtonOpensTheWindowAndHpFallingClosesIt) {
  ASSERT_NE(hotkeys::OwnerOfId(kNotesHotkey), nullptr) << "the shortcut is declared";
  EXPECT_EQ(hotkeys::OwnerOfId(kNotesHotkey)->setting, "notesKey");
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  sim.SimDesktop().SetMonitors(
      {{platform::Rect::XYWH(0, 0, 1920, 1080), platform::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
  testkit::TempDir dir("guide-notes");
  auto widget = widget::Widget::New(dir.path / "widget.json", {}, sim);
  widget->Update([](settingsfile::Settings& s) {
    s.x = 100;
    s.y = 100;
    s.placed = true;
    s.uiScaleWindows = true;  // 96 dpi: one device pixel per logical one
    s.Set(kNotesButton, true);
    s.Set(kNotesX, int64_t{800});
    s.Set(kNotesY, int64_t{400});
    s.Set(kNotesPlaced, true);
  });
  widget::Iface iface(*widget);
  NotesFeature notes;
  notes.Plug(iface);
  testkit::Thread runner([&] { (void)iface.Run(); });
  auto shown = [&]() -> std::optional<platform::Rect> {
    auto info = sim.SimDesktop().Window(sim.SimWindows().Find("BrannockdaleNotesButton", "Brannockdale notes"));
    if (!info || !info->visible) return std::nullopt;
    return info->window;
  };
  ASSERT_TRUE(Soon([&] { return shown().has_value(); })) << "the button shows while switched on";
  EXPECT_EQ(shown()->x0, 800);
  EXPECT_EQ(shown()->Dx(), 74) << "74 × 68 at the size step 100";
  EXPECT_EQ(shown()->Dy(), 68);

  sim.SimWindows().Click({820, 420});
  EXPECT_TRUE(Soon([&] { return notes.OverGameOpen(); })) << "a click opens the window";
  notes.Hear({feature::News::kHpFell, "hp"});
  EXPECT_FALSE(notes.OverGameOpen()) << "HP fell: it closed";

  widget->Update([](settingsfile::Settings& s) { s.Set(kNotesButton, false); });
  widget->Post(widget::kAppRedraw);
  EXPECT_TRUE(Soon([&] { return !shown().has_value(); })) << "switched off, the button goes";
  widget->Close();
  runner.Join();
}

}  // namespace
}  // namespace bd::notes
