/*
 * Turns the tab's controls into settings changes and draws those settings back. A click goes
 * through ClickTab, which asks TabEnabled first, edits the settings and returns the effects its
 * caller has to carry out; DrawTab and TabHints then read the same settings again. TabLayout fills
 * the map of places that drawing and hints look controls up in, and a control missing from that
 * map is left out. Horizontal and vertical layouts keep separate values for count, scrolling and
 * direction, and the key helpers pick the right one from kVistrelWide. Nothing is kept here
 * between calls.
 */
#include "vistrel/tab.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

#include "cards/model.h"
#include "gfx/palette.h"
#include "hotkeys/hotkey.h"
#include "ui/controls.h"
#include "vistrel/keys.h"

namespace bd::vistrel {
namespace {

using gfx::Font;
using widget::Control;
using widget::Rect;

// The four ways the cards may go, per layout, by control 40..43.
struct Way {
  const char* label;
  // First flag: towards the left; second flag: upwards.
  Dir dir;
};
// The label names the direction within a line first, then where the next line goes. Both tables
// hold the same four directions in a different order, so a control's meaning depends on the
// layout: 41 is "Right, down" {false, false} here but "Up, right" {false, true} in kTall.
constexpr std::array<Way, 4> kWide = {{{"Left, down", {true, false}},
                                       {"Right, down", {false, false}},
                                       {"Left, up", {true, true}},
                                       {"Right, up", {false, true}}}};
constexpr std::array<Way, 4> kTall = {{{"Up, left", {true, true}},
                                       {"Up, right", {false, true}},
                                       {"Down, left", {true, false}},
                                       {"Down, right", {false, false}}}};

// Upper ends for the two steppers. TabEnabled and ClickTab share them, so a plus button goes dead
// exactly where the clamp would stop it.
constexpr int kMostPerLine = 12;
constexpr int kLongestStay = 10;

// A virtual key of 0 stands for no shortcut.
bool KeySet(const settingsfile::Settings& s) { return s.Get(kVistrelKey).vk != 0; }
// The keys of the layout shown: cards per line or column, scrolling, and
// where the cards go.
const Key<int64_t>& PerLineKey(const settingsfile::Settings& s) {
  // Count, scrolling and direction are each stored per layout, so turning "Horizontal" on and off
  // again brings back the earlier choices.
  return s.Get(kVistrelWide) ? kVistrelPerWide : kVistrelPerTall;
}
const Key<bool>& ScrollKey(const settingsfile::Settings& s) {
  return s.Get(kVistrelWide) ? kVistrelScrollWide : kVistrelScrollTall;
}
const Key<Flags>& DirKey(const settingsfile::Settings& s) {
  return s.Get(kVistrelWide) ? kVistrelDirWide : kVistrelDirTall;
}
int64_t PerLine(const settingsfile::Settings& s) { return s.Get(PerLineKey(s)); }

// Position of a stored sort key in cards::kSortKeys. An empty key is looked up as "level"; a key
// that is not in the table gives index 1, so callers can index the table without checking.
size_t SortIndex(std::string_view key) {
  if (key.empty()) key = "level";
  auto it = std::ranges::find(cards::kSortKeys, key, &cards::SortKey::key);
  return it == cards::kSortKeys.end() ? 1 : static_cast<size_t>(it - cards::kSortKeys.begin());
}

// Null when the layout did not place the control. Otherwise the pointer leads into m itself and
// holds only as long as that entry does.
const Rect* Find(const widget::Controls& m, Control c) {
  auto it = m.find(c);
  return it == m.end() ? nullptr : &it->second;
}

}  // namespace

bool TabEnabled(const settingsfile::Settings& s, Control c) {
  // Most of the window's own settings are dead while it is switched off. The switch itself falls
  // to the default and stays live, or the window could not be turned on again.
  const bool on = !s.Get(kVistrelOff);
  switch (c) {
    case 35: case 40: case 41: case 42: case 43: case 46: case 47: case 48: case 90: case 91: case 119: case 120:
      return on;
    // Clearing the shortcut and holding it both need a shortcut to exist, but not the window to be
    // on.
    case 37: case 38: return KeySet(s);
    // Each stepper button stops at its own end: at 0, shown as "Auto", only plus works, and at 12
    // only minus.
    case 44: return on && PerLine(s) > 0;
    case 45: return on && PerLine(s) < kMostPerLine;
    case 88:
      // A stay time matters only when a set shortcut is held to show the cards, so both buttons
      // need the hold setting and a key.
      return s.Get(kVistrelHold) && KeySet(s) && s.Get(kVistrelStayS) > 0;
    case 89:
      return s.Get(kVistrelHold) && KeySet(s) && s.Get(kVistrelStayS) < kLongestStay;
    case 188:
      // While hold to show is on the floating button is out of use, so its switch is dead and its
      // size slider below is too.
      return !s.Get(kVistrelHold);
    case 206:
      return !s.Get(kVistrelButtonOff) && !s.Get(kVistrelHold);
    default: return true;
  }
}

std::string SortStep(std::string_view current, int direction) {
  const size_t n = cards::kSortKeys.size();
  const size_t at = SortIndex(current);
  // Adding n before taking 1 away keeps the unsigned index from wrapping below zero. With 5 keys,
  // a step back from 0 gives (0 + 5 - 1) % 5 = 4, and a step on from 4 gives 0.
  const size_t next = direction < 0 ? (at + n - 1) % n : (at + 1) % n;
  return std::string(cards::kSortKeys[next].key);
}

// Works in two passes: the first switch settles whether the control belongs to this tab, the
// second makes the change. Between them a disabled control returns with taken set, so the click is
// used up without an effect.
TabEffect ClickTab(settingsfile::Settings& s, Control c) {
  TabEffect e;
  switch (c) {
    case 34: case 35: case 39: case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47: case 48:
    case 88: case 89: case 90: case 91: case 119: case 120: case 188: case 202: case 203: case 204:
      e.taken = true;
      break;
    default:
      // The tab button 33, the shortcut controls 36 to 38 and the size slider 206 end here with
      // taken false, which leaves them to other click handlers.
      return e;
  }
  if (!TabEnabled(s, c)) return e;
  switch (c) {
    case 34:
      s.Set(kVistrelOff, !s.Get(kVistrelOff));
      // Reported apart from the setting because others are told of it, through Hooks::switched.
      e.switched = true;
      break;
    case 35:
      s.Set(kVistrelWide, !s.Get(kVistrelWide));
      break;
    case 39:
      s.Set(kVistrelBare, !s.Get(kVistrelBare));
      break;
    case 40: case 41: case 42: case 43: {
      // The control's offset from 40 picks the way in the current layout's table: 42 is index 2,
      // "Left, up" when wide and "Down, left" when tall. DirKey then writes to that same layout's
      // key.
      const Way& way = (s.Get(kVistrelWide) ? kWide : kTall)[static_cast<size_t>(c - 40)];
      s.Set(DirKey(s), FlagsOf(way.dir));
      break;
    }
    case 44: case 45: {
      // The clamp also brings in a stored count outside the range: from 20, a click on minus gives
      // 19, which is cut to 12.
      s.Set(PerLineKey(s), std::clamp<int64_t>(PerLine(s) + (c == 44 ? -1 : 1), 0, kMostPerLine));
      break;
    }
    case 46: case 47: {
      // The new key is stored first, because the next line reads it back to take over that key's
      // usual direction. A direction turned with control 48 is therefore lost when the sort key
      // changes.
      s.Set(kVistrelSort, SortStep(s.Get(kVistrelSort), c == 46 ? -1 : 1));
      s.Set(kVistrelSortDesc, cards::kSortKeys[SortIndex(s.Get(kVistrelSort))].descending);
      break;
    }
    case 48:
      s.Set(kVistrelSortDesc, !s.Get(kVistrelSortDesc));
      break;
    case 88: case 89:
      // Whole seconds from 0 to 10; 0 means the cards do not stay and is shown as "off".
      s.Set(kVistrelStayS, std::clamp<int64_t>(s.Get(kVistrelStayS) + (c == 88 ? -1 : 1), 0, kLongestStay));
      break;
    case 90:
      s.Set(ScrollKey(s), !s.Get(ScrollKey(s)));
      // A scroll position from before the change need not fit the new arrangement, so the list
      // starts over.
      e.listToStart = true;
      break;
    case 91:
      s.Set(kVistrelDrawerBelow, !s.Get(kVistrelDrawerBelow));
      // Cards opened under the old placement of the drops are closed with the drawer instead of
      // being moved.
      e.forgetOpened = true;
      break;
    case 119:
    case 120:
      // Window sizes are kept per window kind, so this steps the monsters window's size alone.
      s.StepWindowSize(kWindowKind, c == 119 ? -1 : 1);
      break;
    // The floating button is the monsters window's: it follows these keys
    // on the redraw that follows the click.
    case 188:
      s.Set(kVistrelButtonOff, !s.Get(kVistrelButtonOff));
      break;
    case 202: case 203:
      // The pair acts as a choice, not a toggle: clicking the side already chosen stores the same
      // value again.
      s.Set(kVistrelButtonRight, c == 203);
      break;
    case 204:
      s.Set(kVistrelPin, !s.Get(kVistrelPin));
      break;
    default: break;
  }
  return e;
}

std::pair<std::string, bool> TabNote(const settingsfile::Settings& s) {
  const settingsfile::Hotkey k = s.Get(kVistrelKey);
  // Whether the game hides held keys is known to the shortcut's owner; the
  // note here speaks of the keys as they are set.
  if (!KeySet(s) || !hotkeys::IsPlain(k)) {
    if (s.Get(kVistrelHold) && KeySet(s)) return {"Hold the keys to see the Vistrel, also while you play.", false};
    return {"Turns the Vistrel on and off, also while you play.", false};
  }
  return {hotkeys::PlainKeyNote(k), false};
}

// Each control is drawn only if m places it, and labels take their position from a neighbouring
// control, so they move with it. The settings are only read here.
void DrawTab(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s, Control hover) {
  const gfx::Theme& t = dc.theme();
  // A disabled control does not light up under the pointer, since a click on it would do nothing.
  auto hot = [&](Control c) { return hover == c && TabEnabled(s, c); };
  auto off = [&](Control c) { return !TabEnabled(s, c); };
  auto text = [&](std::string_view what, Rect r, gfx::Slot colour, Font font, gfx::Align align = gfx::kAlignLeft) {
    dc.Text(what, r, t[colour], font, align);
  };

  // 1. The window, its floating button and the corner the button stands in.
  if (const Rect* r = Find(m, 34)) ui::ToggleRow(dc, *r, "Vistrel", !s.Get(kVistrelOff), hot(34));
  if (const Rect* r = Find(m, 188)) {
    // Shown as off while hold to show is on, whatever is stored. The stored choice is left alone
    // and shows again once hold is turned off.
    ui::ToggleRow(dc, *r, "Button", !s.Get(kVistrelButtonOff) && !s.Get(kVistrelHold), hot(188));
  }
  if (const Rect* r = Find(m, 202)) ui::Segment(dc, *r, "Left", !s.Get(kVistrelButtonRight), hot(202));
  if (const Rect* r = Find(m, 203)) ui::Segment(dc, *r, "Right", s.Get(kVistrelButtonRight), hot(203));

  // 2. The look.
  if (const Rect* r = Find(m, 39)) ui::Checkbox(dc, *r, "Title bar and border", !s.Get(kVistrelBare), off(39), hot(39));
  if (const Rect* r = Find(m, 35)) ui::Checkbox(dc, *r, "Horizontal", s.Get(kVistrelWide), off(35), hot(35));

  // 3. Where the cards go.
  if (const Rect* r = Find(m, 40)) text("Cards go", {14, r->y - 20, 372, 18}, gfx::kDim, Font::kSmall);
  // The same table ClickTab uses, so the label on a segment is the direction a click on it stores.
  const auto& ways = s.Get(kVistrelWide) ? kWide : kTall;
  const Dir now = DirOf(s.Get(DirKey(s)));
  for (int i = 0; i < 4; ++i) {
    const Way& way = ways[static_cast<size_t>(i)];
    // The four directions in a table all differ, so no more than one segment is lit.
    if (const Rect* r = Find(m, 40 + i)) ui::Segment(dc, *r, way.label, way.dir == now, hot(40 + i));
  }

  // 4. Cards per line or column, and scrolling.
  const Rect* fewer = Find(m, 44);
  const Rect* more = Find(m, 45);
  const Rect* scroll = Find(m, 90);
  // Drawn only as a group: the label's width comes from the scroll box and the number stands
  // between the two buttons. With the places from TabLayout the label runs from 14 to 140, and the
  // number fills 306 to 358.
  if (fewer && more && scroll) {
    text(s.Get(kVistrelWide) ? "Cards per line" : "Cards per column", {14, fewer->y, scroll->x - 22, fewer->h},
         gfx::kText, Font::kBody);
    ui::Button(dc, *fewer, "−", false, off(44), hot(44));
    const int64_t n = PerLine(s);
    // Zero is the stored form of no fixed count.
    text(n > 0 ? std::to_string(n) : std::string("Auto"), {fewer->x + fewer->w, fewer->y, 52, fewer->h}, gfx::kText,
         Font::kBody, gfx::kAlignCenter);
    ui::Button(dc, *more, "+", false, off(45), hot(45));
    ui::Checkbox(dc, *scroll, "Scroll", s.Get(ScrollKey(s)), off(90), hot(90));
  }

  // 5. The order.
  const Rect* back = Find(m, 46);
  const Rect* next = Find(m, 47);
  if (back && next) {
    text("Order by", {14, back->y, back->x - 22, back->h}, gfx::kText, Font::kBody);
    ui::Button(dc, *back, "‹", false, off(46), hot(46));
    // SortIndex maps any stored text to a row of the table, so there is a label even for a key
    // that is not in it.
    text(cards::kSortKeys[SortIndex(s.Get(kVistrelSort))].label, {back->x + back->w, back->y, 88, back->h}, gfx::kText,
         Font::kBody, gfx::kAlignCenter);
    ui::Button(dc, *next, "›", false, off(47), hot(47));
  }
  if (const Rect* r = Find(m, 48)) ui::Button(dc, *r, s.Get(kVistrelSortDesc) ? "↓" : "↑", false, off(48), hot(48));

  // 6. The shortcut.
  if (const Rect* key = Find(m, 36)) {
    // The label has only the room before the key button, 68 pixels at its place in TabLayout, so
    // its font is picked for that width.
    text("Shortcut", {14, key->y, key->x - 22, key->h}, gfx::kText, ui::LabelFace(dc, "Shortcut", key->x - 22));
    ui::Button(dc, *key, hotkeys::String(s.Get(kVistrelKey)), false, false, hot(36));
  }
  if (const Rect* r = Find(m, 37)) ui::Button(dc, *r, "×", false, off(37), hot(37));

  // 7. Hold to show and how long the cards stay after the keys are let go.
  const Rect* hold = Find(m, 38);
  if (hold) ui::Checkbox(dc, *hold, "Hold to show", s.Get(kVistrelHold), off(38), hot(38));
  const Rect* shorter = Find(m, 88);
  const Rect* longer = Find(m, 89);
  if (shorter && longer) {
    // The label and the number dim under the hold and key conditions the two buttons share. The
    // limits 0 and 10 are left out, so at either end only one button goes dead and the text stays
    // bright.
    const gfx::Slot ink = s.Get(kVistrelHold) && KeySet(s) ? gfx::kText : gfx::kDim;
    text("Stay", {shorter->x - 42, shorter->y, 38, shorter->h}, ink, Font::kBody, gfx::kAlignRight);
    ui::Button(dc, *shorter, "−", false, off(88), hot(88));
    text(s.Get(kVistrelStayS) > 0 ? fmt::format("{} s", s.Get(kVistrelStayS)) : std::string("off"),
         {shorter->x + shorter->w, shorter->y, 52, shorter->h}, ink, Font::kBody, gfx::kAlignCenter);
    ui::Button(dc, *longer, "+", false, off(89), hot(89));
  }

  // 8. The floating button's size, and pinning.
  if (const Rect* r = Find(m, 206)) {
    int size = static_cast<int>(s.Get(kVistrelButtonSize));
    // A stored size that is not one of the steps is drawn as 100; the setting itself is not
    // touched.
    if (std::ranges::find(settingsfile::kSizeSteps, size) == std::end(settingsfile::kSizeSteps)) size = 100;
    ui::StepSlider(dc, *r, "Button size", size, off(206));
  }
  if (const Rect* r = Find(m, 204)) ui::Checkbox(dc, *r, "Pin", s.Get(kVistrelPin), false, hot(204));

  // 9. The drops under the card, and the window's size.
  if (const Rect* r = Find(m, 91))
    ui::Checkbox(dc, *r, "Items below card", s.Get(kVistrelDrawerBelow), off(91), hot(91));
  const Rect* smaller = Find(m, 119);
  const Rect* bigger = Find(m, 120);
  if (smaller && bigger) {
    // One enabled state serves both buttons, as 119 and 120 follow the same rule in TabEnabled.
    ui::SizeStepper(dc, *smaller, *bigger, kWindowKind, "Window size", off(119), s, hot(119), hot(120));
  }

  // 10. The note under the shortcut.
  if (hold) {
    const auto [note, warn] = TabNote(s);
    text(note, {14, hold->y + hold->h + 6, 372, 20}, warn ? gfx::kWarn : gfx::kDim, Font::kSmall);
  }
}

// The rectangles repeat those DrawTab gives the "Cards go" and "Order by" labels, so a label moved
// there has to be moved here too. The second hint is worded from the current settings and must be
// built again when they change.
std::vector<ui::Hint> TabHints(const widget::Controls& m, const settingsfile::Settings& s) {
  std::vector<ui::Hint> out;
  if (const Rect* r = Find(m, 40)) {
    out.push_back({{14, r->y - 20, 372, 18}, "Cards go: where the next cards go from the first one."});
  }
  if (const Rect* r = Find(m, 46)) {
    out.push_back(
        {{14, r->y, r->x - 22, r->h},
         fmt::format("Order by: the cards are sorted by {}, {}.", cards::kSortKeys[SortIndex(s.Get(kVistrelSort))].label,
                     s.Get(kVistrelSortDesc) ? "most first" : "least first")});
  }
  return out;
}

// Places are fixed and do not depend on the view. Entries of other controls already in m are kept.
// DrawTab fits its texts into the gaps between these rectangles, so moving one control can also
// change a label's room.
void TabLayout(const widget::View&, widget::Controls& m) {
  m[tab::kSwitch] = {14, 160, 150, 24};
  m[tab::kFloatButton] = {178, 160, 104, 24};
  m[tab::kButtonLeft] = {290, 160, 46, 24};
  m[tab::kButtonRight] = {340, 160, 46, 24};
  m[tab::kBare] = {14, 190, 178, 24};
  m[tab::kSideBySide] = {208, 190, 178, 24};
  // Four segments 90 wide with 4 between them: they start at 14, 108, 202 and 296, and the last
  // ends at 386, the right edge the other rows keep to. The 20 pixels above them are taken by the
  // "Cards go" label.
  for (int i = 0; i < 4; ++i) m[tab::kDirFirst + i] = {14 + 94 * i, 240, 90, 24};
  m[tab::kFewerPerLine] = {278, 270, 28, 26};
  m[tab::kPerLine] = {148, 271, 122, 24};
  m[tab::kMorePerLine] = {358, 270, 28, 26};
  // The 88 pixels from 236 to 324 between the two order buttons hold the sort key's name, and
  // DrawTab uses that same width.
  m[tab::kOrderBack] = {208, 300, 28, 26};
  m[tab::kOrderNext] = {324, 300, 28, 26};
  m[tab::kOrderTurn] = {358, 300, 28, 26};
  m[tab::kShortcut] = {90, 332, 258, 28};
  m[tab::kShortcutClear] = {354, 332, 32, 28};
  m[tab::kHoldToShow] = {14, 364, 218, 24};
  // The 46 pixels between the hold box, which ends at 232, and this button carry the "Stay" label.
  m[tab::kStayShorter] = {278, 363, 28, 26};
  m[tab::kStayLonger] = {358, 363, 28, 26};
  m[tab::kButtonSize] = {110, 418, 104, 24};
  m[tab::kButtonPin] = {274, 418, 112, 24};
  m[tab::kItemsBelow] = {14, 450, 160, 24};
  m[tab::kSmaller] = {274, 449, 28, 26};
  m[tab::kBigger] = {358, 449, 28, 26};
}

// Gives only the data of the section. The drawing, click and layout functions are plain functions
// that still have to be attached by the caller.
widget::Section TabSection() {
  // Shared by the four direction controls. A string literal lives for the whole program, so views
  // of it stay valid after the function returns.
  constexpr std::string_view kDirection = "Direction: where the next cards go from the first one.";
  widget::Section s;
  s.tab = kTabVistrel;
  s.name = "vistrel";
  s.button = {tab::kButton, 2, "Vistrel"};
  s.controls = {
      {tab::kButton, "vistrel tab", "Vistrel: the monster cards of the map you are on."},
      {tab::kSwitch, "switch", "Vistrel: show the monster cards of your map. Off: no cards."},
      {tab::kSideBySide, "side by side", "Side by side: cards in a row. Off: cards in a column."},
      {tab::kShortcut, "shortcut",
       "The keyboard shortcut that turns the Vistrel on and off, also while the game has the focus. Click, then "
       "press the keys you want.\nHold Ctrl, Alt or Shift (one or two of them) and press one key: 2 or 3 keys in "
       "all. A key with Shift alone, or a single key, works only while the game is in front: other programs keep "
       "it."},
      {tab::kShortcutClear, "no shortcut", "No shortcut: removes the Vistrel's keyboard shortcut."},
      {tab::kHoldToShow, "hold to show", "Hold to show: the cards show only while you hold the shortcut."},
      {tab::kBare, "title bar", "Title bar and border: show them around the Vistrel window. Off: only the cards."},
      {tab::kDirFirst, "direction 1", kDirection},
      {tab::kDirFirst + 1, "direction 2", kDirection},
      {tab::kDirFirst + 2, "direction 3", kDirection},
      {tab::kDirFirst + 3, "direction 4", kDirection},
      {tab::kFewerPerLine, "fewer per line", "Fewer cards per line."},
      {tab::kMorePerLine, "more per line", "More cards per line."},
      {tab::kOrderBack, "order back", "Order: the previous way of sorting the cards."},
      {tab::kOrderNext, "order next", "Order: the next way of sorting the cards."},
      {tab::kOrderTurn, "order turn", "Ascending or descending: turns the order of the cards around."},
      {tab::kStayShorter, "stay shorter", "Stay shorter: the cards go sooner after you let go of the shortcut."},
      {tab::kStayLonger, "stay longer", "Stay longer: the cards stay longer after you let go of the shortcut."},
      {tab::kPerLine, "per line", "Cards per line."},
      {tab::kItemsBelow, "items below", "Items below: the drops show under the card instead of in a side drawer."},
      {tab::kSmaller, "smaller", "Smaller: the Vistrel window."},
      {tab::kBigger, "bigger", "Bigger: the Vistrel window."},
      {tab::kFloatButton, "floating button", "Vistrel button: a floating button that opens the Vistrel."},
      {tab::kButtonLeft, "button left", "Left corner: the button sits at the closed window's left corner."},
      {tab::kButtonRight, "button right", "Right corner: the button sits at the closed window's right corner."},
      {tab::kButtonPin, "button pin", "Pin: the window and its button stay where they are."},
      {tab::kButtonSize, "button size", "Button size: how large the Vistrel button is."},
  };
  return s;
}

}  // namespace bd::vistrel
