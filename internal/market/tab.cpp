/*
 * Lays out, draws and works a two-page settings tab from nothing but a Settings value and a map of
 * control rectangles. TabLayout enters one page's controls in the map and DrawTab draws the
 * controls it finds there, so the split into pages lives in the layout. ClickTab handles clicks:
 * it changes the settings and returns what must follow, while SetOpacityAt and SetStepAt turn a
 * slider position into a stored value. TabEnabled gates clicks, step sliders and the hover look
 * alike, so these agree. Side widths and step settings hold 0 for "the default", and are read
 * through SideWidth and StepShown before they are shown.
 */
#include "market/tab.h"

#include <algorithm>
#include <array>

#include "gfx/palette.h"
#include "hotkeys/hotkey.h"
#include "i18n/i18n.h"
#include "market/draw.h"
#include "market/keys.h"
#include "ui/controls.h"

namespace bd::market {
namespace {

using gfx::Font;
using widget::Control;
using widget::Rect;

// Null means that the control is not on the page laid out in m, which is how DrawTab skips the
// other page. The pointer goes into m itself, so it is good only while that entry stays.
const Rect* Find(const widget::Controls& m, Control c) {
  auto it = m.find(c);
  return it == m.end() ? nullptr : &it->second;
}

std::string Tr(std::string_view text) { return i18n::T(text); }

// These ranges decide which clicks ClickTab takes as its own. A new control needs an id inside one
// of them, or its clicks come back as kNone; the two page buttons, 311 and 312, lie outside and
// are tested by name.
bool Listing(Control c) { return c >= 143 && c <= 154; }
bool Insights(Control c) { return c >= 313 && c <= 321; }

// The step slider's key, its default and its step as shown.
struct StepKey {
  Control id;
  const settingsfile::Key<int64_t>* key;
  // The step that is stored as 0.
  int fallback;
};
// Null for a control that is not a step slider. The table is static, so the returned pointer stays
// good after the call.
const StepKey* StepOf(Control c) {
  // The fallbacks must equal the ones DrawTab gives StepShown; otherwise a slider would store 0
  // for one step and show another for it.
  static const std::array<StepKey, 4> kSteps = {{{tab::kFloatSize, &kMarketSize, 100},
                                                 {tab::kTipSize, &kMarketTipSize, 100},
                                                 {tab::kCardSize, &kMarketCardSize, 100},
                                                 {tab::kChartSize, &kMarketChartSize, kChartDefault}}};
  for (const auto& k : kSteps) {
    if (k.id == c) return &k;
  }
  return nullptr;
}

// The width as shown, not as stored: 0 gives 300 and 600 gives 520. Bounds and steps are worked
// out from this number, so a click moves on from what the user sees.
int Watch(const settingsfile::Settings& s) { return SideWidth(s.Get(kMarketWatchW), kWatchDefault); }
int Item(const settingsfile::Settings& s) { return SideWidth(s.Get(kMarketItemW), kItemDefault); }

// PxStepper is a side panel's width stepper: its label, "−", the width and
// "+", each end off at its bound.
void PxStepper(const gfx::Dc& dc, Rect minus, Rect plus, std::string_view label, int value, Control hover,
               Control minusId, Control plusId) {
  const gfx::Theme& t = dc.theme();
  // The label runs from the left margin to 22 pixels short of the minus button: with minus.x at
  // 274 it is 238 wide and ends at 252.
  dc.Text(label, {14, minus.y, minus.x - 22 - 14, minus.h}, t[gfx::kText], Font::kBody);
  const bool lowest = value <= kSideMin, highest = value >= kSideMax;
  ui::Button(dc, minus, "\u2212", false, lowest, hover == minusId && !lowest);
  // The 56 pixels fill the gap TabLayout leaves between the buttons: minus ends at 274 + 28 = 302
  // and plus starts at 358.
  dc.Text(i18n::F("{n} px", {"n", std::to_string(value)}), {minus.x + minus.w, minus.y, 56, minus.h}, t[gfx::kText], Font::kSmall,
          gfx::kAlignCenter);
  ui::Button(dc, plus, "+", false, highest, hover == plusId && !highest);
}

}  // namespace

// Only adds or overwrites entries and never clears m. A map that still holds the other page's
// controls would have both pages drawn over each other, so start from an empty one when the page
// changes.
void TabLayout(bool insights, widget::Controls& m) {
  // Both page buttons are placed on either page, so that there is a way back. Their 183 pixels
  // each and the gap of 6 make up the 372 of the full-width rows.
  m[tab::kListing] = {14, 160, 183, 24};
  m[tab::kInsights] = {203, 160, 183, 24};
  if (insights) {
    m[tab::kZoomOut] = {274, 194, 28, 26};
    m[tab::kZoomIn] = {358, 194, 28, 26};
    m[tab::kChartSize] = {110, 228, 224, 20};
    m[tab::kWatchNarrower] = {274, 256, 28, 26};
    m[tab::kWatchWider] = {358, 256, 28, 26};
    m[tab::kItemNarrower] = {274, 288, 28, 26};
    m[tab::kItemWider] = {358, 288, 28, 26};
    m[tab::kWatchPin] = {14, 322, 372, 24};
    m[tab::kItemPin] = {14, 348, 372, 24};
    return;
  }
  m[tab::kFrame] = {14, 188, 372, 24};
  m[tab::kOpacity] = {110, 214, 224, 20};
  m[tab::kSmaller] = {274, 236, 28, 26};
  m[tab::kBigger] = {358, 236, 28, 26};
  m[tab::kTipSize] = {110, 264, 224, 20};
  m[tab::kCardSize] = {110, 286, 224, 20};
  // The card slider ends at 306 and this row starts at 330; the gap holds the line of text DrawTab
  // puts at 308. Moving either row means moving that text too.
  m[tab::kFloat] = {14, 330, 372, 24};
  // Set in by 24 pixels under the button's switch, with the same right edge: 38 + 348 = 386.
  m[tab::kPin] = {38, 354, 348, 24};
  m[tab::kFloatSize] = {110, 378, 224, 24};
  m[tab::kShortcut] = {90, 404, 258, 28};
  m[tab::kClearKey] = {354, 404, 32, 28};
  // Leaves 432 to 456 free below the shortcut box for KeyLine's text, drawn at 434 and 20 high.
  m[tab::kOpen] = {14, 456, 190, 28};
}

int SideWidth(int64_t setting, int fallback) {
  // Tested before the clamp, which would turn 0 into the lowest width instead of the default.
  if (setting == 0) return fallback;
  // Clamped as 64 bits and narrowed afterwards, so a huge stored number ends at 520 rather than
  // being cut to some other int first. Negative ones end at 240.
  return static_cast<int>(std::clamp<int64_t>(setting, kSideMin, kSideMax));
}

// Matches exactly and does not round to the nearest step: 37 with a fallback of 100 shows 100, and
// so does 0.
int StepShown(int64_t setting, int fallback) {
  for (int step : settingsfile::kSizeSteps) {
    if (setting == step) return step;
  }
  return fallback;
}

// Brings a chart height into the form its key holds. The default and anything off the steps become
// 0, other steps stay: 75 gives 0, 37 gives 0, 100 gives 100.
int64_t ChartStep(int64_t v) {
  for (int step : settingsfile::kSizeSteps) {
    if (v == step) return v == kChartDefault ? 0 : v;
  }
  return 0;
}

// Ids without a case, even ones the tab does not own, count as enabled, so ownership has to be
// settled first, as ClickTab does.
bool TabEnabled(const settingsfile::Settings& s, Control c) {
  switch (c) {
    case tab::kFloatSize:
      return s.Get(kMarketButton);
    case tab::kClearKey:
      return s.Get(kMarketKey).vk != 0;
    case tab::kSmaller:
      // Entries 0 and 6 of the step list serve as the ends here and below; a step added after
      // entry 6 would stay out of the buttons' reach until the index follows.
      return s.WindowSize(kWindowKind) > settingsfile::kSizeSteps[0];
    case tab::kBigger:
      return s.WindowSize(kWindowKind) < settingsfile::kSizeSteps[6];
    case tab::kZoomOut:
      return s.WindowSize(kInsightsKind) > settingsfile::kSizeSteps[0];
    case tab::kZoomIn:
      return s.WindowSize(kInsightsKind) < settingsfile::kSizeSteps[6];
    case tab::kWatchNarrower:
      // Compares the shown width: a stored 100 shows as 240, so narrower is already off.
      return Watch(s) > kSideMin;
    case tab::kWatchWider:
      return Watch(s) < kSideMax;
    case tab::kItemNarrower:
      return Item(s) > kSideMin;
    case tab::kItemWider:
      return Item(s) < kSideMax;
    default:
      return true;
  }
}

TabAct ClickTab(settingsfile::Settings& s, Control c) {
  // Must come before the enabled test, which answers true for foreign ids. kNone tells the caller
  // that the click belongs elsewhere, kNothing that it ends here.
  if (c != tab::kListing && c != tab::kInsights && !Listing(c) && !Insights(c)) return TabAct::kNone;
  if (!TabEnabled(s, c)) return TabAct::kNothing;
  switch (c) {
    case tab::kListing:
    case tab::kInsights:
      // A click on the page already open stores the same value and still returns kSettings.
      s.Set(kMarketInsights, c == tab::kInsights);
      return TabAct::kSettings;
    case tab::kFloat:
      s.Set(kMarketButton, !s.Get(kMarketButton));
      return TabAct::kButton;
    case tab::kPin:
      s.Set(kMarketPin, !s.Get(kMarketPin));
      return TabAct::kButton;
    case tab::kShortcut:
      return TabAct::kShortcut;
    case tab::kClearKey:
      // The key is still set on return: here and for the shortcut box and the open button, the
      // caller does the work the act names.
      return TabAct::kClearKey;
    case tab::kOpen:
      return TabAct::kToggle;
    case tab::kFrame:
      s.Set(kMarketBare, !s.Get(kMarketBare));
      return TabAct::kWindow;
    case tab::kSmaller:
    case tab::kBigger:
      // No bound is checked here, since TabEnabled has already turned away a step past either end.
      s.StepWindowSize(kWindowKind, c == tab::kSmaller ? -1 : 1);
      return TabAct::kWindow;
    case tab::kZoomOut:
    case tab::kZoomIn:
      s.StepWindowSize(kInsightsKind, c == tab::kZoomOut ? -1 : 1);
      return TabAct::kWindow;
    case tab::kWatchNarrower:
    case tab::kWatchWider:
    case tab::kItemNarrower:
    case tab::kItemWider: {
      const bool item = c == tab::kItemNarrower || c == tab::kItemWider;
      const bool wider = c == tab::kWatchWider || c == tab::kItemWider;
      const int now = item ? Item(s) : Watch(s);
      // Steps from the shown width, then holds the result to the bounds: a stored 600 shows 520
      // and narrows to 500, while 510 widens to 520 and not 530.
      const int next = std::max(kSideMin, std::min(kSideMax, now + (wider ? kSideStep : -kSideStep)));
      // The default width is kept as 0, so that a later default follows.
      const int64_t stored = next == (item ? kItemDefault : kWatchDefault) ? 0 : next;
      s.Set(item ? kMarketItemW : kMarketWatchW, stored);
      return TabAct::kSides;
    }
    case tab::kWatchPin:
      s.Set(kMarketWatchPin, !s.Get(kMarketWatchPin));
      return TabAct::kSides;
    case tab::kItemPin:
      s.Set(kMarketItemPin, !s.Get(kMarketItemPin));
      return TabAct::kSides;
    default:
      // The sliders move by their presses and drags, not by clicks.
      return TabAct::kNothing;
  }
}

// Spreads 80 percent points over the track above a floor of 20. On a track at 110 that is 224
// wide, x = 222 gives 112 * 80 / 224 + 20 = 60.
int OpacityAt(Rect track, int x) {
  if (track.w <= 0) return 100;
  // Multiplying before dividing keeps the fraction that whole-number division would drop. The
  // clamp catches a drag that leaves the track at either side.
  return std::clamp((x - track.x) * 80 / track.w + 20, 20, 100);
}

// Compares with the effective opacity, but also asks for an own value above 0. So a Market shown
// at 100 without its own value stores 100 on the first touch there and returns false on the
// second.
bool SetOpacityAt(settingsfile::Settings& s, Rect track, int x) {
  const int v = OpacityAt(track, x);
  // The first touch gives a Market that follows the widget its own value.
  if (v == MarketOpacity(s) && s.Get(kMarketOpacity) > 0) return false;
  s.Set(kMarketOpacity, int64_t{v});
  return true;
}

bool SetStepAt(settingsfile::Settings& s, Control c, Rect track, int x) {
  const StepKey* k = StepOf(c);
  // A disabled slider is refused here as well as drawn off, so a drag cannot change the button's
  // size while the button is off.
  if (k == nullptr || !TabEnabled(s, c)) return false;
  const int step = ui::StepAt(track, x);
  const int64_t stored = step == k->fallback ? 0 : step;
  // Compared as stored, not through StepShown: a tooltip size of 37 shows as 100, and a touch at
  // 100 still writes 0 and returns true.
  const int64_t before = s.Get(*k->key);
  // A value off the steps is replaced by the first touch, even at its shown step.
  if (before == stored) return false;
  s.Set(*k->key, stored);
  return true;
}

// The text handed over is the one for a shortcut that works everywhere; KeyBoxLine picks it, a
// prompt, a warning or the note by the key and the look.
std::pair<std::string, bool> KeyLine(const settingsfile::Settings& s, const TabLook& look) {
  return hotkeys::KeyBoxLine(s.Get(kMarketKey), look.capturing, look.note,
                             Tr("Opens and closes the Market, also while you play."));
}

// Must be given a map laid out for the page the settings name: the controls come from m, but the
// lit page button and the closing hint come from the setting.
void DrawTab(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s, const TabLook& look) {
  const gfx::Theme& t = dc.theme();
  // A disabled control under the mouse does not light up.
  auto hot = [&](Control c) { return look.hover == c && TabEnabled(s, c); };
  const bool insights = s.Get(kMarketInsights);
  if (const Rect* r = Find(m, tab::kListing)) ui::Segment(dc, *r, Tr("Listing"), !insights, hot(tab::kListing));
  if (const Rect* r = Find(m, tab::kInsights)) ui::Segment(dc, *r, Tr("Insights"), insights, hot(tab::kInsights));

  if (const Rect* r = Find(m, tab::kFrame)) {
    // The setting says that the frame is off, the box that it is on, hence the negation.
    ui::Checkbox(dc, *r, Tr("Title bar and border"), !s.Get(kMarketBare), false, hot(tab::kFrame));
  }
  if (const Rect* r = Find(m, tab::kOpacity)) {
    // The effective value, so a Market without its own opacity still shows the one it is drawn
    // with.
    const int v = MarketOpacity(s);
    dc.Text(Tr("Opacity"), {14, r->y - 2, 88, r->h + 4}, t[gfx::kText], Font::kBody);
    const int cy = r->y + r->h / 2;
    dc.Fill({r->x, cy - 2, r->w, 4}, t[gfx::kLine], 2, t[gfx::kLine]);
    // The reverse of OpacityAt: 60 on a track of 224 fills 224 * 40 / 80 = 112 pixels. At 20 the
    // fill is empty and only the knob is drawn, at the track's start.
    const int f = r->w * (v - 20) / 80;
    if (f > 0) dc.Fill({r->x, cy - 2, f, 4}, t[gfx::kAccent], 2, t[gfx::kAccent]);
    dc.Circle(r->x + f, cy, 7, t[gfx::kText]);
    dc.Text(std::to_string(v) + "%", {r->x + r->w, r->y, 52, r->h}, t[gfx::kText], Font::kSmall, gfx::kAlignRight);
  }
  const Rect* smaller = Find(m, tab::kSmaller);
  const Rect* bigger = Find(m, tab::kBigger);
  if (smaller && bigger) {
    ui::SizeStepper(dc, *smaller, *bigger, kWindowKind, Tr("Window size"), false, s, hot(tab::kSmaller),
                    hot(tab::kBigger));
  }
  if (const Rect* r = Find(m, tab::kTipSize)) {
    ui::StepSlider(dc, *r, Tr("Tooltip size"), StepShown(s.Get(kMarketTipSize), 100), false);
  }
  if (const Rect* r = Find(m, tab::kCardSize)) {
    ui::StepSlider(dc, *r, Tr("Card size"), StepShown(s.Get(kMarketCardSize), 100), false);
    dc.Text(Tr("It closes on an HP drop, its shortcut, \u00d7 or a click on the game."), {14, 308, 372, 20},
            t[gfx::kDim], Font::kSmall);
  }
  if (const Rect* r = Find(m, tab::kFloat)) ui::ToggleRow(dc, *r, Tr("Button"), s.Get(kMarketButton), hot(tab::kFloat));
  if (const Rect* r = Find(m, tab::kPin)) ui::Checkbox(dc, *r, Tr("Pin"), s.Get(kMarketPin), false, hot(tab::kPin));
  if (const Rect* r = Find(m, tab::kFloatSize)) {
    // The last argument is the opposite of TabEnabled's answer for this slider, so it looks off
    // exactly when SetStepAt refuses it.
    ui::StepSlider(dc, *r, Tr("Button size"), StepShown(s.Get(kMarketSize), 100), !s.Get(kMarketButton));
  }
  if (const Rect* r = Find(m, tab::kShortcut)) {
    dc.Text(Tr("Shortcut"), {14, r->y, r->x - 22 - 14, r->h}, t[gfx::kText], Font::kBody);
    const std::string shown =
        look.capturing ? Tr("Ctrl/Alt/Shift + a key\u2026") : hotkeys::String(s.Get(kMarketKey));
    ui::Button(dc, *r, shown, look.capturing, false, hot(tab::kShortcut));
    const auto [line, note] = KeyLine(s, look);
    dc.Text(line, {14, 434, 372, 20}, note ? t[gfx::kWarn] : t[gfx::kDim], Font::kSmall);
  }
  if (const Rect* r = Find(m, tab::kClearKey)) {
    ui::Button(dc, *r, "\u00d7", false, !TabEnabled(s, tab::kClearKey), hot(tab::kClearKey));
  }
  if (const Rect* r = Find(m, tab::kOpen)) {
    // Outlined in the market's orange, as the other pages' "Open …" buttons.
    const gfx::Colour orange = t[gfx::kOrange];
    dc.Fill(*r, hot(tab::kOpen) ? t[gfx::kHover] : t[gfx::kPanel], 8, orange);
    dc.Text(look.marketOpen ? Tr("Close the market") : Tr("Open the market"), *r, orange, Font::kBody,
            gfx::kAlignCenter);
  }

  const Rect* zoomOut = Find(m, tab::kZoomOut);
  const Rect* zoomIn = Find(m, tab::kZoomIn);
  if (zoomOut && zoomIn) {
    ui::SizeStepper(dc, *zoomOut, *zoomIn, kInsightsKind, Tr("Insights zoom"), false, s, hot(tab::kZoomOut),
                    hot(tab::kZoomIn));
  }
  if (const Rect* r = Find(m, tab::kChartSize)) {
    ui::StepSlider(dc, *r, Tr("Chart height"), StepShown(s.Get(kMarketChartSize), kChartDefault), false);
  }
  if (const Rect* a = Find(m, tab::kWatchNarrower); a && Find(m, tab::kWatchWider)) {
    // Takes the raw hover, since PxStepper does its own bound test in place of hot. The at()
    // cannot throw, as the condition has just found the same id.
    PxStepper(dc, *a, m.at(tab::kWatchWider), Tr("Watchlist width"), Watch(s), look.hover, tab::kWatchNarrower,
              tab::kWatchWider);
  }
  if (const Rect* a = Find(m, tab::kItemNarrower); a && Find(m, tab::kItemWider)) {
    PxStepper(dc, *a, m.at(tab::kItemWider), Tr("Item panel width"), Item(s), look.hover, tab::kItemNarrower,
              tab::kItemWider);
  }
  if (const Rect* r = Find(m, tab::kWatchPin)) {
    ui::Checkbox(dc, *r, Tr("Pin watchlist"), s.Get(kMarketWatchPin), false, hot(tab::kWatchPin));
  }
  if (const Rect* r = Find(m, tab::kItemPin)) {
    ui::Checkbox(dc, *r, Tr("Pin item panel"), s.Get(kMarketItemPin), false, hot(tab::kItemPin));
  }
  if (insights) {
    dc.Wrapped(Tr("Dragging a side panel's outer edge sizes it too; a double-click resets it."), {14, 380, 372, 40},
               t[gfx::kDim], Font::kSmall);
  }
}

// Lists both pages' controls at once, whichever page is open. A new control needs an entry here
// besides its place in TabLayout and its drawing in DrawTab.
widget::Section TabSection() {
  widget::Section s;
  s.tab = kTabMarket;
  s.name = "market";
  s.button = {tab::kButton, 7, "Market"};
  s.controls = {
      {tab::kButton, "market tab", "Market: the Market window, its button and its shortcut."},
      {tab::kListing, "market listing page", "Listing: the Market window, its button and its shortcut."},
      {tab::kInsights, "market insights page", "Insights: the Insights board and the side panels."},
      {tab::kFloat, "market button", "Button: a small Market button over the game that opens and closes it."},
      {tab::kPin, "market button pin", "Pin: the Market button stays where it is and cannot be dragged."},
      {tab::kFloatSize, "market button size", "Button size: the size of the Market button."},
      {tab::kShortcut, "market shortcut", "Shortcut: click, then press the keys that open and close the Market."},
      {tab::kClearKey, "market shortcut clear", "No shortcut for the Market."},
      {tab::kOpen, "market open", "Open or close the Market window."},
      {tab::kOpacity, "market opacity", "Opacity: how solid the Market window is."},
      {tab::kTipSize, "market tooltip size", "Tooltip size: the listing card beside a hovered listing."},
      {tab::kCardSize, "market card size", "Card size: the listings shown as cards."},
      {tab::kSmaller, "market smaller", "Smaller: the Market window."},
      {tab::kBigger, "market bigger", "Bigger: the Market window."},
      {tab::kFrame, "market title bar", "Title bar and border: show them around the Market. Off: only its content."},
      {tab::kZoomOut, "insights smaller", "Smaller: the Insights board and the side panels."},
      {tab::kZoomIn, "insights bigger", "Bigger: the Insights board and the side panels."},
      {tab::kChartSize, "market chart height", "Chart height: the price chart of the item panel."},
      {tab::kWatchNarrower, "watchlist narrower", "Narrower: the watchlist."},
      {tab::kWatchWider, "watchlist wider", "Wider: the watchlist."},
      {tab::kItemNarrower, "item panel narrower", "Narrower: the item panel."},
      {tab::kItemWider, "item panel wider", "Wider: the item panel."},
      {tab::kWatchPin, "watchlist pin", "Pin watchlist: it stays open beside the Market."},
      {tab::kItemPin, "item panel pin", "Pin item panel: it stays open beside the Market."},
  };
  return s;
}

}  // namespace bd::market
