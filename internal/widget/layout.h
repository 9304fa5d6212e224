// The control widget's geometry. The widget has no child controls apart from
// its two edit boxes: every button, switch, slider, tab and field is a
// rectangle that Layout computes from a View, and drawing, tooltips, clicks,
// mouse-over and the sliders all ask Layout, so the geometry is said once.
//
// Coordinates are logical pixels of the control widget (400 wide); callers
// multiply by the widget scale. Everything here is a pure function of its
// arguments and safe on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"

namespace bd::widget {

// Control is a control's fixed id; 0 is none.
using Control = int;
using Rect = gfx::Rect;
// Controls maps each control that exists in a state to its rectangle.
using Controls = std::map<Control, Rect>;

// The widget's own tabs; a feature's tab has the number its feature gives
// it (2 to 13). The same numbers are the bits of the "tipsOff" setting.
enum Tab : int {
  kTabExp = 0,
  kTabServer = 1,
  kTabLast = 13,  // the highest number a feature's tab may have
};

// TabButton is a tab's button in the tab strip: its control, its slot in
// the strip (five to a row, in the order the strip shows them), its English
// label and its tab.
struct TabButton {
  Control id = 0;
  int slot = 0;
  std::string_view label{};
  int tab = 0;
  friend bool operator==(const TabButton&, const TabButton&) = default;
};

// View is what the layout depends on, built from the settings and the
// client's and server's state each time the widget draws or is hit.
struct View {
  bool serverTab = false;  // the server tab exists (a local server seen, address not fixed)
  bool local = false;      // the server runs on this PC
  int tab = 0;             // the chosen tab; 2 while the store view is up
  bool connOpen = false;   // the connection editor is open (never minimal)
  bool minimal = false;
  bool party = false;
  bool clickThrough = false;  // and the connection editor closed
  bool signIn = false;        // the server works with accounts
  std::string user;           // the signed-in user, empty when none
  bool fixedServer = false;   // the defaults file fixes the server
  bool landing = false;       // the signed-out landing screen (not minimal)
  bool tabStrip = false;      // the features' tabs may show: !landing
  // stage is the tab of the feature that took the stage (the store's mode:
  // the other windows step aside, and in minimal mode its section stands
  // for the EXP meter), -1 while none did.
  int stage = -1;
  std::vector<TabButton> tabs;  // the offered features' tab buttons, by slot
  uint16_t tipsOff = 0;       // bit t: no tooltips on tab t
  bool clientPaused = false;
  bool minimizeToTray = false;
  bool settingsOpen = false;   // the General settings block is unfolded
  bool meterNote = false;      // the meter has a note under it (its own line)
  // unlifted has Layout give the page's controls where its section lays
  // them out, as the page is drawn (see PageLift); else where they show.
  bool unlifted = false;
  // expWin is the view of the EXP Meter's window: the meter's section as a
  // window of its own shows it (the compact meter when minimal), laid out
  // in the widget's places.
  bool expWin = false;

  // Shown is the tab actually shown: the server tab only when it exists,
  // a feature's tab only when the tab strip may show, else the EXP tab.
  int Shown() const;
  // TipsOffHere tells whether tooltips are off for what is shown (the tab
  // of the feature on the stage in its minimal view, the EXP tab in the
  // other minimal views).
  bool TipsOffHere() const;

  friend bool operator==(const View&, const View&) = default;
};

// SectionLayout adds a tab's own controls to a layout; the feature that owns
// the tab provides it. The section of the feature on the stage lays out the
// minimal widget too (v.minimal).
using SectionLayout = std::function<void(const View&, Controls&)>;

// SetSectionLayout installs a feature's section; done while plugging in,
// before the UI thread starts (Layout reads the table without a lock). An
// empty function removes it. A tab without a section has no controls.
// bottom is the lowest line the section draws under its controls (0: its
// controls' bottom), which the footer keeps clear of.
void SetSectionLayout(int tab, SectionLayout layout, int bottom = 0);

// Layout places every control that exists for v, where it shows in the
// widget (v.unlifted: the page's controls where its section laid them).
Controls Layout(const View& v);

// Sections lay their pages out from y 150 down, under room for three rows
// of tabs. PageLift is how far the page shows above that place: the rows
// the tab strip leaves empty (all three when it is not shown), so no blank
// band parts the tabs from the page.
int PageLift(const View& v);
// NoPartyLift is how far what lies under the full meter moves up without a
// party: the party row's height, as the meter has none then.
int NoPartyLift(const View& v);
// FooterShift is how far the footer (its rule at y 484, the connection
// row, the editor and the bottom row) and the widget's bottom move from
// their places at the full height (negative: up): the footer's rule lies
// under the page's lowest control, lifted, so no blank band parts the page
// from the footer and no page runs onto it. 0 in the minimal widget.
int FooterShift(const View& v);

// HitTest is the control whose rectangle holds the logical point, never an
// edit box; 0 when none.
Control HitTest(int px, int py, const View& v);
// HitTestNear is HitTest, and when that finds nothing and slack > 0, a
// control whose rectangle grown by slack on every side holds the point.
Control HitTestNear(int px, int py, int slack, const View& v);

// Contains tells whether (px, py) lies in r: right and bottom edges outside.
bool Contains(const Rect& r, int px, int py);

// TypeChannelDigit is the channel field's text after typing ch: a digit is
// taken only when the channel stays within 1..40.
std::string TypeChannelDigit(std::string_view cur, char32_t ch);

}  // namespace bd::widget
