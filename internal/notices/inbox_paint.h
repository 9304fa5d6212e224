// Painting the inbox in its logical pixels (340 × rows·54 + 86), with the
// inbox layout for every rectangle and the theme's colours.
#pragma once

#include <cstdint>
#include <set>

#include "base/clock.h"
#include "gfx/dc.h"
#include "notices/inbox_layout.h"
#include "notices/notice.h"

namespace bd::notices {

// InboxView is everything one paint shows, copied at the moment of painting.
struct InboxView {
  const BellInfo* info = nullptr;
  int first = 0;
  const std::set<int64_t>* selected = nullptr;
  InboxHit hover{};
  bool muted = false;
  WallTime now{};
};

// InboxButton draws a toolbar or header button: hovered fill unless dimmed;
// a dimmed label is muted but the button still acts.
void InboxButton(const gfx::Dc& dc, gfx::Rect r, std::string_view label, bool hovered, bool dimmed);

// InboxCheck draws a 16 × 16 box centred in r's height: ticked, partial
// ("–") or empty; an empty box's border can look hovered.
enum class Tick { kEmpty, kChecked, kPartial };
void InboxCheck(const gfx::Dc& dc, gfx::Rect r, Tick tick, bool hoverBorder);

// kNoTextLift moves a row without a text down, so that its title and age
// stand in the row's middle.
inline constexpr int kNoTextLift = 8;

void PaintInbox(const gfx::Dc& dc, const InboxView& v);

}  // namespace bd::notices
