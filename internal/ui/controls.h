// The drawn controls every window shares: buttons, choice segments, switch
// rows, check boxes, icon buttons, steppers, sliders over the size steps
// and the opacity, the resize grip, the side-panel buttons with their
// cross and pin icons and the symbol glyphs with their drawn stand-ins;
// what a slider position and a typed character do.
//
// Controls only draw, into a rectangle that is also their click area in
// the window's layout. A control is hot while the pointer is over it; the
// caller tells (its id equals the window's hover).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "gfx/dc.h"
#include "settingsfile/settings.h"
#include "ui/present.h"

namespace bd::ui {

using gfx::Dc;
using gfx::Rect;

void Button(const Dc& dc, Rect r, std::string_view label, bool primary, bool disabled, bool hot);
// DisabledLook is how a button that does nothing now is drawn, by every
// window: flat on the window's background, its border and label faded
// toward it, so that it reads apart from the enabled buttons beside it.
struct DisabledLook {
  gfx::Colour fill, border, label;
};
DisabledLook Disabled(const gfx::Theme& t);
void DangerButton(const Dc& dc, Rect r, std::string_view label, bool hot);
void Segment(const Dc& dc, Rect r, std::string_view label, bool selected, bool hot);
// LabelFace is the face of a control's label in room: the body face, or a
// smaller one where the language makes the label longer than its room
// ("In Infobereich minimieren" in a half row), before it is cut.
gfx::Font LabelFace(const Dc& dc, std::string_view label, int room);
void ToggleRow(const Dc& dc, Rect r, std::string_view label, bool on, bool hot);
void Checkbox(const Dc& dc, Rect r, std::string_view label, bool checked, bool disabled, bool hot);
// TextBox draws a field to type into: a box in the panel colour, its border
// lit while typing or hot, and the text as the field shows it (typed, or
// masked) from 6 pixels inside its left edge, cut with "…" when too long.
void TextBox(const Dc& dc, Rect r, std::string_view shown, bool typing, bool hot);
// IconButton draws a glyph of gfx::Icon with an optional label beside it.
void IconButton(const Dc& dc, Rect r, int glyph, gfx::Colour colour, std::string_view label, bool disabled, bool hot);
// Stepper draws the interval stepper: its label, "−", the value in
// milliseconds ("—" for none) and "+".
void Stepper(const Dc& dc, Rect minus, std::string_view label, Rect plus, int64_t ms, bool disabled, bool hotMinus,
             bool hotPlus);
// SizeStepper draws a window kind's size stepper at its two button
// rectangles; "−" is off at the first step and "+" at the last.
void SizeStepper(const Dc& dc, Rect minus, Rect plus, int kind, std::string_view label, bool disabled,
                 const settingsfile::Settings& s, bool hotMinus, bool hotPlus);
// StepSlider draws a slider over the size steps with value in per cent.
void StepSlider(const Dc& dc, Rect track, std::string_view label, int value, bool disabled);
// AlphaSlider draws the opacity slider of the feature windows.
void AlphaSlider(const Dc& dc, Rect icon, int opacity, gfx::Font valueFont, Rect track, Rect value);
void Grip(const Dc& dc, Rect r);
// SideButton is a side-panel button: "close" draws the cross, any other
// kind the pin (pinned while on).
void SideButton(const Dc& dc, Rect r, std::string_view kind, bool on, bool hot);
// DropButton is a button that opens a drop-down list: its label in the tiny
// font and the triangle pointing down at its right end.
void DropButton(const Dc& dc, Rect r, std::string_view label);
void CrossIcon(const Dc& dc, int cx, int cy, int r, gfx::Colour c);
void PinIcon(const Dc& dc, int cx, int cy, gfx::Colour c);

// CommunityGlow is the glow behind the community button at r (logical
// pixels) as an overlay of the frame at scale s, to be queued while the
// frame is painted; nothing when the mark cannot be read.
std::optional<Overlay> CommunityGlow(Rect r, double s, bool light);

// GlyphCheck remembers, for one painter, whether its glyph font holds the
// glyphs (asked once); without them the drawn stand-ins are used.
class GlyphCheck {
 public:
  bool Ready(const Dc& dc);
  int Asked() const { return asked_; }

 private:
  enum { kUnknown, kMissing, kPresent } state_ = kUnknown;
  int asked_ = 0;
};
void DrawEye(const Dc& dc, GlyphCheck& glyphs, Rect r, gfx::Colour c, bool bold);
void DrawPinGlyph(const Dc& dc, GlyphCheck& glyphs, Rect r, gfx::Colour c, bool pinned);
void DrawCloseGlyph(const Dc& dc, GlyphCheck& glyphs, Rect r, gfx::Colour c);

// StepX is the x of size step i (0..6) on a track.
int StepX(Rect track, int i);
// StepAt is the size step (in per cent) nearest x on a track.
int StepAt(Rect track, int x);
// SizeControls are the minus and plus ids of a window kind's stepper.
std::optional<std::pair<int, int>> SizeControls(int kind);

// TextField is a text being typed: digits only when numeric, at most max
// characters (60 when max < 1), never more than 60.
struct TextField {
  std::string text;
  bool numeric = false;
  int max = 0;
  // TypeRune applies a typed character (8: backspace); true when the text
  // changed.
  bool TypeRune(char32_t c);
};

}  // namespace bd::ui
