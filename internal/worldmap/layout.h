// The geometry of the world map's island view: which island opens, how
// large the window and the island picture are, where every control lies,
// where spots stand while the picture is zoomed and panned, what lies under
// the pointer, and what a spot's hover card says and where it stands.
//
// Everything here is a pure function of its arguments. Positions and sizes
// are logical pixels of the world map window; rounding is half away from
// zero, an integer division truncates toward zero, and clamping to lo..hi
// makes a value first at most hi, then at least lo (lo wins an empty range).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"
#include "mapkit/rect.h"
#include "protocol/world.h"
#include "worldmap/info.h"

namespace bd::worldmap {

using gfx::Rect;

// SpotMarker is how a kind of spot is marked: the name of its picture among
// the world pictures and its size at picture scale 1 and zoom 1.
struct SpotMarker {
  std::string_view name;
  int size = 0;
};
// The markers by spot type: town, spot, cluster, field, facility.
inline constexpr SpotMarker kSpotMarkers[] = {
    {"marker-town", 22}, {"marker-spot", 17}, {"marker-cluster", 22}, {"marker-field", 16}, {"marker-facility", 13}};
// MarkerOf is a type's marker; a type outside the table takes the spot's.
const SpotMarker& MarkerOf(int64_t type);

// The title strip's height, and the hint stretch's width from which the
// NPC & portal list button moves into the tool row.
inline constexpr int kTitleStrip = 44;
inline constexpr int kHintRoomForList = 120;

// The width an island's tab needs for its label, and the panel buttons and
// the Current map button shrunk to their pictures when the title row is too
// narrow for labels and tabs together.
inline constexpr int kTabReadable = 76;
inline constexpr int kPullCompact = 40;
// A side panel's pull button: its arrow's width, and the padding at each of
// its edges and between its label and the arrow.
inline constexpr int kPullArrowW = 14;
inline constexpr int kPullPad = 4;
inline constexpr int kHereCompact = 30;

// WorldLayout is the island view of one sync. A rectangle of zero width is
// absent: neither drawn nor hit.
struct WorldLayout {
  int w = 0, h = 0;
  double scale = 0;  // island picture pixels to logical pixels at zoom 1
  Rect stage{};      // where the island picture shows
  // What a mirrored window draws upright: the stage, or a single map's
  // body while its view shows (empty: the stage).
  Rect upright{};
  std::vector<Rect> tabs{};  // one per island, in the order of the regions
  Rect close{};
  int region = 0;  // the island shown
  Rect search{}, favs{}, allStats{}, lists{}, bottom{}, here{};
  Rect zoomMinus{}, zoomTrack{}, zoomPlus{}, zoomLabel{}, zoomReset{};
  Rect alphaIcon{}, alphaTrack{}, alphaLabel{};
  Rect sizeReset{}, grip{};
  Rect hint{};  // the free stretch of the tool row for a short hint
  double zoom = 1;  // 0.5 to 3
  int panX = 0, panY = 0;
  bool bare = false;  // without the title strip

