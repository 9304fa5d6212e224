#include "mappanel_shots.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/clock.h"
#include "base/files.h"
#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "img/codec.h"
#include "mappanel/card.h"
#include "mappanel/controller.h"
#include "mappanel/draw.h"
#include "mappanel/keys.h"
#include "mappanel/model.h"
#include "mappanel/panel_view.h"
#include "mappanel/rows.h"
#include "mappanel/side.h"
#include "platform/sim/sim_platform.h"
#include "standin_world.h"
#include "ui/routes.h"
#include "ui/window_helpers.h"
#include "write.h"
#include "run_language.h"

namespace {

using namespace bd;
using namespace bd::gfx;

// Positions and sizes below are in unscaled units; only the canvas and window sizes are multiplied
// by this. A 300 wide panel becomes a picture 450 pixels wide.
constexpr double kScale = 1.5;
constexpr int kRow = mappanel::kLineH;
// The width of an item card column in the rows picture. The monster card has its own
// mappanel::kCardW, which is why WriteCard spells out the namespace.
constexpr int kCardW = 300;

// WithPictures gives the panel the stand-in's pictures, as the running
// program fetches them: each monster's, each drop's and the map's.
void WithPictures(mappanel::WorldPanel& p, const protocol::VistrelView& v) {
  for (mappanel::WorldPanelMonster& m : p.monsters) {
    m.picture = bd::uishot::StandinPicture(m.stats.imageUrl);
    // A drop carries no picture path here, so the path is built from its id, unlike the monster's,
    // which comes from its stats.
    for (mappanel::WorldPanelDrop& d : m.drops) d.picture = bd::uishot::StandinPicture("/images/item/" + d.id + ".png");
  }
  p.picture = bd::uishot::StandinPicture(v.picture);
}

// A panel-like box of width w at (x, y) holding rows lines, with a heading
// above it.
void Box(const Dc& dc, int x, int y, int w, int rows, std::string_view heading) {
  const Theme& t = dc.theme();
  dc.Text(heading, {x, y, w, 20}, t[kDim], Font::kSmall);
  // The heading takes the first 22 units, then the box leaves 4 above and 4 below its rows.
  // Callers must therefore start their first row at y + 26 for the text to sit inside.
  dc.Fill({x, y + 22, w, rows * kRow + 8}, t[kPanel], 8, t[kLine]);
}

// Summary draws a monster's summary wrapped to width as the panel does.
int Summary(const Dc& dc, int x, int y, int width, const mappanel::WorldPanelMonster& m) {
  const ui::TextMeasure measure = [&](std::string_view s) { return ui::TextW(dc, s, Font::kSmall); };
  // The 28 is the 14 of padding on each side, so a 300 wide box wraps at 272. The same 28 comes
  // off the drawing rectangle below; change both together or lines will be cut or wrap early.
  const auto lines = mappanel::WrapSegs(mappanel::MonsterSummarySegs(m), width - 28, measure);
  Box(dc, x, y, width, static_cast<int>(lines.size()), fmt::format("{} px wide", width));
  for (size_t i = 0; i < lines.size(); ++i) {
    mappanel::DrawPanelSegs(dc, lines[i], {x + 14, y + 26 + static_cast<int>(i) * kRow, width - 28, kRow});
  }
  // The bottom of the box plus a gap of 16, which is where the next summary's heading starts.
  return y + 22 + static_cast<int>(lines.size()) * kRow + 8 + 16;
}

// Card draws item rows with their card as the panel's list does.
int Card(const Dc& dc, int x, int y, const mappanel::PanelRows& rows, std::string_view heading) {
  const Theme& t = dc.theme();
  Box(dc, x, y, kCardW, static_cast<int>(rows.size()), heading);
  int ry = y + 26;
  for (const mappanel::PanelRow& r : rows) {
    const Rect line{x + 14, ry, kCardW - 28, kRow};
    // The first case that fits decides how a row looks, so an item row is drawn as an item even if
    // it also has a link. A row that fits none is a plain pair, with its label on the left and its
    // value on the right of the same line.
    if (r.item) {
      dc.Fill({x + 4, ry + 2, kCardW - 8, kRow - 4}, t[kHover], 6, t[kHover]);
      dc.Text(r.name, line, t[kText], Font::kBody);
      dc.Text(mappanel::PanelRowSub(r), line, t[kDim], Font::kSmall, kAlignRight);
    } else if (!r.search.empty()) {
      dc.Text("🔍 Search", line, t[kAccent], Font::kSmall);
    } else if (!r.more.empty() || !r.link.empty()) {
      dc.Text(r.label, {line.x + 12, line.y, line.w - 12, line.h}, t[kAccent], Font::kSmall);
    } else if (r.text) {
      dc.Text(r.label, line, SegColour(t, r.kind), Font::kSmall);
    } else {
      dc.Text(r.label, line, t[kDim], Font::kSmall);
      dc.Text(r.value, line, SegColour(t, r.kind), Font::kSmall, kAlignRight);
    }
    ry += kRow;
  }
  return ry + 8 + 16;
}

// Writes one picture with three columns: a monster's summary at three widths, then an item card
// with its droppers folded, then the same card open.
int Write(bool light, const protocol::VistrelView& view, const std::filesystem::path& out) {
  auto painter = Painter::New(kScale);
  const Theme& t = ThemeOf(light);
  mappanel::WorldPanel panel = mappanel::WorldPanelFrom(view.mapId, "", view);
  WithPictures(panel, view);
  // The monster with the most numbers, and its rarest drop as the card's item.
  const auto& m = *std::ranges::max_element(panel.monsters, {}, [](const mappanel::WorldPanelMonster& x) {
    // The number of summary segments decides and mesoMax breaks ties, as long as it stays below
    // 100000. A monster with 12 segments and a mesoMax of 50 scores 1200050 and beats one with 11
    // segments and 900, at 1100900.
    return mappanel::MonsterSummarySegs(x).size() * 100000 + static_cast<size_t>(x.mesoMax);
  });
  // Cut down in a copy, because m refers into panel's own monsters and the other droppers are
  // still taken from panel below.
  mappanel::WorldPanel one = panel;
  one.monsters = {m};
  const mappanel::PanelRows items = mappanel::ItemRowsFolded(m.id, "", true, "", true, {}, one);
  if (items.empty()) {
    std::fprintf(stderr, "uishot: the fixture map's monster has no drops\n");
    return 1;
  }
  const mappanel::PanelRow& item = items.front();
  // The records are copied into a new map before one of them is changed, so the map that
  // panel.items points to keeps its own values.
  auto records = std::make_shared<std::map<std::string, protocol::VistrelDrop>>();
  if (panel.items) *records = *panel.items;
  // The index operator adds an empty record if the item has none, so id and name are filled in
  // here for both cases.
  protocol::VistrelDrop& full = (*records)[item.id];
  full.id = item.id;
  full.name = item.name;
  full.elsewhere.clear();
  for (const auto& o : panel.monsters) {
    // Lists up to eight of the map's other monsters as droppers, leaving out the chosen one. The
    // names are made up for the picture and need not really drop the item.
    if (o.id != m.id && full.elsewhere.size() < 8) full.elsewhere.push_back(o.name);
  }
  full.elsewhereN = static_cast<int64_t>(full.elsewhere.size());
  one.items = records;
  const std::string key = mappanel::ItemCardKey(item);
  const mappanel::PanelRows top{item};

  // The picture's height depends on how many rows the open card wraps to, so text has to be
  // measured before the real canvas can be made. This one pixel canvas exists just to give the
  // measuring Dc something to stand on.
  Canvas probe(1, 1);
  const Dc pdc(probe, *painter, t, bd::uishot::RunMirrored());
  const ui::TextMeasure measure = [&](std::string_view s) { return ui::TextW(pdc, s, Font::kSmall); };
  // Both calls start from the same single row and differ in one flag, so the two columns differ
  // just in whether the droppers are open.
  const mappanel::PanelRows folded = mappanel::WithItemCardFull(top, key, kCardW - 28, measure, false, one);
  const mappanel::PanelRows open = mappanel::WithItemCardFull(top, key, kCardW - 28, measure, true, one);

  // Three columns of 300 with 24 between and around them: 996 units, or 1494 pixels at this scale.
  const int w = 24 + 300 + 24 + kCardW + 24 + kCardW + 24;
  // The open card sets the height; the other two columns have no say in it.
  const int h = 24 + 22 + static_cast<int>(open.size()) * kRow + 8 + 24;
  Canvas canvas(Round(w * kScale), Round(h * kScale));
  const Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  dc.Fill({0, 0, w, h}, t[kBg], 0, t[kBg]);
  int y = 24;
  // Each summary returns where the next one starts, so the three boxes stack down the first column
  // however many lines they wrap to.
  for (int width : {300, 240, 200}) y = Summary(dc, 24, y, width, m);
  Card(dc, 24 + 300 + 24, 24, folded, "Item card, droppers folded");
  Card(dc, 24 + 300 + 24 + kCardW + 24, 24, open, "Item card, droppers open");
  return bd::uishot::WriteShot(canvas, out);
}

// The panel's own pictures: the stand-in map's panel with its items by
// monster, one monster's items folded, one item's card open and the
// Mossback phase group open, at 300 × 720.
struct PanelRig {
  settingsfile::Settings s;
  mappanel::WorldPanel panel;
  // Declared last so that it is destroyed first, while the settings its callbacks reach are still
  // there.
  std::unique_ptr<mappanel::PanelView> view;
};

std::unique_ptr<PanelRig> MakePanel(const protocol::VistrelView& v, const ui::TextMeasure& measure) {
  // The view's callbacks keep a plain pointer to the rig, so it lives on the heap, where its
  // address stays the same when the unique_ptr is returned. The measure handed in captures the
  // caller's Dc by reference, so that Dc must outlive the rig; both callers declare it first.
  auto rig = std::make_unique<PanelRig>();
  rig->panel = mappanel::WorldPanelFrom(v.mapId, v.mapId, v);
  WithPictures(rig->panel, v);
  PanelRig* r = rig.get();
  rig->view = std::make_unique<mappanel::PanelView>(mappanel::PanelView::Options{
      .settings = [r] { return r->s; },
      .update = [r](const std::function<void(settingsfile::Settings&)>& f) { f(r->s); },
      .height = [] { return 720; },
      .level = [] { return int64_t{38}; },
      .measure = measure,
  });
  rig->view->SetWorldPanel(rig->panel);
  rig->view->ChooseFrom(rig->panel.mapId, false, false);
  // Written straight into the rig's settings, which the view reads through its callback. They have
  // to be in place before the layout and lines are asked for below.
  rig->s.Set(mappanel::kMapItemShow, "group");
  rig->s.Set(mappanel::kMapRightPin, true);
  // Fold the first monster's items, open the first item line after it.
  const mappanel::PanelLayout l = rig->view->Layout();
  // Five units below the top of the item list falls on its first line, which is the monster's
  // heading when items are grouped.
  rig->view->ClickAt(100, l.itemList.y + 5);
  // Read again after the click, because folding takes rows away and OpenItem needs the index in
  // the list as it is now.
  const mappanel::PanelRows items = rig->view->Lines(rig->view->Shown()).items;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].item && !items[i].detail) {
      rig->view->OpenItem(mappanel::ItemCardKey(items[i]), static_cast<int>(i), rig->view->Shown());
      break;
    }
  }
  return rig;
}

