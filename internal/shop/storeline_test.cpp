// The store's lines in the control widget: which note the Store tab and the
// minimal store line show, and the minimal store line drawn in place of
// the EXP meter.
#include <gtest/gtest.h>

#include <memory>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "shop/storetab.h"
#include "widget/render.h"
#include "widget/view.h"

namespace bd::shop {
namespace {

// Store is a store with every line of the note chains filled; each case
// takes away what comes before the line it wants.
StoreData Store() {
  StoreData d;
  d.storeNote = "Store pushed to the market ✓";
  d.hover = "Red Potion · 50 mesos";
  d.items = "3 items · 0 sold";
  return d;
}

TEST(StoreTabNote, TheFirstLineThatAppliesIsShown) {
  struct Case {
    const char* name;
    void (*edit)(StoreData&);
    const char* clientNote;
    NoteLine want;
  } cases[] = {
      {"the store's note comes first", [](StoreData&) {}, "EXP misread · not counted",
       {"Store pushed to the market ✓", gfx::kAccent}},
      {"then the client's note", [](StoreData& d) { d.storeNote.clear(); }, "EXP misread · not counted",
       {"EXP misread · not counted", gfx::kAccent}},
      {"then a hovered item while its description is read", [](StoreData& d) { d.storeNote.clear(); }, "",
       {"… Red Potion · 50 mesos · reading the description", gfx::kDim}},
      {"a hovered item that is read gives way to the items",
       [](StoreData& d) {
         d.storeNote.clear();
         d.hoverOK = true;
       },
       "", {"3 items · 0 sold", gfx::kDim}},
      {"no hovered item: the items",
       [](StoreData& d) {
         d.storeNote.clear();
         d.hover.clear();
       },
       "", {"3 items · 0 sold", gfx::kDim}},
      {"a full store says so",
       [](StoreData& d) {
         d.storeNote.clear();
         d.hover.clear();
         d.full = true;
       },
       "", {"3 items · 0 sold · full", gfx::kDim}},
  };
  for (const Case& c : cases) {
    StoreData d = Store();
    c.edit(d);
    EXPECT_EQ(StoreTabNote(d, c.clientNote), c.want) << c.name;
  }
}

TEST(MinimalStoreNote, TheFirstLineThatAppliesIsShown) {
  struct Case {
    const char* name;
    void (*edit)(StoreData&);
    NoteLine want;
  } cases[] = {
      {"the store's note comes first", [](StoreData&) {}, {"Store pushed to the market ✓", gfx::kAccent}},
      {"no hovered item: the items",
       [](StoreData& d) {
         d.storeNote.clear();
         d.hover.clear();
       },
       {"3 items · 0 sold", gfx::kDim}},
      {"a hovered item being read", [](StoreData& d) { d.storeNote.clear(); }, {"… Red Potion · 50 mesos", gfx::kDim}},
      {"a read item without a note",
       [](StoreData& d) {
         d.storeNote.clear();
         d.hoverOK = true;
       },
       {"✓ Red Potion · 50 mesos", gfx::kGood}},
      {"a read item's note loses its leading word",
       [](StoreData& d) {
         d.storeNote.clear();
         d.hoverOK = true;
         d.hoverNote = "Scanned · +4 Weapon Attack";
       },
       {"✓ Red Potion · 50 mesos · +4 Weapon Attack", gfx::kGood}},
      {"a note without it is kept whole",
       [](StoreData& d) {
         d.storeNote.clear();
         d.hoverOK = true;
         d.hoverNote = "No equipment · nothing to scan";
       },
       {"✓ Red Potion · 50 mesos · No equipment · nothing to scan", gfx::kGood}},
  };
  for (const Case& c : cases) {
    StoreData d = Store();
    c.edit(d);
    EXPECT_EQ(MinimalStoreNote(d), c.want) << c.name;
  }
}

// The minimal widget while the store is on the stage, drawn as the program
// draws it with the store's section plugged in, the meter frozen (its box
// would be outlined in the accent colour at x = 10).
TEST(MinimalStoreLine, StandsForTheMeterWhichIsNotDrawnUnderIt) {
  for (bool push : {false, true}) {
    StoreTab line;
    line.data.storeMode = line.data.storeOpen = true;
    line.data.status = "Store open · listed on the market";
    line.data.items = "3 items · 0 sold";
    line.data.push = push;
    line.data.unpushed = push ? 2 : 0;
    widget::Plugs plugs;
    widget::Section section = StoreSection();
    bool drawn = false;
    section.stagePaint = [&](const gfx::Dc& dc, const widget::View& v) {
      drawn = true;
      DrawMinimalStore(dc, widget::Layout(v), line);
    };
    ASSERT_TRUE(plugs.AddSection(section).has_value());
    widget::SetSectionLayout(kTabStore, [push](const widget::View& v, widget::Controls& m) {
      if (v.minimal) StoreMinimalLayout(m, push);
    });
    widget::Frame f;
    f.data.settings.minimal = true;
    f.data.client.frozen = true;
    f.data.client.expOK = true;
    f.plugs = &plugs;
    widget::ViewFlags flags;
    flags.stage = kTabStore;
    flags.stageHeight = push ? 156 : 122;
    f.view = widget::ViewOf(f.data.settings, f.data.server, f.data.client, flags);
    const int height = widget::WidgetHeight(true, flags);
    auto painter = gfx::Painter::New(1);
    gfx::Canvas canvas(400, height);
    const gfx::Theme& theme = gfx::ThemeOf(false);
    {
      const gfx::Dc dc(canvas, *painter, theme);
      widget::Render(dc, f, height);
    }
    canvas.Flush();
    widget::SetSectionLayout(kTabStore, {});
    EXPECT_TRUE(drawn) << "push " << push;
    // Left of the store line's text and controls only the background shows.
    const gfx::Colour bg = theme[gfx::kBg];
    for (int y = 40; y < height - 2; ++y) {
      const gfx::Pixel p = canvas.At(10, y);
      ASSERT_TRUE(p.r == bg.r && p.g == bg.g && p.b == bg.b) << "push " << push << ": a meter pixel at y " << y;
    }
    // Place… stands where the layout has it, outlined in the line colour.
    const gfx::Pixel edge = canvas.At(344, 86);
    const gfx::Colour lineColour = theme[gfx::kLine];
    EXPECT_TRUE(edge.r == lineColour.r && edge.g == lineColour.g && edge.b == lineColour.b) << "push " << push;
  }
}

}  // namespace
}  // namespace bd::shop
