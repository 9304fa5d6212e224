// The rules that choose the pointer's kind (mapkit/cursor.h) over the world
// map, its favourites panel, a single map's view and the preview card. A
// hand only where a click does something.
#pragma once

#include <cstdint>

#include "mapkit/cursor.h"
#include "mapview/mapview.h"
#include "worldmap/favpanel.h"
#include "worldmap/layout.h"

namespace bd::worldmap {

using mapkit::CursorKind;
using mapkit::CursorShapeOf;
using mapkit::kCursorArrow;
using mapkit::kCursorGrip;
using mapkit::kCursorHand;
using mapkit::kCursorSplit;
using mapkit::kCursorText;
using mapkit::ShowCursor;
using mapview::ViewHit;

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

}  // namespace bd::worldmap
