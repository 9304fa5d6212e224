/*
 * Checks the statistics record and the drawing of its two buttons. The record is driven through
 * its public methods, with hooks that append a line to a log; comparing the whole log fixes both
 * which hooks ran and in what order. What is stored is read back through Data, whose copies
 * compare field by field. The button tests need no record: one compares glow values, the other
 * paints onto a small canvas and reads pixels.
 */
#include "mapstats/mapstats.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "platform/sim/sim_platform.h"

namespace bd::mapstats {
namespace {

// StatsLog records what the statistics record reached, in order.
struct StatsLog {
  std::vector<std::string> calls;
  // The hooks capture this, so the log must outlive the record built from them and must not be
  // moved meanwhile. The tests therefore declare the log before the record.
  MapStats::Hooks Hooks() {
    return {.wake = [this] { calls.push_back("wake"); },
            .onMapStats = [this](const std::string& id) { calls.push_back("ask " + id); },
            .onUse = [this](const std::string& key) { calls.push_back("use " + key); },
            .redraw = [this] { calls.push_back("redraw"); },
            .syncStatsWin = [this] { calls.push_back("sync map panel"); },
            .syncAllStats = [this] { calls.push_back("sync all maps"); }};
  }
};

// Every field set here is non-empty, so a bundle that was emptied down to its map ID cannot
// compare equal to this one.
protocol::MapStatsBundle BundleOf(std::string mapId) {
  return {.mapId = std::move(mapId), .mapName = "Henesys", .live = "Mai", .characters = {"Mai"}, .since = 7};
}

TEST(MapStatsTest, SettersStoreAndWakeFromAnyThread) {
  StatsLog log;
  MapStats stats(log.Hooks());
  EXPECT_FALSE(stats.Data().known);
  std::thread controller([&] {
    stats.SetStatsMaps("Mai", {"Mai", "Rain"}, {{.id = "100", .chars = {0, 1}}});
    stats.SetMapStats(BundleOf("100"), "");
  });
  // The log has no lock of its own. Joining first makes the controller thread's two entries
  // visible here, and reading calls any earlier would be a data race.
  controller.join();
  StatsData d = stats.Data();
  EXPECT_TRUE(d.known);
  EXPECT_EQ(d.maps.characters, (std::vector<std::string>{"Mai", "Rain"}));
  EXPECT_TRUE(d.has);
  EXPECT_EQ(d.bundle, BundleOf("100"));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"wake", "wake"}));
  // A note after the data for the same map replaces the data.
  stats.SetMapStatsNote("100", "Not connected to the server.");
  // The bundle is expected to keep the map's ID and lose everything else, so the record still
  // knows which map the note belongs to.
  d = stats.Data();
  EXPECT_FALSE(d.has);
  EXPECT_EQ(d.bundle, protocol::MapStatsBundle{.mapId = "100"});
  EXPECT_EQ(d.note, "Not connected to the server.");
  EXPECT_TRUE(d.known) << "the list stays";
  EXPECT_EQ(log.calls.size(), 3u);
}

TEST(MapStatsTest, ClearForgetsEverythingAndWakes) {
  StatsLog log;
  MapStats stats(log.Hooks());
  stats.SetStatsMaps("Mai", {"Mai"}, {{.id = "100", .chars = {0}}});
  stats.SetMapStats(BundleOf("100"), "");
  // Drops the two wake-ups of the setters, so that the single one expected below can only come
  // from Clear.
  log.calls.clear();
  stats.Clear();
  // Comparing with a default StatsData covers the known flag, the list, the bundle and the note at
  // once.
  EXPECT_EQ(stats.Data(), StatsData{});
  EXPECT_FALSE(stats.StatsShownFor("100"));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"wake"}));
}

TEST(MapStatsTest, WhichMapsHaveStatistics) {
  MapStats stats({});
  EXPECT_FALSE(stats.StatsShownFor("100")) << "before the list came";
  // Both 200 and 300 are in this list without characters, one with chars given empty and one with
  // it left out. Being in the list is thus not enough for a map to count as having statistics.
  stats.SetStatsMaps("Mai", {"Mai"}, {{.id = "100", .chars = {0}}, {.id = "200", .chars = {}}, {.id = "300"}});
  const std::pair<std::string_view, bool> cases[] = {
      {"100", true},                   // listed with a character
      {"200", false},                  // listed with an empty character list
      {"300", false}, {"400", false},  // not listed
      {"", false},
  };
  for (const auto& [id, want] : cases) EXPECT_EQ(stats.StatsShownFor(id), want) << id;
}

