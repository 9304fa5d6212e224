#include "widget/render.h"

#include <cmath>
#include <functional>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"
#include "widget/connection.h"
#include "widget/controls.h"
#include "widget/view.h"

namespace bd::widget {
namespace {

// Drawn is the whole widget for a frame at scale s, its height as shown.
struct Drawn {
  std::unique_ptr<gfx::Painter> painter;
  gfx::Canvas canvas;
  double s;
  Drawn(const Frame& f, int height, double scale, bool light = false)
      : painter(gfx::Painter::New(scale)),
        canvas(gfx::Round(400 * scale), gfx::Round(height * scale)),
        s(scale) {
    const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(light));
    Render(dc, f, height);
  }
  // Count is how many device pixels of a logical rectangle match.
  int Count(Rect r, const std::function<bool(gfx::Pixel)>& match) const {
    int n = 0;
    for (int y = gfx::Round(r.y * s); y < gfx::Round((r.y + r.h) * s); ++y)
      for (int x = gfx::Round(r.x * s); x < gfx::Round((r.x + r.w) * s); ++x) n += match(canvas.At(x, y)) ? 1 : 0;
    return n;
  }
  // Rows is how many device rows of a logical rectangle hold a pixel unlike
  // the background colour.
  int Rows(Rect r, gfx::Colour background) const {
    int rows = 0;
    for (int y = gfx::Round(r.y * s); y < gfx::Round((r.y + r.h) * s); ++y) {
      bool ink = false;
      for (int x = gfx::Round(r.x * s); x < gfx::Round((r.x + r.w) * s); ++x) {
        const gfx::Pixel p = canvas.At(x, y);
        ink |= gfx::Colour{p.r, p.g, p.b} != background;
      }
      rows += ink ? 1 : 0;
    }
    return rows;
  }
};

bool Is(gfx::Pixel p, gfx::Colour c) { return p.r == c.r && p.g == c.g && p.b == c.b; }

TEST(Render, OnlyBuiltTabsAreOfferedAndShown) {
  constexpr int kClock = 7, kMarket = 8, kGeneral = 9;
  Plugs plugs;
  ASSERT_TRUE(plugs.AddSection({.tab = kClock, .name = "clock"}));
  View v;
  v.tabStrip = true;
  struct Case {
    int tab;
    bool serverTab;
    bool offered;
    int shown;
  };
  const Case cases[] = {
      {kTabExp, false, true, kTabExp},
      {kClock, false, true, kClock},
      {kMarket, false, false, kTabExp},  // not built: the EXP tab shows
      {kGeneral, false, false, kTabExp},
      {kTabServer, true, true, kTabServer},
      {kTabServer, false, false, kTabExp},
  };
  for (const Case& c : cases) {
    v.tab = c.tab;
    v.serverTab = c.serverTab;
    EXPECT_EQ(TabOffered(c.tab, v, &plugs), c.offered) << c.tab;
    EXPECT_EQ(ShownTab(v, &plugs), c.shown) << c.tab;
  }
  v.tab = kClock;
  EXPECT_EQ(ShownTab(v, nullptr), kTabExp);
}

TEST(Render, TabButtons) {
  View v;
  v.tabs = {{63, 1, "EXP", kTabExp}, {189, 0, "General", 9}, {229, 12, "News", 12}};
  EXPECT_EQ(TabOfButton(3, v), kTabExp);
  EXPECT_EQ(TabOfButton(4, v), kTabServer);
  EXPECT_EQ(TabOfButton(63, v), kTabExp);
  EXPECT_EQ(TabOfButton(189, v), 9);
  EXPECT_EQ(TabOfButton(229, v), 12);
  EXPECT_EQ(TabOfButton(236, v), -1) << "a tab that is not offered has no button";
  EXPECT_EQ(TabOfButton(2, v), -1);
}

TEST(Render, ServerStateOrderAndAddress) {
  struct Case {
    feature::ServerInfo s;
    std::string text;
    int tone;
  };
  const Case cases[] = {
      {{.reachable = false, .paused = true, .closed = true}, "Server offline", 2},
      {{.reachable = true, .paused = true, .closed = true}, "Running · clients kept out", 1},
      {{.reachable = true, .paused = true}, "Running · paused", 1},
      {{.reachable = true}, "Running", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerState(c.s), std::pair(c.text, c.tone)) << c.text;

  EXPECT_EQ(StripScheme("http://127.0.0.1:8765"), "127.0.0.1:8765");
  EXPECT_EQ(StripScheme("https://bd.example/x"), "bd.example/x");
  EXPECT_EQ(StripScheme("ftp://h"), "ftp://h");
  EXPECT_EQ(Uptime(11130), "3h 05m");
  EXPECT_EQ(Uptime(729), "12m 09s");
  EXPECT_EQ(Uptime(-5), "0m 00s");
}

// Tabs whose slots lie in later rows close up in the first: its row is
// drawn under them, and no empty row stands below it.
TEST(Render, TheStripDrawsTheRowsItsTabsFill) {
  Frame f;
  f.view.tabStrip = true;
  f.view.tabs = {{63, 1, "EXP", kTabExp}, {155, 7, "Store", 7}, {229, 12, "News", 12}};
  const Drawn d(f, 552, 1);
  const gfx::Colour bg = gfx::ThemeOf(false)[gfx::kBg];
  const gfx::Colour row = gfx::ThemeOf(false)[gfx::kPanel];
  EXPECT_GT(d.Rows({26, 72, 345, 24}, bg), 20) << "the first row, its three tabs";
  // The page follows right under the first row, where a second would lie.
  EXPECT_EQ(d.Count({26, 100, 345, 3}, [&](gfx::Pixel p) { return Is(p, row); }), 0) << "no second row";
  EXPECT_EQ(PageLift(f.view), 56) << "the page lifted by the two rows not filled";
}

// The meter's running figures are drawn alone over the last drawing: every
// pixel a change of them alters lies in their part, at 1x and 1.5x, in the
// page under one row of tabs and in the minimal widget.
TEST(Render, TheTickingPartHoldsWhatTheRunningFiguresChange) {
  for (bool minimal : {false, true}) {
    for (double scale : {1.0, 1.5}) {
      Frame f;
      f.view.tabStrip = true;
      f.view.minimal = minimal;
      f.view.tabs = {{63, 1, "EXP", kTabExp}};
      f.data.client.expOK = true;
      f.data.client.level = 52;
      f.data.client.percent = 41.25;
      // A run is measured and the next level estimated: their figures show.
      f.data.client.measuring = true;
      f.data.client.etaOK = true;
      f.data.client.durationSeconds = 125;
      f.data.client.perHour = 120000;
      f.data.client.averagePerMinute = 2000;
      f.data.client.etaSeconds = 3600;
      Frame g = f;
      g.data.client.durationSeconds = 3725;
      g.data.client.perHour = 987654;
      g.data.client.averagePerMinute = 16461;
      g.data.client.etaSeconds = 7322;
      ASSERT_TRUE(TickingOnly(f.data.client, g.data.client));
      const std::optional<gfx::Rect> part = TickingPart(f);
      ASSERT_TRUE(part.has_value());
      const int height = ShownHeight(f.view, ViewFlags{});
      const Drawn a(f, height, scale), b(g, height, scale);
      int changed = 0, outside = 0;
      for (int y = 0; y < a.canvas.Height(); ++y) {
        for (int x = 0; x < a.canvas.Width(); ++x) {
          const gfx::Pixel p = a.canvas.At(x, y), q = b.canvas.At(x, y);
          if (p.r == q.r && p.g == q.g && p.b == q.b) continue;
          ++changed;
          const bool in = x >= std::floor(part->x * scale) - 1 && x < std::ceil((part->x + part->w) * scale) + 1 &&
                          y >= std::floor(part->y * scale) - 1 && y < std::ceil((part->y + part->h) * scale) + 1;
          outside += in ? 0 : 1;
        }
      }
      EXPECT_GT(changed, 0) << "minimal " << minimal << " at " << scale;
      EXPECT_EQ(outside, 0) << "minimal " << minimal << " at " << scale;
    }
  }
}

TEST(Render, TheTitleShowsTheProgramsLogo) {
  for (double scale : {1.0, 1.5}) {
    Frame f;
    const Drawn d(f, 552, scale);
    const Rect logo = Layout(f.view).at(kLogo);
    // The logo's violet square with its white letter, not a mark in the
    // accent colour.
    const gfx::Colour accent = gfx::ThemeOf(false)[gfx::kAccent];
    EXPECT_GT(d.Count(logo, [](gfx::Pixel p) { return p.b > 200 && p.r < 150 && p.b > p.g + 60; }),
              gfx::Round(200 * scale * scale))
        << scale;
    EXPECT_EQ(d.Count(logo, [&](gfx::Pixel p) { return Is(p, accent); }), 0) << scale;
  }
}

// The account button tells signed in from signed out by its colour: its
// figure is drawn in the state's colour, in either theme and at either
// scale, and holds none of the other state's (a colour emoji kept its own
// colours whatever the state).
TEST(Render, TheAccountButtonIsDrawnInItsStatesColour) {
  for (bool light : {false, true}) {
    const gfx::Theme& t = gfx::ThemeOf(light);
    for (double scale : {1.0, 1.5}) {
      for (const char* user : {"", "tamsin"}) {
        SCOPED_TRACE(fmt::format("light {} scale {} user \"{}\"", light, scale, user));
        Frame f;
        f.view.signIn = true;
        f.view.user = user;
        f.data.settings.light = light;
        const Drawn d(f, 552, scale, light);
        const Rect r = Layout(f.view).at(kAccount);
        const gfx::Colour want = t[*user ? gfx::kGood : gfx::kWarn];
        const gfx::Colour other = t[*user ? gfx::kWarn : gfx::kGood];
        // The figure covers a fair part of its 14 × 14 box.
        EXPECT_GT(d.Count(r, [&](gfx::Pixel p) { return Is(p, want); }), gfx::Round(60 * scale * scale));
        EXPECT_EQ(d.Count(r, [&](gfx::Pixel p) { return Is(p, other); }), 0);
        // Nothing but the state's colour and the title band's: no picture
        // of its own colours.
        const gfx::Colour band = t[gfx::kPanel];
        EXPECT_EQ(d.Count(r,
                          [&](gfx::Pixel p) {
                            const int dr = std::abs(p.r - want.r) + std::abs(p.g - want.g) + std::abs(p.b - want.b);
                            const int db = std::abs(p.r - band.r) + std::abs(p.g - band.g) + std::abs(p.b - band.b);
                            // A pixel on the figure's edge lies between the two.
                            const int span = std::abs(want.r - band.r) + std::abs(want.g - band.g) +
                                             std::abs(want.b - band.b);
                            return dr + db > span + 12;
                          }),
                  0);
      }
    }
  }
}

TEST(Render, OpenUiKeepsItsArrow) {
  Frame f;
  f.view.serverTab = true;
  f.view.tab = kTabServer;
  f.data.server = {.local = true, .seen = true, .reachable = true};
  const Drawn d(f, 552, 1);
  const Rect web = Layout(f.view).at(kServerWeb);
  // "↗" stands as tall as a letter; "…" would be a row of dots.
  EXPECT_GE(d.Rows({web.x + web.w - 12, web.y, 12, web.h}, gfx::ThemeOf(false)[gfx::kBg]), 7);
}

// The editor's fields are boxes to type into, and the line under the
// address tells what plain http means there.
TEST(Render, ConnectionEditorFieldsAndThePlainHttpLine) {
  enum Note { kNone, kWarn, kRefused };
  struct Case {
    std::string address;
    Note note;
  } cases[] = {
      {"http://127.0.0.1:8765", kNone},
      {"https://bd.example", kNone},
      {"http://192.168.1.20:8765", kWarn},
      {"http://bd.example:8765", kRefused},
  };
  for (bool light : {false, true}) {
    const gfx::Theme& t = gfx::ThemeOf(light);
    for (const Case& c : cases) {
      Frame f;
      f.data.settings.light = light;
      f.view.connOpen = true;
      f.typedAddress = c.address;
      const Drawn d(f, 656, 1, light);
      const Controls m = Layout(f.view);
      for (Control box : {kAddressBox, kTokenBox}) {
        const Rect r = m.at(box);
        // The border on the box's left edge, the field's panel colour inside.
        EXPECT_TRUE(Is(d.canvas.At(r.x, r.y + r.h / 2), t[gfx::kLine])) << box;
        EXPECT_TRUE(Is(d.canvas.At(r.x + 2, r.y + r.h / 2), t[gfx::kPanel])) << box;
      }
      Rect note = kAddressNote;
      note.y += FooterShift(f.view);  // the footer sits under the page
      const int warn = d.Count(note, [&](gfx::Pixel p) { return Is(p, t[gfx::kWarn]); });
      const int bad = d.Count(note, [&](gfx::Pixel p) { return Is(p, t[gfx::kBad]); });
      EXPECT_EQ(warn > 0, c.note == kWarn) << c.address << " light " << light;
      EXPECT_EQ(bad > 0, c.note == kRefused) << c.address << " light " << light;
      if (c.note == kNone) {
        EXPECT_EQ(d.Rows(note, t[gfx::kBg]), 0) << c.address;
      }
    }
  }
}

// Two ticks' records that draw alike compare equal; a change of the
// meter's running figures alone is drawn in their part alone.
TEST(ShownClient, RecordsThatDrawAlikeAreEqualAndTheClockTicksApart) {
  feature::ClientInfo a;
  a.measuring = true;
  a.level = 38;
  a.durationSeconds = 27.076;
  a.perHour = 1200.4;
  a.sendLeftSeconds = 273;
  feature::ClientInfo b = a;
  b.durationSeconds = 27.576;
  b.perHour = 1199.6;
  EXPECT_EQ(ShownClient(a), ShownClient(b)) << "the same second and the same whole rate";
  feature::ClientInfo c = a;
  c.durationSeconds = 28.1;
  c.sendLeftSeconds = 272;
  EXPECT_NE(ShownClient(a), ShownClient(c));
  EXPECT_TRUE(TickingOnly(ShownClient(a), ShownClient(c)));
  feature::ClientInfo d = c;
  d.level = 39;
  EXPECT_FALSE(TickingOnly(ShownClient(a), ShownClient(d))) << "a new level is more than the clock";
}

}  // namespace
}  // namespace bd::widget
