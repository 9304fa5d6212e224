/*
 * Builds the list of hover hints for the world map by pairing rectangles from the current layouts
 * with fixed texts. WorldTips goes through the island layout's controls and tabs first, then
 * either adds the stage and returns, or continues with the controls of the map view it was given.
 * Empty rectangles are dropped on the way, so the layouts alone decide which hints exist. Nothing
 * is kept between calls: the rectangles are copied, so a changed layout needs a new list.
 */
#include "worldmap/tips.h"

#include <string>

#include "i18n/i18n.h"
#include "worldmap/favourites.h"

namespace bd::worldmap {

using mapview::MapViewLayout;

// A limit of zero or below counts as not known yet and falls back to kDefaultFavourites: 30 gives
// "30 at most.", 0 gives "20 at most."
std::string StarTip(int64_t max) {
  return i18n::F("Star this map as a favourite (yellow), or unstar it (grey). {n} at most.",
                 {"n", std::to_string(max > 0 ? max : kDefaultFavourites)});
}

std::vector<ui::Hint> WorldTips(const MapViewLayout* view, const WorldLayout& l, int64_t favMax,
                                const std::vector<ui::Hint>& cutTabs) {
  std::vector<ui::Hint> out;
  // Both sides must be positive, so a search box of {10, 50, 0, 24} leaves no hint. The hints keep
  // the order of the add calls, which the tests check.
  auto add = [&](Rect r, std::string text) {
    if (r.w > 0 && r.h > 0) out.push_back({r, std::move(text)});
  };
  add(l.close, "Closes the map. Esc, a click on the game, an HP drop, the map button and its shortcut close it too.");
  add(l.search,
      "Search: find maps, monsters, items and NPCs; a monster's or item's maps come the most first, an NPC's open "
      "with its mark lit. Monsters and items filter, order and group under Filters.");
  add(l.allStats,
      "EXP Stats: all your maps together. Your EXP over time, your best maps and hours, how long your levels take "
      "and your goal.");
  add(l.favs,
      "Favourites: your starred maps, in your order, with their aliases (the web UI's too). Star a map at its view's "
      "top right.");
  add(l.lists, "Lists: the chosen map's monsters and items, slid out on the right.");
  add(l.here, "Current map: opens the map you are on.");
  for (const Rect& tab : l.tabs) {
    std::string text(kTabTip);
    // A tab too narrow for its island's name is named first.
    for (const ui::Hint& cut : cutTabs) {
      // Tabs are matched by exact rectangle, not by index or name, so cutTabs has to be made from
      // the same layout as l; hints from an older layout would match nothing and the name would be
      // missing.
      if (cut.rect == tab) text = cut.text + "\n" + text;
    }
    add(tab, std::move(text));
  }
  add(l.zoomMinus, "Zooms out.");
  add(l.zoomPlus, "Zooms in.");
  add(l.zoomTrack, "The zoom: drag it, or turn the mouse wheel over the map. Zoomed in, drag the map to move it.");
  add(l.zoomReset, "Back to 100 %.");
  add(l.alphaIcon, "The map's own opacity, apart from the widget's.");
  add(l.alphaTrack, "The map's own opacity (20-100 %) for the map, its panels and its preview.");
  add(l.sizeReset, "Back to the size that fits the game.");
  add(l.grip, "Drag to make the whole map bigger or smaller; all in it keeps its proportions.");
  add(l.bottom,
      "NPCs & portals: the chosen map's NPCs and portals, slid out under the map. Hover a line to light its mark.");
  // The stage and the map view take the same place, so the list holds the hints of one or the
  // other; past this return view is known not to be null.
  if (view == nullptr) {
    add(l.stage,
        "The island: hover a point for its maps, click it for a preview. The wheel zooms; zoomed in, drag to move it.");
    return out;
  }
  const MapViewLayout& v = *view;
  add(v.star, StarTip(favMax));
  add(v.share, "Share this map with players on your world: their bell rings with it.");
  add(v.island, "Back to the island.");
  add(v.back, "Back to the map you opened before this one.");
  add(v.portals,
      "Shows or hides the portals: blue squares, light blue into a hidden street. Click one to open the map it leads "
      "to.");
  add(v.spawns, "Shows or hides the monsters' spawn points: red circles.");
  add(v.npcs, "Shows or hides the NPCs, in green rings.");
  add(v.marksIcon, "The marks' size.");
  add(v.marksTrack, "The marks' size (40-250 %).");
  add(v.nav, "Navigate there: an arrow shows the way from your map to this one.");
  add(v.stats,
      "EXP Stats: your EXP records on this map, its trend and how party and level change it, as on the web UI's "
      "Vistrel page.");
  add(v.crumbs, "The maps you opened, oldest first: click one to go back to it.");
  add(v.body, "The map: hover a mark for its name. The wheel zooms; zoomed in, drag to move it.");
  return out;
}

}  // namespace bd::worldmap