TEST(MapStatsTest, AskingEmptiesAnotherMapsAnswerFirst) {
  StatsLog log;
  // The hook needs the record, which can only be built from the hooks. It captures this pointer by
  // reference, and the pointer is set before the first AskMapStats, the first call that runs the
  // hook.
  MapStats* self = nullptr;
  std::vector<StatsData> seenWhenAsked;
  MapStats::Hooks hooks = log.Hooks();
  // The controller may answer at once, from its cache: what it sees then is
  // already emptied, and the record's lock is free.
  hooks.onMapStats = [&](const std::string& id) {
    log.calls.push_back("ask " + id);
    // Reads the record from inside the hook. A std::mutex cannot be taken twice by one thread, so
    // this would hang if AskMapStats still held the lock while calling out.
    seenWhenAsked.push_back(self->Data());
  };
  MapStats stats(hooks);
  self = &stats;
  // Stores a note beside the data, so that the two questions below can tell whether both are kept
  // or both are emptied.
  stats.SetMapStats(BundleOf("100"), "a note");

  stats.AskMapStats("100");
  ASSERT_EQ(seenWhenAsked.size(), 1u);
  EXPECT_TRUE(seenWhenAsked[0].has) << "the held map keeps its answer";
  EXPECT_EQ(seenWhenAsked[0].bundle, BundleOf("100"));
  EXPECT_EQ(seenWhenAsked[0].note, "a note");

  stats.AskMapStats("200");
  ASSERT_EQ(seenWhenAsked.size(), 2u);
  EXPECT_FALSE(seenWhenAsked[1].has) << "another map's numbers never show under this one";
  EXPECT_EQ(seenWhenAsked[1].bundle, protocol::MapStatsBundle{.mapId = "200"});
  EXPECT_EQ(seenWhenAsked[1].note, "");

  // An empty ID must add no entry. The one wake in the log comes from SetMapStats above, and the
  // two asks from the calls for 100 and 200.
  stats.AskMapStats("");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"wake", "ask 100", "ask 200"})) << "asking wakes nobody";
  MapStats({}).AskMapStats("100");  // an empty slot is skipped
}

