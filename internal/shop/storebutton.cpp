/*
 * Draws the store button's picture and the widget's store window rows. StoreButtonPixels returns a
 * new pixel buffer, while DrawStoreWinRows paints straight onto the given Dc. A row whose id is
 * missing from layout is skipped, so the layout decides which rows appear.
 */
#include "shop/storebutton.h"

#include <string>

#include "gfx/palette.h"
#include "shop/storemode.h"
#include "ui/controls.h"

namespace bd::shop {

gfx::Pixels StoreButtonPixels(int width, int height, bool hovered, double scale) {
  auto picture = gfx::HeaderPicture("menu_store");
  gfx::GlowLook glow;
  if (hovered) {
    glow.r = 255, glow.g = 196, glow.b = 92, glow.a = 255;
    // The cast cuts the fraction off: at scale 1.5, 10.5 becomes 10, the same as the margin passed
    // below.
    glow.blur = static_cast<int>(7 * scale);
    glow.strength = 0.9;
  }
  return gfx::GlowPicture(picture.get(), width, height, static_cast<int>(7 * scale), false, glow);
}

void DrawStoreWinRows(const gfx::Dc& dc, const std::map<int, gfx::Rect>& layout, const StoreWinRows& rows) {
  const gfx::Theme& t = dc.theme();
  if (auto it = layout.find(kStoreWinShow); it != layout.end()) {
    ui::Button(dc, it->second, rows.windowShown ? "Hide window" : "Show window", false, !rows.storeOpen,
               rows.hot == kStoreWinShow);
  }
  if (auto it = layout.find(kStorePin); it != layout.end()) {
    ui::Checkbox(dc, it->second, "Pin", rows.pinned, false, rows.hot == kStorePin);
  }
  if (auto it = layout.find(kStoreButtonSize); it != layout.end()) {
    const gfx::Rect r = it->second;
    // Index 2 is the fallback when rows.step matches none of the seven steps; the knob and the
    // percentage then both show that step.
    int j = 2;
    for (int i = 0; i < 7; ++i) {
      if (settingsfile::kSizeSteps[i] == rows.step) j = i;
    }
    const int m = r.y + r.h / 2;
    dc.Text("Size", {r.x - 40, r.y, 36, r.h}, t[gfx::kText], gfx::Font::kBody);
    dc.Fill({r.x, m - 2, r.w, 4}, t[gfx::kLine], 4, t[gfx::kLine]);
    // Multiplying before dividing keeps the integer result close: with a width of 120, step 2 puts
    // the knob 40 pixels in.
    const int knob = r.x + r.w * j / 6;
    // At step 0 the filled part has no width, so it is not drawn.
    if (knob > r.x) dc.Fill({r.x, m - 2, knob - r.x, 4}, t[gfx::kAccent], 4, t[gfx::kAccent]);
    for (int k = 0; k <= 6; ++k) dc.Circle(r.x + r.w * k / 6, m, 2, t[gfx::kDim]);
    dc.Circle(knob, m, 7, t[gfx::kText]);
    dc.Text(std::to_string(settingsfile::kSizeSteps[j]) + "%", {r.x + r.w, r.y, 44, r.h}, t[gfx::kText], gfx::Font::kSmall,
            gfx::kAlignRight);
  }
}

}  // namespace bd::shop