// PanelLayoutOf lays the panel out for its lines, as its window does.
mappanel::PanelLayout PanelLayoutOf(const mappanel::PanelScene& scene, int w, int h) {
  return mappanel::LayoutPanel(0, 0, w, h, static_cast<int>(scene.lines.monsters.size()),
                               static_cast<int>(scene.lines.items.size()));
}

int WritePanel(bool light, const protocol::VistrelView& v, const std::filesystem::path& out) {
  auto painter = Painter::New(kScale);
  const Theme& t = ThemeOf(light);
  Canvas probe(1, 1);
  const Dc pdc(probe, *painter, t, bd::uishot::RunMirrored());
  // The panel is measured in kScSmall, while the loose rows above use kSmall.
  const ui::TextMeasure measure = [&](std::string_view s) { return ui::TextW(pdc, s, Font::kScSmall); };
  auto rig = MakePanel(v, measure);
  const int w = 300, h = 720;
  Canvas canvas(Round(w * kScale), Round(h * kScale));
  const Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  int mon = rig->view->MonScroll(), item = rig->view->ItemScroll();
  // The scene is taken after MakePanel has folded and opened its rows, so the layout is made for
  // the line counts that are drawn.
  const mappanel::PanelScene scene = mappanel::SceneOf(*rig->view, rig->view->Shown());
  mappanel::DrawWorldPanel(dc, scene, PanelLayoutOf(scene, w, h), mon, item);
  ui::DrawSideGrip(dc, w, h, false, false);
  return bd::uishot::WriteShot(canvas, out);
}

