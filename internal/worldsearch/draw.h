// The world search panel's drawing: the title with its picture, the reset,
// pin and close buttons, "Back to your map", the trail of maps chosen
// before, the mode tabs, the search box, the region and town drop-downs,
// the filter form, and the list with its heads, lines, pictures, sub texts,
// the search card and its scroll bar. Logical pixels, into the left side
// window's drawing; it keeps the trail's hit rectangles, the search card
// and the scroll (held within the lines) in the view.
#pragma once

#include <string_view>

#include "gfx/dc.h"
#include "worldsearch/view.h"

namespace bd::worldsearch {

// DrawSectionCaption draws a muted caption followed by a rule to r's right
// edge; rule puts a line above it as well.
void DrawSectionCaption(const gfx::Dc& dc, gfx::Rect r, std::string_view caption, bool rule);
// DrawSearchCardLine draws one line of the search card; questsLabelW gets
// the width the quests label takes; lit lights the quests button.
void DrawSearchCardLine(const gfx::Dc& dc, gfx::Rect r, const SearchLine& line, int& questsLabelW, bool lit);
// DrawSearchTrail draws the trail in r and keeps each crumb's hit rectangle
// (empty for a crumb that did not fit).
void DrawSearchTrail(const gfx::Dc& dc, gfx::Rect r, const std::vector<Crumb>& trail, std::vector<gfx::Rect>& rects);
// DrawSearchFilters draws the filter form of v's mode.
void DrawSearchFilters(const gfx::Dc& dc, SearchView& v, const SearchFilterLayout& l);
// DrawWorldSearch draws the whole panel in r; hot is the side window's lit
// spot.
void DrawWorldSearch(const gfx::Dc& dc, SearchView& v, gfx::Rect r, const ui::HotSpot& hot);

}  // namespace bd::worldsearch
