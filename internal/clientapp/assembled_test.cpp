// What the features do for one another, in the client as the program
// assembles it (every feature of features.cpp on the running control widget
// on the sim desktop, against a fake server): each link shows only when
// both ends are there and wired as the program wires them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "clientapp/assembled_test_support.h"
#include "iconbar/geometry.h"
#include "iconbar/keys.h"
#include "mappanel/feature.h"
#include "mappanel/keys.h"
#include "market/feature.h"
#include "market/keys.h"
#include "market/tab.h"
#include "notices/feature.h"
#include "notices/inbox_layout.h"
#include "notices/inbox_window.h"
#include "prices/feature.h"
#include "prices/keys.h"
#include "prices/tab.h"
#include "quests/button.h"
#include "quests/feature.h"
#include "questtypes/opener.h"
#include "settingsio/settingsio.h"
#include "shop/storefeature.h"
#include "ui/scale.h"
#include "vistrel/feature.h"
#include "widget/controls.h"
#include "worldmap/feature.h"
#include "worldmap/travel.h"
#include "worldmap/travel_keys.h"

namespace bd::clientapp {
namespace {

using ::testing::Contains;
using ::testing::Not;
using testing::Assembled;
using testkit::Soon;

// Requests is how many requests the server had of method and path, and the
// last one's body.
std::pair<int, std::string> Requests(const testkit::FakeServer& server, const std::string& method,
                                     const std::string& path) {
  int n = 0;
  std::string body;
  for (const testkit::Request& r : server.Requests()) {
    if (r.method == method && r.path == path) {
      ++n;
      body = r.body;
    }
  }
  return {n, body};
}

// In minimal mode the bar has a button for every window of ours whose own
// floating button is off, the Market and the world map among them; a click
// on one opens its window from whatever tab the widget shows.
TEST(Assembled, TheIconBarOpensTheMarketAndTheWorldMap) {
  Assembled a;
  a.Start([](settingsfile::Settings& s) { s.minimal = true; });
  std::vector<int> buttons = iconbar::Buttons(a.w->Settings());
  EXPECT_THAT(buttons, Contains(int{market::tab::kOpen}));
  EXPECT_THAT(buttons, Contains(int{worldmap::travel::kOpen}));
  // In the bar's order: the monsters window's, the Market's, the world map's.
  const auto at = [&](int c) { return std::ranges::find(buttons, c) - buttons.begin(); };
  EXPECT_LT(at(market::tab::kOpen), at(worldmap::travel::kOpen));

  a.iface->ClickControl(market::tab::kOpen);
  ASSERT_TRUE(Soon([&] { return a.Visible("BrannockdaleMarket", "Brannockdale Market"); }));
  auto* world = a.Find<worldmap::WorldMapFeature>();
  a.iface->ClickControl(worldmap::travel::kOpen);
  ASSERT_TRUE(Soon([&] { return world->Window()->IsOpen(); }));
  a.iface->ClickControl(worldmap::travel::kOpen);
  ASSERT_TRUE(Soon([&] { return !world->Window()->IsOpen(); }));

  // With their own floating buttons the bar leaves them out.
  a.w->Update([](settingsfile::Settings& s) {
    s.Set(market::kMarketButton, true);
    s.Set(worldmap::kTravelButton, true);
  });
  buttons = iconbar::Buttons(a.w->Settings());
  EXPECT_THAT(buttons, Not(Contains(int{market::tab::kOpen})));
  EXPECT_THAT(buttons, Not(Contains(int{worldmap::travel::kOpen})));
}

// In minimal mode the icon bar stands in for the hidden widget: a feature's
// floating button that stood beside the widget (the Quests button; this
// client draws no pictures, so the bell and Shades' stay hidden) moves
// beside the bar, clear of it with its strip wholly out, and goes back
// beside the widget when that comes back.
TEST(Assembled, TheFloatingButtonsStandBesideTheIconBarInMinimalMode) {
  Assembled a;
  a.Start();
  const std::vector<std::string> classes{quests::kButtonClass};
  ASSERT_TRUE(Soon([&] {
    return std::ranges::all_of(classes, [&](const std::string& c) { return a.Visible(c); });
  }));
  const int gap = 8;
  // Beside: clear of the anchor and at most two gaps from it.
  const auto beside = [&](platform::Rect anchor, const std::string& what) {
    const platform::Rect near{anchor.x0 - 2 * gap, anchor.y0 - 2 * gap, anchor.x1 + 2 * gap, anchor.y1 + 2 * gap};
    for (const std::string& c : classes) {
      auto b = a.Window(c);
      ASSERT_TRUE(b && b->visible) << c;
      EXPECT_TRUE(b->window.Intersect(anchor).Empty()) << c << " on the " << what;
      EXPECT_FALSE(b->window.Intersect(near).Empty()) << c << " far from the " << what;
    }
  };
  a.Drain();
  beside(a.Window(widget::kClassName)->window, "widget");

  a.iface->ClickControl(widget::kMinimal);
  ASSERT_TRUE(Soon([&] { return a.Visible("BrannockdaleIcon") && !a.Visible(widget::kClassName); }));
  a.Drain();
  a.Drain();
  const settingsfile::Settings s = a.w->Settings();
  const double iconScale = ui::KindScale(s, 7, a.w->Scale());
  const platform::Rect bar = iconbar::Covers(iconbar::GeometryOf(s), a.Window(widget::kClassName)->window.x0,
                                             a.Window(widget::kClassName)->window.y0, a.w->Scale(), iconScale);
  EXPECT_EQ(bar.x0, a.Window("BrannockdaleIcon")->window.x0) << "the bar's logo where it shows";
  beside(bar, "icon bar");

  a.iface->ClickControl(widget::kMinimal);
  ASSERT_TRUE(Soon([&] { return a.Visible(widget::kClassName) && !a.Visible("BrannockdaleIcon"); }));
  a.Drain();
  a.Drain();
  beside(a.Window(widget::kClassName)->window, "widget back");
}

// The widget grows when the connection editor opens: a floating button
// beside it follows its new bottom rather than lie on the editor's fields.
TEST(Assembled, TheFloatingButtonsFollowTheWidgetAsItGrows) {
  Assembled a;
  // A screen just as wide as the widget: the buttons stand under it.
  a.sim.SimDesktop().SetMonitors(
      {{platform::Rect::XYWH(0, 0, 420, 1440), platform::Rect::XYWH(0, 0, 420, 1400), 96, true}});
  a.Start();
  ASSERT_TRUE(Soon([&] { return a.Visible(quests::kButtonClass); }));
  a.Drain();
  const int before = a.Window(widget::kClassName)->window.Dy();
  EXPECT_GE(a.Window(quests::kButtonClass)->window.y0, a.Window(widget::kClassName)->window.y1) << "under the widget";
  a.iface->ClickControl(widget::kConnection);
  ASSERT_TRUE(Soon([&] { return a.Window(widget::kClassName)->window.Dy() > before; }));
  EXPECT_TRUE(Soon([&] {
    return a.Window(quests::kButtonClass)->window.Intersect(a.Window(widget::kClassName)->window).Empty();
  })) << "the button on the grown widget";
}

// A click on a "shared a map" notice in the inbox opens the world map on
// that map, the notice marked read.
TEST(Assembled, ASharedMapsNoticeOpensTheWorldMapThere) {
  Assembled a;
  const std::string list =
      R"({"items":[{"id":7,"kind":"map-share","title":"Ana shared a map","mapId":"100000000","from":"Ana",)"
      R"("at":1700000000000}],"unread":1,"rev":1})";
  a.server.Handle("GET", "/api/notifications", testkit::Answer::JSON(list));
  a.server.Handle("POST", "/api/notifications", testkit::Answer::JSON(list));
  a.Start([](settingsfile::Settings& s) {
    s.x = 100;
    s.y = 100;
    s.placed = true;
  });
  auto* feed = a.Find<notices::NoticesFeature>();
  ASSERT_NE(feed, nullptr);
  a.iface->ClickControl(iconbar::control::kNotifications);
  const auto px = [&](int logical) {
    return static_cast<int>(logical * ui::KindScale(a.w->Settings(), iconbar::kInboxWindowKind, a.w->Scale()));
  };
  std::optional<platform::WindowInfo> inbox;
  ASSERT_TRUE(Soon([&] {
    inbox = a.Window(notices::kInboxClass);
    return inbox && inbox->visible && std::abs(inbox->window.Dy() - px(notices::InboxHeight(1))) <= 1;
  }));
  // An empty inbox stands as tall as one of one notice: a click before the
  // list has come would fall on no row.
  ASSERT_TRUE(Soon([&] { return feed->Listed().items.size() == 1; })) << "the server's list did not come";
  const gfx::Rect body = notices::MakeInboxLayout(1, 0).rows.at(0).body;
  const platform::Point pt{inbox->window.x0 + px(body.x + body.w / 2), inbox->window.y0 + px(body.y + body.h / 2)};
  ASSERT_TRUE(Soon([&] { return a.sim.SimDesktop().WindowAt(pt).window == inbox->handle; }));
  a.sim.SimWindows().Click(pt);

  auto* world = a.Find<worldmap::WorldMapFeature>();
  ASSERT_TRUE(Soon([&] { return world->Window()->IsOpen(); }));
  a.Drain();
  EXPECT_EQ(world->Window()->Chosen(), "100000000");
  EXPECT_TRUE(world->Window()->MapView()) << "the map's own view";
  ASSERT_TRUE(Soon([&] { return Requests(a.server, "POST", "/api/notifications").first == 1; }));
  const nlohmann::json marked = nlohmann::json::parse(Requests(a.server, "POST", "/api/notifications").second);
  EXPECT_EQ(marked["read"], true);
  EXPECT_EQ(marked["ids"], nlohmann::json::array({7}));
}

// A click on a "shared a quest" notice opens the Quests window on that
// quest; the world search counts an NPC's quests from the quests' givers,
// and a navigation the Quests window asked for closes it.
TEST(Assembled, TheQuestsWindowOpensFromTheWindowsBelowIt) {
  Assembled a;
  const std::string list =
      R"({"items":[{"id":9,"kind":"quest-share","title":"Ana shared a quest","questId":3002,"from":"Ana",)"
      R"("at":1700000000000}],"unread":1,"rev":1})";
  a.server.Handle("GET", "/api/notifications", testkit::Answer::JSON(list));
  a.server.Handle("POST", "/api/notifications", testkit::Answer::JSON(list));
  a.Start([](settingsfile::Settings& s) {
    s.x = 100;
    s.y = 100;
    s.placed = true;
  });
  auto* quests = a.Find<quests::QuestsFeature>();
  ASSERT_NE(quests, nullptr);
  EXPECT_EQ(a.Find<questtypes::QuestsOpener>(), quests);
  auto* feed = a.Find<notices::NoticesFeature>();
  ASSERT_NE(feed, nullptr);
  a.iface->ClickControl(iconbar::control::kNotifications);
  const auto px = [&](int logical) {
    return static_cast<int>(logical * ui::KindScale(a.w->Settings(), iconbar::kInboxWindowKind, a.w->Scale()));
  };
  std::optional<platform::WindowInfo> inbox;
  ASSERT_TRUE(Soon([&] {
    inbox = a.Window(notices::kInboxClass);
    return inbox && inbox->visible && std::abs(inbox->window.Dy() - px(notices::InboxHeight(1))) <= 1;
  }));
  // An empty inbox stands as tall as one of one notice: a click before the
  // list has come would fall on no row.
  ASSERT_TRUE(Soon([&] { return feed->Listed().items.size() == 1; })) << "the server's list did not come";
  const gfx::Rect body = notices::MakeInboxLayout(1, 0).rows.at(0).body;
  const platform::Point pt{inbox->window.x0 + px(body.x + body.w / 2), inbox->window.y0 + px(body.y + body.h / 2)};
  ASSERT_TRUE(Soon([&] { return a.sim.SimDesktop().WindowAt(pt).window == inbox->handle; }));
  a.sim.SimWindows().Click(pt);
  ASSERT_TRUE(Soon([&] { return a.Visible("BrannockdaleQuests", "Brannockdale Quests"); }));

  // The world search's NPC line asks the quests; none are known here.
  auto* panel = a.Find<mappanel::MapPanelFeature>();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->Windows(), nullptr);
  EXPECT_EQ(panel->Windows()->Search()->NPCQuests("Captain Vey"), 0);

