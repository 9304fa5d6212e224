// The Shades page of the control widget's settings: its controls and their
// places, what a click and a slider change, the note under the shortcut
// box, and the drawing.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "gfx/dc.h"
#include "settingsfile/settings.h"
#include "widget/plug.h"

namespace bd::shades {

// The Shades tab's number, which the "tab" setting stores.
inline constexpr int kTabShades = 11;

enum PageControl : int {
  kPageTab = 155,  // the tab's button
  kPageOn = 156,
  kPageHowDark = 157,
  kPageButton = 158,
  kPagePin = 159,
  kPageButtonSize = 160,
  kPageShortcut = 161,
  kPageClearKey = 162,
  kPageOnHover = 163,
  kPageSlideSide = 164,
  kPageSlideUp = 165,
  kPageSlideDown = 166,
  kPageRight = 167,
  kPageLeft = 168,
};

// PageLayout is every control's rectangle in logical pixels.
const std::map<int, gfx::Rect>& PageLayout();
// The lines under the shortcut's box: what the key does (or why it was
// refused), then the note that the veil needs a compositing manager. The
// page reaches past both so the widget's footer never runs onto them.
inline constexpr gfx::Rect kNoteLine = {14, 444, 372, 20};
inline constexpr gfx::Rect kCompositorLine = {14, 470, 372, 20};
inline constexpr int kPageReach = kCompositorLine.y + kCompositorLine.h;

// PageSection is the Shades tab's section without its functions: its tab
// button and the controls it owns with their hover texts.
widget::Section PageSection();

// ApplyPageClick changes the settings for a click on one of the plain
// switches (158, 159, 163..168) and tells whether it was one.
bool ApplyPageClick(int control, settingsfile::Settings& s);

// DarknessOnSlider is the darkness a pointer at x chooses on the "How dark"
// track; SizeOnSlider the button's size setting (100 stored as 0).
int DarknessOnSlider(gfx::Rect track, int x);
int64_t SizeOnSlider(gfx::Rect track, int x);
// SizeFraction is where the button's size sits on its track, in thousandths.
int SizeThousandths(int64_t sizeSetting);

// ShortcutNote is the line under the shortcut box and whether it warns.
struct Note {
  std::string text;
  bool warning = false;
};
Note ShortcutNote(const settingsfile::Hotkey& key, bool capturing, const std::string& note);

// Toggle turns Shades on or off under the widget's lock (update) and counts
// a turn-on as a use of "client:shades"; it returns the new state. The
// caller then saves, syncs Shades and redraws.
bool Toggle(const std::function<void(const std::function<void(settingsfile::Settings&)>&)>& update,
            const std::function<void(const std::string&)>& onUse);

// DrawPage draws the page; tr translates a text, hot is the control under
// the pointer; veilShows false (nothing composes the screen) says under the
// switch that the veil needs a compositing manager.
void DrawPage(const gfx::Dc& dc, const settingsfile::Settings& s, bool capturing, const std::string& note, int hot,
              const std::function<std::string(std::string_view)>& tr, bool veilShows = true);

// The note the page shows while no veil can show.
inline constexpr std::string_view kNeedsCompositor = "The veil needs a compositing manager: none runs now.";

}  // namespace bd::shades
