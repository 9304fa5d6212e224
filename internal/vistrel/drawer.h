// The drops drawer: a narrow panel that slides out beside the monsters
// window, level with one card, and lists that monster's drops rarest first
// with their rates. Here: the order of drops, the row texts, the slide, the
// geometry and the drawing. Logical pixels unless said otherwise.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cards/board.h"
#include "cards/model.h"
#include "ui/slide.h"

namespace bd::vistrel {

inline constexpr int kDrawerWidth = 260;
inline constexpr int kDrawerRows = 9;  // rows shown at most
inline constexpr int kDrawerRowHeight = 28;
inline constexpr int kDrawerRowsTop = 30;
inline constexpr std::chrono::milliseconds kDrawerSlide = ui::kSlideTime;

// RatePercent reads a drop's rate text ("0.5%", " 12 % "): spaces trimmed,
// one trailing "%" removed; 0 when it is not a number.
double RatePercent(std::string_view rate);
// RarestFirst sorts every monster's drops: drops with a rate first, rarest
// first, then by lower-case name; stable.
cards::Monsters RarestFirst(cards::Monsters monsters);
// DrawerLine is a row's name and rate text ("reported" for a drop seen
// without a rate, else "no rate").
std::pair<std::string, std::string> DrawerLine(const protocol::VistrelDrop& drop);

// DrawerHeight is the drawer's height for a number of drops: one row at
// least, nine at most.
int DrawerHeight(int drops);
// DrawerFirst clamps a first row so the rows shown stay within the drops.
int DrawerFirst(int first, int drops);
// DrawerRowAt is the drop under logical y, -1 for none.
int DrawerRowAt(int y, int first, int drops);
// DrawerCloses tells whether a press at (x, y) is on the close button.
inline bool DrawerCloses(int x, int y) { return x > 227 && y < 30; }

// The drawer slides as every side window does.
using ui::Slide;
using ui::SlideProgress;

// SideSpan is the visible part of a drawer sliding out of a window's side:
// its screen left and width, and the left of the surface shown (device
// pixels).
struct SideSpan {
  int left = 0;
  int width = 0;
  int sourceX = 0;
  bool operator==(const SideSpan&) const = default;
};
SideSpan SideGeometry(int windowLeft, int windowRight, int fullWidth, bool towardLeft, double progress);

// DrawDrawer paints the drawer's whole surface (260 × DrawerHeight).
void DrawDrawer(const cards::Board& b, const cards::Monster& m, int first, int hover,
                const std::map<std::string, img::Image>* pictures);

}  // namespace bd::vistrel
