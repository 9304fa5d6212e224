/*
 * Paints the signed-out page in one pass, taking the buttons' rectangles from layout and the
 * hover, theme and status flags from state. A button missing from layout is skipped, while the
 * texts and status lines stand at fixed logical coordinates. The sign-in mark comes in as a
 * callback; DrawSignInMark fits it and alone keeps data between calls.
 */
#include "widget/landing.h"

#include <array>

#include "gfx/blit.h"
#include "gfx/pictures.h"
#include "i18n/i18n.h"
#include "ui/controls.h"

namespace bd::widget {

SignInColours SignInColoursOf(bool light) {
  if (light) return {gfx::Rgb(0xFFFFFF), gfx::Rgb(0xF2F2F2), gfx::Rgb(0x747775), gfx::Rgb(0x1F1F1F)};
  return {gfx::Rgb(0x131314), gfx::Rgb(0x2A2A2C), gfx::Rgb(0x8E918F), gfx::Rgb(0xE3E3E3)};
}

void DrawSignInMark(const gfx::Dc& dc, gfx::Rect r) {
  // Blit gets device pixels, so a 20 wide square at scale 1.5 asks for a 30 pixel picture.
  const int size = gfx::Round(r.w * dc.Scale());
  if (size < 1) return;
  // The landing is painted again on every hover: the mark is drawn once per
  // size (the scale changes rarely).
  thread_local int keptSize = 0;
  thread_local gfx::Pixels kept;
  if (size != keptSize) {
    kept = gfx::Premultiply(gfx::SignInPixels(size));
    keptSize = size;
  }
  gfx::Blit(dc, kept, size, size, gfx::Round(r.x * dc.Scale()), gfx::Round(r.y * dc.Scale()));
}

// A 292 wide button at x 54 with a 132 wide label gives 54 + (292 - 162) / 2 = 119.
int SignInGroupX(const Rect& button, int labelWidth) { return button.x + (button.w - labelWidth - 30) / 2; }

void DrawLanding(const gfx::Dc& dc, const Controls& layout, const LandingState& state, const SignInMark& mark) {
  const gfx::Theme& t = dc.theme();
  dc.Text("Welcome to Brannockdale", {14, 188, 372, 24}, t[gfx::kText], gfx::Font::kBody, gfx::kAlignCenter);
  dc.Text("Sign in to start measuring your EXP.", {14, 212, 372, 20}, t[gfx::kDim], gfx::Font::kSmall,
          gfx::kAlignCenter);

  if (auto it = layout.find(kLandingSignIn); it != layout.end()) {
    const Rect b = it->second;
    const SignInColours c = SignInColoursOf(state.light);
    // A radius of 8: the corner's ellipse is 16 across.
    dc.Fill(b, state.hover == kLandingSignIn ? c.hoverFill : c.fill, 16, c.border);
    constexpr const char* label = "Sign in with Google";
    // Dividing by the scale gives logical pixels; the cast drops the fraction, so the label's
    // rectangle gets 4 spare.
    const int w = static_cast<int>(dc.TextWidth(dc.Dir(i18n::T(label)), gfx::Font::kBody) / dc.Scale());
    const int gx = SignInGroupX(b, w);
    if (mark) mark(dc, {gx, b.y + (b.h - 20) / 2, 20, 20});
    // Set after the mark is drawn, so it cuts only an overlong label.
    auto clip = dc.Clip(b);
    dc.Text(label, {gx + 30, b.y, w + 4, b.h}, c.text, gfx::Font::kBody);
  }

  const std::array<std::pair<const char*, bool>, 3> lines = {{
      {"Server reachable", state.reachable},
      {"MapleStory running", state.gameFound},
      {"Signed in", false},
  }};
  for (int i = 0; i < 3; ++i) {
    const auto& [label, ok] = lines[static_cast<size_t>(i)];
    // Rows fall at 290, 312 and 334.
    const int y = 290 + 22 * i;
    dc.Text(ok ? "✓" : "✗", {104, y, 20, 22}, ok ? t[gfx::kGood] : t[gfx::kWarn], gfx::Font::kSymbol,
            gfx::kAlignCenter);
    dc.Text(label, {130, y, 256, 22}, t[gfx::kText], gfx::Font::kSmall);
  }

  if (auto it = layout.find(kLandingOpenWeb); it != layout.end()) {
    ui::Button(dc, it->second, "Open web UI", false, false, state.hover == kLandingOpenWeb);
  }
}

}  // namespace bd::widget
