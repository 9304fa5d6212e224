// The client's windows beside an unchanged game on the simulated desktop, as
// the client runs them: the real control widget and every feature on their
// UI thread, and the capture loop's ticks reading the game. Once what they
// show has settled, a game that shows the same picture tick after tick makes
// none of them draw again whole: the widget's meter redraws its running
// clock's rows alone.
#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/wire.h"
#include "clientapp/callbacks.h"
#include "clientapp/controller_test_support.h"
#include "clientapp/tick.h"
#include "i18n/i18n.h"
#include "iconbar/geometry.h"
#include "market/sides.h"
#include "market/tab.h"
#include "news/tab.h"
#include "news/window.h"
#include "notices/inbox_window.h"
#include "platform/counts.h"
#include "quests/tab.h"
#include "quests/window.h"
#include "worldmap/api/beside.h"
#include "worldmap/travel.h"
#include "worldmap/window.h"
#include "protocol/vistrel.h"
#include "roi/layout.h"
#include "scanner/scanner.h"
#include "testkit/soon.h"
#include "widget/drain_test_support.h"
#include "widget/iface.h"

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;
using testing::Rig;

// The monsters of the stand-in map, without pictures (nothing animates).
std::string MonstersAnswer() {
  protocol::VistrelView view;
  view.mapId = "104040000";
  view.mapName = "Henesys Hunting Ground I";
  view.known = true;
  view.monsters = {protocol::VistrelMonster{.id = "100100", .name = "Snail", .level = 1, .hp = 8, .exp = 3},
                   protocol::VistrelMonster{.id = "100101", .name = "Blue Snail", .level = 2, .hp = 15, .exp = 4}};
  return wire::Marshal(view);
}

// A client with its widget running, reading the game.
class Running {
 public:
  explicit Running(Rig& rig) : rig_(rig) {}
  ~Running() {
    if (shown_ != nullptr) shown_->Close();
    if (ui_.joinable()) ui_.join();
    if (rig_.app) rig_.app->features.Stop();
  }

  void Start() {
    Controller& app = *rig_.app;
    ASSERT_TRUE(StartController(app, rig_.dir / "client.json", rig_.config()));
    AssembleFeatures(app);
    auto made = widget::Widget::New(rig_.dir / "widget.json", MakeCallbacks(app), rig_.sim);
    auto face = std::make_unique<widget::Iface>(std::move(made));
    shown_ = face.get();
    drain_.PlugInto(shown_->widget());
    app.features.Plug(*face);
    app.widget = std::move(face);
    app.features.Start(app.host);
    ui_ = std::jthread([this] { (void)shown_->Run(); });
    ASSERT_TRUE(testkit::Soon([this] { return shown_->widget().Window() != platform::Handle::kNone; }));

    auto engine = ocr::New(testing::kTessdata.string());
    ASSERT_TRUE(engine) << engine.error().Message();
    engine_ = std::move(*engine);
    app.capture.capturer = std::move(*capture::New("gdi"));
    app.capture.newCapture = [] { return capture::New("gdi"); };
    app.capture.scanner = std::make_unique<scanner::Scanner>(*engine_, 3, scanner::DefaultRegions());
    app.capture.ocr = engine_.get();
    // The server knows the player's map: the monsters window may show.
    auto st = std::make_shared<protocol::ClientStatus>();
    st->mapId = "104040000";
    st->mapName = "Henesys Hunting Ground I";
    st->known = true;
    rig_.app->link.status.store(st);
  }

  // Tick runs one tick, lets half a second pass and waits for the widget's
  // thread to have handled what the tick and the timers due meanwhile posted.
  void Tick() {
    clientapp::Tick(*rig_.app);
    rig_.app->tasks.Wait();
    rig_.clock.Advance(500ms);
    ASSERT_TRUE(drain_.Drain(shown_->widget()));
  }

  // Click clicks a control of the widget as the player would.
  void Click(widget::Control c) { shown_->ClickControl(c); }

  bool MonstersShown() {
    const platform::Handle h = rig_.sim.Windows().Find("BrannockdaleVistrel", "Brannockdale Vistrel");
    if (h == platform::Handle::kNone) return false;
    auto info = rig_.sim.SimDesktop().Window(h);
    return info && info->visible;
  }

