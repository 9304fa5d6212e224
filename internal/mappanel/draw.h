// The map panel's drawing: its face, the map's name with the pin and close
// buttons, the two head bars with their counts and buttons, and the two
// lists with their detail lines, pictures, scroll bars and the rings around
// phase groups. Logical pixels, into the right side window's drawing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gfx/dc.h"
#include "mappanel/layout.h"
#include "mappanel/panel_view.h"

namespace bd::mappanel {

// PanelScene is what one drawing of the panel shows.
struct PanelScene {
  std::string mapName, note;
  PanelLines lines;
  std::string monSort, monArrow, itemShow, itemSort, itemArrow;
  bool pinned = false;
  int64_t level = 0;
};
// SceneOf is the scene of view v for panel p.
PanelScene SceneOf(const PanelView& v, const WorldPanel& p);

// ClampScroll is a list's scroll held so the last line ends the list: at
// most lines − n, and 0 below 1.
int ClampScroll(int scroll, int lines, int n);
// Thumb is a scroll bar's thumb: its top below the list's top and length.
struct Thumb {
  int top = 0, length = 0;
  bool operator==(const Thumb&) const = default;
};
// ScrollThumb is the thumb of a list of `lines` lines showing n from
// scroll; none when every line shows.
std::optional<Thumb> ScrollThumb(int lines, int n, int scroll);

// DrawPanelHead draws a list's head, its name and count, in bar r up to x
// end, where the bar's buttons begin.
void DrawPanelHead(const gfx::Dc& dc, std::string_view label, int n, gfx::Rect r, int end);
void DrawPanelOption(const gfx::Dc& dc, gfx::Rect r, std::string_view label);
// DrawPanelList draws one list of n visible lines from scroll, which it
// limits and writes back; the note (or "None known on this map.") stands in
// for an empty list.
void DrawPanelList(const gfx::Dc& dc, const PanelRows& rows, int n, int& scroll, gfx::Rect r, std::string_view note,
                   int64_t level);
// DrawPanelGroupRings rings the phase groups among the visible lines.
void DrawPanelGroupRings(const gfx::Dc& dc, const PanelRows& rows, gfx::Rect r, int start, int n, int64_t level);
// DrawWorldPanel draws the whole panel; the scrolls are limited and
// written back.
void DrawWorldPanel(const gfx::Dc& dc, const PanelScene& scene, const PanelLayout& l, int& monScroll, int& itemScroll);

}  // namespace bd::mappanel
