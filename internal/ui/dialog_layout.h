// The layout of a question dialog in logical pixels: button widths from
// their captions, the dialog's width, the button row (right-aligned, or
// mirrored to the left for right-to-left languages), the question's
// paragraphs and where the dialog stands over its owner.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"
#include "platform/types.h"

namespace bd::ui {

inline constexpr int kDialogMinWidth = 300;
inline constexpr int kDialogButtonMin = 96;
inline constexpr int kDialogButtonH = 30;
inline constexpr int kDialogTitleBand = 36;
inline constexpr int kDialogTextTop = 52;

// ButtonWidth is a button's width for a caption captionWidth wide.
int ButtonWidth(int captionWidth);
// DialogWidth is the dialog's width for its buttons.
int DialogWidth(std::span<const int> widths);
// DialogHeight is the dialog's height for a text block textH high.
inline int DialogHeight(int textH) { return textH + 114; }
// DialogButtonX is the x of button i; rtl mirrors the row.
int DialogButtonX(std::span<const int> widths, int i, bool rtl);
// DialogButtonRect is button i's rectangle.
gfx::Rect DialogButtonRect(std::span<const int> widths, int textH, int i, bool rtl);

// DialogPara is one line of the question, marked to be drawn in the accent.
struct DialogPara {
  std::string text;
  bool marked = false;
  friend bool operator==(const DialogPara&, const DialogPara&) = default;
};
// DialogParas splits a translated question at its line breaks; a line equal
// to a non-empty mark is marked (every time it occurs).
std::vector<DialogPara> DialogParas(std::string_view text, std::string_view mark);

// DialogPos is where a dialog width × height (device pixels) stands over
// its owner: centred across, its top at most 120 logical pixels below the
// owner's top; then kept inside the work area of the owner's monitor (the
// top-left corner wins when it does not fit), so its buttons can be
// reached.
platform::Point DialogPos(platform::Rect owner, int width, int height, double scale, platform::Rect work);

// MeasureLine is a caption's width in logical pixels in the body font
// (translated, direction-marked); MeasureWrapped the question's height at
// width, at least 18.
int MeasureLine(const gfx::Dc& dc, std::string_view caption);
int MeasureWrapped(const gfx::Dc& dc, std::string_view text, int width);

}  // namespace bd::ui
