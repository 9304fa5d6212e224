#include "worldsearch_shots.h"

#include <cairo.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "i18n/i18n.h"
#include "standin_world.h"
#include "ui/slide.h"
#include "ui/tooltip.h"
#include "ui/window_helpers.h"
#include "worldsearch/draw.h"
#include "worldsearch/keys.h"
#include "worldsearch/view.h"
#include "write.h"
#include "run_language.h"

namespace {

using namespace bd;
using namespace bd::gfx;
using worldsearch::WorldSearch;
using worldsearch::WorldSearchName;

constexpr double kScale = 1.5;
// The panel's size in layout units, 435 by 1140 pixels at scale 1.5.
constexpr int kW = 290, kH = 760;

// What the view's callbacks read and change. They hold a plain pointer to the Rig, so it lives on
// the heap and must not be copied or moved elsewhere. The view is declared last and so is
// destroyed first, while the settings and the trail still exist.
struct Rig {
  settingsfile::Settings s;
  std::vector<worldsearch::Crumb> trail;
  std::unique_ptr<worldsearch::SearchView> view;
};

// The measuring callbacks keep a reference to probe, so it must outlive the Rig; Draw declares it
// first for that reason.
std::unique_ptr<Rig> MakeRig(const Dc& probe) {
  auto rig = std::make_unique<Rig>();
  Rig* r = rig.get();
  worldsearch::SearchView::Options o;
  o.settings = [r] { return r->s; };
  // Changes go straight into the Rig's settings, and the settings callback gives their current
  // state on its next call.
  o.update = [r](const std::function<void(settingsfile::Settings&)>& f) { f(r->s); };
  o.height = [] { return kH; };
  o.here = [] { return std::string("100000000"); };
  o.trail = [r] { return r->trail; };
  o.chosen = [] { return std::string("100010000"); };
  o.level = [] { return int64_t{38}; };
  // The question is dropped here. Answers come from the shot's state alone.
  o.search = [](const std::string&, const std::string&, const std::string&, const std::string&) {};
  o.measure = [&probe](std::string_view t) { return ui::TextW(probe, t, Font::kScSmall); };
  o.measureTiny = [&probe](std::string_view t) { return ui::TextW(probe, t, Font::kScTiny); };
  rig->view = std::make_unique<worldsearch::SearchView>(o);
  rig->s.Set(worldsearch::kMapLeftPin, true);
  return rig;
}

WorldSearchName Name(std::string id, std::string name, std::string sub, int64_t level = 0, bool boss = false) {
  WorldSearchName n;
  n.id = std::move(id);
  n.name = std::move(name);
  n.sub = std::move(sub);
  n.level = level;
  n.boss = boss;
  return n;
}

// Compares without regard to case, byte by byte, so "ol" is found in "Old". An empty q matches
// every text. The cast to unsigned char is needed because std::tolower is undefined for negative
// values other than EOF.
bool Holds(std::string_view text, std::string_view q) {
  auto lower = [](std::string_view x) {
    std::string out(x);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  return lower(text).find(lower(q)) != std::string::npos;
}

// AnyAnswer is the search of q over the stand-in's world: its maps (with
// their spot's levels), the map's monsters, the catalogue's items and the
// NPCs of every map, as the server names them.
WorldSearch AnyAnswer(const std::string& q) {
  WorldSearch a;
  a.mode = "any";
  a.query = q;
  const standin::World* w = bd::uishot::StandinWorld();
  if (w == nullptr) return a;
  worldsearch::WorldSearchGroup maps{.key = "maps", .label = "Maps"}, monsters{.key = "monster", .label = "Monsters"},
      items{.key = "item", .label = "Items"}, npcs{.key = "npc", .label = "NPCs"};
  for (const protocol::WorldRegion& r : w->islands.regions) {
    for (const protocol::WorldSpot& spot : r.spots) {
      for (const protocol::WorldEntry& m : spot.maps) {
        if (Holds(m.name, q)) {
          // The level range as the search's controller writes it, in the
          // run's language (an answer's "sub" is made in the program, which
          // knows no "All levels": the state had made that up in English).
          const std::string sub = i18n::F("Lv {min}\u2013{max}", {"min", std::to_string(spot.levelMin), "max",
                                                                   std::to_string(spot.levelMax)});
          maps.names.push_back(Name(m.id, m.name, sub));
        }
      }
    }
  }
  for (const protocol::VistrelMonster& m : w->view.monsters) {
    if (!Holds(m.name, q)) continue;
    monsters.names.push_back(Name(m.id, m.name, i18n::F("Lv {level}", {"level", std::to_string(m.level)}), m.level));
    monsters.names.back().picture = bd::uishot::StandinPicture(m.imageUrl);
  }
  for (const standin::CatalogueItem& it : w->catalogue) {
    if (!Holds(it.name, q)) continue;
    items.names.push_back(Name(it.id, it.name, it.cat));
    items.names.back().picture = bd::uishot::StandinPicture(it.Icon());
  }
  for (const auto& [id, v] : w->views) {
    for (const protocol::MapNPC& n : v.npcs) {
      // An NPC standing on several maps is listed once, under the map met first. The id is built
      // from the name, in the same form as the where-npc picture uses.
      if (Holds(n.name, q) && std::ranges::none_of(npcs.names, [&](const auto& x) { return x.name == n.name; })) {
        npcs.names.push_back(Name("npc-" + n.name, n.name, v.mapName));
      }
    }
  }
  // The order of this list is the order of the groups in the answer. The count must be taken
  // before the group is moved away, and empty groups are left out.
  for (auto* g : {&maps, &monsters, &items, &npcs}) {
    g->count = static_cast<int64_t>(g->names.size());
    if (!g->names.empty()) a.groups.push_back(std::move(*g));
  }
  return a;
}

// Shot is one picture: its name, theme, language and the state it shows.
struct Shot {
  std::string name;
  bool light = false;
  std::string lang = "en";
  // Must be set, since Draw calls it without a check; the tip may be left empty.
  std::function<void(Rig&)> state;
  // Tip is a tooltip over the panel: its text and the rectangle it covers.
  std::function<std::optional<ui::Hint>(Rig&)> tip{};
};

int Draw(const Shot& shot, const std::filesystem::path& out) {
  i18n::SetSource({});
  i18n::Set(bd::uishot::StateLanguage(shot.lang));
  const bool rtl = i18n::RTL();
  auto painter = Painter::New(kScale);
  const Theme& t = ThemeOf(shot.light);
  // One pixel is enough: this canvas exists to give the Rig a Dc that measures text with the same
  // painter, and so at the same scale, as the picture.
  Canvas probe(1, 1);
  const Dc pdc(probe, *painter, t, rtl);
  auto rig = MakeRig(pdc);
  shot.state(*rig);
  // Room beside the panel for a tip that is wider than it: 290 + 180 units make 705 pixels.
  const int extra = shot.tip ? 180 : 0;
  Canvas canvas(Round((kW + extra) * kScale), Round(kH * kScale));
  {
    const Dc back(canvas, *painter, t, bd::uishot::RunMirrored());
    back.Fill({0, 0, kW + extra, kH}, Rgb(0x283040), 0, Rgb(0x283040));
  }
  const Dc dc(canvas, *painter, t, rtl);
  worldsearch::DrawWorldSearch(dc, *rig->view, {0, 0, kW, kH}, {});
  ui::DrawSideGrip(dc, kW, kH, true, false);
  if (shot.tip) {
    // The shot may still find no hint; the picture is then written at the wider size without a
    // tip.
    if (const std::optional<ui::Hint> h = shot.tip(*rig)) {
      const platform::Bitmap tip = ui::PaintHint(i18n::T(h->text), kScale, t, rtl);
      // The tip starts 20 units right of the control's left edge and is kept 4 pixels inside the
      // canvas. A control at x 10 puts it at 45 pixels. std::clamp needs its lower bound not above
      // the upper one, so on a 705 pixel canvas the tip may be at most 697 wide.
      const int tx = std::clamp(Round((h->rect.x + 20) * kScale), 4, canvas.Width() - tip.width - 4);
      const int ty = Round((h->rect.y + h->rect.h + 12) * kScale);
      // The surface borrows the tip's bytes. The restore below makes the context let go of it
      // before the bitmap ends with this block.
      cairo_surface_t* surface = cairo_image_surface_create_for_data(
          const_cast<unsigned char*>(tip.bgra.data()), CAIRO_FORMAT_ARGB32, tip.width, tip.height, tip.width * 4);
      cairo_t* cr = canvas.Context();
      cairo_save(cr);
      cairo_set_source_surface(cr, surface, tx, ty);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(surface);
    }
  }
  const int r = bd::uishot::WriteShot(canvas, out);
  i18n::Set(bd::uishot::RunLanguage());
  i18n::SetSource({});
  return r;
}

}  // namespace

int WorldSearchShots(const std::filesystem::path& folder) {
  const standin::World* w = bd::uishot::StandinWorld();
  // The check for monsters must come before max_element, which gives the end iterator for an empty
  // list, and that must not be dereferenced. Nothing is written in this case. Among equal levels
  // the first monster is taken.
  if (w == nullptr || w->view.monsters.empty()) return 1;
  // The map's strongest monster, the item it drops and where it lives.
  const protocol::VistrelMonster monster =
      *std::ranges::max_element(w->view.monsters, {}, &protocol::VistrelMonster::level);
  const std::string here = w->o.mapId, hereName = w->o.mapName;
  auto any = [here, hereName](Rig& r) {
    r.trail = {{"100010000", "Bramble Hill"}, {here, hereName}};
    // The panel and its answer use the same query; change both together.
    r.view->SearchPanelOn("any", "ol");
    r.view->SetWorldSearch(AnyAnswer("ol"));
  };
  auto named = [](const protocol::VistrelMonster& m, const std::string& sub) {
    WorldSearchName n = Name(m.id, m.name, sub, m.level);
    n.picture = bd::uishot::StandinPicture(m.imageUrl);
    return n;
  };
  std::vector<WorldSearchName> weakToFire;
  for (const protocol::VistrelMonster& m : w->view.monsters) {
    // No search runs here, so this repeats by hand what the filter picture's form asks for: weak
    // to fire and level 10 to 40, both ends included. If the form's numbers change, these must
    // too.
    if (std::ranges::find(m.weak, "fire") != m.weak.end() && m.level >= 10 && m.level <= 40) {
      weakToFire.push_back(named(m, fmt::format("Lv {} \u00B7 {} EXP", m.level, m.exp)));
    }
  }
  // The NPCs of the world's maps: the first one and the maps it stands on.
  std::string npc;
  std::vector<worldsearch::WorldSearchMap> npcMaps;
  for (const auto& [id, v] : w->views) {
    for (const protocol::MapNPC& n : v.npcs) {
      // The name is fixed by the first NPC met, and from then on every entry with that name adds
      // its map. With no NPCs both stay empty.
      if (npc.empty()) npc = n.name;
      if (n.name == npc) npcMaps.push_back({.id = id, .name = v.mapName, .extra = "", .spawns = 0});
    }
  }
  // The monster's rarest drop, its card and the monsters that drop it too.
  protocol::VistrelDrop item = monster.drops.empty() ? protocol::VistrelDrop{} : monster.drops.front();
  // The type label is replaced only when the catalogue knows the item; otherwise the drop keeps
  // its own.
  if (const standin::CatalogueItem* it = w->Item(item.id)) item.typeLabel = it->cat;
  item.desc = "Worn by the old boar of the brambles; a glove that keeps its thorns.";
  const std::string spawnsHere = fmt::format("{} \u00B7 {}", monster.name, item.rate);
  const std::vector<Shot> shots = {
      {"worldsearch-any-dark.png", false, "en", any},
      {"worldsearch-any-ar.png", false, "ar", any},
      {"worldsearch-monster-filters-light.png", true, "en",
       [weakToFire](Rig& r) {
         r.s.Set(worldsearch::kMapFindMore, true);
         r.s.Set(worldsearch::kMapFindMonGroup, true);
         r.s.Set(worldsearch::kMapFindMonOrder, "level");
         r.view->SearchPanelOn("monster", "");
         worldsearch::SearchForm& f = r.view->Form();
         // The first pair is the level range, matching the one weakToFire was picked by.
         f.num = {"10", "40", "", "", "", ""};
         f.weak = {"fire", "holy"};
         WorldSearch a;
         a.mode = "monster";
         a.key = r.view->AskNow(false, "", 0).key;
         a.filtered = true;
         a.groups = {
             {.key = "fire", .label = "Fire", .count = static_cast<int64_t>(weakToFire.size()), .names = weakToFire,
              .next = 0},
             {.key = "holy", .label = "Holy", .count = 0, .names = {}, .next = 0},
         };
         r.view->Folded().insert("holy");
         // Taken again after the form is filled and Holy is folded, so the answer carries the key
         // of the question as the panel stands at the end.
         a.key = r.view->AskNow(false, "", 0).key;
         r.view->SetWorldSearch(a);
       }},
      {"worldsearch-where-npc.png", false, "en",
       [npc, npcMaps](Rig& r) {
         r.view->SearchFrom("npc", "npc-" + npc, npc, {});
         WorldSearch a;
         a.mode = "npc";
         // Repeats the id given to SearchFrom, tying the answer to its subject; the item and
         // monster pictures do the same.
         a.of = "npc-" + npc;
         a.maps = npcMaps;
         r.view->SetWorldSearch(a);
       }},
      {"worldsearch-item-card.png", false, "en",
       [item, here, hereName, spawnsHere, monster](Rig& r) {
         r.view->SearchFrom("item", item.id, item.name, {});
         WorldSearch a;
         a.mode = "item";
         a.of = item.id;
         a.item = item;
         // A monster without a spawn count is shown with one, since the map is listed as a place
         // where it lives. The explicit int64_t lets the literal 1 and the count share a type.
         a.maps = {{.id = here, .name = hereName, .extra = spawnsHere, .spawns = std::max<int64_t>(monster.spawns, 1)}};
         r.view->SetWorldSearch(a);
       }},
      {"worldsearch-typing.png", false, "en",
       [](Rig& r) {
         r.view->SearchPanelOn("monster", "");
         r.view->StartTyping();
         // Each byte is sent as one character, which holds for plain ASCII text like this. No
         // answer follows, so the panel is caught in the middle of typing.
         for (char c : std::string("Bramble S")) r.view->Char(static_cast<uint8_t>(c));
       }},
      {"mappanel-tip.png", false, "en",
       [monster, here, hereName](Rig& r) {
         r.view->SearchFrom("monster", monster.id, monster.name, {});
         WorldSearch a;
         a.mode = "monster";
         a.of = monster.id;
         a.monster = monster;
         a.maps = {{.id = here, .name = hereName, .extra = {}, .spawns = std::max<int64_t>(monster.spawns, 1)}};
         r.view->SetWorldSearch(a);
       },
       [](Rig& r) -> std::optional<ui::Hint> {
         for (const ui::Hint& h : r.view->PanelTips()) {
           // Matched by the untranslated English text, which Draw translates later. It must equal
           // the panel's own wording exactly, or no tip is drawn and the run still succeeds.
           if (h.text == "Type a name; Enter searches at once, Esc closes the map") return h;
         }
         return std::nullopt;
       }},
  };
  int failed = 0;
  // Draw stands on the right of |=, which does not short-circuit, so a failure leaves the
  // remaining pictures to be written.
  for (const Shot& s : shots) failed |= Draw(s, folder / s.name);
  return failed;
}
