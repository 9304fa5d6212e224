/*
 * Turns a pointer kind into the platform's shape through one switch, which ShowCursor uses too; a
 * new kind without a case here shows as the arrow.
 */
#include "mapkit/cursor.h"

namespace bd::mapkit {

platform::Cursor CursorShapeOf(int kind) {
  switch (kind) {
    case kCursorHand:
      return platform::Cursor::kHand;
    case kCursorGrip:
      return platform::Cursor::kSizeNWSE;
    case kCursorText:
      return platform::Cursor::kIBeam;
    case kCursorSplit:
      return platform::Cursor::kSizeWE;
    default:
      return platform::Cursor::kArrow;
  }
}

int64_t ShowCursor(platform::Input& input, int kind) {
  input.SetCursor(CursorShapeOf(kind));
  return 1;
}

}  // namespace bd::mapkit
