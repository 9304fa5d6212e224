// The EXP Meter window's logic: its view and layout (the control widget's
// meter controls moved up to the window's top), its hover hints, its look
// (opacity), whether it is open, where a stored place counts, what the
// settings clicks change, and the rule that opens and closes it by itself
// in Auto send mode. Pure: the window's file draws and answers messages.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "feature/shown.h"
#include "img/image.h"
#include "settingsfile/settings.h"
#include "ui/hints.h"
#include "widget/layout.h"

namespace bd::expmeter {

using widget::Control;
using widget::Controls;
using widget::Rect;
using widget::View;

inline constexpr int kWinWidth = 400;

// ExpFrom is where the meter's content starts in the window: under the
// title bar when it has one.
int ExpFrom(bool bare);
// ExpTop is where the meter's section starts in the control widget's
// layout of v; ExpContentH is its height.
int ExpTop(const View& v);
int ExpContentH(const View& v);
// ExpCloseRect is the close button's place.
Rect ExpCloseRect(bool bare);
// ExpLinkW is the width of the connection text at the status row's right.
int ExpLinkW(bool bare);

// ExpView is the window's view of the widget's view w: everything zero but
// the meter's window flag and the Client tab, the compact meter unless full,
// and the party, click-through, user, store push and tooltip choices of w.
View ExpView(const View& w, bool full);

// WinLayout is the window's layout, how far its controls moved up from the
// widget's layout, and its size in logical pixels.
struct WinLayout {
  Controls controls;
  int shift = 0;
  img::Point size;
};
WinLayout ExpWinLayout(bool bare, const View& v);

// ExpWinHints are the window's hover hints: the widget's hints of its meter
// section moved up, and the close button's.
std::vector<ui::Hint> ExpWinHints(bool bare, const View& v, const std::vector<ui::Hint>& widgetHints);

// ExpWinOpacityNow is the window's opacity in per cent: its own when set
// (1 and more, held to 20..100), else the widget's.
int ExpWinOpacityNow(const settingsfile::Settings& s);
// ExpLook is the settings as the window is presented with: its own
// opacity, when set, in place of the widget's.
settingsfile::Settings ExpLook(const settingsfile::Settings& s);

// Stage is what keeps every feature window off the screen now.
struct Stage {
  bool offStage = false;    // the game away, the windows hidden or tucked
  bool storeHolds = false;  // the store holds the stage, or the player is outside a map
};
// ExpOpen tells whether the window shows now.
bool ExpOpen(const settingsfile::Settings& s, const Stage& st);

// StoredPlace is the window's stored corner when it counts: placed, and
// its top strip (its width, 40 pixels high) touching a monitor.
template <class OnMonitor>
std::optional<img::Point> StoredPlace(const settingsfile::Settings& s, int width, OnMonitor onMonitor) {
  if (!s.expWinPlaced) return std::nullopt;
  const img::Point at{static_cast<int>(s.expWinX), static_cast<int>(s.expWinY)};
  if (!onMonitor(img::Rect::XYWH(at.x, at.y, width, 40))) return std::nullopt;
  return at;
}

// ClickExpWin changes the settings for a click on one of the meter's
// switches (the Window switch, the window's close button ...); false for
// any other control, which is left unchanged.
bool ClickExpWin(settingsfile::Settings& s, Control c);

// AutoState is what the auto rule remembers between ticks.
struct AutoState {
  std::string mapName;  // the map it last saw
  int64_t lastGain = 0;
  bool opened = false;  // it opened the window on this map already
  friend bool operator==(const AutoState&, const AutoState&) = default;
};
struct AutoStep {
  AutoState state;
  bool open = false;
  bool close = false;
};
// ExpAutoStep is one tick of the rule: in Auto send mode the window opens
// the first time the gain rises on a map and closes when the map changes
// to another known map; in Timer mode it never acts.
AutoStep ExpAutoStep(const AutoState& st, const feature::ClientInfo& c);

// AutoWant is what the rule asks of the window in the settings s.
enum class AutoWant { kNone, kOpen, kClose };
AutoWant WantOf(const AutoStep& step, const settingsfile::Settings& s);

}  // namespace bd::expmeter
