/*
 * Holds the Travel tab's logic as functions over settings, rectangles and control numbers, with no
 * state of its own. TravelLayout fills the control map for one page, and DrawTravelSection draws
 * just what it finds there, so the layout decides which page appears. TravelEnabled is the shared
 * rule for clicks, hover light and slider presses. ClickTravel and the two Set...At functions
 * change the settings passed to them and report the outcome, leaving saving, redrawing and syncing
 * to the caller.
 */
#include "worldmap/travel.h"

#include <algorithm>

#include <fmt/format.h>

#include "hotkeys/hotkey.h"
#include "i18n/i18n.h"
#include "mapnav/nav_keys.h"
#include "ui/controls.h"
#include "worldmap/look.h"
#include "worldmap/mapkey.h"
#include "worldmap/travel_keys.h"
#include "worldmap/travelbutton.h"
#include "worldmap/window_keys.h"

namespace bd::worldmap {

using mapnav::kNavHideText;
using mapnav::kNavOpacity;
using mapnav::kNavPin;
using mapnav::kNavSolidText;
using mapnav::kNavTextOpacity;
using mapnav::kNavTranslucent;

namespace {

using gfx::Font;
using widget::Control;
using widget::Rect;

// Null means the current page does not place c, which is how the drawing skips the other page. The
// pointer leads into m, so it holds only while that entry stays in the map.
const Rect* TravelRect(const widget::Controls& m, Control c) {
  auto it = m.find(c);
  return it == m.end() ? nullptr : &it->second;
}

// The ranges rest on the numbers in travel.h: 101 to 107 runs from kButton to kFrame. A new
// control outside them must be added here, or ClickTravel answers kNone for it.
bool OnMapPage(Control c) { return (c >= 101 && c <= 107) || c == travel::kMapHelp || IsPreviewControl(c); }
// 108 and 109 are the arrow's pin and Stop navigation, 112 to 116 the text and opacity controls.
// The page buttons, 110 and 111, belong to neither page, so ClickTravel names them itself.
bool OnNavPage(Control c) { return c == 108 || c == 109 || (c >= 112 && c <= 116) || c == travel::kNavHelp; }

// HelpMark is the "?" of a page, on a pad while hovered.
void HelpMark(const gfx::Dc& dc, Rect r, bool hot) {
  const gfx::Theme& t = dc.theme();
  if (hot) dc.Fill(r, t[gfx::kHover], 10, t[gfx::kHover]);
  dc.Text("?", r, t[gfx::kDim], Font::kBody, gfx::kAlignCenter);
}

// NavSlider is one of the arrow's opacity sliders.
void NavSlider(const gfx::Dc& dc, Rect r, std::string_view label, int v, bool on) {
  const gfx::Theme& t = dc.theme();
  const gfx::Colour ink = on ? t[gfx::kText] : t[gfx::kDim];
  const gfx::Colour fill = on ? t[gfx::kAccent] : t[gfx::kHover];
  const int c = r.y + r.h / 2;
  // The label ends at x 80, just before the track that TravelLayout starts at 84; moving the track
  // means moving this too.
  dc.Text(label, {38, r.y - 2, 42, r.h + 4}, ink, Font::kSmall);
  dc.Fill({r.x, c - 2, r.w, 4}, t[gfx::kLine], 4, t[gfx::kLine]);
  // Maps 20..100 % onto the track's width: 70 % on a 250 wide track gives 250 * 50 / 80 = 156.
  // Multiplying first keeps the integer division from losing the fraction. A value under 20 would
  // put the knob left of the track, so callers pass it through NavOpacityShown.
  const int f = r.w * (v - 20) / 80;
  // At 20 % the filled part has no width and is skipped, while the knob is still drawn at the
  // track's start.
  if (f > 0) dc.Fill({r.x, c - 2, f, 4}, fill, 4, fill);
  dc.Circle(r.x + f, c, 7, ink);
  dc.Text(fmt::format("{}%", v), {r.x + r.w, r.y, 52, r.h}, ink, Font::kSmall, gfx::kAlignRight);
}

}  // namespace

// Adds to m without clearing it, and places both page buttons but the controls of one page only. A
// map reused from the other page would keep that page's controls, and both would be drawn.
void TravelLayout(bool nav, widget::Controls& m) {
  m[travel::kMapPage] = {14, 160, 170, 24};
  m[travel::kNavPage] = {190, 160, 170, 24};
  if (nav) {
    m[travel::kNavHelp] = {366, 162, 20, 20};
    m[travel::kNavText] = {14, 220, 372, 24};
    m[travel::kNavTranslucent] = {14, 250, 372, 24};
    m[travel::kArrowOpacity] = {84, 280, 250, 20};
    m[travel::kTextOpacity] = {84, 306, 250, 20};
    m[travel::kSolidText] = {38, 330, 348, 24};
    m[travel::kNavPin] = {14, 360, 372, 24};
    m[travel::kStop] = {14, 394, 190, 28};
    return;
  }
  m[travel::kMapHelp] = {366, 162, 20, 20};
  m[travel::kFrame] = {14, 194, 372, 24};
  PreviewControls(m, 160);
  m[travel::kButton] = {14, 300, 372, 24};
  m[travel::kPin] = {38, 328, 348, 24};
  m[travel::kSize] = {110, 354, 224, 24};
  // This row ends at y 412 and kOpen starts at 440. DrawTravelSection writes the shortcut's note
  // in between at fixed places, so these three have to move together.
  m[travel::kShortcut] = {90, 384, 258, 28};
  m[travel::kClearKey] = {354, 384, 32, 28};
  m[travel::kOpen] = {14, 440, 190, 28};
}

// Controls without a rule of their own count as enabled, even ones that are not the tab's. A
// caller that may get foreign controls has to sort them out first, as ClickTravel does.
bool TravelEnabled(const settingsfile::Settings& s, Control c, bool routed) {
  switch (c) {
    case travel::kSize:
      return s.Get(kTravelButton);
    case travel::kClearKey:
      // A key code of 0 stands for no shortcut, so there is nothing to clear.
      return s.Get(kMapKey).vk != 0;
    case travel::kStop:
      return routed;
    // These three matter only while the arrow is translucent. SetNavOpacityAt tests the same
    // setting again for the two sliders.
    case travel::kArrowOpacity:
    case travel::kTextOpacity:
    case travel::kSolidText:
      return s.Get(kNavTranslucent);
    default:
      return IsPreviewControl(c) ? PreviewEnabled(s, c) : true;
  }
}

// The preview's opacity counts as a slider of the tab although its row has separate click code;
// without it here the plug would not take a drag on it.
bool IsTravelSlider(Control c) {
  return c == travel::kSize || c == travel::kArrowOpacity || c == travel::kTextOpacity || c == look::kOpacity;
}

// The checks run from broad to narrow: a foreign control gives kNone, a preview control or a
// disabled one gives kNothing, and only then may a setting change. The result names the follow-up
// work, so a new case has to return the act whose listener depends on its setting.
TravelAct ClickTravel(settingsfile::Settings& s, Control c, bool routed) {
  if (c != travel::kMapPage && c != travel::kNavPage && !OnMapPage(c) && !OnNavPage(c)) return TravelAct::kNone;
  if (IsPreviewControl(c)) return TravelAct::kNothing;  // the preview's row has its own click
  // Leaves the settings untouched for a disabled control: Stop navigation without a route ends
  // here and never reaches kStop.
  if (!TravelEnabled(s, c, routed)) return TravelAct::kNothing;
  auto flip = [&s](const settingsfile::Key<bool>& k) { s.Set(k, !s.Get(k)); };
  switch (c) {
    case travel::kMapPage:
    case travel::kNavPage:
      // One flag holds the page, so clicking the page already shown writes the same value and
      // still returns kSettings.
      s.Set(kTravelNav, c == travel::kNavPage);
      return TravelAct::kSettings;
    case travel::kFrame:
      // The setting is the reverse of its checkbox: kMapBare true means "Title bar and border" is
      // unticked. kNavHideText works the same way.
      flip(kMapBare);
      return TravelAct::kWorld;
    case travel::kButton:
      flip(kTravelButton);
      return TravelAct::kButton;
    case travel::kPin:
      flip(kTravelPin);
      return TravelAct::kSettings;
    case travel::kShortcut:
      // Choosing, clearing, opening and stopping change nothing in s; they only hand the request
      // to the caller.
      return TravelAct::kShortcut;
    case travel::kClearKey:
      return TravelAct::kClearKey;
    case travel::kOpen:
      return TravelAct::kToggle;
    case travel::kNavText:
      flip(kNavHideText);
      return TravelAct::kNav;
    case travel::kNavTranslucent:
      flip(kNavTranslucent);
      return TravelAct::kNav;
    case travel::kSolidText:
      flip(kNavSolidText);
      return TravelAct::kNav;
    case travel::kNavPin:
      flip(kNavPin);
      return TravelAct::kSettings;
    case travel::kStop:
      return TravelAct::kStop;
    default:
      // Help marks do nothing; the sliders act on their presses.
      return TravelAct::kNothing;
  }
}

bool SetTravelSizeAt(settingsfile::Settings& s, Rect track, int x) {
  if (!s.Get(kTravelButton)) return false;
  const int step = ui::StepAt(track, x);
  // Compares steps as shown, not as stored. 100 is stored as 0, so comparing the raw number would
  // report a change on each move over the 100 mark.
  if (step == TravelStep(s.Get(kTravelSize))) return false;
  s.Set(kTravelSize, int64_t{step == 100 ? 0 : step});
  return true;
}

// Clamps before narrowing to int, so a huge stored number cannot wrap: 0 gives 70, 5 gives 20 and
// 250 gives 100.
int NavOpacityShown(int64_t v) { return v == 0 ? 70 : static_cast<int>(std::clamp<int64_t>(v, 20, 100)); }

// Returns false for a slider other than the arrow's two, for an arrow that is not translucent and
// for an unchanged value, so the caller redraws only on a real change.
bool SetNavOpacityAt(settingsfile::Settings& s, Control c, Rect track, int x) {
  if (!s.Get(kNavTranslucent)) return false;
  const settingsfile::Key<int64_t>* k = c == travel::kArrowOpacity ? &kNavOpacity
                                        : c == travel::kTextOpacity ? &kNavTextOpacity
                                                                    : nullptr;
  if (k == nullptr) return false;
  // The reverse of NavSlider's mapping: with the track at 84 and 250 wide, x = 184 gives 20 + 100
  // * 80 / 250 = 52. A drag past either end stops at 20 or 100, and a track without width gives
  // 100 instead of a division by zero.
  const int v = track.w <= 0 ? 100 : std::clamp(20 + (x - track.x) * 80 / track.w, 20, 100);
  // Compares with the stored number, not the shown one. An untouched slider holds 0 and shows 70,
  // so dragging it to exactly 70 counts as a change and stores 70.
  if (s.Get(*k) == v) return false;
  s.Set(*k, int64_t{v});
  return true;
}

void ColourButton(const gfx::Dc& dc, Rect r, std::string_view text, gfx::Colour colour, bool hot) {
  const gfx::Theme& t = dc.theme();
  dc.Fill(r, hot ? t[gfx::kHover] : t[gfx::kPanel], 8, colour);
  dc.Text(text, r, colour, Font::kBody, gfx::kAlignCenter);
}

// Looks up each control in m before drawing it. Labels and notes that are not controls are drawn
// with a neighbouring control, at fixed coordinates that have to follow TravelLayout.
void DrawTravelSection(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s,
                       const TravelLook& look) {
  const gfx::Theme& t = dc.theme();
  // A disabled control does not light up under the mouse, since it would not take the click
  // either.
  auto hot = [&](Control c) { return look.hover == c && TravelEnabled(s, c, look.routed); };
  const bool nav = s.Get(kTravelNav);
  if (const Rect* r = TravelRect(m, travel::kMapPage)) ui::Segment(dc, *r, "World map", !nav, hot(travel::kMapPage));
  if (const Rect* r = TravelRect(m, travel::kNavPage)) ui::Segment(dc, *r, "Navigation", nav, hot(travel::kNavPage));

  // The World map page.
  if (const Rect* r = TravelRect(m, travel::kMapHelp)) HelpMark(dc, *r, look.hover == travel::kMapHelp);
  if (const Rect* r = TravelRect(m, travel::kFrame)) {
    ui::Checkbox(dc, *r, "Title bar and border", !s.Get(kMapBare), false, hot(travel::kFrame));
    dc.Text("It closes on an HP drop, Esc or a click on the game.", {14, 220, 372, 20}, t[gfx::kDim], Font::kSmall);
  }
  // The "Solid" control stands for the whole preview row: if m has it, the row is drawn by its own
  // function.
  if (TravelRect(m, look::kSolid) != nullptr) DrawTravelPreview(dc, m, s, look.hover);
  if (const Rect* r = TravelRect(m, travel::kButton)) {
    ui::ToggleRow(dc, *r, "Button", s.Get(kTravelButton), hot(travel::kButton));
  }
  if (const Rect* r = TravelRect(m, travel::kPin)) ui::Checkbox(dc, *r, "Pin", s.Get(kTravelPin), false, hot(travel::kPin));
  if (const Rect* r = TravelRect(m, travel::kSize)) {
    // The last argument greys the slider under the same condition as TravelEnabled's kSize case;
    // changing one needs the other.
    ui::StepSlider(dc, *r, "Button size", TravelStep(s.Get(kTravelSize)), !s.Get(kTravelButton));
  }
  if (const Rect* r = TravelRect(m, travel::kShortcut)) {
    dc.Text("Shortcut", {14, r->y, 68, r->h}, t[gfx::kText], Font::kBody);
    const std::string shown =
        look.capturing ? i18n::T("Ctrl/Alt/Shift + a key\u2026") : hotkeys::String(s.Get(kMapKey));
    ui::Button(dc, *r, shown, look.capturing, false, hot(travel::kShortcut));
    // The line depends on the key, on whether one is being chosen and on the note; problem picks
    // the warning colour.
    const auto [line, problem] = MapKeyLine(s.Get(kMapKey), look.capturing, look.note);
    const gfx::Colour ink = problem ? t[gfx::kWarn] : t[gfx::kDim];
    // A note too long for its line wraps in a smaller face rather than being cut.
    if (dc.TextWidth(line, Font::kSmall) <= static_cast<int>(372 * dc.Scale())) {
      dc.Text(line, {14, 416, 372, 20}, ink, Font::kSmall);
    } else {
      dc.Wrapped(line, {14, 413, 372, 27}, ink, Font::kScTiny);
    }
  }
  if (const Rect* r = TravelRect(m, travel::kClearKey)) {
    ui::Button(dc, *r, "\u00d7", false, !TravelEnabled(s, travel::kClearKey, look.routed), hot(travel::kClearKey));
  }
  if (const Rect* r = TravelRect(m, travel::kOpen)) {
    ColourButton(dc, *r, look.mapOpen ? "Close the world map" : "Open the world map", t[gfx::kOrange],
                 hot(travel::kOpen));
  }

  // The Navigation page.
  if (const Rect* r = TravelRect(m, travel::kNavHelp)) {
    HelpMark(dc, *r, look.hover == travel::kNavHelp);
    // The status line has no control of its own and is drawn with the help mark, which only the
    // Navigation page places. The target's name is used only while a route is followed.
    const std::string status = look.routed ? i18n::F("Navigating to {map}", {"map", look.target})
                                           : i18n::T("Choose a map on the world map, then Navigate there.");
    dc.Text(status, {14, 194, 372, 20}, t[gfx::kText], Font::kBody);
  }
  const bool translucent = s.Get(kNavTranslucent);
  if (const Rect* r = TravelRect(m, travel::kNavText)) {
    ui::Checkbox(dc, *r, "Text under arrow", !s.Get(kNavHideText), false, hot(travel::kNavText));
  }
  if (const Rect* r = TravelRect(m, travel::kNavTranslucent)) {
    ui::Checkbox(dc, *r, "Translucent", translucent, false, hot(travel::kNavTranslucent));
  }
  if (const Rect* r = TravelRect(m, travel::kArrowOpacity)) {
    NavSlider(dc, *r, "Arrow", NavOpacityShown(s.Get(kNavOpacity)), translucent);
  }
  if (const Rect* r = TravelRect(m, travel::kTextOpacity)) {
    NavSlider(dc, *r, "Text", NavOpacityShown(s.Get(kNavTextOpacity)), translucent);
  }
  if (const Rect* r = TravelRect(m, travel::kSolidText)) {
    // Without translucency the box is greyed but keeps its stored tick, so the choice returns when
    // translucency is switched on again.
    ui::Checkbox(dc, *r, "Solid text", s.Get(kNavSolidText), !translucent, hot(travel::kSolidText));
  }
  if (const Rect* r = TravelRect(m, travel::kNavPin)) {
    ui::Checkbox(dc, *r, "Pin", s.Get(kNavPin), false, hot(travel::kNavPin));
  }
  if (const Rect* r = TravelRect(m, travel::kStop)) {
    // Without a route the button is drawn disabled and never lit, matching TravelEnabled's kStop
    // case.
    if (look.routed) {
      ColourButton(dc, *r, "Stop navigation", t[gfx::kPurple], hot(travel::kStop));
    } else {
      ui::Button(dc, *r, "Stop navigation", false, true, false);
    }
  }
}

// Gives the tab's number, name, button and the controls with their help texts. The section does
// nothing until PlugTravel adds its paint, click and enabled functions.
widget::Section TravelSection() {
  widget::Section s;
  s.tab = kTabTravel;
  s.name = "travel";
  s.button = {travel::kTab, 8, "Travel"};
  // The preview's controls are listed here too, although their clicks and drawing are handled by
  // the preview's functions. A control added to TravelLayout needs an entry here to have a help
  // text.
  s.controls = {
      {travel::kTab, "travel tab", "Travel: the world map, its button and shortcut, and navigation."},
      {travel::kMapPage, "travel world map page", "The world map's settings: its button, its shortcut and its look."},
      {travel::kNavPage, "travel navigation page",
       "Navigation's settings: the arrow's place, its text and its translucency."},
      {travel::kMapHelp, "travel world map help",
       "World map: an interactive map of the islands over the game. Open it with the floating button, the shortcut "
       "or Open the world map. Hover a point for its maps, click it for a preview, open a map to see its portals, "
       "spawns and NPCs. Search on its left finds maps, monsters, items and NPCs; an opened map's Navigate there "
       "starts the route. It closes on an HP drop, Esc or a click on the game."},
      {travel::kFrame, "world map title bar",
       "Title bar and border: draws the world map with them. Off: drag it by its islands' row."},
      {look::kSolid, "preview solid",
       "Solid: draws the sub maps' preview without any see-through, whatever the map's opacity."},
      {look::kSwatch, "preview colour",
       "The preview's background colour: Windows' colour box opens, with both palettes' colours ready."},
      {look::kReset, "preview colour reset", "The preview's background back to the palette's."},
      {look::kOpacity, "preview opacity",
       "The preview's own opacity, from 20 % to opaque. Drag or click the slider; it starts at the map's."},
      {travel::kButton, "world map button",
       "Button: a small world-map button floating over the screen: click it to open or close the world map, "
       "right-click it for your current map. Drag it where you like."},
      {travel::kPin, "world map button pin",
       "Pin: keeps the button where it stands; a press on it only opens or closes the map."},
      {travel::kSize, "world map button size",
       "The world map button's size, from half to twice its own in steps of 25 %. Drag or click the slider."},
      {travel::kShortcut, "world map shortcut",
       "The keyboard shortcut that opens and closes the world map, also while the game has the focus. Click, then "
       "press the keys you want.\nHold Ctrl, Alt or Shift (one or two of them) and press one key: 2 or 3 keys in "
       "all. The game hides a single key from other programs, so it would never reach Brannockdale."},
      {travel::kClearKey, "world map shortcut clear", "No shortcut for the world map."},
      {travel::kOpen, "world map open",
       "Opens the interactive world map over the game. It closes when your HP drops, on Esc, or when you click "
       "elsewhere on the game."},
      {travel::kNavHelp, "travel navigation help",
       "Navigation: open a map on the world map, then press its Navigate there. A floating arrow points from your "
       "dot on the game's minimap to the next portal, with the next map and the maps left under it. At the portal "
       "it says to press up; it turns while it finds the way or cannot tell it. Drag the arrow anywhere, pin it, "
       "hide its text or make it see-through here; \u00d7 on it or Stop navigation ends the route."},
      {travel::kNavText, "navigation text",
       "Text under arrow: the next map, what to do there and the maps left, under the arrow. Off: the arrow alone, "
       "with \u00d7 at its corner."},
      {travel::kNavTranslucent, "navigation translucent",
       "Translucent: makes the navigation arrow and its text see-through, at the opacity below, apart from the "
       "widget's own."},
      {travel::kArrowOpacity, "navigation arrow opacity", "The arrow's own opacity (20-100 %), apart from its text."},
      {travel::kTextOpacity, "navigation text opacity", "The opacity of the text under the arrow (20-100 %)."},
      {travel::kSolidText, "navigation solid text",
       "Solid text: keeps the text's writing fully opaque; only the panel behind it fades."},
      {travel::kNavPin, "navigation pin",
       "Pin: keeps the navigation arrow where it stands; a press on it then only clicks (\u00d7 stops the "
       "navigation)."},
      {travel::kStop, "navigation stop", "Stops following the route and hides the navigation arrow."},
  };
  return s;
}

}  // namespace bd::worldmap
