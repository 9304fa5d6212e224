// The pointer's shapes over the world map's windows: five kinds shared by
// every window that sets one, and the rules that choose the kind over the
// world map, its favourites panel, a single map's view, the preview card
// and the navigation arrow. A hand only where a click does something.
#pragma once

#include <cstdint>

#include "platform/input.h"
#include "worldmap/favpanel.h"
#include "worldmap/layout.h"
#include "worldmap/mapview.h"

namespace bd::worldmap {

enum CursorKind : int {
  kCursorArrow = 0,
  kCursorHand = 1,   // a link or a button
  kCursorGrip = 2,   // a size grip, north-west to south-east
  kCursorText = 3,   // a text field
  kCursorSplit = 4,  // a column edge or a splitter, west to east
};

// CursorShapeOf is the platform's shape of a kind (any other kind: the arrow).
platform::Cursor CursorShapeOf(int kind);
// ShowCursor sets the shape of kind and returns 1, the answer of a window
// that set its pointer.
int64_t ShowCursor(platform::Input& input, int kind);

// IslandCursor is the kind over the island view's hit kind; chosen: a map is
// chosen (the Lists button then acts).
int IslandCursor(int hitKind, bool chosen);

// ViewPointer is what lies under the pointer in a single map's view.
struct ViewPointer {
  ViewHit hit{};                 // the view's own hit test
  bool trailEmpty = true;        // no map was opened before this one
  bool portalHasTarget = false;  // the portal mark hit leads somewhere
  bool crumb = false;            // a crumb of the trail with its index
  bool questNpc = false;         // an NPC mark of an NPC that gives quests
};
// MapViewCursor is the kind over a single map's view.
int MapViewCursor(const ViewPointer& p);

// FavCursor is the kind over the favourites panel.
int FavCursor(const FavHit& hit);
// PreviewCursor is the kind over the preview card (its hit kind; 0: none).
int PreviewCursor(int previewKind);
// NavCursor is the kind over the navigation arrow window, at a logical
// point from its corner: the stop button only, never while an ending
// picture shows.
int NavCursor(bool ending, bool text, int lw, int x, int y);

}  // namespace bd::worldmap