// The panel half out beside a stand-in world map on the sim desktop.
int WriteHalfSlide(const protocol::VistrelView& v, const std::filesystem::path& out) {
  // The fake clock goes in before the platform and the side windows, so the slide moves just as
  // far as the Advance below takes it and the picture comes out the same on each run.
  FakeClock clock;
  ScopedClock clockScope(clock);
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  const img::Rect screen{0, 0, 1100, 820};
  sim.SimDesktop().SetMonitors({{screen, screen, 144, true}});
  sim.SimDesktop().SetBackground({40, 44, 52, 255});
  // The window is in pixels and the painting in units: 400 by 493 at 1.5 gives 600 by 739.5, hence
  // 740.
  platform::WindowParams params{"StandInMap", "map", img::Rect::XYWH(60, 40, 600, 740), {}, platform::Handle::kNone};
  params.style.layered = true;
  const platform::Handle map =
      ui::CreateRouted(sim, params, [](const platform::Message&) { return std::nullopt; }).value_or(platform::Handle::kNone);
  auto painter = Painter::New(kScale);
  const Theme& t = ThemeOf(false);
  ui::Presenter pr(sim, nullptr);
  (void)pr.Present({.window = map, .width = 400, .height = 493, .scale = kScale,
                    .paint = [&](const Dc& dc) {
                      dc.Fill({0, 0, 400, 493}, t[kBg], 12, t[kLine]);
                      dc.Text("World map", {20, 8, 300, 28}, t[kText], Font::kScBody);
                    }},
                   settingsfile::Settings{}, t, *painter);
  (void)sim.Windows().Show(map, platform::ShowCommand::kShowNoActivate);
  Canvas probe(1, 1);
  const Dc pdc(probe, *painter, t, bd::uishot::RunMirrored());
  const ui::TextMeasure measure = [&](std::string_view s) { return ui::TextW(pdc, s, Font::kScSmall); };
  auto rig = MakePanel(v, measure);
  mappanel::SideWindows::Options o;
  o.map = [map] { return map; };
  o.scale = [] { return kScale; };
  o.mapWidth = [] { return 400; };
  o.settings = [&] { return rig->s; };
  o.content[mappanel::kSideRight].draw = [&](const Dc& dc, int w, int h) {
    // Both lists are drawn from their top here, whereas WritePanel starts from the view's own
    // scroll positions.
    int mon = 0, item = 0;
    const mappanel::PanelScene scene = mappanel::SceneOf(*rig->view, rig->view->Shown());
    mappanel::DrawWorldPanel(dc, scene, PanelLayoutOf(scene, w, h), mon, item);
  };
  int failed = 0;
  {
    // The side windows live in this inner block so that they are gone before the map window they
    // hang on is destroyed.
    mappanel::SideWindows sides(sim, o);
    sides.Set(mappanel::kSideRight, true);
    // Set starts the slide, the clock is then moved on by 90 ms, and Animate places the panel for
    // that moment. The desktop is composed while the side windows still exist, or the panel would
    // be missing.
    clock.Advance(std::chrono::milliseconds(90));
    sides.Animate();
    const img::Image shot = sim.SimDesktop().Compose(img::Rect::XYWH(0, 0, 1100, 820), false);
    auto png = img::EncodePNG(shot);
    using std::filesystem::perms;
    if (!png || !WriteFileAtomic(out, *png, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read)) {
      std::fprintf(stderr, "uishot: %s: not written\n", out.c_str());
      failed = 1;
    } else {
      std::printf("%s\n", out.c_str());
    }
  }
  ui::DestroyRouted(sim, map);
  return failed;
}

