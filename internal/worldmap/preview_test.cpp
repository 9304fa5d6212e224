// The map preview: its layout and texts as tables, its place beside the
// point, the pacing of its picture asks on the fake clock, and the window on
// the sim desktop opened by a click on a point.
#include <gtest/gtest.h>

#include <memory>

#include "base/clock.h"
#include "gfx/palette.h"
#include "platform/sim/sim_platform.h"
#include "ui/tooltip.h"
#include "worldmap/fixture.h"
#include "worldmap/preview.h"
#include "worldmap/tips.h"
#include "worldmap/travel_keys.h"
#include "worldmap/window_keys.h"
#include "worldmap/window.h"

namespace bd::worldmap {
namespace preview_test {

using namespace std::chrono_literals;

protocol::WorldSpot SpotOf(int maps, int64_t type = 3, int64_t lo = 0, int64_t hi = 0, int64_t count = 0) {
  protocol::WorldSpot s;
  s.type = type;
  s.levelMin = lo;
  s.levelMax = hi;
  s.mapCount = count;
  for (int i = 0; i < maps; ++i) {
    s.maps.push_back({.id = std::to_string(100 + i), .name = "Field " + std::to_string(i), .kind = 1, .image = "mini-" + std::to_string(i)});
  }
  return s;
}

TEST(Preview, LayoutRowsAndPicture) {
  const struct {
    int n, w, h;
    int rows, height;
    Rect picture;
  } cases[] = {
      {9, 0, 0, 6, 424, {10, 44, 360, 190}},     // six rows at most; no picture: the whole area
      {1, 100, 50, 1, 304, {90, 89, 200, 100}},  // the scale capped at 2, centred
      {0, 720, 190, 1, 304, {10, 91, 360, 95}},  // a point without maps keeps one row
      {3, 180, 380, 3, 352, {145, 44, 90, 190}},
  };
  for (const auto& c : cases) {
    const PreviewLayout l = LayoutPreview(c.n, c.w, c.h);
    EXPECT_EQ(l.rows, c.rows) << c.n;
    EXPECT_EQ(l.h, c.height) << c.n;
    EXPECT_EQ(l.w, 380);
    EXPECT_EQ(l.picture, c.picture) << c.n;
    EXPECT_EQ(l.open, (Rect{250, c.rows * 24 + 246, 120, 24}));
  }
}

TEST(Preview, HitsInTheirOrder) {
  const struct {
    int n, first, x, y;
    PreviewHit want;
  } cases[] = {
      {9, 0, 350, 15, {kPreviewClose, -1}}, {9, 0, 300, 400, {kPreviewOpen, -1}}, {9, 0, 100, 100, {kPreviewPicture, -1}},
      {9, 3, 100, 241, {kPreviewRow, 3}},   {9, 3, 100, 265, {kPreviewRow, 4}},   {2, 0, 100, 290, {}},
      {9, 0, 5, 5, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(PreviewHitAt(c.n, c.first, c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST(Preview, TitleAndMetaLine) {
  protocol::WorldSpot town = SpotOf(3, 0, 10, 20);
  protocol::WorldSpot flagged = SpotOf(1, 3, 10, 20);
  flagged.town = true;
  const struct {
    protocol::WorldSpot spot;
    std::string meta;
  } cases[] = {
      {SpotOf(5, 3, 30, 35), "Lv 30\u201335 \u00b7 5 maps"},
      {SpotOf(1, 3, 30, 35, 5), "Lv 30\u201335 \u00b7 5 maps"},  // the count the server gives
      {SpotOf(1, 3, 30, 30), "Lv 30"},
      {SpotOf(1), ""},
      {town, "3 maps"},
      {SpotOf(2, 4, 10, 20), "2 maps"},  // a facility
      {flagged, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PreviewMeta(c.spot), c.meta);
  EXPECT_EQ(PreviewTitle(SpotOf(2)), "Field 0");
  EXPECT_EQ(PreviewTitle(SpotOf(0)), "Unmapped location");
  protocol::WorldSpot titled = SpotOf(2);
  titled.title = "Brindle Harbour";
  EXPECT_EQ(PreviewTitle(titled), "Brindle Harbour");
}

TEST(Preview, TheShownMap) {
  const protocol::WorldSpot s = SpotOf(4);
  EXPECT_EQ(PreviewShown(s, 2, "101"), 2) << "the hovered one";
  EXPECT_EQ(PreviewShown(s, -1, "103"), 3) << "the player's";
  EXPECT_EQ(PreviewShown(s, -1, "999"), 0) << "else the first";
  EXPECT_EQ(PreviewShown(SpotOf(0), -1, ""), -1);
}

TEST(Preview, PlacedBesideThePointInsideTheWorkArea) {
  const img::Rect work{0, 0, 1920, 1040};
  const struct {
    img::Rect marker;
    img::Point want;
  } cases[] = {
      {{500, 300, 520, 320}, {532, 300 - 424 / 3}},    // right of the point
      {{1700, 300, 1720, 320}, {1700 - 380 - 12, 159}},  // near the right edge: on the left
      {{500, 20, 520, 40}, {532, 0}},                  // never above the top
      {{1000, 900, 1020, 920}, {1032, 1040 - 424}},    // nor below the bottom
      {{10, 300, 30, 320}, {42, 159}},
  };
  for (const auto& c : cases) EXPECT_EQ(PreviewPlace(c.marker, 380, 424, work), c.want) << c.marker.x0;
}

TEST(Preview, TheWheelScrollsNineMapsFromZeroToThree) {
  int first = 0;
  for (int i = 0; i < 6; ++i) first = PreviewWheel(first, 9, -120);
  EXPECT_EQ(first, 3);
  first = PreviewWheel(first, 9, 120);
  EXPECT_EQ(first, 2);
  for (int i = 0; i < 5; ++i) first = PreviewWheel(first, 9, 120);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(PreviewWheel(0, 4, -120), 0);
}

TEST(Preview, AMissingPictureIsAskedAgainEveryHalfMinuteFiveTimes) {
  FakeClock clock;
  ScopedClock scope(clock);
  PicAsks asks;
  const std::string name = "mini";
  int asked = 0;
  for (int step = 0; step < 40; ++step) {
    if (asks.Due(name, Mono())) {
      asks.Mark(name, Mono());
      ++asked;
    }
    EXPECT_FALSE(asks.Gone(name, Mono()) && asked < PicAsks::kMax);
    clock.Advance(10s);
  }
  EXPECT_EQ(asked, 5) << "five asks in 400 s, 30 s apart";
  EXPECT_TRUE(asks.Gone(name, Mono()));
  EXPECT_TRUE(asks.Due("other", Mono()));
}

class PreviewDesk : public ::testing::Test {
 protected:
  PreviewDesk() : clockScope_(clock_), scope_(sim_) {
    sim_.SimDesktop().SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true}});
    tips_ = std::move(*ui::Tips::Make(sim_));
    WorldMapWindow::Options o;
    o.settings = [this] { return settings_; };
    o.tips = [this] { return tips_.get(); };
    o.view.askPictures = [this](const std::vector<std::string>& names) { asked_.push_back(names); };
    win_ = std::make_unique<WorldMapWindow>(sim_, o);
  }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  // ClickSpot clicks the first point of the island with at least two maps.
  // Its maps have minimap pictures named "mini-{id}", none here yet.
  int ClickSpot() {
    auto info = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
    EXPECT_TRUE(info.has_value());
    for (auto& region : info->regions) {
      for (auto& spot : region.spots) {
        for (auto& map : spot.maps) {
          map.kind = 1;
          map.image = "mini-" + map.id;
        }
      }
    }
    win_->SetWorldMap(*info);
    win_->Open();
    Pump();
    const auto& spots = info->regions[static_cast<size_t>(win_->Region())].spots;
    for (size_t i = 0; i < spots.size(); ++i) {
      if (spots[i].maps.size() < 2) continue;
      names_.clear();
      for (const auto& map : spots[i].maps) names_.push_back(map.image);
      const Rect r = win_->Layout().SpotRect(spots[i]);
      sim_.SimWindows().MovePointer({win_->At().x + r.x + r.w / 2, win_->At().y + r.y + r.h / 2});
      Pump();
      sim_.SimWindows().Press(platform::key::kLeftButton);
      Pump();
      sim_.SimWindows().Release(platform::key::kLeftButton);
      Pump();
      return static_cast<int>(i);
    }
    return -1;
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  std::unique_ptr<ui::Tips> tips_;
  settingsfile::Settings settings_;
  std::vector<std::vector<std::string>> asked_;
  std::vector<std::string> names_;  // the clicked point's pictures
  std::unique_ptr<WorldMapWindow> win_;
};

TEST_F(PreviewDesk, AClickOnAPointOpensItsPreviewAndItsOpenButtonTheMap) {
  const int spot = ClickSpot();
  ASSERT_GE(spot, 0);
  PreviewWindow& pv = win_->Preview();
  EXPECT_TRUE(pv.Shown());
  EXPECT_EQ(pv.Spot(), spot);
  EXPECT_EQ(tips_->Text(pv.Handle(), 1), "Close the preview");
  // The preview stands beside the point, inside the work area.
  auto place = sim_.Desktop().Window(pv.Handle());
  ASSERT_TRUE(place.has_value());
  EXPECT_GE(place->window.x0, 0);
  EXPECT_LE(place->window.x1, 1920);
  // A click on the open button opens the shown map in the view; the
  // preview goes.
  const PreviewLayout& l = pv.Layout();
  sim_.SimWindows().MovePointer({place->window.x0 + l.open.x + 10, place->window.y0 + l.open.y + 10});
  Pump();
  sim_.SimWindows().Press(platform::key::kLeftButton);
  Pump();
  sim_.SimWindows().Release(platform::key::kLeftButton);
  Pump();
  EXPECT_TRUE(win_->MapView());
  EXPECT_FALSE(win_->Chosen().empty());
  EXPECT_FALSE(pv.Shown());
  EXPECT_EQ(pv.Spot(), -1);
}

TEST_F(PreviewDesk, NoHintsWithTheTravelTabsTooltipsOff) {
  settings_.tipsOff = 1u << kTravelTipsBit;
  ASSERT_GE(ClickSpot(), 0);
  EXPECT_TRUE(win_->Preview().Shown());
  EXPECT_EQ(tips_->Kept(), 0u) << "neither the world map nor its preview explains itself";
}

TEST_F(PreviewDesk, PicturesAreAskedWhenOpenedThenPacedUntilTheyCome) {
  ASSERT_GE(ClickSpot(), 0);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], names_) << "every missing minimap of the point, once";
  // Within half a minute nothing more, however often the map syncs.
  clock_.Advance(29s);
  win_->Sync();
  EXPECT_EQ(asked_.size(), 1u);
  // Then the shown map's picture again, alone.
  clock_.Advance(1s);
  win_->Sync();
  ASSERT_EQ(asked_.size(), 2u);
  EXPECT_EQ(asked_[1], std::vector<std::string>{names_[0]});
  // Once it came it is drawn and never asked again.
  auto picture = std::make_shared<img::Image>(img::Rect::XYWH(0, 0, 100, 50));
  picture->Fill(picture->Bounds(), {200, 120, 40, 255});
  win_->SetWorldPictures({{names_[0], picture}});
  Pump();
  EXPECT_EQ(win_->Preview().Layout().picture, (Rect{90, 89, 200, 100}));
  clock_.Advance(60s);
  win_->Sync();
  EXPECT_EQ(asked_.size(), 2u);
}

// The preview wears the Travel tab's look: its own background with inks
// that read on it, its own see-through (else the world map's), solid when
// asked; and a hand only over what a press acts on.
TEST_F(PreviewDesk, ItsLookIsTheTravelTabsAndAHandOnlyWhereAPressActs) {
  struct Case {
    const char* what;
    std::string colour;
    bool solid;
    int64_t own, map;
    int alpha;  // of the window, 255 for solid
  };
  const Case cases[] = {
      {"its own colour, solid", "#ffffff", true, 40, 60, 255},
      {"its own see-through", "", false, 40, 60, 102},
      {"the world map's see-through", "", false, 0, 60, 153},
  };
  for (const Case& c : cases) {
    settings_.Set(kPreviewColor, c.colour);
    settings_.Set(kPreviewSolid, c.solid);
    settings_.Set(kPreviewOpacity, c.own);
    settings_.Set(kMapOpacity, c.map);
    ASSERT_GE(ClickSpot(), 0) << c.what;
    PreviewWindow& pv = win_->Preview();
    ASSERT_TRUE(pv.Shown()) << c.what;
    auto info = sim_.SimDesktop().Window(pv.Handle());
    ASSERT_TRUE(info.has_value());
    auto bmp = sim_.Windows().LastBitmap(pv.Handle());
    ASSERT_TRUE(bmp.has_value() && !bmp->Empty());
    const size_t at = (static_cast<size_t>(150) * static_cast<size_t>(bmp->width) + 4) * 4;
    const gfx::Colour bg = c.colour.empty() ? gfx::ThemeOf(settings_.light)[gfx::kBg] : gfx::Colour{255, 255, 255};
    EXPECT_EQ(info->alpha.value_or(255), c.alpha) << c.what;
    EXPECT_EQ((gfx::Colour{bmp->bgra[at + 2], bmp->bgra[at + 1], bmp->bgra[at]}), bg) << c.what;
    win_->Close();
    Pump();
  }
  ASSERT_GE(ClickSpot(), 0);
  PreviewWindow& pv = win_->Preview();
  auto place = sim_.Desktop().Window(pv.Handle());
  ASSERT_TRUE(place.has_value());
  const PreviewLayout& l = pv.Layout();
  const struct {
    const char* what;
    Rect r;
    platform::Cursor want;
  } over[] = {{"the open button", l.open, platform::Cursor::kHand},
              {"the close button", l.close, platform::Cursor::kHand},
              {"the title", l.title, platform::Cursor::kArrow}};
  for (const auto& o : over) {
    sim_.SimWindows().SetCursor(o.want == platform::Cursor::kHand ? platform::Cursor::kIBeam : platform::Cursor::kHand);
    sim_.SimWindows().MovePointer({place->window.x0 + o.r.x + o.r.w / 2, place->window.y0 + o.r.y + o.r.h / 2});
    Pump();
    EXPECT_EQ(sim_.SimWindows().CursorShape(), o.want) << o.what;
  }
}

}  // namespace preview_test
}  // namespace bd::worldmap
