/*
 * Renders the Market window into picture files without a real window, one for each row of a table
 * of shots. For each shot a scene, a form and a layout are built from defaults, the shot's edit
 * changes them, and the listings are asked again from the edited form before anything is drawn.
 * The window is painted first, then a listing tip or an open drop-down over it where the shot
 * wants one. Positions are kept in unscaled units and multiplied by the shot's scale only for
 * canvas sizes and cairo translations.
 */
#include "market_shots.h"

#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include <cairo.h>
#include <fmt/format.h>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"
#include "img/codec.h"
#include "market/draw.h"
#include "market/keys.h"
#include "market/lines.h"
#include "platform/sim/sim_platform.h"
#include "ui/dropdown.h"
#include "ui/scale.h"
#include "ui/window_helpers.h"
#include "standin_world.h"
#include "write.h"
#include "run_language.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kNow = kWorldNow;  // milliseconds

// StandinPictures finds the pictures by name among the stand-in's: the
// item and server icons under "/images/", the rooms' maps under "/maps/".
market::PictureLookup StandinPictures() {
  return [](std::string_view name) -> ui::Picture { return StandinPicture(name); };
}

// The table below fills this with designated initialisers, which C++ accepts only in the order of
// declaration, so a field moved here means reordering the rows too. Fields left out keep these
// defaults: dark, the table view, the smallest size, scale 1.
struct Shot {
  const char* file;
  bool light = false;
  bool cards = false;
  bool more = false;
  bool bare = false;
  bool tip = false;    // the listing tip beside the hovered card
  bool picks = false;  // the suggestions under the search field
  bool servers = false;  // the server chooser open, with the servers' icons
  int w = market::kMinW, h = market::kMinH;
  // Runs after the defaults are set and before the final listings are fetched, so it may change
  // the query as well as the look. It may be empty.
  std::function<void(market::Scene&, market::Form&)> edit{};
  double scale = 1.0;
};