// The monster card of the fixture map's monster with combat figures, with
// and without a buffed part.
int WriteCard(bool buffed, const std::filesystem::path& out) {
  const std::optional<cards::Info> info = bd::uishot::StandinMap(38);
  if (!info || info->monsters.empty()) {
    std::fprintf(stderr, "uishot: the fixture map has no monsters\n");
    return 1;
  }
  // The first monster is the fallback; the loop replaces it with the first one that has combat
  // figures, if there is one. The pointer stays good because info lives to the end of the
  // function.
  const protocol::VistrelMonster* m = &info->monsters.front();
  for (const auto& x : info->monsters) {
    if (x.combat) {
      m = &x;
      break;
    }
  }
  cards::Hints hints;
  if (buffed && !info->buffedParts.empty()) hints.insert(info->buffedParts.front());
  // Reached with an empty set when the map names no buffed part, so the buffed picture still has
  // one hint to show.
  if (buffed && hints.empty()) hints.insert("accuracy");
  // The hints decide the card's height, so they must be complete before this line. The same height
  // then tells whether the note is drawn.
  const int h = mappanel::CardHeight(hints);
  mappanel::Pic pic;
  // Without a picture for this monster pic stays null and is passed on like that.
  if (auto it = info->pictures.find(m->id); it != info->pictures.end()) pic = std::make_shared<const img::Image>(it->second);
  auto painter = Painter::New(kScale);
  Canvas canvas(Round(mappanel::kCardW * kScale), Round(h * kScale));
  const Dc dc(canvas, *painter, ThemeOf(false), bd::uishot::RunMirrored());
  mappanel::DrawPanelCard(dc, pic, info->level, hints, h == mappanel::kCardHNote ? mappanel::kCardNote : "", *m, h);
  return bd::uishot::WriteShot(canvas, out);
}

}  // namespace

int MapPanelShots(const std::filesystem::path& folder) {
  const std::optional<protocol::VistrelView> view = bd::uishot::StandinMapView();
  if (!view) {
    std::fprintf(stderr, "uishot: the fixture map cannot be read\n");
    return 1;
  }
  // The results are joined with |=, which runs each writer even after one has failed, so one bad
  // picture does not hold back the rest. The outcome is 0 when all seven were written and 1
  // otherwise.
  int failed = 0;
  failed |= Write(false, *view, folder / "mappanel-rows-dark.png");
  failed |= Write(true, *view, folder / "mappanel-rows-light.png");
  failed |= WritePanel(false, *view, folder / "mappanel-dark.png");
  failed |= WritePanel(true, *view, folder / "mappanel-light.png");
  failed |= WriteHalfSlide(*view, folder / "mappanel-half-slide.png");
  failed |= WriteCard(false, folder / "monstercard.png");
  failed |= WriteCard(true, folder / "monstercard-buffed.png");
  return failed;
}
