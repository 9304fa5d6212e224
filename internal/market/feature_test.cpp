// The Market window in the running control widget, on the sim desktop: it
// opens by code, asks the servers and then page 1 of Europe's first server,
// shows its window where the game is, and closes again.
#include "market/feature.h"

#include <gtest/gtest.h>

#include <thread>

#include <filesystem>

#include "base/proc.h"
#include "ctl/ctl.h"
#include "img/codec.h"
#include "platform/input.h"
#include "market/keys.h"
#include "feature/testhost.h"
#include "roi/layout.h"
#include "platform/sim/sim_platform.h"
#include "testkit/server.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "ui/effects.h"
#include "widget/drain_test_support.h"
#include "widget/iface.h"

namespace bd::market {
namespace {

namespace fs = std::filesystem;
using testkit::Soon;
using namespace std::chrono_literals;

// A message only this test posts, to run code on the UI thread.
constexpr uint32_t kAppTestToggle = 240;

class PluggedMarket : public ::testing::Test {
 protected:
  PluggedMarket() : scope_(sim_) {
    sim_.SimDesktop().SetMonitors(
        {{platform::Rect::XYWH(0, 0, 2560, 1440), platform::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
    dir_ = fs::temp_directory_path() / fmt::format("market-plug-{}", bd::ProcessId());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    server_.Handle("GET", "/api/market/servers", testkit::Answer::JSON(R"({"EU":["Alpha","Beta"],"refreshSec":5})"));
    server_.Handle("GET", "/api/market/listings",
                   testkit::Answer::JSON(R"({"items":[{"id":1,"name":"Red Cape","price":100}],"stamp":"s1"})"));
    host_.SetServer(ctl::Client::New(server_.URL(), "token", "inst"));
  }
  ~PluggedMarket() override {
    if (widget_) widget_->Close();
    runner_.Join();
    host_.Wait();
    fs::remove_all(dir_);
  }
  void Start() {
    widget_ = widget::Widget::New(dir_ / "widget.json", {}, sim_);
    widget_->Update([](settingsfile::Settings& s) { s.uiScaleWindows = true; });
    iface_ = std::make_unique<widget::Iface>(*widget_);
    feature_.Plug(*iface_);
    feature_.Start(host_);
    widget_->Plug([this](ui::Dispatcher& t, widget::Widget&) {
      t.OnApp(kAppTestToggle, "test: toggle the Market", [this] { feature_.Toggle(); });
    });
    drain_.PlugInto(*widget_);
    runner_ = testkit::Thread([this] { (void)iface_->Run(); });
    ASSERT_TRUE(Soon([this] { return widget_->Window() != platform::Handle::kNone; }));
  }
  // Asked tells whether a listings request held part in its query.
  bool Asked(std::string_view part) const {
    for (const testkit::Request& r : server_.Requests()) {
      if (r.path == "/api/market/listings" && r.query.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::optional<platform::WindowInfo> Market() {
    const platform::Handle h = sim_.Windows().Find("BrannockdaleMarket", "Brannockdale Market");
    if (h == platform::Handle::kNone) return std::nullopt;
    auto info = sim_.SimDesktop().Window(h);
    if (!info) return std::nullopt;
    return *info;
  }

  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
  testkit::FakeServer server_;
  feature::TestHost host_;
  MarketFeature feature_;
  std::unique_ptr<widget::Widget> widget_;
  std::unique_ptr<widget::Iface> iface_;
  widget::testing::UiDrain drain_;
  testkit::Thread runner_;
};

TEST_F(PluggedMarket, OpensAsksAndCloses) {
  Start();
  EXPECT_FALSE(Market());
  widget_->Post(kAppTestToggle);
  ASSERT_TRUE(Soon([&] { return Market() && Market()->visible; }));
  EXPECT_TRUE(MarketOpen());
  // Opening asked the servers; their answer gives the realm, which asks page 1.
  ASSERT_TRUE(Soon([&] { return server_.Count("GET", "/api/market/listings") == 1; }));
  const testkit::Request asked = server_.Last();
  EXPECT_EQ(asked.query, "order=price&region=EU&server=Alpha");
  ASSERT_TRUE(Soon([&] { return feature_.controller()->Held().page.items.size() == 1; }));
  // Centred on the work area without a game, at the own size.
  const auto win = Market();
  ASSERT_TRUE(win);
  EXPECT_EQ(win->window.x0, (2560 - 860) / 2);
  EXPECT_EQ(win->window.y0, (1400 - 600) / 2);

  widget_->Post(kAppTestToggle);
  ASSERT_TRUE(Soon([&] { return !Market()->visible; }));
  EXPECT_FALSE(MarketOpen());
}

// FixedCamera is the capture's camera with the game's layout of the test's
// choice; it grabs nothing.
class FixedCamera final : public feature::Camera {
 public:
  explicit FixedCamera(roi::Layout l) : layout_(l) {}
  Result<img::Image> Grab(img::Rect) override { return Failf("no picture here"); }
  bool OwnWindowsExcluded() const override { return false; }
  roi::Layout Layout() const override { return layout_; }

 private:
  roi::Layout layout_;
};

// Over a game too short for it to be centred clear of the status bar, the
// Market opens lifted to end at the bar's top, as the world map does, and
// keeps clear of the game's minimap and of our widget beside the game.
TEST_F(PluggedMarket, OpensAboveTheGamesStatusBar) {
  const img::Rect game = img::Rect::XYWH(400, 300, 1600, 640);
  FixedCamera camera(roi::DefaultLayout(game));
  host_.camera = &camera;
  platform::sim::NewWindow g;
  g.exe = "MapleStory.exe";
  g.title = "MapleStory";
  g.window = game;
  const platform::Handle gameWindow = sim_.SimDesktop().AddWindow(std::move(g));
  Start();
  iface_->SetGameWindow(gameWindow);
  feature::TickFacts facts;
  facts.gameFound = facts.windowFound = true;
  facts.client = game;
  feature_.TickEnd(facts);
  widget_->Post(kAppTestToggle);
  ASSERT_TRUE(Soon([&] { return Market() && Market()->visible; }));
  const int barTop = roi::hud::kStatusBar.At(roi::DefaultLayout(game)).y0;
  ASSERT_EQ(barTop, 900);
  const img::Rect market = Market()->window;
  EXPECT_EQ(market.y1, barTop) << "centred it would reach 920";
  EXPECT_EQ(market.x0, 400 + (1600 - 860) / 2) << "centred on the game";
  for (const img::Rect hud : roi::HudRects(roi::DefaultLayout(game))) {
    EXPECT_FALSE(market.Overlaps(hud)) << "on the HUD at " << hud.x0 << "," << hud.y0;
  }
  const auto widget = sim_.SimDesktop().Window(widget_->Window());
  ASSERT_TRUE(widget);
  EXPECT_FALSE(market.Overlaps(widget->window)) << "on the widget";
}

// On the fake clock: the window fades in as it opens, and while a page is on
// its way a band sweeps along its top, gone again once the page came.
TEST_F(PluggedMarket, FadesInAndSweepsWhileAPageIsOnItsWay) {
  FakeClock clock;
  ScopedClock clockScope(clock);
  std::atomic<bool> answer{false};
  server_.Handle("GET", "/api/market/listings", [&](const testkit::Request&) {
    // The page waits until the test lets it come.
    EXPECT_TRUE(Soon([&] { return answer.load(); }, 20s));
    return testkit::Answer::JSON(R"({"items":[{"id":1,"name":"Red Cape","price":100}],"stamp":"s1"})");
  });
  struct Release {
    std::atomic<bool>& a;
    ~Release() { a = true; }
  } release{answer};
  Start();
  widget_->Post(kAppTestToggle);
  ASSERT_TRUE(Soon([&] { return Market() && Market()->visible; }));
  EXPECT_LT(Market()->alpha.value_or(255), 255) << "the fade has only begun";
  ASSERT_TRUE(Soon([&] { return server_.Count("GET", "/api/market/listings") == 1; }));
  const auto band = [&]() -> std::optional<platform::WindowInfo> {
    const platform::Handle h = sim_.Windows().Find(ui::kSweepClass, ui::kSweepTitle);
    if (h == platform::Handle::kNone) return std::nullopt;
    auto info = sim_.SimDesktop().Window(h);
    return info ? std::optional(*info) : std::nullopt;
  };
  // The fade's 180 ms and the sweep's first 150 ms go by.
  for (int i = 0; i < 25; ++i) {
    clock.Advance(10ms);
    ASSERT_TRUE(drain_.Drain(*widget_));
  }
  EXPECT_EQ(Market()->alpha.value_or(0), 255) << "faded in";
  ASSERT_TRUE(band() && band()->visible) << "the page is on its way";
  EXPECT_EQ(band()->window.y0, Market()->window.y0 + 1) << "along the window's top";

  answer = true;
  ASSERT_TRUE(Soon([&] { return feature_.controller()->Held().page.items.size() == 1; }));
  for (int i = 0; i < 40 && band() && band()->visible; ++i) {
    clock.Advance(10ms);
    ASSERT_TRUE(drain_.Drain(*widget_));
  }
  EXPECT_FALSE(band() && band()->visible) << "the page came: the band faded out";
  // The widget goes while the fake clock still stands.
  widget_->Close();
  runner_.Join();
  host_.Wait();
}

// The world map's HP watch asks from the capture thread whether the Market
// is open and closes it when the character is hit.
TEST_F(PluggedMarket, ClosedFromAnotherThread) {
  Start();
  EXPECT_FALSE(feature_.IsOpen());
  widget_->Post(kAppTestToggle);
  ASSERT_TRUE(Soon([&] { return Market() && Market()->visible; }));
  EXPECT_TRUE(feature_.IsOpen());
  std::jthread([&] { feature_.RequestClose(); }).join();
  ASSERT_TRUE(Soon([&] { return !Market()->visible; }));
  EXPECT_FALSE(feature_.IsOpen());
}

// Real input on the sim desktop: a click on the cards button, letters
// typed into the search field (one search and one suggestion request after
// the pause), a pick from the suggestions, Esc closing the window.
TEST_F(PluggedMarket, TakesClicksTypingAndAPick) {
  server_.Handle("GET", "/api/kb/find",
                 testkit::Answer::JSON(R"({"found":[{"id":"1302000","name":"Red Cape","type":"equip"}]})"));
  Start();
  widget_->Post(kAppTestToggle);
  // The window takes clicks once it faded in.
  ASSERT_TRUE(Soon([&] { return Market() && Market()->visible && Market()->alpha.value_or(255) == 255; }));
  ASSERT_TRUE(Soon([&] { return server_.Count("GET", "/api/market/listings") == 1; }));
  const Layout l = LayoutMarket(false, kMinW, kMinH, false);
  const platform::Point at{Market()->window.x0, Market()->window.y0};
  auto centre = [&](int id) {
    const Rect r = l.ctl.at(id);
    return platform::Point{at.x + r.x + r.w / 2, at.y + r.y + r.h / 2};
  };
  sim_.SimWindows().Click(centre(kCardsView));
  ASSERT_TRUE(Soon([&] { return widget_->Settings().Get(kMarketCards); }));
  // The Market never takes the foreground from a click on a control.
  EXPECT_NE(sim_.Desktop().Foreground(), Market()->handle);

  sim_.SimWindows().Click(centre(kSearch));
  // The keyboard comes last (foreground, then focus): a key goes to the
  // window that has the focus when it is pressed.
  ASSERT_TRUE(Soon([&] {
    return sim_.Desktop().Foreground() == Market()->handle && sim_.SimWindows().Focus() == Market()->handle;
  }));
  sim_.SimWindows().Type("re");
  ASSERT_TRUE(Soon([&] { return Asked("q=re&"); }));
  ASSERT_TRUE(Soon([&] { return server_.Count("GET", "/api/kb/find") == 1; }));
  // The suggestion list opens under the field; its one row picked.
  platform::Handle list = platform::Handle::kNone;
  ASSERT_TRUE(Soon([&] {
    for (platform::Handle h : sim_.Desktop().Windows()) {
      auto info = sim_.Desktop().Window(h);
      if (info && info->visible && info->handle != Market()->handle && info->window.y0 >= centre(kSearch).y &&
          info->window.y0 <= centre(kSearch).y + 40 && info->window.x0 == at.x + l.ctl.at(kSearch).x) {
        list = h;
        return true;
      }
    }
    return false;
  }));
  const auto box = sim_.Desktop().Window(list);
  ASSERT_TRUE(box);
  EXPECT_GE(box->window.Dx(), 300);
  sim_.SimWindows().Click({box->window.x0 + 20, box->window.y0 + 14});
  ASSERT_TRUE(Soon([&] { return Asked("q=%22Red+Cape%22&"); }));
  // The search waited for the pause: the first letter alone was never asked.
  EXPECT_FALSE(Asked("q=r&"));

  // Typing shows in the picture (the field's border and caret): the keys
  // go only after the click was taken.
  ASSERT_TRUE(Soon([&] { return feature_.controller()->Held().query.q == "\"Red Cape\""; }));
  auto picture = [&] {
    auto b = sim_.Windows().LastBitmap(Market()->handle);
    return b ? b->bgra : std::vector<uint8_t>{};
  };
  const auto before = picture();
  sim_.SimWindows().Click(centre(kSearch));
  ASSERT_TRUE(Soon([&] {
    return picture() != before && sim_.Desktop().Foreground() == Market()->handle &&
           sim_.SimWindows().Focus() == Market()->handle;
  }));
  sim_.SimWindows().Type("\x1b");
  ASSERT_TRUE(Soon([&] { return !Market()->visible; }));
  EXPECT_FALSE(MarketOpen());
}

// The pictures a page names are fetched once by their names, the listings'
// icons and the servers' ones; a name outside the picture folders is never
// asked.
TEST_F(PluggedMarket, PicturesOfThePageAndItsServersAreFetched) {
  server_.Handle("GET", "/api/market/servers",
                 testkit::Answer::JSON(R"({"EU":["Alpha","Beta"],"icons":{"Alpha":"/images/world/alpha.png"},)"
                                       R"("refreshSec":5})"));
  server_.Handle(
      "GET", "/api/market/listings",
      testkit::Answer::JSON(R"({"items":[{"id":1,"name":"Red Cape","price":100,"icon":"/images/item/7.png"},)"
                            R"({"id":2,"name":"Odd","price":5,"icon":"/images/../client.json"}],)"
                            R"("stamp":"s1"})"));
  server_.Handle("POST", "/api/kb/bulk", testkit::Answer::Text("no such endpoint", 404));
  const std::string png = *img::EncodePNG(img::Image(img::Rect::XYWH(0, 0, 6, 4)));
  for (const char* path : {"/images/item/7.png", "/images/world/alpha.png"}) {
    server_.Handle("GET", path, testkit::Answer{.body = png, .contentType = "image/png"});
  }
  Start();
  widget_->Post(kAppTestToggle);
  ASSERT_TRUE(Soon([&] {
    return feature_.Pictures().Get("/images/item/7.png") && feature_.Pictures().Get("/images/world/alpha.png");
  }));
  EXPECT_EQ(feature_.Pictures().Get("/images/item/7.png")->Bounds(), img::Rect::XYWH(0, 0, 6, 4));
  EXPECT_EQ(server_.Count("GET", "/images/item/7.png"), 1u);
  for (const testkit::Request& r : server_.Requests()) {
    EXPECT_EQ(r.path.find("client.json"), std::string::npos) << r.path;
    EXPECT_EQ(r.body.find("client.json"), std::string::npos) << r.path;
  }
}

// The suggestions under the search field show their items' pictures: the
// list opens at once and is shown again when the pictures came.
TEST_F(PluggedMarket, SuggestionsShowTheirPictures) {
  server_.Handle("GET", "/api/kb/find",
                 testkit::Answer::JSON(R"({"found":[{"id":"1302000","name":"Red Cape","type":"equip",)"
                                       R"("picture":"/images/item/9.png"}]})"));
  server_.Handle("POST", "/api/kb/bulk", testkit::Answer::Text("no such endpoint", 404));
  img::Image red(img::Rect::XYWH(0, 0, 8, 8));
  red.Fill(red.Bounds(), {230, 20, 20, 255});
  // The picture comes a little after the list opened.
  server_.Handle("GET", "/images/item/9.png",
                 testkit::Answer{.body = *img::EncodePNG(red), .contentType = "image/png", .delay = 300ms});
  Start();
  widget_->Post(kAppTestToggle);
  // The window takes clicks once it faded in.
  ASSERT_TRUE(Soon([&] { return Market() && Market()->visible && Market()->alpha.value_or(255) == 255; }));
  const Rect field = LayoutMarket(false, kMinW, kMinH, false).ctl.at(kSearch);
  sim_.SimWindows().Click({Market()->window.x0 + field.x + 10, Market()->window.y0 + field.y + 10});
  // The keyboard comes last (foreground, then focus): a key goes to the
  // window that has the focus when it is pressed.
  ASSERT_TRUE(Soon([&] {
    return sim_.Desktop().Foreground() == Market()->handle && sim_.SimWindows().Focus() == Market()->handle;
  }));
  sim_.SimWindows().Type("re");
  platform::Handle list = platform::Handle::kNone;
  ASSERT_TRUE(Soon([&] {
    for (platform::Handle h : sim_.Desktop().Windows()) {
      auto info = sim_.Desktop().Window(h);
      if (info && info->visible && info->handle != Market()->handle &&
          info->window.y0 >= Market()->window.y0 + field.y + field.h &&
          info->window.y0 <= Market()->window.y0 + field.y + field.h + 20) {
        list = h;
        return true;
      }
    }
    return false;
  }));
  auto reddish = [&] {
    auto b = sim_.Windows().LastBitmap(list);
    if (!b) return 0;
    int n = 0;
    for (size_t i = 0; i + 3 < b->bgra.size(); i += 4) {
      if (b->bgra[i + 2] > 200 && b->bgra[i + 1] < 60 && b->bgra[i] < 60) ++n;
    }
    return n;
  };
  ASSERT_TRUE(Soon([&] { return feature_.Pictures().Get("/images/item/9.png") != nullptr; }));
  ASSERT_TRUE(Soon([&] { return reddish() > 20; })) << "the row's picture shows";
  EXPECT_EQ(server_.Count("GET", "/images/item/9.png"), 1u);
}

// The Market button: a left click opens and closes the Market, a right
// click opens it too (on Insights when the board is there; without it, on
// the listings).
TEST_F(PluggedMarket, TheButtonsClicksOpenAndClose) {
  Start();
  widget_->Update([](settingsfile::Settings& t) { t.Set(kMarketButton, true); });
  widget_->Post(widget::kAppRedraw);
  std::optional<platform::WindowInfo> button;
  ASSERT_TRUE(Soon([&] {
    const platform::Handle h = sim_.Windows().Find("BrannockdaleMarketButton", "Brannockdale Market");
    auto info = h == platform::Handle::kNone ? std::nullopt : std::optional(sim_.SimDesktop().Window(h));
    if (!info || !*info || !(*info)->visible) return false;
    button = **info;
    return true;
  }));
  const platform::Point centre{(button->window.x0 + button->window.x1) / 2,
                               (button->window.y0 + button->window.y1) / 2};
  struct Step {
    platform::KeyCode with;
    bool open;
  };
  for (const Step& step : {Step{platform::key::kRightButton, true}, Step{platform::key::kLeftButton, false},
                           Step{platform::key::kLeftButton, true}, Step{platform::key::kRightButton, false}}) {
    sim_.SimWindows().MovePointer(centre);
    sim_.SimWindows().Press(step.with);
    sim_.SimWindows().Release(step.with);
    ASSERT_TRUE(Soon([&] { return feature_.IsOpen() == step.open; })) << step.with << " " << step.open;
  }
}

}  // namespace
}  // namespace bd::market
