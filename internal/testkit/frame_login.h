// Full-screen pictures that replace the game picture: the login screen with
// its world band and grid of 40 orange channel buttons (the chosen one framed
// in red), and the black screen the game shows while it changes channel.
// The login screen is laid out in units of a 2160-row screen: across from
// the client's centre column, down from its top, scaled by height / 2160.
#pragma once

#include <string>

#include "base/error.h"
#include "img/image.h"
#include "testkit/draw_canvas.h"

namespace bd::testkit {

struct LoginLook {
  std::string world = "Scania";
  int chosen = 0;     // the channel framed in red, 0 for none
  int buttons = 40;   // how many of the 40 buttons are drawn (row by row)
};

// Where the login screen's parts landed, in screen pixels.
struct LoginGeometry {
  img::Rect band;  // the world band
  img::Rect mark;  // the red frame; empty without one
};

// DrawLogin paints the login screen of frameLook over the whole canvas. Fails for
// a chosen channel or button count outside 0 to 40.
Result<LoginGeometry> DrawLogin(Canvas& canvas, const LoginLook& frameLook);

}  // namespace bd::testkit
