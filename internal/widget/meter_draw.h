// Drawing the EXP meter and its buttons: the minimal widget, the EXP tab
// and the EXP Meter's window draw them with these, from the meter's texts
// (meter.h), so the same record shows the same cells everywhere.
#pragma once

#include <vector>

#include "feature/shown.h"
#include "gfx/dc.h"
#include "widget/layout.h"

namespace bd::widget {

// MeterFrame is what one drawing of the meter works from.
struct MeterFrame {
  feature::ClientInfo client;
  bool paused = false;   // the client is paused, by the user or by itself
  bool minimal = false;  // the compact meter
  bool party = false;
  Control hover = 0;
  bool sendEnabled = true;  // "Send" takes clicks
};

// MeterHeight is the height of the meter from its top to its lower rule.
int MeterHeight(bool minimal, bool party);

// DrawMeter draws the meter from top: the level line with the EXP total
// ("paused" while the client or the meter is paused), a rule, then each
// shown cell's label in its column and its runs beside it.
void DrawMeter(const gfx::Dc& dc, const MeterFrame& f, int top);

// DrawExpButtons draws the meter's buttons where m has them: pause or
// resume, send, reset, and the send-mode row with its minutes; compact
// buttons show their icons only.
void DrawExpButtons(const gfx::Dc& dc, const MeterFrame& f, const Controls& m, bool compact);

// DrawStatusLine draws the capture line and the server link above the
// meter (the EXP tab, the landing and the EXP Meter's window alike): the
// capture line comes as a key and its values (the capturer's name), so it
// is translated before they are filled in and drawn as it then is.
void DrawStatusLine(const gfx::Dc& dc, const feature::ClientInfo& c, int linkW);


}  // namespace bd::widget
