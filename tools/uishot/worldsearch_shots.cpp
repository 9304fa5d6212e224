#include "worldsearch_shots.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "forest.h"
#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "i18n/i18n.h"
#include "mappanel/keys.h"
#include "mappanel/search_draw.h"
#include "mappanel/search_view.h"
#include "ui/slide.h"
#include "ui/tooltip.h"
#include "ui/window_helpers.h"
#include "write.h"

namespace {

using namespace bd;
using namespace bd::gfx;
using mappanel::WorldSearch;
using mappanel::WorldSearchName;

constexpr double kScale = 1.5;
constexpr int kW = 290, kH = 760;

std::optional<std::string> SearchArabic(std::string_view path) {
  if (path != "lang/ar.json") return std::nullopt;
  return R"({
    "Search": "بحث", "Find": "ابحث", "\u21BA Reset": "\u21BA إعادة", "\u27F2 Back to your map": "\u27F2 العودة إلى خريطتك",
    "Any": "الكل", "Maps": "خرائط", "Monsters": "وحوش", "Items": "أغراض", "NPCs": "شخصيات",
    "Maps you choose line up here.": "الخرائط التي تختارها تصطف هنا.", "Lv {level}": "مستوى {level}"
  })";
}

struct Rig {
  settingsfile::Settings s;
  std::vector<mappanel::Crumb> trail;
  std::unique_ptr<mappanel::SearchView> view;
};