int MarketShot(const Shot& shot, const fs::path& folder) {
  const double scale = shot.scale;
  market::Scene sc;
  sc.settings.light = shot.light;
  sc.settings.Set(market::kMarketCards, shot.cards);
  sc.settings.Set(market::kMarketMore, shot.more);
  sc.settings.Set(market::kMarketBare, shot.bare);
  // The last argument is true only when the shot asks for a size other than the smallest, as the
  // 1240 by 760 one does.
  sc.layout = market::LayoutMarket(shot.more, shot.w, shot.h, shot.w != market::kMinW || shot.h != market::kMinH);
  sc.info.servers.eu = {"Aurora", "Bellflower"};
  sc.info.servers.na = {"Stand-in", "Cobalt"};
  for (const char* server : {"Aurora", "Bellflower", "Stand-in", "Cobalt"}) {
    std::string file = server;
    // Icon files go by the lower-case name, so "Aurora" gives /images/world/aurora.png. The cast
    // to unsigned char is needed because tolower is undefined for negative values.
    for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    sc.info.servers.icons[server] = "/images/world/" + file + ".png";
  }
  sc.info.region = "EU";
  sc.info.server = "Aurora";
  sc.asked = true;
  sc.now = kNow;
  sc.hover = 3;
  sc.page = 1;
  // The scene holds pointers to this and to the form, so both must live until the drawing is done.
  int first = 0;
  sc.first = &first;
  market::Form form = market::NewForm();
  form.region = "EU";
  form.server = "Aurora";
  form.order = "price";
  sc.form = &form;
  // The listings are the stand-in's answer to the form's query.
  sc.info.page = StandinListings(form.Query().Values());
  // The edit sees a page that is already filled, but may change the order or the search, so the
  // page is fetched again after it. A loading or failed shot skips that, or the list it has just
  // emptied would fill up again.
  if (shot.edit) shot.edit(sc, form);
  if (!sc.info.loading && !sc.info.err) sc.info.page = StandinListings(form.Query().Values());
  // Taken from the final page, so the id marked as fresh is one that is really listed; a page with
  // fewer than two items marks none.
  if (sc.info.page.items.size() > 1) sc.fresh = {sc.info.page.items[1].id};
  auto painter = gfx::Painter::New(scale);
  const gfx::Theme& t = gfx::ThemeOf(shot.light);
  const int pad = 16;
  // The margin is 16 unscaled units on each side: a layout 1000 wide gives 1032, which is 1548
  // canvas pixels at 1.5.
  const int W = sc.layout.w + 2 * pad, H = sc.layout.h + 2 * pad;
  gfx::Canvas canvas(static_cast<int>(W * scale), static_cast<int>(H * scale));
  const gfx::Dc outer(canvas, *painter, t, bd::uishot::RunMirrored());
  const gfx::Colour behind = shot.light ? gfx::Rgb(0x8A9AA6) : gfx::Rgb(0x3A4650);
  outer.Fill({0, 0, W, H}, behind, 0, behind);
  cairo_t* cr = canvas.Context();
  cairo_save(cr);
  // Cairo's translation counts canvas pixels, so the margin is scaled by hand, to 24 at 1.5. The
  // Dc made after it then draws from the window's own corner.
  cairo_translate(cr, pad * scale, pad * scale);
  const gfx::Dc dc(cr, static_cast<int>(sc.layout.w * scale), *painter, t, bd::uishot::RunMirrored());
  market::Painting p;
  p.pictures = StandinPictures();
  // The table's columns share the width by what the page holds, as the
  // window lays them out.
  sc.layout = market::WithBonusRoom(sc.layout, sc.info.page.items, [&] {
    // The measured width is in canvas pixels while the layout is unscaled, hence the division: 40
    // pixels at 1.5 give 26.7, rounded up to 27, plus 8 makes 35.
    return static_cast<int>(std::ceil(dc.TextWidth(i18n::T("Bonus"), gfx::Font::kTiny) / scale)) + 8;
  });
  market::DrawMarket(dc, sc, p);
  cairo_restore(cr);
  if (shot.tip && sc.hover >= first) {
    // The tip over the card beside the hovered one, as the desktop shows it
    // when the hovered card is near the screen's right edge.
    const auto& listing = sc.info.page.items[static_cast<size_t>(sc.hover)];
    // The hovered index is used on the page directly, so a tip shot's edit must choose one below
    // the number of listings.
    market::TipView v;
    v.lines = market::CardLines(kNow, market::kCardWidth,
                                [&](std::string_view text) { return ui::TextW(outer, text, gfx::Font::kScSmall); },
                                listing);
    market::TipMinimap(listing, p, nullptr, v);
    const gfx::Rect card = market::CardRect(sc.layout, sc.hover - first);
    // CardRect answers relative to the window; adding the margin turns it into picture
    // coordinates, the same ones the W by H bounds use.
    const img::Rect anchor = img::Rect::XYWH(pad + card.x, pad + card.y, card.w, card.h);
    // The height depends on the view, so its lines and minimap must be filled in before this.
    const int th = market::TipHeight(v);
    const img::Point at = market::TipPlace(anchor, img::Rect::XYWH(0, 0, W, H), market::kTipW, th, 8);
    cairo_save(cr);
    cairo_translate(cr, at.x * scale, at.y * scale);
    const gfx::Dc tipDc(cr, static_cast<int>(market::kTipW * scale), *painter, t, bd::uishot::RunMirrored());
    market::DrawListingTip(tipDc, v, p);
    cairo_restore(cr);
  }
  if (shot.picks || shot.servers) {
    // The drop-down needs a platform and an owner window to open on, so both are simulated, and
    // its list is then painted into this picture. The order of declaration matters: drop is given
    // sim and painters and must be destroyed before them.
    platform::sim::SimPlatform sim;
    platform::ScopedPlatform scope(sim);
    platform::sim::NewWindow owner;
    owner.title = "Brannockdale Market";
    owner.window = img::Rect::XYWH(0, 0, W, H);
    const platform::Handle h = sim.SimDesktop().AddWindow(owner);
    ui::Painters painters;
    painters.Rebuild(scale);
    ui::Dropdown drop(sim, painters, nullptr);
    drop.SetScale(scale);
    const gfx::Rect field = sc.layout.ctl.at(shot.servers ? market::kServer : market::kSearch);
    // The suggestions are the catalogue's items holding the typed words.
    std::vector<std::string> items;
    std::vector<std::shared_ptr<const img::Image>> icons;
    if (shot.picks && StandinWorld() != nullptr) {
      // Only the item names are lowered, so a shot's typed text has to be in lower case already:
      // "gloves" finds "Work Gloves".
      const std::string typed = form.Text(market::kFieldSearch);
      for (const standin::CatalogueItem& it : StandinWorld()->catalogue) {
        std::string name = it.name;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The first five matches in catalogue order are kept.
        if (name.find(typed) == std::string::npos || items.size() >= 5) continue;
        std::string kind = it.type;
        if (!kind.empty()) kind[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kind[0])));
        items.push_back(it.name + " \u00B7 " + kind);
        // Items and icons are filled in step, since a row's icon is found by the same index.
        icons.push_back(p.Picture(it.Icon()));
      }
    }
    if (shot.servers) {
      items = sc.info.servers.eu;
      icons.clear();
      for (const std::string& server : items) icons.push_back(market::ServerIcon(p, server, sc.info.servers));
    }
    // The server list opens on row 0, Aurora, the form's server, while suggestions start with no
    // row chosen. Suggestions are at least 300 wide, so a field of 220 gets a list of 300.
    drop.Open({.owner = h,
               .ownerScale = scale,
               .anchor = field,
               .items = items,
               .icons = icons,
               .sel = shot.servers ? 0 : -1,
               .width = shot.servers ? field.w : std::max(field.w, 300),
               .pick = {}});
    cairo_save(cr);
    // The list starts 2 units below the field. Its width comes from Layout, so Open must have run
    // before this.
    cairo_translate(cr, (pad + field.x) * scale, (pad + field.y + field.h + 2) * scale);
    const gfx::Dc listDc(cr, static_cast<int>(drop.Layout().width * scale), *painter, t, bd::uishot::RunMirrored());
    drop.Paint(listDc);
    cairo_restore(cr);
  }
  return WriteShot(canvas, folder / shot.file);
}

}  // namespace

