// The single-map view's state and the view of the moment: what the world
// map window keeps while it shows one map (zoom, pan, the lit mark, the
// list's scrolls, the picture's one icon), the chosen map's data as the map
// panel hands it over, the layout worked out from both, the icon of the
// picture's visible part, the zoom steps and the Navigate button's state.
//
// Pure functions and plain records, used on the UI thread; the window holds
// the state (window.h, viewwin.cpp) and draws it (viewdraw.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "img/image.h"
#include "mapview/mapview.h"
#include "ui/icon_cache.h"

namespace bd::mapview {

// The texts of the view while its picture is missing.
inline constexpr std::string_view kLoadingMap = "Loading the map\u2026";
inline constexpr std::string_view kNoMapPicture = "No picture of this map is known yet.";

// ViewIcon is the one icon of the view: the visible part of the picture,
// cut from it at src and scaled to w × h device pixels. A new one replaces
// (and so destroys) the old; made counts how many were made.
struct ViewIcon {
  std::shared_ptr<const img::Image> picture{};
  img::Rect src{};
  int w = 0, h = 0;
  ui::Icon icon{};
  int made = 0;
};

// MapViewUI is the view's state in the world map window.
struct MapViewUI {
  ViewMark hover{};       // lit from the picture or from the list
  double zoom = 1;        // 1 to 3; 0: the zoom that fills the body, once known
  int panX = 0, panY = 0;  // clamped by every layout
  bool navHover = false;
  int npcScroll = 0, portalScroll = 0;  // the list's first rows
  std::string npcFocus{};               // an NPC lit by the world search (its key)
  std::vector<CrumbRect> crumbRects{};  // where the crumbs were drawn last
  ViewIcon icon{};
};

// MapViewHooks are what the view reaches outside the world map window;
// every member may be empty, and what it serves is then absent.
struct MapViewHooks {
  // Panel is the map panel's stored panel, of whichever map it is.
  std::function<ViewPanel()> panel{};
  // Trail is the maps opened before the chosen one, oldest first.
  std::function<std::vector<WorldCrumb>()> trail{};
  // Choose chooses a map for the panels: crumb puts the one chosen so far
  // on the trail, slide brings the map panel out. CutTrail keeps the first
  // keep crumbs.
  std::function<void(const std::string& id, bool crumb, bool slide)> choose{};
  std::function<void(size_t keep)> cutTrail{};
  // ListOut tells whether the list window is to be out; SlideList slides it.
  std::function<bool()> listOut{};
  std::function<void(bool out)> slideList{};
  // OpenNPCQuests opens the Quests window on an NPC; false when it did not.
  std::function<bool(const std::string& name)> openNPCQuests{};
  // Navigate starts navigating to a map.
  std::function<void(const std::string& id, const std::string& name)> navigate{};
  // The statistics: whether a map has them, and the bar's button.
  std::function<bool(const std::string& id)> statsShown{};
  std::function<void()> toggleStats{};
  // StatsOn tells whether the per-map panel is on (the button glows then).
  std::function<bool()> statsOn{};
  // The favourites: whether a map is starred, star (true) or unstar it,
  // the server's limit (0: not named yet).
  std::function<bool(const std::string& id)> favourite{};
  std::function<void(const std::string& id, bool star)> star{};
  std::function<int64_t()> favMax{};
  // Sharing: whether it is possible, and starting it for a map.
  std::function<bool()> canShare{};
  std::function<void(const std::string& id, const std::string& name)> share{};
  // AskPictures asks for minimap pictures by name for the map preview; they
  // come back through the world map's SetWorldPictures.
  std::function<void(const std::vector<std::string>& names)> askPictures{};
};

// ResetViewZoom is a fresh view: no mark lit, the zoom that fills the body
// (0 until the picture is known, see MapViewNow), no pan, Navigate not
// hovered.
void ResetViewZoom(MapViewUI& ui);

// ShownPanel is the panel the view shows for chosen: the stored one when it
// is that map's, else an empty one of chosen (loading).
ViewPanel ShownPanel(const ViewPanel& stored, const std::string& chosen);

// ViewOffers is what the view offers beside the picture.
struct ViewOffers {
  bool nav = false;    // Navigate: another map than the player's, with a picture
  bool stats = false;  // the statistics button
  bool star = false;   // the favourite star (favourites are kept)
  bool share = false;  // sharing is possible
};
// ViewOffersFor: Navigate for a chosen map other than here that has a
// picture, statistics when the map has a picture and statistics; the star
// and the share button only over a picture (nothing else is drawn there).
ViewOffers ViewOffersFor(const ViewPanel& panel, const std::string& chosen, const std::string& here, bool statsShown,
                         bool favourites, bool canShare);

// MapViewNow lays the view out in stage for panel with the mark setting
// marks: with a bar when Navigate or statistics is offered, zoomed and
// panned by ui (its pan clamped and stored back), with the offered
// buttons.
MapViewLayout MapViewNow(Rect stage, const ViewPanel& panel, int64_t marks, ViewOffers offers, MapViewUI& ui);

// ViewSource is the part of picture (bounds b) that the visible part v of
// the shown picture pic covers, in whole picture pixels.
img::Rect ViewSource(img::Rect b, Rect pic, Rect v);
// ViewPart is the icon to draw and the logical rectangle it covers.
struct ViewPart {
  ui::Icon icon{};
  Rect v{};
};
// ViewPicture makes (or reuses) the icon of the picture's visible part at
// device resolution: reused while the picture, the part and the size stay.
ViewPart ViewPicture(const std::shared_ptr<const img::Image>& picture, double scale, const MapViewLayout& l,
                     ViewIcon& icon);

// ViewZoomStep is the zoom after a wheel notch: +0.1 forward, −0.1
// backward, within 1..3 (a zoom of 0 counts as 1).
double ViewZoomStep(double zoom, int delta);

// NavButton is the Navigate button's state for the chosen map: enabled,
// else why not.
struct NavButton {
  bool enabled = false;
  std::string text{};  // English, or already filled in
  friend bool operator==(const NavButton&, const NavButton&) = default;
};
NavButton NavButtonFor(std::string_view chosen, std::string_view name, bool onIt, bool gameRuns);

// ListWheel is a list column's first row after a wheel notch over it: a
// negative delta one row down, any other one up, within 0..L − shown.
int ListWheel(int scroll, int rows, int lines, int delta);

}  // namespace bd::mapview