  // The close a navigation asks for reaches the window on its thread.
  quests->CloseQuests();
  ASSERT_TRUE(Soon([&] { return !a.Visible("BrannockdaleQuests", "Brannockdale Quests"); }));
}

// An imported Live Store and Anonymous seller reach the running store
// watcher with the next tick, not after a restart.
TEST(Assembled, AnImportedStoreSwitchReachesTheRunningWatcher) {
  Assembled a;
  a.Start();
  auto* store = a.Find<shop::StoreFeature>();
  ASSERT_NE(store->Watch(), nullptr);
  ASSERT_FALSE(store->Watch()->On());
  ASSERT_FALSE(store->Watch()->Anonymous());
  const std::filesystem::path file = a.dir / "import.json";
  std::ofstream(file) << fmt::format(R"({{"brannockdale":"{}","version":{},"client":{{"liveStore":true,)"
                                     R"("anonymousSeller":true}}}})",
                                     settingsio::kSettingsKind, settingsio::kSettingsVersion);
  a.w->callbacks().onImport(file.string());
  a.app->tasks.Wait();
  feature::TickFacts facts;
  facts.now = Now();
  a.app->features.TickEnd(facts);
  EXPECT_TRUE(store->Watch()->On());
  EXPECT_TRUE(store->Watch()->Anonymous());
  EXPECT_TRUE(store->Shown().liveStore) << "the Store tab shows it too";
}

// The price source and the map panel's phase groups are kept on the account:
// a poll's values become the settings, and the player's own choice is sent.
TEST(Assembled, ThePriceSourceAndThePhaseGroupsFollowTheAccount) {
  Assembled a;
  a.server.Handle("PUT", "/api/account/price-source", testkit::Answer::JSON("{}"));
  a.server.Handle("PUT", "/api/account/map-phase-groups", testkit::Answer::JSON("{}"));
  a.Start([](settingsfile::Settings& s) { s.tab = prices::kTabPrices; });
  protocol::ClientStatus st;
  st.settings.priceSource = 2;
  st.settings.mapPhaseGroupsClosed = true;
  a.app->features.StatusPolled(st);
  EXPECT_EQ(a.w->Settings().Get(prices::kPriceSrc), 2);
  EXPECT_TRUE(a.w->Settings().Get(mappanel::kMapPhaseGroupsClosed));

  a.iface->ClickControl(prices::tab::kSourceBest);
  ASSERT_TRUE(Soon([&] { return Requests(a.server, "PUT", "/api/account/price-source").first == 1; }));
  EXPECT_EQ(nlohmann::json::parse(Requests(a.server, "PUT", "/api/account/price-source").second)["source"], 3);
  EXPECT_EQ(a.w->Settings().Get(prices::kPriceSrc), 3);
  // The account took it: its value coming back changes nothing; another
  // PC's choice comes in with the next poll.
  st.settings.priceSource = 3;
  a.app->features.StatusPolled(st);
  EXPECT_EQ(a.w->Settings().Get(prices::kPriceSrc), 3);
  st.settings.priceSource = 1;
  a.app->features.StatusPolled(st);
  EXPECT_EQ(a.w->Settings().Get(prices::kPriceSrc), 1);

  auto* panel = a.Find<mappanel::MapPanelFeature>();
  ASSERT_NE(panel->Windows(), nullptr);
  a.OnUi([&] { panel->Windows()->View()->ToggleGroups(); });
  EXPECT_FALSE(a.w->Settings().Get(mappanel::kMapPhaseGroupsClosed));
  ASSERT_TRUE(Soon([&] { return Requests(a.server, "PUT", "/api/account/map-phase-groups").first == 1; }));
  EXPECT_EQ(nlohmann::json::parse(Requests(a.server, "PUT", "/api/account/map-phase-groups").second)["closed"], false);
}

// "World map items: at the Prices window's place" puts the hover prices of
// the map panel's and the world search's lines where the Prices window
// stands, and of those lists only.
TEST(Assembled, TheMapListsHoverPricesGoToThePricesWindowsPlace) {
  Assembled a;
  a.Start();
  prices::HoverPrices* hover = a.Find<prices::PricesFeature>()->Hover();
  ASSERT_NE(hover, nullptr);
  a.Drain();  // the lists declared themselves as the widget started
  a.OnUi([&] {
    EXPECT_FALSE(hover->AtHome("panel"));
    EXPECT_FALSE(hover->AtHome("search"));
  });
  a.w->Update([](settingsfile::Settings& s) { s.Set(prices::kPricesMapPlace, true); });
  a.OnUi([&] {
    EXPECT_TRUE(hover->AtHome("panel"));
    EXPECT_TRUE(hover->AtHome("search"));
  });
}

// The store's row scans and the price road read tooltips through one help:
// one memo and line cache, one set of extra engines.
TEST(Assembled, TheStoreAndThePriceRoadShareTheirTooltipHelp) {
  Assembled a;
  a.Start();
  auto* store = a.Find<shop::StoreFeature>();
  auto* prices = a.Find<prices::PricesFeature>();
  ASSERT_NE(store->Tips(), nullptr);
  EXPECT_EQ(store->Tips(), prices->Tips());
}

// Without a map name from the server the Store tab names the store's map
// from the world data, never by its id.
TEST(Assembled, TheStoreTabNamesItsMapFromTheWorldData) {
  Assembled a;
  a.server.Handle("GET", "/api/kb/worldmap",
                  testkit::Answer::JSON(R"({"available":true,"regions":[{"id":"victoria","label":"Victoria Island",)"
                                        R"("spots":[{"key":"henesys","title":"Henesys","maps":[{"id":"100000000",)"
                                        R"("name":"Henesys"}]}]}]})"));
  a.Start();
  auto* store = a.Find<shop::StoreFeature>();
  auto* maps = a.Find<worldmap::WorldMaps>();
  ASSERT_NE(maps, nullptr);
  ASSERT_TRUE(Soon([&] { return maps->MapName("100000000") == "Henesys"; }));
  feature::TickFacts facts;
  facts.now = Now();
  auto st = std::make_shared<protocol::ClientStatus>();
  st->mapId = "100000000";
  facts.status = st;
  a.app->features.TickEnd(facts);
  EXPECT_EQ(store->Shown().place, "Henesys");
  st = std::make_shared<protocol::ClientStatus>();
  st->mapId = "999999999";
  facts.status = st;
  a.app->features.TickEnd(facts);
  EXPECT_EQ(store->Shown().place, "") << "a map the world does not name shows no id";
}

// A drop's card in the monsters window tells of the item from the map's kept
// view, the one the map panel and the world search show.
TEST(Assembled, TheMonstersWindowsDropCardsComeFromTheKeptMapView) {
  Assembled a;
  a.Start();
  auto* world = a.Find<worldmap::WorldMapFeature>();
  worldmap::KeptView kept;
  kept.view.mapId = "104040000";
  kept.view.known = true;
  kept.view.items = {protocol::VistrelDrop{.id = "1002067", .name = "Green Headband", .desc = "A headband.",
                                           .sell = 25, .elsewhere = {"Slime"}}};
  world->Views().Put("104040000", kept);
  auto* maps = a.Find<worldmap::WorldMaps>();
  ASSERT_TRUE(Soon([&] { return maps->KeptView("104040000").has_value(); }));
  auto* monsters = a.Find<vistrel::MonstersFeature>();
  const auto cards = monsters->ItemCards("104040000");
  ASSERT_TRUE(cards.has_value()) << "the drop cards have the map's item records";
  ASSERT_TRUE(cards->contains("1002067"));
  EXPECT_EQ(cards->at("1002067").desc, "A headband.");
  EXPECT_EQ(cards->at("1002067").sell, 25);
  EXPECT_EQ(cards->at("1002067").elsewhere, std::vector<std::string>{"Slime"});
}

// The store window is tucked away with every other window of ours and comes
// back with them; unplaced, it stands beside the widget among the windows
// there, clear of the bell.
TEST(Assembled, TheStoreWindowIsTuckedAndPlacedWithTheOthers) {
  Assembled a;
  a.Start([](settingsfile::Settings& s) {
    s.x = 200;
    s.y = 200;
    s.placed = true;
    s.minimal = true;
  });
  auto* store = a.Find<shop::StoreFeature>();
  shop::StoreData d;
  d.storeMode = true;
  d.storeOpen = true;
  store->Ui()->SetStore(d);
  ASSERT_TRUE(Soon([&] { return a.Visible("BrannockdaleStore"); }));
  a.Drain();
  const platform::Rect win = a.Window("BrannockdaleStore")->window;
  for (const char* other : {"BrannockdaleBell", widget::kClassName}) {
    if (auto o = a.Window(other); o && o->visible) {
      EXPECT_TRUE(o->window.Intersect(win).Empty()) << other << " under the store window";
    }
  }

  // The icon bar's minimize tucks every window away behind a taskbar
  // button, which brings them back.
  a.iface->ClickControl(iconbar::control::kMinimize);
  ASSERT_TRUE(Soon([&] { return a.w->Tucked(); }));
  EXPECT_TRUE(Soon([&] { return !a.Visible("BrannockdaleStore"); })) << "tucked away with the others";
  ASSERT_TRUE(Soon([&] { return a.Visible("BrannockdaleTaskbar"); }));
  EXPECT_TRUE(a.sim.Windows().Show(a.Window("BrannockdaleTaskbar")->handle, platform::ShowCommand::kRestore));
  EXPECT_TRUE(Soon([&] { return a.Visible("BrannockdaleStore"); })) << "back with them";
}

// The monsters window, placed beside the widget, keeps clear of a Prices
// window the player placed where it would otherwise stand.
TEST(Assembled, TheMonstersWindowAvoidsAPlacedPricesWindow) {
  cards::Info info;
  info.show = true;
  info.map = "Deep Thicket";
  info.monsters = {protocol::VistrelMonster{.id = "100100", .name = "Snail", .level = 1, .hp = 8}};
  const auto place = [&](const std::function<void(settingsfile::Settings&)>& change) {
    Assembled a;
    a.Start([&](settingsfile::Settings& s) {
      s.x = 200;
      s.y = 200;
      s.placed = true;
      change(s);
    });
    auto* monsters = a.Find<vistrel::MonstersFeature>();
    monsters->Window()->SetVistrel(info);
    EXPECT_TRUE(Soon([&] { return a.Visible("BrannockdaleVistrel", "Brannockdale Vistrel"); }));
    a.Drain();
    auto w = a.Window("BrannockdaleVistrel", "Brannockdale Vistrel");
    return w ? w->window : platform::Rect{};
  };
  const platform::Rect alone = place([](settingsfile::Settings&) {});
  ASSERT_FALSE(alone.Empty());
  const platform::Rect prices = platform::Rect::XYWH(alone.x0, alone.y0, 330, 102);
  const platform::Rect beside = place([&](settingsfile::Settings& s) {
    s.Set(prices::kPricesPlaced, true);
    s.Set(prices::kPricesX, int64_t{prices.x0});
    s.Set(prices::kPricesY, int64_t{prices.y0});
  });
  ASSERT_FALSE(beside.Empty());
  EXPECT_TRUE(beside.Intersect(prices).Empty()) << "clear of the placed Prices window";
}

// The try-out's steps reach the views inside the windows through scripted
// calls, run on the UI thread in the order asked: the Market's cards and
// back to its table, the world map's single-map view and back to its
// islands.
TEST(Assembled, TheTryOutsStepsOpenTheViewsInsideTheWindows) {
  Assembled a;
  a.Start();
  auto step = [&](std::string_view name) {
    for (auto stage : {feature::ShotStage::kWindow, feature::ShotStage::kLanguage}) {
      for (feature::ShotStep& s : a.app->features.Shots(stage)) {
        if (s.name == name) return s;
      }
    }
    ADD_FAILURE() << "no step " << name;
    return feature::ShotStep{};
  };
  auto run = [&](const std::function<void(widget::Iface&)>& f) {
    ASSERT_TRUE(f);
    std::atomic<bool> done{false};
    a.iface->RunScripted([&] {
      EXPECT_TRUE(a.iface->OnUiThread());
      f(*a.iface);
    });
    a.iface->RunScripted([&] { done = true; });
    ASSERT_TRUE(Soon([&] { return done.load(); }));
  };
  auto cards = [&] { return a.w->Settings().Get(market::kMarketCards); };

  a.iface->ClickControl(market::tab::kOpen);
  ASSERT_TRUE(Soon([&] { return a.Find<market::MarketFeature>()->IsOpen(); }));
  const feature::ShotStep marketCards = step("market-cards");
  run(marketCards.act);
  EXPECT_TRUE(cards());
  run(marketCards.undo);
  EXPECT_FALSE(cards());

  auto* world = a.Find<worldmap::WorldMapFeature>();
  a.iface->ClickControl(worldmap::travel::kOpen);
  ASSERT_TRUE(Soon([&] { return world->Window()->IsOpen(); }));
  const feature::ShotStep mapView = step("mapview");
  run([&](widget::Iface& face) {
    world->Window()->SetWorldHere("100000000", "", "", "");
    mapView.act(face);
  });
  EXPECT_TRUE(world->Window()->MapView());
  EXPECT_EQ(world->Window()->Chosen(), "100000000");
  run(mapView.undo);
  EXPECT_FALSE(world->Window()->MapView());
}

}  // namespace
}  // namespace bd::clientapp
