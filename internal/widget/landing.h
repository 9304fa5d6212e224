// The signed-out landing screen: when the server works with accounts and
// nobody is signed in on this PC, the full widget shows a welcome, a large
// sign-in button, three status lines saying what is still missing and a
// button to the web pages instead of its tabs. Nothing is read from the
// game until the PC is signed in.
#pragma once

#include <functional>

#include "gfx/dc.h"
#include "widget/layout.h"

namespace bd::widget {

// LandingState is what the landing body shows.
struct LandingState {
  bool light = false;      // the light theme
  bool reachable = false;  // the last status poll reached the server
  bool gameFound = false;  // the game's window was found on the last tick
  Control hover = 0;       // the control under the mouse
};

// The sign-in button's colours: the provider's own, by theme, not the
// palette's.
struct SignInColours {
  gfx::Colour fill, hoverFill, border, text;
};
SignInColours SignInColoursOf(bool light);

// SignInMark draws the sign-in provider's mark into a square of logical
// pixels; empty when the painter has none (the label is drawn anyway).
using SignInMark = std::function<void(const gfx::Dc&, gfx::Rect)>;

// DrawSignInMark is the painter's sign-in mark: the provider's four-coloured
// mark drawn by our own outlines, at the scale of dc.
void DrawSignInMark(const gfx::Dc& dc, gfx::Rect r);

// SignInGroupX is where the 20-pixel mark, a 10-pixel gap and a label w
// logical pixels wide start so that they are centred on the button; left
// of the button when the label is too wide.
int SignInGroupX(const Rect& button, int labelWidth);

// DrawLanding paints the landing body with the controls laid out for it.
// It changes nothing.
void DrawLanding(const gfx::Dc& dc, const Controls& layout, const LandingState& state, const SignInMark& mark = {});

}  // namespace bd::widget
