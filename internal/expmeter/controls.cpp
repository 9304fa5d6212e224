// The English hover texts of the EXP Meter's and the clock's controls; they
// are also the keys of their translations.
#include "expmeter/controls.h"

namespace bd::expmeter {

// Describes the EXP Meter's controls, one row each: the control, a short name and the hover text.
// The caller gets a view, not a copy, and the rows are the same on every call.
std::span<const widget::ControlDesc> MeterControls() {
  // Static, because the returned span does not own the rows: an ordinary local array would be gone
  // when the function returns. Long texts are split into neighbouring literals that the language
  // joins without a separator, so the blank at the end of a piece belongs to the sentence;
  // dropping the one after "when the map" would give "mapchanges".
  static const widget::ControlDesc kControls[] = {
      {kMeterOn, "EXP meter on", "EXP Meter: measures the EXP you gain and shows it in its window. Off: no meter."},
      {kAutoOpen, "EXP meter auto open",
       "Auto open: in Auto send mode the window opens when you start gaining EXP on a map, and closes when the map "
       "changes."},
      {kWindow, "EXP meter window", "Window: the EXP Meter's own window beside the game, on or off."},
      {kFullMeter, "EXP meter full",
       "Full meter: the window shows the status, the time to the next level, the map and EXP in towns. Off: the "
       "compact meter."},
      {kTitleBar, "EXP meter title bar", "Title bar and border: draws the window with them. Off: the meter alone."},
      {kPin, "EXP meter pin", "Pin: keeps the window and its button where they stand; their buttons still click."},
      {kOpacity, "EXP meter opacity",
       "How see-through the EXP Meter's window is, from 20 % to opaque. Drag or click the slider."},
      {kSmaller, "EXP meter smaller", "The EXP Meter's window smaller: a step of 25 % of the UI size, down to half."},
      {kBigger, "EXP meter bigger", "The EXP Meter's window bigger: a step of 25 % of the UI size, up to twice."},
      {kClose, "EXP meter close", "Close the EXP Meter's window. Its button, or Window on the EXP tab, opens it again."},
      {kButtonSwitch, "EXP meter button",
       "Button: the floating EXP button, which opens the window while it is closed. Drag it where the window should "
       "open."},
      {kButtonLeft, "EXP meter button left", "The button stands at the closed window's left corner."},
      {kButtonRight, "EXP meter button right", "The button stands at the closed window's right corner."},
      {kButtonSize, "EXP meter button size",
       "The EXP button's size, from half to twice its own in steps of 25 %. Drag or click the slider."},
      {kKeyBox, "EXP meter shortcut",
       "The EXP Meter's shortcut: click, then press 2 or 3 keys with Ctrl, Alt or Shift. It opens and closes the EXP "
       "Meter."},
      {kNoShortcut, "EXP meter no shortcut", "No shortcut for the EXP Meter."},
  };
  // The array converts to a span that takes its length from the array, so a new row needs no count
  // changed anywhere here.
  return kControls;
}

// Describes the Clock tab's controls in the same form as the meter's. The limits named in the
// texts are plain words, not computed: "from 20 %" has to agree with the lower bound of
// ClockOpacityNow, and "down to half" with the size of 50 at which ClockEnabled turns the smaller
// step off. Whoever changes such a limit has to change the sentence too.
std::span<const widget::ControlDesc> ClockControls() {
  // The show, up and down controls come in threes, a base plus 0, 1 or 2 for the position in the
  // current order. A position can hold any face, so the three rows of a group share one text that
  // says "this clock" and names none as its own; only the short names differ, by first, second and
  // third. In the default order kClockShow + 1 stands for UTC, and once UTC is moved down it
  // stands for Local.
  static const widget::ControlDesc kControls[] = {
      {kClockTab, "clock tab", "Clock: a small clock of US East, UTC and your local time, and how it looks."},
      {kClockOnOff, "clock",
       "Clock: a small clock of its own: US East (EST or EDT by the season), UTC and your local time. Drag it "
       "anywhere."},
      {kClockPinBox, "clock pin",
       "Pin: keeps the clock where it stands; clicks then go through it to the game. Fold or move it from this tab."},
      {kClockShow, "clock show first",
       "Show or hide this clock. US East is EST in winter and EDT in summer, as the game's events are announced; UTC "
       "is the game's day."},
      {kClockShow + 1, "clock show second",
       "Show or hide this clock. US East is EST in winter and EDT in summer, as the game's events are announced; UTC "
       "is the game's day."},
      {kClockShow + 2, "clock show third",
       "Show or hide this clock. US East is EST in winter and EDT in summer, as the game's events are announced; UTC "
       "is the game's day."},
      {kClockUp, "clock first up", "Move this clock up (left in a row)."},
      {kClockUp + 1, "clock second up", "Move this clock up (left in a row)."},
      {kClockUp + 2, "clock third up", "Move this clock up (left in a row)."},
      {kClockDown, "clock first down", "Move this clock down (right in a row)."},
      {kClockDown + 1, "clock second down", "Move this clock down (right in a row)."},
      {kClockDown + 2, "clock third down", "Move this clock down (right in a row)."},
      {kClockColourBox, "clock colourful", "Colourful: each clock in its own colour: US East blue, UTC green, Local orange."},
      {kClockWideBox, "clock horizontal", "Horizontal: the clocks side by side in a row instead of a column."},
      {kClock12Box, "clock 12-hour", "12-hour clock: writes the times as 3:04 PM instead of 15:04."},
      {kClockFoldedBox, "clock one at a time",
       "One at a time: one clock at a time; a click on its name shows the next. The arrow on the clock switches it "
       "too."},
      {kClockOpacitySlider, "clock opacity", "How see-through the clock is, from 20 % to opaque. Drag or click the slider."},
      {kClockSmaller, "clock smaller", "The clock smaller: a step of 25 % of the UI size, down to half."},
      {kClockBigger, "clock bigger", "The clock bigger: a step of 25 % of the UI size, up to twice."},
  };
  // As with the meter's table, the view stays valid after the return because the rows are static.
  return kControls;
}

}  // namespace bd::expmeter
