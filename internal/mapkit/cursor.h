// The pointer's shapes over the world map's windows: five kinds shared by
// every window that sets one (the island view, the single-map view, the
// favourites, the preview card and the navigation arrow), and setting one.
#pragma once

#include <cstdint>

#include "platform/input.h"

namespace bd::mapkit {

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

}  // namespace bd::mapkit
