// Drawing the EXP Meter window: its frame and title, the meter section (the
// control widget's own meter pieces, in the widget's places, shifted up to
// the window's top) and its close button.
#pragma once

#include <optional>
#include <vector>

#include "expmeter/expwin.h"
#include "feature/shown.h"
#include "gfx/dc.h"
#include "widget/meter_draw.h"

namespace bd::expmeter {

// ExpFrame is what one drawing of the meter section works from, in the
// control widget's places of its view.
struct ExpFrame {
  widget::MeterFrame meter;
  feature::ServerInfo server;
  View view;
  int linkW = 128;
};

// DrawExpSection draws the meter section: in the compact view the meter and
// its icon buttons; in the full view the status row, the meter, the map
// line, the buttons and EXP in towns.
void DrawExpSection(const gfx::Dc& dc, const ExpFrame& f);

// ExpWinFrame is one drawing of the whole window.
struct ExpWinFrame {
  ExpFrame section;
  WinLayout win;
  bool bare = false;
  Control hot = 0;  // the control under the pointer
};

// DrawExpWin draws the window: its frame (and title bar), the section and
// the close button.
void DrawExpWin(const gfx::Dc& dc, const ExpWinFrame& f);

// ExpTickingPart is where the window of layout l draws the meter's running
// figures (the run's time and rates, the time to the next level and to the
// next send): the meter's rows under its level line and the send mode's
// button, in logical pixels of the window before any mirroring. A record
// that changed in those figures alone changes nothing else of the window.
Rect ExpTickingPart(const View& v, const WinLayout& l);

// ExpTickingParts are the pieces of the ticking part that differ between the
// meters of was and now, records that differ in their running figures alone
// (widget::TickingOnly): the runs of each row whose texts changed (its label
// too when that changed) and the send mode's button when its countdown
// moved; none when nothing shown changed. The clock counting alone changes
// the Time row and the countdown, a small share of the part. Nothing (not
// even an empty list) when the level line changed, which lies outside the
// ticking part: the window is drawn whole then.
std::optional<std::vector<Rect>> ExpTickingParts(const View& v, const WinLayout& l, const feature::ClientInfo& was,
                                                 const feature::ClientInfo& now);

}  // namespace bd::expmeter
