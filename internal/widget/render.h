// Render draws the whole control widget afresh from one snapshot: the frame
// (title band, logo, window buttons, tab rows, Client/Server switch), the
// shown tab's section, and the footer. Nothing is kept between paints.
// Sections of features that are not built are absent: their tab buttons are
// not drawn and their tabs show the EXP tab.
#pragma once

#include <optional>
#include <string>

#include "gfx/dc.h"
#include "widget/iface.h"
#include "widget/layout.h"
#include "widget/meter.h"
#include "widget/plug.h"

namespace bd::widget {

// Frame is what one paint works from.
struct Frame {
  View view;
  PaintView data;
  Control hover = 0;
  std::string version;             // "", "dev" or the version number
  std::string serverURL;           // the connection's address
  // The connection editor's fields as they stand: the address typed so far
  // and whether the token field holds anything (never the token itself).
  std::string typedAddress;
  bool typedToken = false;
  // The caret in the address field while that field has the keyboard (in
  // characters), and whether the token field has it.
  std::optional<size_t> addressCaret;
  bool tokenTyping = false;
  std::optional<UpdateNote> note;  // only while it is to be shown
  const Plugs* plugs = nullptr;    // the features' sections; none without
};

// TabOffered tells whether the tab's button is drawn and takes clicks: the
// EXP tab always, the Server tab through its switch, a feature's tab when
// its section is plugged in and offered.
bool TabOffered(int tab, const View& v, const Plugs* plugs);

// TabOfButton is the tab a tab button (or the Client/Server switch) selects,
// -1 for other controls.
int TabOfButton(Control c, const View& v);

// ShownTab is the tab drawn: the View's shown tab when it is offered, else
// the EXP tab.
int ShownTab(const View& v, const Plugs* plugs);

// StripScheme is an address without a leading "http://", or else
// "https://".
std::string StripScheme(std::string_view url);

// ServerState is the Server tab's state line and its tone (0 good, 1 warn,
// 2 bad): Offline, then Closed, then Paused, then Running.
std::pair<std::string, int> ServerState(const feature::ServerInfo& s);

// FieldCaretAt is the caret (in characters) nearest to a point x logical
// pixels right of a connection field's border, as the field draws text;
// FieldCaretX is where the caret before character caret stands, the same way.
size_t FieldCaretAt(const gfx::Dc& dc, std::string_view text, int x);
int FieldCaretX(const gfx::Dc& dc, std::string_view text, size_t caret);

// Render draws the widget height logical pixels high.
void Render(const gfx::Dc& dc, const Frame& f, int height);

// ShownClient is a tick's record as the widget shows it: its figures at the
// precision they are drawn with (whole seconds, whole EXP per hour and
// minute, hundredths of a per cent), so that two records that draw alike
// compare equal.
feature::ClientInfo ShownClient(const feature::ClientInfo& c);

// TickingOnly tells whether two shown records differ only in the meter's
// running figures (the run's time and rates, the time to the next level and
// to the next send), which the meter draws in a part of its own.
bool TickingOnly(const feature::ClientInfo& a, const feature::ClientInfo& b);

// TickingPart is where the meter draws its running figures in a paint of f
// (logical pixels, before any mirroring): its rows and the send mode's
// button; none while the meter is not shown.
std::optional<gfx::Rect> TickingPart(const Frame& f);

}  // namespace bd::widget