int MarketShots(const fs::path& folder) {
  const Shot shots[] = {
      {.file = "market-table-dark.png"},
      {.file = "market-table-light.png", .light = true},
      {.file = "market-table-1.5x.png", .scale = 1.5},
      {.file = "market-table-light-1.5x.png", .light = true, .scale = 1.5},
      {.file = "market-cards-dark.png",
       .cards = true,
       .edit = [](market::Scene&, market::Form& f) { f.order = "-price"; }},
      {.file = "market-cards-light.png",
       .light = true,
       .cards = true,
       .w = 1240,
       .h = 760,
       .edit = [](market::Scene&, market::Form& f) { f.order = "new"; }},
      {.file = "market-filters.png",
       .more = true,
       .edit =
           [](market::Scene& sc, market::Form& f) {
             f.stat[0] = "STR";
             f.atMost[1] = true;
             f.fields[market::kFieldLvMin].text = "30";
             f.fields[market::kFieldSearch].text = "claymore ";
             // Marks the search field as the one being typed in.
             sc.typing = market::kFieldSearch;
             f.noNeg = true;
             sc.hoverCtl = market::kRoom;
           }},
      {.file = "market-bare.png", .bare = true},
      {.file = "market-tip-dark.png",
       .cards = true,
       .tip = true,
       .edit = [](market::Scene& sc, market::Form&) { sc.hover = 8; }},
      {.file = "market-tip-light.png",
       .light = true,
       .cards = true,
       .tip = true,
       .edit = [](market::Scene& sc, market::Form&) { sc.hover = 6; }},
      {.file = "market-tip-1.5x.png",
       .cards = true,
       .tip = true,
       .edit = [](market::Scene& sc, market::Form&) { sc.hover = 8; },
       .scale = 1.5},
      {.file = "market-typing.png",
       .picks = true,
       .edit =
           [](market::Scene& sc, market::Form& f) {
             f.fields[market::kFieldSearch].text = "gloves";
             sc.typing = market::kFieldSearch;
           }},
      {.file = "market-servers.png", .light = true, .servers = true},
      {.file = "market-loading.png",
       .edit =
           [](market::Scene& sc, market::Form&) {
             // The flag is needed along with the emptied list: it is what keeps the listings from
             // being fetched again.
             sc.info.page.items.clear();
             sc.info.loading = true;
           }},
      {.file = "market-failed.png",
       .light = true,
       .edit =
           [](market::Scene& sc, market::Form&) {
             sc.info.page.items.clear();
             sc.info.err = true;
           }},
  };
  int failed = 0;
  // Every shot runs, even after one has failed.
  for (const Shot& s : shots) failed |= MarketShot(s, folder);
  return failed;
}

}  // namespace bd::uishot
