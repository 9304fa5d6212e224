/*
 * Checks the control widget's interface against a simulated desktop and a fake clock, after two
 * table tests of plain functions that need no window. In the fixture the widget runs on a thread
 * of its own while the test calls the interface from another, so results are waited for: recorded
 * App messages, simulated windows and tray, or an asker's return value. A test that needs the
 * window calls Start first, which also empties the record. Posts then takes what was handled since
 * the last reading, so a comparison covers just the calls made between two readings.
 */
#include "widget/iface.h"

#include <filesystem>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/proc.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"
#include "ui/theme.h"
#include "platform/sim/sim_platform.h"
#include "settingsfile/file.h"
#include "testkit/soon.h"
#include "testkit/thread.h"

namespace bd::widget {
namespace {

using testkit::Soon;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace msg = platform::msg;

// Bytes and units differ, which the mixed rows pin down. 62 letters and the two-unit character
// make 64 units, so at 63 the character goes whole and 62 letters stay; 61 letters and the same
// character make exactly 63, and only the z is lost. An é is two bytes but one unit, so 62 letters
// leave room for one of the two.
TEST(CutUtf16Test, Table) {
  const std::string fire = "\U0001F525";  // one character, two units
  struct Case {
    std::string text;
    int units;
    std::string want;
  } cases[] = {
      {std::string(80, 'a'), 63, std::string(63, 'a')},
      {std::string(300, 'b'), 255, std::string(255, 'b')},
      {"short", 63, "short"},
      {std::string(62, 'a') + fire, 63, std::string(62, 'a')},
      {std::string(61, 'a') + fire + "z", 63, std::string(61, 'a') + fire},
      {std::string(62, 'a') + "\u00e9\u00e9", 63, std::string(62, 'a') + "\u00e9"},
      {"", 63, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CutUtf16(c.text, c.units), c.want) << c.text.size();
}

TEST(EnabledTest, Table) {
  // The base view lets control 7 through (reachable, measuring, a gain of 5) but names no map, so
  // control 8 is refused until a row sets one.
  PaintView v;
  v.server.reachable = true;
  v.client.measuring = true;
  v.client.gain = 5;
  struct Case {
    const char* name;
    std::function<void(PaintView&)> change;
    int control;
    bool want;
  } cases[] = {
      {"send now", [](PaintView&) {}, 7, true},
      {"send now with no gain", [](PaintView& v) { v.client.gain = 0; }, 7, false},
      {"send now unreachable", [](PaintView& v) { v.server.reachable = false; }, 7, false},
      {"delete map records without a map", [](PaintView&) {}, 8, false},
      {"delete map records", [](PaintView& v) { v.server.mapId = "100000000"; }, 8, true},
      {"server buttons unreachable", [](PaintView& v) { v.server.reachable = false; }, 12, false},
      {"start or stop the local server unreachable", [](PaintView& v) { v.server.reachable = false; }, 17, true},
      {"a feature's control: its section's rule, not the widget's", [](PaintView&) {}, 21, true},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row keeps one row's change out of the next.
    PaintView copy = v;
    c.change(copy);
    EXPECT_EQ(EnabledIn(copy, c.control), c.want) << c.name;
  }
}

// The widget runs on a thread of its own on the sim desktop; App steps
// record the posts the interface makes.
class IfaceTest : public ::testing::Test {
 protected:
  IfaceTest() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 2560, 1440), platform::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
    // The process id and the counter keep the directories of parallel processes and of successive
    // fixtures apart; removing the path first clears what an earlier process with the same id may
    // have left.
    dir_ = fs::temp_directory_path() / fmt::format("iface-{}-{}", bd::ProcessId(), counter_++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    widget_ = Widget::New(dir_ / "widget.json", {}, sim_);
    iface_ = std::make_unique<Iface>(*widget_);
    // Plugged before Run, beside the interface's own steps for the same numbers. A message is
    // noted when the UI thread handles it, not when it is posted, and one outside this list, such
    // as kAppNotice, leaves no trace in posts_.
    widget_->Plug([this](ui::Dispatcher& t, Widget&) {
      for (uint32_t n : {kAppRedraw, kAppHeight, kAppOutside, kAppExpTimer, kAppGameFront, kAppGameAway})
        t.OnApp(n, fmt::format("record {}", n), [this, n] {
          std::lock_guard lock(mu_);
          posts_.push_back(n);
        });
      t.OnApp(90, "marker", [this] {
        std::lock_guard lock(mu_);
        posts_.push_back(90);
      });
    });
  }
  // Close lets Run return, so the join can end. The join belongs in this body: posts_ and mu_ are
  // declared after runner_ and are destroyed before it, while the recorders use them as long as
  // the UI thread runs. The directory goes last, once that thread is done.
  ~IfaceTest() override {
    if (widget_) widget_->Close();
    runner_.Join();
    fs::remove_all(dir_);
  }
  void Start() {
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    // A failed wait returns from Start alone; the test's body goes on.
    ASSERT_TRUE(Soon([this] {
      auto info = sim_.SimDesktop().Window(widget_->Window());
      return info && info->visible;
    }));
    // The one redraw is posted by the interface's "first draw" step. Its Paint finds shownHeight_
    // at 0, which counts as no change, so no kAppHeight joins it. Reading the posts here leaves
    // the record empty for the test.
    EXPECT_EQ(Posts(), (std::vector<uint32_t>{kAppRedraw})) << "the window draws itself once it exists";
  }
  // Posts taken: everything up to the marker, which is posted last.
  std::vector<uint32_t> Posts() {
    // Posted messages are handled in order, so once 90 is recorded, what was posted before it has
    // been recorded too. The wait looks for it as the last entry, so nothing may be posting behind
    // it meanwhile.
    widget_->Post(90);
    EXPECT_TRUE(Soon([this] {
      std::lock_guard lock(mu_);
      return !posts_.empty() && posts_.back() == 90;
    }));
    std::lock_guard lock(mu_);
    std::vector<uint32_t> out(posts_.begin(), posts_.end() - 1);
    posts_.clear();
    return out;
  }
  // Answer waits for a shown dialog that has the keyboard (it is in front a
  // moment before it takes it, and a key goes where the keyboard is) and
  // presses a key on it.
  platform::Handle Answer(platform::KeyCode key) {
    platform::Handle d = platform::Handle::kNone;
    EXPECT_TRUE(Soon([&] {
      d = sim_.SimWindows().Find(ui::kDialogClass, "");
      if (d == platform::Handle::kNone) return false;
      auto info = sim_.SimDesktop().Window(d);
      return info && info->visible && sim_.SimDesktop().Foreground() == d && sim_.SimWindows().Focus() == d;
    })) << "dialog "
        << static_cast<uint64_t>(d) << " foreground " << static_cast<uint64_t>(sim_.SimDesktop().Foreground())
        << " visible " << (sim_.SimDesktop().Window(d) ? sim_.SimDesktop().Window(d)->visible : false);
    sim_.SimWindows().KeyDown(key);
    // Waiting until this very window is gone keeps the next Answer from finding it again and
    // pressing its key on the wrong dialog.
    EXPECT_TRUE(Soon([&] { return !sim_.SimDesktop().Window(d).has_value(); }));
    return d;
  }

  // The order of the members matters: the clock and the platform stand before the scopes built on
  // them, and widget_ before iface_, which holds a reference to it and so must be destroyed first.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  std::unique_ptr<Widget> widget_;
  std::unique_ptr<Iface> iface_;
  testkit::Thread runner_;
  // Guards posts_, which the UI thread fills and the test's thread reads.
  std::mutex mu_;
  std::vector<uint32_t> posts_;
  static inline int counter_ = 0;
};

TEST_F(IfaceTest, SetClientPostsOnChangesOnly) {
  Start();
  feature::ClientInfo info;
  // This record equals the one the interface starts with, so comparing alone would find no change;
  // it draws because no record was handed over before it.
  iface_->SetClient(info);
  iface_->SetClient(info);
  EXPECT_EQ(Posts(), (std::vector<uint32_t>{kAppRedraw})) << "the first record draws, an equal one does not";

  // The steps build on one another, since info keeps each change: the party goes from 0 to 3, to
  // 2, to 0, and the height message comes only on entering and leaving it. Just the exact "timer"
  // counts as the timer mode. A special message comes before the redraw, and kAppHeight appears
  // once because the Paint answering it does not post it again.
  struct Step {
    const char* name;
    std::function<void(feature::ClientInfo&)> change;
    std::vector<uint32_t> posts;
  } steps[] = {
      {"a party of 3", [](auto& c) { c.partyTotal = 3; }, {kAppHeight, kAppRedraw}},
      {"3 to 2", [](auto& c) { c.partyTotal = 2; }, {kAppRedraw}},
      {"1 to 0", [](auto& c) { c.partyTotal = 0; }, {kAppHeight, kAppRedraw}},
      {"timer in another case", [](auto& c) { c.sendMode = "Timer"; }, {kAppRedraw}},
      {"timer with a blank", [](auto& c) { c.sendMode = "timer "; }, {kAppRedraw}},
      {"timer", [](auto& c) { c.sendMode = "timer"; }, {kAppExpTimer, kAppRedraw}},
      {"outside a map", [](auto& c) { c.outsideMap = true; }, {kAppOutside, kAppRedraw}},
      {"signed out", [](auto& c) { c.signIn = true; }, {kAppHeight, kAppRedraw}},
      {"signed in", [](auto& c) { c.user = "maple"; }, {kAppHeight, kAppRedraw}},
  };
  for (const Step& s : steps) {
    s.change(info);
    iface_->SetClient(info);
    EXPECT_EQ(Posts(), s.posts) << s.name;
  }
  EXPECT_EQ(iface_->ViewNow().client.user, "maple");
}

TEST_F(IfaceTest, GameFlagsPostWhenTheyChange) {
  Start();
  // Both flags start false, so of these four calls only the first SetGameFront(true) and the
  // SetGameAway(true) change anything.
  iface_->SetGameFront(true);
  iface_->SetGameFront(true);
  iface_->SetGameAway(false);
  iface_->SetGameAway(true);
  EXPECT_EQ(Posts(), (std::vector<uint32_t>{kAppGameFront, kAppGameAway}));
  // The game's window found: the widget is told at once, and once.
  iface_->SetGameWindow(platform::Handle{77});
  iface_->SetGameWindow(platform::Handle{77});
  EXPECT_EQ(iface_->GameWindow(), platform::Handle{77});
  EXPECT_EQ(Posts(), (std::vector<uint32_t>{kAppGameAway}));
}

TEST_F(IfaceTest, SetServerLeavesTheServerTabOfAServerNotHere) {
  widget_->Update([](settingsfile::Settings& s) { s.tab = 1; });
  feature::ServerInfo sv;
  sv.local = true;
  sv.seen = true;
  iface_->SetServer(sv);
  EXPECT_EQ(widget_->Settings().tab, 1);
  sv.seen = false;
  iface_->SetServer(sv);
  EXPECT_EQ(widget_->Settings().tab, widget_->ClientSection());
  // Without this the check above would prove nothing if ClientSection were 1 itself.
  EXPECT_NE(widget_->Settings().tab, 1);
}

TEST_F(IfaceTest, TwoThreadsAskBeforeTheWindowExistsAndBothAreAnswered) {
  // -2 is neither a button's index nor the -1 of an unanswered question, so it shows an asker that
  // has not returned.
  std::atomic<int> first{-2}, second{-2};
  testkit::Thread a([&] { first = iface_->Ask("First question?", {"Yes", "No"}); }, "the first asker");
  // The second asker starts only when the first question is queued; this fixes which dialog gets
  // Return and which gets Escape.
  ASSERT_TRUE(Soon([&] { return iface_->QueuedQuestions() == 1; }));
  testkit::Thread b([&] { second = iface_->Ask("Second question?", {"Keep", "Drop", "Later"}); }, "the second asker");
  ASSERT_TRUE(Soon([&] { return iface_->QueuedQuestions() == 2; }));
  Start();
  Answer(platform::key::kReturn);
  Answer(platform::key::kEscape);
  a.Join();
  b.Join();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, -1);
}

TEST_F(IfaceTest, AskAfterTheWidgetEndedOrWhileItEndsGetsMinusOne) {
  Start();
  std::atomic<int> waiting{-2};
  testkit::Thread a([&] { waiting = iface_->Ask("Left open?", {"Yes"}); }, "the asker");
  ASSERT_TRUE(Soon([&] { return sim_.SimWindows().Find(ui::kDialogClass, "") != platform::Handle::kNone; }));
  widget_->Close();
  a.Join();
  // Run must have ended before the next Ask: that call is made on the test's own thread and has to
  // return at once, as no UI thread is left to answer it.
  runner_.Join();
  EXPECT_EQ(waiting, -1);
  EXPECT_EQ(iface_->Ask("Too late?", {"Yes"}), -1);
}

TEST_F(IfaceTest, NoticesAreCutToTheTraysLimits) {
  Start();
  platform::TrayIcon icon;
  icon.window = widget_->Window();
  icon.id = 1;
  ASSERT_TRUE(sim_.Shell().AddTrayIcon(icon));
  const std::string title(80, 't'), body(300, 'b');
  // These letters are one unit each, so 80 are cut to 63 and 300 to 255.
  iface_->Notify(feature::Text(std::string_view(title)), feature::Text(std::string_view(body)));
  ASSERT_TRUE(Soon([&] { return !sim_.SimShell().Balloons().empty(); }));
  const auto balloon = sim_.SimShell().Balloons().back();
  EXPECT_EQ(balloon.title, std::string(63, 't'));
  EXPECT_EQ(balloon.text, std::string(255, 'b'));
}

// A notice keeps its texts' keys and values until it is shown: the key is
// looked up, then the values are filled in (a notice flattened to English
// first was no key of the table and showed in English).
TEST_F(IfaceTest, ANoticeShowsInThePlayersLanguageWithItsValues) {
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/de.json") return std::nullopt;
    return R"({"Signed in": "Angemeldet", "This PC is signed in as {email}.": "Dieser PC ist als {email} angemeldet."})";
  });
  Start();
  platform::TrayIcon icon;
  icon.window = widget_->Window();
  icon.id = 1;
  ASSERT_TRUE(sim_.Shell().AddTrayIcon(icon));
  // After the start, where the widget settles its own language.
  i18n::Set("de");
  iface_->Notify("Signed in", feature::Text("This PC is signed in as {email}.", {{"email", "kim@example.com"}}));
  // Kept in a variable and asserted only after the reset: a failing ASSERT_TRUE leaves the test at
  // once, and the language and its source, which are global, would stay set for the tests after
  // it.
  const bool shown = Soon([&] { return !sim_.SimShell().Balloons().empty(); });
  i18n::Set("en");
  i18n::SetSource(nullptr);
  ASSERT_TRUE(shown);
  const auto balloon = sim_.SimShell().Balloons().back();
  EXPECT_EQ(balloon.title, "Angemeldet");
  EXPECT_EQ(balloon.text, "Dieser PC ist als kim@example.com angemeldet.");
}