TEST(MapStatsTest, TheToggle) {
  struct Case {
    const char* name;
    bool on;
    std::string chosen;
    bool wantOn;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"on with a map chosen", false, "100", true, {"use client:worldmap-stats", "redraw"}},
      {"off", true, "100", false, {"redraw"}},
      {"no map chosen stays off", false, "", false, {"redraw"}},
      {"off with no map chosen", true, "", false, {"redraw"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatsLog log;
    const MapStats stats(log.Hooks());
    // The panel already holds 100, the same map as chosen in the first two cases. The check for an
    // empty swinMap thus shows that the map is forgotten even when it has not changed.
    StatsUI ui{.statsOn = c.on, .swinMap = "100"};
    stats.ToggleStats(ui, c.chosen);
    EXPECT_EQ(ui.statsOn, c.wantOn);
    EXPECT_EQ(ui.swinMap, "") << "the panel asks afresh";
    EXPECT_EQ(log.calls, c.want);
  }
  StatsUI ui;
  // A fresh StatsUI is off, so with a map chosen this takes the path that reaches both the usage
  // and the redraw hook. Calling an empty std::function would throw.
  MapStats({}).ToggleStats(ui, "100");
  EXPECT_TRUE(ui.statsOn) << "empty slots are skipped";
}

TEST(MapStatsTest, TheWakeUp) {
  struct Case {
    const char* name;
    bool open, mapView;
    std::vector<std::string> want;
  };
  // The closed case passes mapView as true, which shows that a closed world map outweighs a shown
  // view.
  const Case cases[] = {
      {"closed: nothing changes on screen", false, true, {}},
      {"the islands: only the panels", true, false, {"sync map panel", "sync all maps"}},
      {"the view: its button may come or go", true, true, {"redraw", "sync map panel", "sync all maps"}},
  };
  for (const Case& c : cases) {
    StatsLog log;
    MapStats(log.Hooks()).StatsChanged(c.open, c.mapView);
    EXPECT_EQ(log.calls, c.want) << c.name;
  }
}

TEST(MapStatsTest, ButtonGlow) {
  const Rect button{10, 10, 59, 59};
  struct Case {
    const char* name;
    Rect hot;
    bool on;
    uint8_t want;
  };
  const Case cases[] = {
      {"hovered", button, false, ui::kGlowGold}, {"hovered wins over on", button, true, ui::kGlowGold},
      {"on", {}, true, ui::kGlowAmber},          {"another control hovered", {80, 10, 59, 59}, false, ui::kGlowNone},
      {"nothing", {}, false, ui::kGlowNone},
  };
  for (const Case& c : cases) EXPECT_EQ(StatsGlowOf(c.hot, button, c.on), c.want) << c.name;
  // Both rectangles are all zero and therefore equal, so comparing them alone would report a
  // hover. An absent button has to be told apart by its size first.
  EXPECT_EQ(StatsGlowOf({}, {}, false), ui::kGlowNone) << "an absent button is never hovered";
}

TEST(MapStatsTest, TheAllMapsPill) {
  FakeClock clock;
  ScopedClock clockScope(clock);
  platform::sim::SimPlatform sim;
  const gfx::Theme& t = gfx::ThemeOf(false);
  auto painter = gfx::Painter::New(1);
  ui::IconCache icons(1);
  ui::Presenter presenter(sim, nullptr);
  // Each call starts from a fresh canvas filled with the panel colour, so any pixel that differs
  // afterwards was drawn by the button. The hot rectangle is empty, which keeps hovering out of
  // the picture.
  const auto paint = [&](Rect r, bool allOn) {
    auto canvas = std::make_unique<gfx::Canvas>(160, 60);
    const gfx::Dc dc(*canvas, *painter, t);
    dc.Fill({0, 0, 160, 60}, t[gfx::kPanel], 0, t[gfx::kPanel]);
    DrawAllStatsButton(dc, icons, presenter, r, {}, allOn);
    canvas->Flush();
    return canvas;
  };
  // Compares the colour channels exactly, so the sampled points have to lie where one colour
  // covers the whole pixel.
  const auto is = [](const gfx::Canvas& c, int x, int y, gfx::Colour want) {
    const gfx::Pixel p = c.At(x, y);
    return p.r == want.r && p.g == want.g && p.b == want.b;
  };
  // The pill (10, 10, 120, 30): its picture 28 wide at x 56; left of it the
  // fill, along its top edge above the picture the border.
  const Rect pill{10, 10, 120, 30};
  const auto off = paint(pill, false);
  EXPECT_TRUE(is(*off, 30, 25, t[gfx::kHover]));
  EXPECT_TRUE(is(*off, 70, 10, t[gfx::kHover]));
  const auto on = paint(pill, true);
  EXPECT_TRUE(is(*on, 30, 25, t[gfx::kBg]));
  EXPECT_TRUE(is(*on, 70, 10, t[gfx::kYellow]));
  // The picture is drawn inside it: not all of its square is the fill.
  int picture = 0;
  // The picture's square follows from centring 28 in the pill: x from 10 + (120 - 28) / 2 = 56 to
  // 83, y from 10 + (30 - 28) / 2 = 11 to 38. More than 100 of its 784 pixels must differ from the
  // fill.
  for (int y = 11; y < 39; ++y)
    for (int x = 56; x < 84; ++x) picture += !is(*off, x, y, t[gfx::kHover]);
  EXPECT_GT(picture, 100);
  // A zero-wide rectangle draws nothing.
  const auto none = paint({10, 10, 0, 30}, true);
  // ASSERT ends the test at the first wrong pixel instead of reporting up to 9600 of them.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 160; ++x) ASSERT_TRUE(is(*none, x, y, t[gfx::kPanel])) << x << "," << y;
}

}  // namespace
}  // namespace bd::mapstats
