// Board: what the monsters window and its drawer draw with. It adds to the
// drawing context the pictures it has no primitive for (monster and drop
// pictures, the built-in emoji, the header picture) and the width of a text
// in logical pixels.
#pragma once

#include <string_view>

#include "gfx/dc.h"
#include "img/image.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace bd::cards {

class Board {
 public:
  // A board on canvas-backed dc; cr is the same canvas's cairo context.
  Board(const gfx::Dc& dc, cairo_t* cr);

  const gfx::Dc& dc;
  const gfx::Theme& t;

  gfx::Colour operator[](gfx::Slot s) const { return t[s]; }

  // Width is a text's width as drawn (translated), in logical pixels rounded up.
  int Width(std::string_view text, gfx::Font font) const;

  // Emoji draws a built-in emoji as a size × size icon at (x, y).
  void Emoji(int kind, int x, int y, int size) const;
  // Header draws a menu picture centred in a size square at (x, y).
  void Header(std::string_view name, int x, int y, int size) const;
  // Picture draws a picture fitted into a size square at (x, y), its aspect
  // kept, mirrored left to right when asked; false (nothing drawn) for an
  // empty picture.
  bool Picture(const img::Image& picture, int x, int y, int size, bool mirror) const;

 private:
  // Blit paints a made icon of side device pixels with its top-left at the
  // logical corner of a square of logical side size.
  void Blit(cairo_surface_t* made, int device, int x, int y, int size) const;

  cairo_t* cr_;
};

}  // namespace bd::cards