TEST_F(IfaceTest, AToolWindowFadesInOnTheWidgetsEffectsTimer) {
  sim_.SimShell().SetClientAnimations(true);
  std::atomic<platform::Handle> tool{platform::Handle::kNone};
  widget_->Plug([&](ui::Dispatcher& t, Widget& w) {
    // The window is made inside an App step because the presenter and the effects belong to the UI
    // thread.
    t.OnApp(91, "open a tool window", [&] {
      (void)w.platform().Windows().RegisterClass(
          {"Tool", [](const platform::Message&) { return std::optional<int64_t>(); }});
      const platform::Handle h =
          *w.platform().Windows().Create({"Tool", "tool", platform::Rect::XYWH(500, 100, 200, 100), {.layered = true}});
      auto painter = gfx::Painter::New(1);
      (void)iface_->presenter().Present({h, 200, 100, 1.0, 200, {}}, w.Settings(), ui::CurrentTheme(), *painter);
      iface_->effects().Show(h);
      // Set last, so a test that sees the handle knows the fade has begun.
      tool = h;
    });
  });
  Start();
  widget_->Post(91);
  ASSERT_TRUE(Soon([&] { return tool.load() != platform::Handle::kNone; }));
  // Still 0 however late this is read, because the fade runs on the fake clock, which moves only
  // in the loop below.
  EXPECT_EQ(sim_.SimDesktop().Window(tool)->alpha, 0);
  // Frames of 16 ms on the fake clock until the fade is over.
  EXPECT_TRUE(Soon([&] {
    clock_.Advance(16ms);
    return sim_.SimDesktop().Window(tool)->alpha == 200;
  }));
}

TEST_F(IfaceTest, TheUpdateNoteExpiresByTime) {
  iface_->SetUpdateNote("Downloading the update…", 0, 3s);
  ASSERT_TRUE(iface_->Note());
  EXPECT_EQ(iface_->Note()->text.English(), "Downloading the update…");
  // The note ends at its time, not after it: at exactly 3 s it is already gone. No Start is
  // needed, as Note reads the clock itself.
  clock_.Advance(3s);
  EXPECT_FALSE(iface_->Note());
}

}  // namespace
}  // namespace bd::widget