 private:
  Rig& rig_;
  widget::Iface* shown_ = nullptr;
  widget::testing::UiDrain drain_;
  std::jthread ui_;
  std::unique_ptr<ocr::Engine> engine_;
};

std::string Described(const std::vector<platform::WindowCount>& counts) {
  std::string out;
  for (const auto& c : counts) {
    out += fmt::format("{}: {} whole, {} parts, {} shown\n", c.title, c.paints, c.parts, c.presents);
  }
  return out;
}

TEST(QuietWindows, AnUnchangedGameRedrawsNeitherTheWidgetNorTheMonstersWindow) {
  if (!std::filesystem::exists(testing::kTessdata / "eng.traineddata")) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  rig.server.Handle("GET", "/api/vistrel", testkit::Answer::JSON(MonstersAnswer()));
  Running client(rig);
  ASSERT_NO_FATAL_FAILURE(client.Start());
  const platform::Handle game = rig.addGame();
  for (int i = 0; i < 40 && !client.MonstersShown(); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  ASSERT_TRUE(client.MonstersShown()) << "the monsters window never showed beside the game";
  // What the first readings changed settles.
  for (int i = 0; i < 6; ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());

  (void)platform::TakeCounts();
  for (int i = 0; i < 20; ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  const std::vector<platform::WindowCount> counts = platform::TakeCounts();
  for (const platform::WindowCount& c : counts) {
    if (c.title == "Brannockdale Vistrel") {
      EXPECT_EQ(c.paints + c.parts, 0) << "the monsters window drew again\n" << Described(counts);
      EXPECT_EQ(c.presents, 0) << "the monsters window was shown again\n" << Described(counts);
    } else if (c.title == "Brannockdale") {
      // The meter's clock runs on (the run's time, the send countdown):
      // those rows alone are drawn again, at most once a tick.
      EXPECT_EQ(c.paints, 0) << "the widget drew itself whole again\n" << Described(counts);
      EXPECT_LE(c.parts, 20) << Described(counts);
      EXPECT_LE(c.pixels, c.presents * 400 * 200) << "more than the meter's rows were sent\n" << Described(counts);
    } else if (c.title == "Brannockdale EXP Meter") {
      // Its clock's pieces alone (the run's time, the send countdown): two
      // a tick at most, never the whole window.
      EXPECT_EQ(c.paints, 0) << "the EXP Meter window drew itself whole again\n" << Described(counts);
      EXPECT_LE(c.parts, 2 * 20) << Described(counts);
    }
  }
  // Our windows showed without taking the foreground: the game kept it, and
  // every snapshot says so.
  EXPECT_EQ(rig.sim.SimDesktop().Foreground(), game);
  int snapshots = 0;
  for (const auto& r : rig.server.Requests()) {
    if (r.path != "/api/ingest") continue;
    const nlohmann::json body = nlohmann::json::parse(r.body);
    for (const auto& snap : body["snapshots"]) {
      ++snapshots;
      EXPECT_EQ(snap.value("foreground", false), true) << snap.dump();
    }
  }
  EXPECT_GT(snapshots, 0);
}

// Ours is every window of the client the player sees and can click: shown,
// drawn and not click-through.
std::vector<platform::WindowInfo> Ours(platform::sim::SimPlatform& sim, platform::Handle game) {
  std::vector<platform::WindowInfo> out;
  for (platform::Handle h : sim.SimDesktop().Windows()) {
    auto info = sim.SimDesktop().Window(h);
    if (!info || h == game || !info->visible || info->minimized || info->style.inputOnly || info->style.transparent) {
      continue;
    }
    if (info->window.Empty()) continue;
    out.push_back(*info);
  }
  return out;
}

// Overlapping names every two of our windows that lie on each other, and
// every one off the screen.
std::string Overlapping(const std::vector<platform::WindowInfo>& ours, platform::Rect screen) {
  std::string out;
  for (size_t i = 0; i < ours.size(); ++i) {
    const platform::Rect a = ours[i].window;
    if (a.Intersect(screen) != a) out += fmt::format("{} off the screen\n", ours[i].title);
    for (size_t j = i + 1; j < ours.size(); ++j) {
      if (a.Overlaps(ours[j].window)) out += fmt::format("{} on {}\n", ours[i].title, ours[j].title);
    }
  }
  return out;
}

std::string Listed(const std::vector<platform::WindowInfo>& ours) {
  std::string out;
  for (const auto& w : ours) {
    out += fmt::format("{} [{}] {},{} {}x{}\n", w.title, w.className, w.window.x0, w.window.y0, w.window.Dx(),
                       w.window.Dy());
  }
  return out;
}

// OnHud names every window of ours that lies on the game's minimap or status
// bar.
std::string OnHud(const std::vector<platform::WindowInfo>& ours, platform::Rect client) {
  std::string out;
  for (const img::Rect hud : roi::HudRects(roi::DefaultLayout(client))) {
    for (const auto& w : ours) {
      if (w.window.Overlaps(hud)) out += fmt::format("{} on the HUD at {},{}\n", w.title, hud.x0, hud.y0);
    }
  }
  return out;
}

TEST(QuietWindows, OurWindowsNeverLandOnEachOtherAndFollowTheGame) {
  if (!std::filesystem::exists(testing::kTessdata / "eng.traineddata")) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  rig.server.Handle("GET", "/api/vistrel", testkit::Answer::JSON(MonstersAnswer()));
  // Every floating button beside the widget is on.
  std::ofstream(rig.dir / "widget.json") << R"({"marketButton": true, "travelButton": true})";
  Running client(rig);
  ASSERT_NO_FATAL_FAILURE(client.Start());
  const platform::Handle game = rig.addGame();
  for (int i = 0; i < 40 && !client.MonstersShown(); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  ASSERT_TRUE(client.MonstersShown()) << "the monsters window never showed beside the game";
  for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  const platform::Rect screen = rig.sim.SimDesktop().ScreenBounds();
  const auto before = Ours(rig.sim, game);
  EXPECT_GE(before.size(), 4u) << Listed(before);  // the widget, the monsters window, two buttons
  EXPECT_EQ(Overlapping(before, screen), "") << Listed(before);
  EXPECT_EQ(OnHud(before, rig.sim.SimDesktop().Window(game)->client), "") << Listed(before);

  // The game moves about the screen (1920 x 1080, the game 1366 x 768): to
  // the middle, against the right edge, into the bottom-right corner. Every
  // window of ours follows it; none lies on another, off the screen or, as
  // there is room beside the game, on its HUD.
  const platform::Rect was = rig.sim.SimDesktop().Window(game)->window;
  platform::Rect widgetWas = std::ranges::find(before, std::string("Brannockdale"), &platform::WindowInfo::title)->window;
  for (const platform::Point to : {platform::Point{300, 120}, platform::Point{554, 0}, platform::Point{554, 312}}) {
    SCOPED_TRACE(fmt::format("the game at {},{}", to.x, to.y));
    ASSERT_TRUE(rig.sim.SimDesktop().Move(game, was.Translate(to.x - was.x0, to.y - was.y0)));
    for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
    const auto after = Ours(rig.sim, game);
    EXPECT_EQ(after.size(), before.size()) << Listed(after);
    EXPECT_EQ(Overlapping(after, screen), "") << Listed(after);
    EXPECT_EQ(OnHud(after, rig.sim.SimDesktop().Window(game)->client), "") << Listed(after);
    const auto widget = std::ranges::find(after, std::string("Brannockdale"), &platform::WindowInfo::title);
    ASSERT_NE(widget, after.end());
    EXPECT_NE(widget->window, widgetWas) << "the widget stayed where the game was";
    widgetWas = widget->window;
  }
}

// ShownOf tells whether a window of that class is on screen.
bool ShownOf(platform::sim::SimPlatform& sim, std::string_view className) {
  for (platform::Handle h : sim.SimDesktop().Windows()) {
    auto info = sim.SimDesktop().Window(h);
    if (info && info->className == className && info->visible && !info->minimized) return true;
  }
  return false;
}

// The large windows open over the game: the Market, the Quests window, the
// Market and the world map together. Each lands where none of our windows
// lies (the monsters window on the game's top-right and the widget beside
// the game among them), inside the screen and off the game's minimap and
// status bar; when the game moves they follow it, still clear of the others.
TEST(QuietWindows, LargeWindowsOpenOverTheGameWhereNoneOfOursLies) {
  if (!std::filesystem::exists(testing::kTessdata / "eng.traineddata")) GTEST_SKIP() << "no Tesseract data";
  // The Arabic case's client makes Arabic the program's language: the tests
  // after this one in the same program start in the language they found.
  struct KeepLanguage {
    std::string was = i18n::Lang();
    ~KeepLanguage() { i18n::Set(was); }
  } keepLanguage;
  struct Large {
    widget::Control open;
    std::string_view className;
  };
  const Large market{market::tab::kOpen, "BrannockdaleMarket"};
  const Large quests{quests::tab::kQuestsOpen, quests::kQuestsClass};
  const Large map{worldmap::travel::kOpen, worldmap::kWorldMapClass};
  const Large news{news::tab::kNewsOpen, news::kNewsClass};
  const struct {
    const char* name;
    std::vector<Large> open;
    const char* language = "";
    // The screen has room for them all off the game's minimap and status
    // bar wherever the game goes; three at once have none on a 1920 × 1080
    // screen beside a 1366 × 768 game, and the HUD gives way.
    bool hudRoom = true;
    // More of the widget's settings, as JSON members.
    const char* settings = "";
  } cases[] = {{"the Market", {market}},
               // Its pinned watchlist slides out on its left: the panel is
               // placed with it, clear of the monsters window and the widget.
               // (A start with settings pops What's New up too: three large
               // windows, and the HUD gives way.)
               {"the Market with its watchlist out", {market}, "", false, R"("marketWatchPin": true)"},
               {"the Market with its watchlist out, and the world map", {market, map}, "", false,
                R"("marketWatchPin": true)"},
               {"the Quests window", {quests}},
               {"the Market and the world map", {market, map}},
               // Three at once, in a language whose texts run wider than
               // English's: each window opened later keeps clear of those
               // open, whatever size their texts gave them.
               {"What's New, the Market and the world map", {news, market, map}, "", false},
               {"What's New, the Market and the world map in Arabic", {news, market, map}, "ar", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.server.Handle("GET", "/api/vistrel", testkit::Answer::JSON(MonstersAnswer()));
    std::string json;
    if (*c.language) json = fmt::format(R"("language": "{}")", c.language);
    if (*c.settings) json += (json.empty() ? "" : ", ") + std::string(c.settings);
    if (!json.empty()) std::ofstream(rig.dir / "widget.json") << "{" << json << "}";
    Running client(rig);
    ASSERT_NO_FATAL_FAILURE(client.Start());
    const platform::Handle game = rig.addGame();
    for (int i = 0; i < 40 && !client.MonstersShown(); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
    ASSERT_TRUE(client.MonstersShown()) << "the monsters window never showed beside the game";
    const platform::Rect screen = rig.sim.SimDesktop().ScreenBounds();
    for (const Large& l : c.open) {
      // What's New pops up by itself at a start with settings but none of
      // its notes seen: the click would close it.
      if (!ShownOf(rig.sim, l.className)) client.Click(l.open);
      for (int i = 0; i < 20 && !ShownOf(rig.sim, l.className); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
      ASSERT_TRUE(ShownOf(rig.sim, l.className)) << l.className << " never opened";
      ASSERT_NO_FATAL_FAILURE(client.Tick());
    }
    auto check = [&] {
      const auto ours = Ours(rig.sim, game);
      EXPECT_EQ(Overlapping(ours, screen), "") << Listed(ours);
      if (c.hudRoom) {
        EXPECT_EQ(OnHud(ours, rig.sim.SimDesktop().Window(game)->client), "") << Listed(ours);
      }
      for (const Large& l : c.open) EXPECT_TRUE(ShownOf(rig.sim, l.className)) << l.className << " closed";
      if (*c.settings) {
        EXPECT_TRUE(ShownOf(rig.sim, market::kSideClass)) << "the watchlist never slid out";
      }
      // The world map keeps the room on its right clear, where its lists
      // slide out (they used to open over the monsters window); right to
      // left they slide out on its left.
      const bool rtl = std::string_view(c.language) == "ar";
      for (const auto& w : ours) {
        if (w.className != worldmap::kWorldMapClass) continue;
        const platform::Rect lists =
            rtl ? platform::Rect{w.window.x0 - worldmap::kRightSideRoom, w.window.y0, w.window.x0, w.window.y1}
                : platform::Rect{w.window.x1, w.window.y0, w.window.x1 + worldmap::kRightSideRoom, w.window.y1};
        for (const auto& other : ours) {
          EXPECT_FALSE(other.window.Overlaps(lists)) << other.title << " where the map's lists open\n" << Listed(ours);
        }
      }
    };
    check();
    const platform::Rect was = rig.sim.SimDesktop().Window(game)->window;
    for (const platform::Point to : {platform::Point{300, 120}, platform::Point{554, 0}}) {
      SCOPED_TRACE(fmt::format("the game at {},{}", to.x, to.y));
      ASSERT_TRUE(rig.sim.SimDesktop().Move(game, was.Translate(to.x - was.x0, to.y - was.y0)));
      for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
      check();
    }
  }
}

// With the Market and the world map open over an unchanged game, no window
// draws itself whole again and the Market presents nothing; what still
// changes is still drawn, and only its part: the EXP Meter window's clock
// (every second), the world map's blinking "Current map" dot when the map
// shows the player's island.
TEST(QuietWindows, AnUnchangedGameWithTheMarketAndTheMapOpenRedrawsNoWindowWhole) {
  if (!std::filesystem::exists(testing::kTessdata / "eng.traineddata")) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  rig.server.Handle("GET", "/api/vistrel", testkit::Answer::JSON(MonstersAnswer()));
  Running client(rig);
  ASSERT_NO_FATAL_FAILURE(client.Start());
  (void)rig.addGame();
  for (int i = 0; i < 40 && !client.MonstersShown(); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  ASSERT_TRUE(client.MonstersShown()) << "the monsters window never showed beside the game";
  for (const auto& [open, className] : {std::pair{market::tab::kOpen, std::string_view{"BrannockdaleMarket"}},
                                        std::pair{worldmap::travel::kOpen, worldmap::kWorldMapClass}}) {
    client.Click(open);
    for (int i = 0; i < 20 && !ShownOf(rig.sim, className); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
    ASSERT_TRUE(ShownOf(rig.sim, className)) << className << " never opened";
  }
  // What the first readings and the openings changed settles.
  for (int i = 0; i < 6; ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());

  (void)platform::TakeCounts();
  for (int i = 0; i < 20; ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  const std::vector<platform::WindowCount> counts = platform::TakeCounts();
  ASSERT_TRUE(ShownOf(rig.sim, "BrannockdaleMarket")) << "the Market closed";
  ASSERT_TRUE(ShownOf(rig.sim, worldmap::kWorldMapClass)) << "the world map closed";
  bool clock = false;
  for (const platform::WindowCount& c : counts) {
    EXPECT_EQ(c.paints, 0) << c.title << " drew itself whole again\n" << Described(counts);
    auto info = rig.sim.SimDesktop().Window(c.window);
    const std::string className = info ? info->className : "";
    if (className == "BrannockdaleMarket") {
      EXPECT_EQ(c.parts + c.presents, 0) << "the Market drew or was shown again\n" << Described(counts);
    } else if (className == worldmap::kWorldMapClass) {
      // The dot's square, about twice a second, never more of the map.
      EXPECT_LE(c.parts, 2 * 20 + 1) << Described(counts);
      EXPECT_LE(c.pixels, c.presents * 16 * 16) << "more than the dot's square was sent\n" << Described(counts);
    } else if (c.title == "Brannockdale Vistrel") {
      EXPECT_EQ(c.parts + c.presents, 0) << "the monsters window drew again\n" << Described(counts);
    } else if (c.title == "Brannockdale") {
      EXPECT_LE(c.parts, 20) << Described(counts);
    } else if (c.title == "Brannockdale EXP Meter") {
      EXPECT_LE(c.parts, 2 * 20) << Described(counts);
      clock = c.presents > 0;
    } else {
      EXPECT_EQ(c.parts + c.presents, 0) << c.title << " drew again\n" << Described(counts);
    }
  }
  EXPECT_TRUE(clock) << "the EXP Meter window's clock was not drawn as it ran\n" << Described(counts);
}

// What's New opening by itself at a start, before the game is found (the
// widget stands where the screen leaves it room): once the game shows, it is
// placed over the game where none of our windows lies, off the game's
// minimap and status bar, and it follows the game as it moves.
TEST(QuietWindows, WhatsNewOpenedBeforeTheGameIsFoundGoesOverItWhereNoneOfOursLies) {
  if (!std::filesystem::exists(testing::kTessdata / "eng.traineddata")) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  rig.server.Handle("GET", "/api/vistrel", testkit::Answer::JSON(MonstersAnswer()));
  std::ofstream(rig.dir / "widget.json") << R"({"marketButton": true, "travelButton": true})";
  Running client(rig);
  ASSERT_NO_FATAL_FAILURE(client.Start());
  for (int i = 0; i < 4 && !ShownOf(rig.sim, news::kNewsClass); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  if (!ShownOf(rig.sim, news::kNewsClass)) client.Click(news::tab::kNewsOpen);
  for (int i = 0; i < 20 && !ShownOf(rig.sim, news::kNewsClass); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  ASSERT_TRUE(ShownOf(rig.sim, news::kNewsClass)) << "What's New never opened";
  const platform::Handle game = rig.addGame();
  for (int i = 0; i < 40 && !client.MonstersShown(); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  ASSERT_TRUE(client.MonstersShown()) << "the monsters window never showed beside the game";
  const platform::Rect screen = rig.sim.SimDesktop().ScreenBounds();
  const platform::Rect was = rig.sim.SimDesktop().Window(game)->window;
  for (const platform::Point to : {platform::Point{0, 0}, platform::Point{300, 120}, platform::Point{554, 312}}) {
    SCOPED_TRACE(fmt::format("the game at {},{}", to.x, to.y));
    ASSERT_TRUE(rig.sim.SimDesktop().Move(game, was.Translate(to.x - was.x0, to.y - was.y0)));
    for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
    const auto ours = Ours(rig.sim, game);
    EXPECT_EQ(Overlapping(ours, screen), "") << Listed(ours);
    const platform::Rect inside = rig.sim.SimDesktop().Window(game)->client;
    EXPECT_EQ(OnHud(ours, inside), "") << Listed(ours);
    const auto news = std::ranges::find(ours, std::string(news::kNewsClass), &platform::WindowInfo::className);
    ASSERT_NE(news, ours.end()) << "What's New closed\n" << Listed(ours);
    EXPECT_TRUE(inside.Contains({(news->window.x0 + news->window.x1) / 2, (news->window.y0 + news->window.y1) / 2}))
        << "What's New stayed away from the game\n" << Listed(ours);
  }
}

// Windows a player opens from the widget and its buttons beside the game
// (the inbox from the bell, beside the monsters window, the EXP Meter
// window and the buttons): each lands off the others, inside the screen
// and off the game's minimap and status bar.
TEST(QuietWindows, WindowsOpenedBesideTheWidgetKeepOffTheHud) {
  if (!std::filesystem::exists(testing::kTessdata / "eng.traineddata")) GTEST_SKIP() << "no Tesseract data";
  struct Opened {
    widget::Control open;
    std::string_view className;
  };
  const Opened inbox{iconbar::control::kNotifications, notices::kInboxClass};
  const struct {
    const char* name;
    std::vector<Opened> open;
  } cases[] = {{"the inbox", {inbox}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.server.Handle("GET", "/api/vistrel", testkit::Answer::JSON(MonstersAnswer()));
    std::ofstream(rig.dir / "widget.json") << R"({"marketButton": true, "travelButton": true})";
    Running client(rig);
    ASSERT_NO_FATAL_FAILURE(client.Start());
    const platform::Handle game = rig.addGame();
    for (int i = 0; i < 40 && !client.MonstersShown(); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
    ASSERT_TRUE(client.MonstersShown()) << "the monsters window never showed beside the game";
    for (const Opened& o : c.open) {
      const size_t was = Ours(rig.sim, game).size();
      client.Click(o.open);
      for (int i = 0; i < 20 && Ours(rig.sim, game).size() == was; ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
      ASSERT_GT(Ours(rig.sim, game).size(), was) << o.open << " opened nothing";
      if (!o.className.empty()) {
        ASSERT_TRUE(ShownOf(rig.sim, o.className)) << o.className << " never opened";
      }
      ASSERT_NO_FATAL_FAILURE(client.Tick());
    }
    const platform::Rect screen = rig.sim.SimDesktop().ScreenBounds();
    const auto ours = Ours(rig.sim, game);
    EXPECT_EQ(Overlapping(ours, screen), "") << Listed(ours);
    EXPECT_EQ(OnHud(ours, rig.sim.SimDesktop().Window(game)->client), "") << Listed(ours);
  }
}

// The inbox opened before the monsters window first shows (the player
// clicks the bell before the game is found) gives way to it
// once it shows: it never stays open on a window of ours that came after it.
TEST(QuietWindows, TheOpenInboxGivesWayToAWindowShownAfterIt) {
  if (!std::filesystem::exists(testing::kTessdata / "eng.traineddata")) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  rig.server.Handle("GET", "/api/vistrel", testkit::Answer::JSON(MonstersAnswer()));
  Running client(rig);
  ASSERT_NO_FATAL_FAILURE(client.Start());
  client.Click(iconbar::control::kNotifications);
  for (int i = 0; i < 20 && !ShownOf(rig.sim, notices::kInboxClass); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  ASSERT_TRUE(ShownOf(rig.sim, notices::kInboxClass)) << "the inbox never opened";
  const platform::Handle game = rig.addGame();
  for (int i = 0; i < 40 && !client.MonstersShown(); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  ASSERT_TRUE(client.MonstersShown()) << "the monsters window never showed beside the game";
  for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  ASSERT_TRUE(ShownOf(rig.sim, notices::kInboxClass)) << "the inbox closed";
  const auto ours = Ours(rig.sim, game);
  EXPECT_EQ(Overlapping(ours, rig.sim.SimDesktop().ScreenBounds()), "") << Listed(ours);
  EXPECT_EQ(OnHud(ours, rig.sim.SimDesktop().Window(game)->client), "") << Listed(ours);
}

// The stand-in's monsters of its first map, as the try-out serves them: six
// monsters with their figures, so that the monsters window stands as tall as
// on the try-out's desktop. The map is the one the test's status names.
std::string TryOutMonsters() {
  std::ifstream in(std::filesystem::path(BD_SOURCE_ROOT) / "testdata/standin/vistrel.json");
  nlohmann::json view = nlohmann::json::parse(in);
  view["mapId"] = "104040000";
  view["mapName"] = "Henesys Hunting Ground I";
  return view.dump();
}

// Four notices make the inbox tall: beside a game that leaves the screen's
// bottom-right free, the widget, the monsters window and the EXP Meter
// window stand right of the game, and the inbox opened from the bell under
// the widget lands where none of them lies (below the EXP Meter window),
// not on the monsters window beside its bell: with two monsters, and with
// the try-out's six, whose window reaches down beside the bell.
TEST(QuietWindows, ATallInboxFindsTheClearPlaceBesideTheWidgetsWindows) {
  if (!std::filesystem::exists(testing::kTessdata / "eng.traineddata")) GTEST_SKIP() << "no Tesseract data";
  // The game's client where the case puts it: the try-out's game has its
  // client at 208,131, its bell so far right that the inbox left of it
  // reaches the EXP Meter, with the monsters window past that.
  const struct {
    const char* name;
    std::string monsters;
    platform::Point game;
  } cases[] = {{"two monsters", MonstersAnswer(), {200, 100}},
               {"the try-out's six monsters", TryOutMonsters(), {200, 100}},
               {"the try-out's six monsters and its game's place", TryOutMonsters(), {208, 131}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.server.Handle("GET", "/api/vistrel", testkit::Answer::JSON(c.monsters));
    rig.server.Handle(
        "GET", "/api/notifications",
        testkit::Answer::JSON(
            R"({"items":[{"id":1,"kind":"map-share","title":"Ann shared a map","mapId":"100","from":"Ann","at":1000},)"
            R"({"id":2,"kind":"quest-share","title":"Bo shared a quest","at":2000,"questId":3141},)"
            R"({"id":3,"kind":"server","title":"Server notes","at":3000,"readAt":3500},)"
            R"({"id":4,"kind":"level","title":"Cy reached level 38","at":4000,"readAt":4500}],"unread":2,"rev":4})"));
    Running client(rig);
    ASSERT_NO_FATAL_FAILURE(client.Start());
    const platform::Handle game = rig.addGame();
    const platform::Rect was = rig.sim.SimDesktop().Window(game)->window;
    ASSERT_TRUE(rig.sim.SimDesktop().Move(game, was.Translate(c.game.x - was.x0, c.game.y - was.y0)));
    for (int i = 0; i < 40 && !client.MonstersShown(); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
    ASSERT_TRUE(client.MonstersShown()) << "the monsters window never showed beside the game";
    for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
    client.Click(iconbar::control::kNotifications);
    const auto inboxTall = [&] {
      for (platform::Handle w : rig.sim.SimDesktop().Windows()) {
        auto info = rig.sim.SimDesktop().Window(w);
        if (info && info->visible && info->className == notices::kInboxClass) return info->window.Dy() > 150;
      }
      return false;
    };
    for (int i = 0; i < 20 && !inboxTall(); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
    const auto ours = Ours(rig.sim, game);
    ASSERT_TRUE(inboxTall()) << "the inbox never showed its four notices\n" << Listed(ours);
    for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
    const auto settled = Ours(rig.sim, game);
    EXPECT_EQ(Overlapping(settled, rig.sim.SimDesktop().ScreenBounds()), "") << Listed(settled);
    EXPECT_EQ(OnHud(settled, rig.sim.SimDesktop().Window(game)->client), "") << Listed(settled);
    // Near its bell, at most past the EXP Meter window under it, not far
    // off over the playfield past the monsters window (429 px away, where
    // stepping past the first window in the way alone once sent it).
    const auto of = [&](std::string_view cls) {
      return std::ranges::find(settled, std::string(cls), &platform::WindowInfo::className);
    };
    const auto inbox = of(notices::kInboxClass), bell = of("BrannockdaleBell");
    ASSERT_NE(inbox, settled.end());
    ASSERT_NE(bell, settled.end()) << Listed(settled);
    const platform::Rect a = inbox->window, b = bell->window;
    const int apart = std::max({0, b.x0 - a.x1, a.x0 - b.x1}) + std::max({0, b.y0 - a.y1, a.y0 - b.y1});
    EXPECT_LE(apart, 200) << "the inbox opened far from its bell\n" << Listed(settled);
  }
}

// A game already running when the client starts keeps the foreground: the
// widget and every window shown beside it appear without taking it, and the
// snapshots say the game is in front.
TEST(QuietWindows, AGameAlreadyRunningKeepsTheForeground) {
  if (!std::filesystem::exists(testing::kTessdata / "eng.traineddata")) GTEST_SKIP() << "no Tesseract data";
  Rig rig;
  rig.server.Handle("GET", "/api/vistrel", testkit::Answer::JSON(MonstersAnswer()));
  std::ofstream(rig.dir / "widget.json") << R"({"marketButton": true, "travelButton": true})";
  const platform::Handle game = rig.addGame();
  Running client(rig);
  ASSERT_NO_FATAL_FAILURE(client.Start());
  for (int i = 0; i < 40 && !client.MonstersShown(); ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  ASSERT_TRUE(client.MonstersShown()) << "the monsters window never showed beside the game";
  for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(client.Tick());
  EXPECT_EQ(rig.sim.SimDesktop().Foreground(), game);
  int snapshots = 0;
  for (const auto& r : rig.server.Requests()) {
    if (r.path != "/api/ingest") continue;
    const nlohmann::json body = nlohmann::json::parse(r.body);
    for (const auto& snap : body["snapshots"]) {
      ++snapshots;
      EXPECT_EQ(snap.value("foreground", false), true) << snap.dump();
    }
  }
  EXPECT_GT(snapshots, 0);
}

}  // namespace
}  // namespace bd::clientapp
