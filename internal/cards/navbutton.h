// The picture buttons the world map's windows and the quests' cards share:
// the share icon, and the Navigate button, the navigation picture with a purple glow, queued as an overlay so
// that the presentation blends it after the window's alpha is rebuilt. The
// glowing pictures are made once per state and pixel size and kept.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "gfx/dc.h"
#include "gfx/pictures.h"
#include "ui/present.h"

namespace bd::cards {

// The button's states: enabled, hovered, pressed (2 pixels lower) and
// disabled (greyed, no glow).
enum NavState : int { kNavEnabled = 0, kNavHovered = 1, kNavPressed = 2, kNavDisabled = 3 };
// The glow's colour and its margin, logical pixels.
inline constexpr gfx::GlowLook::Rgb kNavGlow{176, 64, 255};
inline constexpr int kNavGlowMargin = 8;

// NavGlowStrength is the glow's strength in a state: 0.55, 1, 0.7, none.
double NavGlowStrength(int state);

// NavPix keeps the made pictures by state and device size.
class NavPix {
 public:
  // Pixels is the button's premultiplied picture for state at w × h device
  // pixels with a margin of pad; made on first use.
  const gfx::Pixels& Pixels(int state, int w, int h, int pad);
  int Made() const { return made_; }

 private:
  std::map<std::pair<int, std::pair<int, int>>, gfx::Pixels> pix_;
  int made_ = 0;
};

// DrawShareIcon draws the share icon (three nodes and two bars) in colour:
// the favourites' share buttons and the quests' cards.
void DrawShareIcon(const gfx::Dc& dc, int x, int y, int w, int h, gfx::Colour c);

// DrawNavButton queues the button in r (logical) on presenter.
void DrawNavButton(const gfx::Dc& dc, ui::Presenter& presenter, NavPix& cache, gfx::Rect r, int state);

}  // namespace bd::cards
