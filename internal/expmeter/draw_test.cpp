// The window's meter and the widget's own are one drawing: the same record
// shows the same cells, pixel for pixel.
#include "expmeter/expwin_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "widget/render.h"

namespace bd::expmeter {
namespace {

feature::ClientInfo Record() {
  feature::ClientInfo c;
  c.level = 87;
  c.exp = 48213377;
  c.percent = 41.27;
  c.expOK = true;
  c.measuring = true;
  c.durationSeconds = 1385;
  c.gain = 2841220;
  c.percentGain = 3.18;
  c.averagePerMinute = 123088;
  c.percentPerMinute = 0.1377;
  c.etaOK = true;
  c.etaSeconds = 29880;
  c.etaClock = "22:41";
  c.partyOnMap = 2;
  c.partyTotal = 4;
  c.capture = "Capturing · Henesys";
  c.link = "connected";
  return c;
}

// Band is the device rows of a logical band of a canvas from x 10 to 356:
// the cells, without the reset button the window has on the first row.
std::vector<gfx::Pixel> Band(const gfx::Canvas& canvas, int top, int height, double s) {
  std::vector<gfx::Pixel> out;
  for (int y = gfx::Round(top * s); y < gfx::Round((top + height) * s); ++y) {
    for (int x = gfx::Round(10 * s); x < gfx::Round(356 * s); ++x) out.push_back(canvas.At(x, y));
  }
  return out;
}

TEST(ExpWinDraw, TheWindowAndTheWidgetShowTheSameCells) {
  for (double s : {1.0, 1.5}) {
    for (bool minimal : {false, true}) {
      auto painter = gfx::Painter::New(s);
      const gfx::Theme& theme = gfx::ThemeOf(false);
      // The widget: its EXP tab in the full widget (no feature's rows on
      // it), its meter in the minimal one.
      widget::Frame f;
      f.view.tabStrip = true;
      f.view.minimal = minimal;
      f.view.party = true;
      f.view.tabs = {{63, 1, "EXP", widget::kTabExp}};
      f.data.client = Record();
      const int height = widget::ShownHeight(f.view, widget::ViewFlags{.inParty = true});
      gfx::Canvas widget(gfx::Round(400 * s), gfx::Round(height * s));
      widget::Render(gfx::Dc(widget, *painter, theme), f, height);
      const int widgetTop = minimal ? 44 : 186 - widget::PageLift(f.view);

      // The window: its full meter against the full widget, its compact
      // one against the minimal widget.
      widget::View w;
      w.party = true;
      ExpWinFrame e;
      e.section.view = ExpView(w, !minimal);
      e.section.meter = {.client = Record(), .minimal = minimal, .party = true};
      e.win = ExpWinLayout(true, e.section.view);
      e.bare = true;
      gfx::Canvas window(gfx::Round(400 * s), gfx::Round(e.win.size.y * s));
      DrawExpWin(gfx::Dc(window, *painter, theme), e);
      const int windowTop = (minimal ? 44 : 186) - e.win.shift;

      // The level line and the five cells, to the rule under them.
      const int band = widget::MeterHeight(minimal, true);
      const auto a = Band(widget, widgetTop, band, s), b = Band(window, windowTop, band, s);
      ASSERT_EQ(a.size(), b.size());
      int differ = 0, ink = 0;
      for (size_t i = 0; i < a.size(); ++i) {
        differ += a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b ? 1 : 0;
        ink += a[i].r != theme[gfx::kBg].r ? 1 : 0;
      }
      EXPECT_EQ(differ, 0) << "scale " << s << " minimal " << minimal;
      EXPECT_GT(ink, 1000) << "the band holds the meter: scale " << s << " minimal " << minimal;
    }
  }
}

// A record that changed in the meter's running figures alone (its clock
// counts, its rates and its time to the next level move) changes the
// window's pixels only inside its ticking part, which is all the window
// draws again for it.
TEST(ExpWinDraw, TheRunningFiguresChangeOnlyTheTickingPart) {
  for (double s : {1.0, 1.5}) {
    for (bool minimal : {false, true}) {
      for (bool bare : {false, true}) {
        auto painter = gfx::Painter::New(s);
        const gfx::Theme& theme = gfx::ThemeOf(false);
        widget::View w;
        w.party = true;
        ExpWinFrame e;
        e.section.view = ExpView(w, !minimal);
        e.win = ExpWinLayout(bare, e.section.view);
        e.bare = bare;
        const auto draw = [&](const feature::ClientInfo& c) {
          e.section.meter = {.client = c, .minimal = minimal, .party = true};
          auto canvas = std::make_unique<gfx::Canvas>(gfx::Round(400 * s), gfx::Round(e.win.size.y * s));
          DrawExpWin(gfx::Dc(*canvas, *painter, theme), e);
          canvas->Flush();
          return canvas;
        };
        feature::ClientInfo later = Record();
        later.durationSeconds += 61;
        later.averagePerMinute = 98211;
        later.percentPerMinute = 0.1099;
        later.perHour = 5892660;
        later.etaSeconds = 30775;
        later.etaClock = "22:58";
        ASSERT_TRUE(widget::TickingOnly(Record(), later));
        const auto a = draw(Record());
        const auto b = draw(later);
        const Rect part = ExpTickingPart(e.section.view, e.win);
        EXPECT_LT(part.w * part.h, e.win.size.x * e.win.size.y * 3 / 4) << "the part is not the whole window";
        const int x0 = static_cast<int>(std::floor(part.x * s)) - 1, y0 = static_cast<int>(std::floor(part.y * s)) - 1;
        const int x1 = static_cast<int>(std::ceil((part.x + part.w) * s)) + 1;
        const int y1 = static_cast<int>(std::ceil((part.y + part.h) * s)) + 1;
        int inside = 0, outside = 0;
        for (int y = 0; y < a->Height(); ++y) {
          for (int x = 0; x < a->Width(); ++x) {
            const gfx::Pixel p = a->At(x, y), q = b->At(x, y);
            if (p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a) continue;
            (x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : outside) += 1;
          }
        }
        EXPECT_GT(inside, 50) << "scale " << s << " minimal " << minimal << " bare " << bare;
        EXPECT_EQ(outside, 0) << "scale " << s << " minimal " << minimal << " bare " << bare;
      }
    }
  }
}

// The pieces of the ticking part that differ between two records cover every
// pixel that differs, and the clock counting alone (the Time row and the
// send countdown) is a small share of the part.
TEST(ExpWinDraw, TheTickingPiecesCoverWhatChanged) {
  feature::ClientInfo was = Record();
  was.sendMode = "auto";
  was.sendLeftSeconds = 225;
  struct Case {
    const char* what;
    void (*change)(feature::ClientInfo&);
    size_t pieces;
  } cases[] = {
      {"the clock", [](feature::ClientInfo& c) { c.durationSeconds += 1; c.sendLeftSeconds -= 1; }, 2},
      {"the clock, no countdown", [](feature::ClientInfo& c) { c.durationSeconds += 1; }, 1},
      {"the rates", [](feature::ClientInfo& c) { c.averagePerMinute = 98211; c.percentPerMinute = 0.1099; }, 1},
      {"everything running",
       [](feature::ClientInfo& c) {
         c.durationSeconds += 61;
         c.averagePerMinute = 98211;
         c.percentPerMinute = 0.1099;
         c.perHour = 5892660;
         c.etaSeconds = 30775;
         c.etaClock = "22:58";
         c.sendLeftSeconds = 10;
       },
       0},
      {"a figure no row shows", [](feature::ClientInfo& c) { c.maxPerMinute += 1; }, 0},
  };
  for (double s : {1.0, 1.5}) {
    for (bool minimal : {false, true}) {
      auto painter = gfx::Painter::New(s);
      const gfx::Theme& theme = gfx::ThemeOf(false);
      widget::View w;
      w.party = true;
      ExpWinFrame e;
      e.section.view = ExpView(w, !minimal);
      e.win = ExpWinLayout(false, e.section.view);
      const auto draw = [&](const feature::ClientInfo& c) {
        e.section.meter = {.client = c, .minimal = minimal, .party = true};
        auto canvas = std::make_unique<gfx::Canvas>(gfx::Round(400 * s), gfx::Round(e.win.size.y * s));
        DrawExpWin(gfx::Dc(*canvas, *painter, theme), e);
        canvas->Flush();
        return canvas;
      };
      const auto a = draw(was);
      const Rect whole = ExpTickingPart(e.section.view, e.win);
      for (const Case& c : cases) {
        const std::string where = std::string(c.what) + ", scale " + std::to_string(s) + (minimal ? ", compact" : "");
        feature::ClientInfo now = was;
        c.change(now);
        ASSERT_TRUE(widget::TickingOnly(was, now)) << where;
        const auto parts = ExpTickingParts(e.section.view, e.win, was, now);
        ASSERT_TRUE(parts.has_value()) << where;
        if (c.pieces > 0) {
          EXPECT_EQ(parts->size(), c.pieces) << where;
        }
        const auto b = draw(now);
        int area = 0, changed = 0, outside = 0;
        for (const Rect& p : *parts) area += p.w * p.h;
        for (int y = 0; y < a->Height(); ++y) {
          for (int x = 0; x < a->Width(); ++x) {
            const gfx::Pixel p = a->At(x, y), q = b->At(x, y);
            if (p == q) continue;
            ++changed;
            const bool in = std::any_of(parts->begin(), parts->end(), [&](const Rect& r) {
              return x >= std::floor(r.x * s) - 1 && x < std::ceil((r.x + r.w) * s) + 1 &&
                     y >= std::floor(r.y * s) - 1 && y < std::ceil((r.y + r.h) * s) + 1;
            });
            outside += in ? 0 : 1;
          }
        }
        EXPECT_EQ(outside, 0) << where << ": changed pixels outside the pieces";
        if (std::string_view(c.what) == "a figure no row shows") {
          EXPECT_EQ(changed, 0) << where;
          EXPECT_TRUE(parts->empty()) << where;
        } else {
          EXPECT_GT(changed, 20) << where;
        }
        if (std::string_view(c.what) == "the clock") {
          EXPECT_LT(area * 3, whole.w * whole.h) << where << ": the clock's pieces are a small share of the part";
        }
      }
    }
  }
}

}  // namespace
}  // namespace bd::expmeter
