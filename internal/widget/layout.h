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

#include "gfx/dc.h"

namespace bd::widget {

// Control is a control's fixed id; 0 is none.
using Control = int;
using Rect = gfx::Rect;
// Controls maps each control that exists in a state to its rectangle.
using Controls = std::map<Control, Rect>;

// The tabs; the same numbers are the bits of the "tipsOff" setting.
enum Tab : int {
  kTabExp = 0,
  kTabServer = 1,
  kTabStore = 2,
  kTabPrices = 3,
  kTabVistrel = 4,
  kTabTravel = 5,
  kTabSkills = 6,
  kTabClock = 7,
  kTabMarket = 8,
  kTabGeneral = 9,
  kTabNotices = 10,
  kTabShades = 11,
  kTabNews = 12,
  kTabQuests = 13,
};

// The two real edit boxes of the connection editor: placed, never hit.
inline constexpr Control kAddressBox = 24;
inline constexpr Control kTokenBox = 25;
// The landing screen's two buttons.
inline constexpr Control kLandingSignIn = 55;
inline constexpr Control kLandingOpenWeb = 56;
// The interface language picker of the General tab.
inline constexpr Control kLanguagePick = 195;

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
  bool storeTab = false;      // the other tabs may show: !landing
  bool storeMode = false;     // store mode on and the store not set aside
  bool storePush = false;     // scanned descriptions wait to be pushed
  int scanRows = 0;           // store rows listed (0 in minimal mode)
  uint8_t scanMask = 0;       // bit i: row i's scan may be forgotten
  uint8_t scanGone = 0;       // bit i: row i's item left the store
  uint16_t tipsOff = 0;       // bit t: no tooltips on tab t
  bool vistrelOff = false;
  bool clientPaused = false;
  bool minimizeToTray = false;
  bool travelNav = false;      // the Travel tab shows its navigation page
  bool marketInsights = false; // the Market tab shows its Insights page
  bool settingsOpen = false;   // the General settings block is unfolded
  bool expWin = false;         // laid out for the EXP meter window

  // Shown is the tab actually shown: the server tab only when it exists,
  // tabs 2..13 only when the tab strip may show, else the EXP tab.
  int Shown() const;
  // TipsOffHere tells whether tooltips are off for what is shown (the
  // store tab in the minimal store view, the EXP tab in the other minimal
  // views).
  bool TipsOffHere() const;

  friend bool operator==(const View&, const View&) = default;
};

// SectionLayout adds a tab's own controls to a layout; the feature that owns
// the tab provides it (Clock, Market, Notices, Shades, News, Quests, EXP, and
// the Travel tab's preview controls, which take their top as 160).
using SectionLayout = std::function<void(const View&, Controls&)>;

// The sections that are not laid out here. kSectionPreview is the Travel
// tab's world map preview controls.
inline constexpr int kSectionPreview = 100;

// SetSectionLayout installs a feature's section; done while plugging in,
// before the UI thread starts (Layout reads the table without a lock). An
// empty function removes it. A tab without a section has no controls.
void SetSectionLayout(int tab, SectionLayout layout);

// Layout places every control that exists for v.
Controls Layout(const View& v);

// HitTest is the control whose rectangle holds the logical point, never an
// edit box; 0 when none.
Control HitTest(int px, int py, const View& v);
// HitTestNear is HitTest, and when that finds nothing and slack > 0, a
// control whose rectangle grown by slack on every side holds the point.
Control HitTestNear(int px, int py, int slack, const View& v);

// Contains tells whether (px, py) lies in r: right and bottom edges outside.
bool Contains(const Rect& r, int px, int py);

// TravelSizeAt is the size step in per cent (50..200 by 25) that a press at
// px selects on a size slider occupying r.
int TravelSizeAt(const Rect& r, int px);

// TypeChannelDigit is the channel field's text after typing ch: a digit is
// taken only when the channel stays within 1..40.
std::string TypeChannelDigit(std::string_view cur, char32_t ch);

}  // namespace bd::widget