  // WithView is the layout with the zoom (0.5..3) and the pan (within the
  // zoomed picture's overhang) set.
  WorldLayout WithView(int panX, int panY, double zoom) const;
  // IslandSize is the zoomed picture's width and height.
  gfx::Point IslandSize() const;
  // IslandRect is where the zoomed picture lies: scrolled by the pan when
  // it is larger than the stage, else centred.
  Rect IslandRect() const;
  // SpotCenter is a spot's centre in the window.
  gfx::Point SpotCenter(const protocol::WorldSpot& spot) const;
  // SpotRect is the square a spot is hit in (and its card placed by): the
  // marker's size, never below kSpotHitMin, so small markers stay clickable.
  Rect SpotRect(const protocol::WorldSpot& spot) const;
  // CentredOn is the pan (unclamped) that centres a point of the picture.
  gfx::Point CentredOn(double x, double y) const;
  // ZoomedAt is the pan (unclamped) that keeps the picture point under
  // window point (x, y) in place at zoom z.
  gfx::Point ZoomedAt(int x, int y, double z) const;
  // ZoomAt is the zoom per cent under the zoom slider at x: 50 to 300 in
  // steps of 10; AlphaAt the opacity per cent under its slider: 20 to 100
  // in steps of 5.
  int ZoomAt(int x) const;
  int AlphaAt(int x) const;
};

// Right to left, the window is drawn mirrored (its title, tabs, buttons and
// footer) while its stage keeps its content upright: the map picture, its
// points, their card and a single map's view are never mirrored, only the
// stage's place is. StageShift is how far the stage lies right of its
// left-to-right place in the mirrored window (the stage is centred: 0, or
// 1 when the margins differ by a pixel).
int StageShift(const WorldLayout& l);
// MirroredRect is where rectangle r of the layout lies in the mirrored
// window: shifted with the stage when it lies inside the upright part,
// else mirrored across the window's width.
Rect MirroredRect(const WorldLayout& l, Rect r);
// Unmirrored is the layout's point under a point (x, y) of the mirrored
// window: in the stage, shifted back; elsewhere, mirrored.
gfx::Point Unmirrored(const WorldLayout& l, int x, int y);

// The smallest square a spot is hit in, however far the picture is zoomed
// out, and the smallest marker drawn (a different job: a marker may be drawn
// small while it is still hit over 14 pixels).
inline constexpr int kSpotHitMin = 14;
inline constexpr int kMarkerDrawMin = 6;

// WorldSize is the user's size factor from the stored one: 0 (never set)
// is 1, anything else clamped to 0.5..3.
double WorldSize(double stored);

// Room is the room of the window: the fit room over the game it should fit
// at size factor 1, and the limit room it may never exceed.
struct Room {
  int fitW = 0, fitH = 0;
  int limitW = 0, limitH = 0;
};

// LayoutWorld lays the window out for island region of info. Without
// islands (or with an index outside them) it is the bare 460-wide window
// with only its close button. allStats offers the all-maps statistics
// button (only where the statistics' windows exist to open); without it the
// island tabs begin after the favourites.
// labelWidth measures an island's name as its tab draws it (logical
// pixels): where the row is short of equal tabs wide enough for every name,
// each tab takes its name's width and the rest is shared, so that no name is
// cut while the names fit the row together. Without it the tabs are equal.
WorldLayout LayoutWorld(const WorldMapInfo& info, int region, Room room, bool bare, double storedSize,
                        bool allStats = true, const std::function<int(std::string_view)>& labelWidth = {});

// What lies under a point of the window, with its index (0 where the kind
// has none).
enum HitKind : int {
  kHitNone = 0,
  kHitCaption = 1,
  kHitClose = 2,
  kHitTab = 3,       // index: the island
  kHitSpot = 4,      // index: the spot
  kHitCardLine = 5,  // index: the card's line
  kHitStage = 6,
  kHitLists = 7,
  kHitSearch = 8,
  kHitZoomStep = 9,  // index: −1, +1, or 0 for back to 100 %
  kHitZoomTrack = 10,
  kHitSizeReset = 11,
  kHitGrip = 12,
  kHitBottom = 13,
  kHitAlphaTrack = 14,
  kHitHere = 15,
  kHitFavs = 16,
  kHitAllStats = 17,
};
struct WorldHit {
  int kind = kHitNone;
  int index = 0;
  friend bool operator==(const WorldHit&, const WorldHit&) = default;
};

// WorldHitAt is what lies at (x, y); card is the hover card shown (zero
// width: none). Of two overlapping spots the later one, drawn on top, wins.
WorldHit WorldHitAt(Rect card, int x, int y, const WorldMapInfo& info, const WorldLayout& l);

// The kinds of hover card lines.
enum CardKind : int { kCardMap = 0, kCardTitle = 1, kCardLevel = 2, kCardMore = 3 };

// CardLine is one line of a spot's hover card.
struct CardLine {
  std::string id{};  // the map of a map line
  std::string text{};
  int kind = kCardMap;
  bool here = false;    // the player's current map
  bool target = false;  // the navigation target
  bool ghost = false;   // a map that is not a plain field map
  friend bool operator==(const CardLine&, const CardLine&) = default;
};

// The map lines a card shows at most.
inline constexpr int kCardMaps = 10;

// WorldCardLinesFor are a spot's card lines: title, level and count, its
// maps (the current map and the target always among them), and how many
// were left out.
std::vector<CardLine> WorldCardLinesFor(std::string_view here, std::string_view target,
                                        const protocol::WorldSpot& spot);
// WorldCardRect is the card of lines lines for the spot square: below the
// spot in the upper half of the stage when it fits, else above it, and
// never above y 74.
Rect WorldCardRect(Rect spot, int lines, const WorldLayout& l);

// Squash is a name trimmed, without spaces, in lower case.
std::string Squash(std::string_view text);
// IslandByGroup is the first island whose squashed id or label is the
// squashed group; −1 for none.
int IslandByGroup(std::string_view group, const WorldMapInfo& info);
// HereIsland is the island listing the current map, else the current
// group's island; −1 while the current map is not known.
int HereIsland(const WorldMapInfo& info);

// Where the island choice came from.
enum StartFrom : int { kFromHere = 1, kFromLast = 2, kFromSaved = 3, kFromDefault = 4 };
// The island the window opens on when nothing else tells.
inline constexpr std::string_view kDefaultIsland = "VictoriaIsland";

struct IslandChoice {
  int region = 0;
  int from = kFromDefault;
  friend bool operator==(const IslandChoice&, const IslandChoice&) = default;
};
// WorldStart chooses the island: the current map's, the last map's, the
// saved one, the default one, else the first.
IslandChoice WorldStart(std::string_view saved, const WorldMapInfo& info);

// Inside tells whether r holds (x, y) (mapkit/rect.h).
using mapkit::Inside;

}  // namespace bd::worldmap