std::unique_ptr<Rig> MakeRig(const Dc& probe) {
  auto rig = std::make_unique<Rig>();
  Rig* r = rig.get();
  mappanel::SearchView::Options o;
  o.settings = [r] { return r->s; };
  o.update = [r](const std::function<void(settingsfile::Settings&)>& f) { f(r->s); };
  o.height = [] { return kH; };
  o.here = [] { return std::string("1010"); };
  o.trail = [r] { return r->trail; };
  o.chosen = [] { return std::string("1012"); };
  o.level = [] { return int64_t{37}; };
  o.search = [](const std::string&, const std::string&, const std::string&, const std::string&) {};
  o.measure = [&probe](std::string_view t) { return ui::TextW(probe, t, Font::kScSmall); };
  o.measureTiny = [&probe](std::string_view t) { return ui::TextW(probe, t, Font::kScTiny); };
  rig->view = std::make_unique<mappanel::SearchView>(o);
  rig->s.Set(mappanel::kMapLeftPin, true);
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

WorldSearch AnyAnswer() {
  WorldSearch a;
  a.mode = "any";
  a.query = "hollow";
  a.groups = {
      {.key = "maps", .label = "Maps", .count = 7,
       .names = {Name("1010", "Hollow Path 1", "Lv 12\u201318"), Name("1011", "Hollow Path 2", "Lv 14\u201320"),
                 Name("1012", "Hollow Pond", "Lv 16\u201322"), Name("1013", "Hollow Heart", "Lv 30\u201338")},
       .next = 0},
      {.key = "monster", .label = "Monsters", .count = 3,
       .names = {Name("m1", "Hollow Wisp", "Lv 18 \u00B7 undead", 18), Name("m2", "Hollow Stag", "Lv 33", 33),
                 Name("m3", "Hollow King", "Lv 45 \u00B7 boss", 45, true)},
       .next = 0},
      {.key = "item", .label = "Items", .count = 2,
       .names = {Name("i1", "Hollow Antler", "Etc"), Name("i2", "Hollow Lantern", "Setup")}, .next = 0},
      {.key = "npc", .label = "NPCs", .count = 1, .names = {Name("n1", "Hollow Warden", "Guide")}, .next = 0},
  };
  return a;
}

// Shot is one picture: its name, theme, language and the state it shows.
struct Shot {
  std::string name;
  bool light = false;
  std::string lang = "en";
  std::function<void(Rig&)> state;
  // Tip is a tooltip over the panel: its text and the rectangle it covers.
  std::function<std::optional<ui::Hint>(Rig&)> tip{};
};

int Draw(const Shot& shot, const std::filesystem::path& out) {
  i18n::SetSource(SearchArabic);
  i18n::Set(shot.lang);
  const bool rtl = i18n::RTL();
  auto painter = Painter::New(kScale);
  const Theme& t = ThemeOf(shot.light);
  Canvas probe(1, 1);
  const Dc pdc(probe, *painter, t, rtl);
  auto rig = MakeRig(pdc);
  shot.state(*rig);
  const int extra = shot.tip ? 180 : 0;
  Canvas canvas(Round((kW + extra) * kScale), Round(kH * kScale));
  {
    const Dc back(canvas, *painter, t);
    back.Fill({0, 0, kW + extra, kH}, Rgb(0x283040), 0, Rgb(0x283040));
  }
  const Dc dc(canvas, *painter, t, rtl);
  mappanel::DrawWorldSearch(dc, *rig->view, {0, 0, kW, kH}, {});
  ui::DrawSideGrip(dc, kW, kH, true, false);
  if (shot.tip) {
    if (const std::optional<ui::Hint> h = shot.tip(*rig)) {
      const platform::Bitmap tip = ui::PaintHint(i18n::T(h->text), kScale, t, rtl);
      const int tx = std::clamp(Round((h->rect.x + 20) * kScale), 4, canvas.Width() - tip.width - 4);
      const int ty = Round((h->rect.y + h->rect.h + 12) * kScale);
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
  i18n::Set("en");
  i18n::SetSource({});
  return r;
}

}  // namespace

int WorldSearchShots(const std::filesystem::path& folder) {
  const std::optional<protocol::VistrelView> forest = bd::uishot::DeepThicketView();
  if (!forest || forest->monsters.empty()) {
    std::fprintf(stderr, "uishot: the Deep Thicket fixture could not be read\n");
    return 1;
  }
  const protocol::VistrelMonster monster = forest->monsters.front();
  auto any = [](Rig& r) {
    r.trail = {{"1001", "Brindle Harbour : Brindle Docks"}, {"1010", "Hollow Path 1"}, {"1012", "Hollow Pond"}};
    r.view->SearchPanelOn("any", "hollow");
    r.view->SetWorldSearch(AnyAnswer());
  };
  const std::vector<Shot> shots = {
      {"worldsearch-any-dark.png", false, "en", any},
      {"worldsearch-any-ar.png", false, "ar", any},
      {"worldsearch-monster-filters-light.png", true, "en",
       [](Rig& r) {
         r.s.Set(mappanel::kMapFindMore, true);
         r.s.Set(mappanel::kMapFindMonGroup, true);
         r.s.Set(mappanel::kMapFindMonOrder, "level");
         r.view->SearchPanelOn("monster", "");
         mappanel::SearchForm& f = r.view->Form();
         f.num = {"10", "40", "100", "", "", ""};
         f.weak = {"fire", "holy"};
         WorldSearch a;
         a.mode = "monster";
         a.key = r.view->AskNow(false, "", 0).key;
         a.filtered = true;
         a.groups = {
             {.key = "fire", .label = "Fire", .count = 26,
              .names = {Name("m1", "Hollow Wisp", "Lv 18 \u00B7 120 EXP", 18), Name("m4", "Frost Moth", "Lv 22 \u00B7 160 EXP", 22),
                        Name("m5", "Ice Drake", "Lv 38 \u00B7 900 EXP", 38)},
              .next = 3},
             {.key = "holy", .label = "Holy", .count = 4, .names = {}, .next = 0},
         };
         r.view->Folded().insert("holy");
         a.key = r.view->AskNow(false, "", 0).key;
         r.view->SetWorldSearch(a);
       }},
      {"worldsearch-where-npc.png", false, "en",
       [](Rig& r) {
         r.view->SearchFrom("npc", "n1", "Hollow Warden", {});
         WorldSearch a;
         a.mode = "npc";
         a.of = "n1";
         a.maps = {{.id = "1010", .name = "Hollow Path 1", .extra = "Stands by the gate", .spawns = 0},
                   {.id = "1012", .name = "Hollow Pond", .extra = "Fishing on the pier", .spawns = 0}};
         r.view->SetWorldSearch(a);
       }},
      {"worldsearch-item-card.png", false, "en",
       [monster](Rig& r) {
         r.view->SearchFrom("item", "i1", "Hollow Antler", {});
         WorldSearch a;
         a.mode = "item";
         a.of = "i1";
         protocol::VistrelDrop item;
         item.id = "i1";
         item.name = "Hollow Antler";
         item.typeLabel = "Etc";
         item.desc = "An antler shed by the stags of the hollow; crafters pay well for a clean one.";
         item.sell = 1250;
         item.elsewhere = {"Hollow Stag", "Hollow King", "Moss Golem", "Bark Beetle", "Fern Lurker", "Dew Sprite",
                           "Briar Boar", "Root Crawler", "Hollow Owl", "Thicket Wisp", "Stag Fawn", "Old Buck",
                           "Grey Buck", "Night Stag", "Elder Stag"};
         item.elsewhereN = 20;
         a.item = item;
         a.maps = {{.id = "1012", .name = "Hollow Pond", .extra = "Hollow Stag \u00B7 3%", .spawns = 4},
                   {.id = "1013", .name = "Hollow Heart", .extra = "Hollow King \u00B7 40%", .spawns = 1}};
         r.view->SetWorldSearch(a);
         (void)monster;
       }},
      {"worldsearch-typing.png", false, "en",
       [](Rig& r) {
         r.view->SearchPanelOn("monster", "");
         r.view->StartTyping();
         for (char c : std::string("Hollow S")) r.view->Char(static_cast<uint8_t>(c));
       }},
      {"mappanel-tip.png", false, "en",
       [monster](Rig& r) {
         r.view->SearchFrom("monster", monster.id, monster.name, {});
         WorldSearch a;
         a.mode = "monster";
         a.of = monster.id;
         a.monster = monster;
         a.maps = {{.id = "2020", .name = "Deep Thicket", .extra = {}, .spawns = 6}};
         r.view->SetWorldSearch(a);
       },
       [](Rig& r) -> std::optional<ui::Hint> {
         for (const ui::Hint& h : r.view->PanelTips()) {
           if (h.text == "Type a name; Enter searches at once, Esc closes the map") return h;
         }
         return std::nullopt;
       }},
  };
  int failed = 0;
  for (const Shot& s : shots) failed |= Draw(s, folder / s.name);
  return failed;
}
