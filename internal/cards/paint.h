// Painting the monsters window from its input and its shape: the frame and
// header, sort captions, mode toggle and close mark, one card per laid-out
// monster in its tall, wide or minimal form, the drops strips, the rings
// around phase groups and the scroll bar. Painting keeps no state: each
// painting starts from the copies it is given.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cards/board.h"
#include "cards/cardtext.h"
#include "cards/layout.h"
#include "cards/model.h"
#include "cards/strip.h"

namespace bd::cards {

// Opened is which cards show their drops and where each strip starts.
struct Opened {
  std::map<std::string, bool> opened;  // by monster id
  std::map<std::string, int> first;    // by monster id
  bool Has(const std::string& id) const {
    auto it = opened.find(id);
    return it != opened.end() && it->second;
  }
  int First(const std::string& id) const {
    auto it = first.find(id);
    return it == first.end() ? 0 : it->second;
  }
};

// Marks are what the mouse makes the painting show.
struct Marks {
  int hoverCard = -1;
  bool closeHover = false;
  bool modeHover = false;
  std::string sortHover;
  bool mouseOver = false;
};

// Look is what the settings say about the painting.
struct Look {
  std::string sort;
  bool descending = false;
  bool damage = false;
};

// Scene is one painting's input: the window's record, its cards in window
// order and the state of the window.
struct Scene {
  const Info* info = nullptr;
  Monsters cards;
  Shape shape;
  Opened open;
  Marks marks;
  Look look;
  std::chrono::milliseconds elapsed{0};
  // Only, when set, is the one part of the window drawn now (logical
  // pixels): cards wholly outside it are left out.
  std::optional<gfx::Rect> only;
};

// Extras are the extra heights the cards ask for: an opened card with drops
// makes room for its strip.
std::vector<int> Extras(const Monsters& cards, const Opened& open);
// CardHints are the hints of one painting: the buffed parts' keys,
// "no-stats-read" when there are cards and none has a combat line, and
// "show-damage" when the damage view is on.
Hints CardHints(const Info& info, const Monsters& cards, bool damage);
// RingRuns are the runs of consecutive cards of one group, not joined, of
// two or more: [first, end) pairs.
std::vector<std::pair<int, int>> RingRuns(const Monsters& cards);
// BaseHeight is a card's height without its strip: the strip's top.
int BaseHeight(const Shape& shape);

// DrawWindow paints the whole surface of w × h logical pixels.
void DrawWindow(const Board& b, int w, int h, const Scene& scene);

// The card forms; picture may be null; the face is drawn by the caller.
void DrawCard(const Board& b, gfx::Rect r, const img::Image* picture, bool mirror, int64_t level, const Monster& m,
              const Hints& hints);
void DrawCardWide(const Board& b, gfx::Rect r, const img::Image* picture, bool mirror, int64_t level,
                  const Monster& m, const Hints& hints);
void DrawCardMin(const Board& b, gfx::Rect r, const img::Image* picture, bool mirror, const Hints& hints,
                 const Monster& m, bool small);
void DrawMode(const Board& b, bool hovered, const Shape& shape);
void DrawCaption(const Board& b, std::string_view current, bool descending, bool hovered, const Caption& c);

// PictureRect is where a card at r shows its monster's picture, in the
// card's form (minimal, small or not; else tall and wide alike).
gfx::Rect PictureRect(const Shape& shape, gfx::Rect r);

// The shared pieces of a card.
void DrawPicture(const Board& b, int x, int y, int size, const img::Image* picture, bool mirror, const Monster& m);
int DrawTraits(const Board& b, int x, int y, const Monster& m);
int DrawElements(const Board& b, int x, int y, int rowHeight, const Monster& m);
int ElementsWidth(const Board& b, const Monster& m);
// WideNeed is the width the second row of a wide card needs.
int WideNeed(const Board& b, const Monster& m);
void DrawMeso(const Board& b, gfx::Rect r, std::string_view text);
void DrawLevel(const Board& b, gfx::Rect r, const Monster& m);
// CardRange is the longest form of a range that fits maxWidth: the full
// range, the compact range, the value with "+", the compact value with "+".
std::string CardRange(const Board& b, int64_t value, int64_t max, std::string_view prefix, int maxWidth);
void DrawStrip(const Board& b, gfx::Rect r, const std::vector<protocol::VistrelDrop>& drops, int first,
               const std::map<std::string, img::Image>* pictures);
void DrawBar(const Board& b, bool wide, const Layout& layout);
void DrawClose(const Board& b, gfx::Rect r, bool hovered);
void DrawGroupRings(const Board& b, const Monsters& cards, const std::vector<Rect>& rects, int64_t level);

// ElementEmoji is the emoji of a known element; -1 for any other name.
int ElementEmoji(std::string_view element);
// FrameAt is the animation frame shown elapsed into the animation.
size_t FrameAt(const piclib::Animation& anim, std::chrono::milliseconds elapsed);
// UntilNextFrame is how long after elapsed the animation shows its next
// frame (at least 1 ms; 0 for an animation that never changes).
std::chrono::milliseconds UntilNextFrame(const piclib::Animation& anim, std::chrono::milliseconds elapsed);
// Initials are a name's first two characters (not bytes), spaces trimmed.
std::string Initials(std::string_view name);

}  // namespace bd::cards
