#include "expmeter/expwin.h"

#include <algorithm>

#include "expmeter/controls.h"
#include "widget/controls.h"

namespace bd::expmeter {
namespace {

// The widget's hint over the connection text, which the window gives its
// own width.
constexpr std::string_view kConnectionHint =
    "Connection to the server: connected, retrying, or another client active (on this PC, or your account signed "
    "in on another PC).";
constexpr std::string_view kCloseHint =
    "Close the EXP Meter's window. Its button, or Window on the EXP tab, opens it again.";

// The meter's controls the window takes over from the widget's layout.
constexpr Control kMeterSet[] = {widget::kMeterPause, widget::kMeterReset, widget::kSendNow,   widget::kSendMode,
                                 widget::kSendFewer,  widget::kSendMore,   widget::kExpInTowns};

}  // namespace

int ExpFrom(bool bare) { return bare ? 18 : 46; }
int ExpTop(const View& v) { return v.minimal ? 44 : 160; }
int ExpContentH(const View& v) {
  if (!v.minimal) return 324 - widget::NoPartyLift(v);
  return (v.party ? 264 : 240) - 44;
}
Rect ExpCloseRect(bool bare) { return bare ? Rect{372, 0, 22, 18} : Rect{364, 6, 26, 24}; }
int ExpLinkW(bool bare) { return bare ? 98 : 128; }

View ExpView(const View& w, bool full) {
  View v;
  v.tab = widget::kTabExp;
  v.expWin = true;
  v.minimal = !full;
  v.party = w.party;
  v.clickThrough = w.clickThrough;
  v.user = w.user;
  v.tipsOff = w.tipsOff;
  return v;
}

WinLayout ExpWinLayout(bool bare, const View& v) {
  const Controls all = widget::Layout(v);
  WinLayout out;
  out.shift = ExpTop(v) - ExpFrom(bare);
  for (Control c : kMeterSet) {
    auto it = all.find(c);
    if (it == all.end()) continue;
    Rect r = it->second;
    r.y -= out.shift;
    out.controls[c] = r;
  }
  out.controls[kClose] = ExpCloseRect(bare);
  out.size = {kWinWidth, ExpFrom(bare) + ExpContentH(v)};
  return out;
}

std::vector<ui::Hint> ExpWinHints(bool bare, const View& v, const std::vector<ui::Hint>& widgetHints) {
  const int top = ExpTop(v);
  const int bottom = top + ExpContentH(v);
  const int shift = top - ExpFrom(bare);
  std::vector<ui::Hint> out;
  for (ui::Hint h : widgetHints) {
    if (h.rect.y < top || h.rect.y >= bottom) continue;
    h.rect.y -= shift;
    if (h.text == kConnectionHint) h.rect.w = ExpLinkW(bare);
    out.push_back(std::move(h));
  }
  out.push_back({ExpCloseRect(bare), std::string(kCloseHint)});
  return out;
}

int ExpWinOpacityNow(const settingsfile::Settings& s) {
  if (s.expWinOpacity >= 1) return static_cast<int>(std::clamp<int64_t>(s.expWinOpacity, 20, 100));
  if (s.translucent) return static_cast<int>(std::clamp<int64_t>(s.opacity, 20, 100));
  return 100;
}

settingsfile::Settings ExpLook(const settingsfile::Settings& s) {
  settingsfile::Settings look = s;
  if (s.expWinOpacity > 0) {
    look.opacity = ExpWinOpacityNow(s);
    look.translucent = look.opacity < 100;
  }
  return look;
}

bool ExpOpen(const settingsfile::Settings& s, const Stage& st) {
  return !s.expWinOff && !s.expOff && !st.offStage && !st.storeHolds;
}

bool ClickExpWin(settingsfile::Settings& s, Control c) {
  switch (c) {
    case kWindow:
      // With the meter off, the window's switch turns it on with its window.
      if (s.expOff) {
        s.expOff = false;
        s.expWinOff = false;
      } else {
        s.expWinOff = !s.expWinOff;
      }
      return true;
    case kTitleBar: s.expWinBare = !s.expWinBare; return true;
    case kFullMeter: s.expWinFull = !s.expWinFull; return true;
    case kPin: s.expWinPin = !s.expWinPin; return true;
    case kClose: s.expWinOff = true; return true;
    case kButtonSwitch: s.expButtonOff = !s.expButtonOff; return true;
    case kButtonLeft: s.expButtonRight = false; return true;
    case kButtonRight: s.expButtonRight = true; return true;
    case kAutoOpen: s.expWinAuto = !s.expWinAuto; return true;
    case kMeterOn: s.expOff = !s.expOff; return true;
    default: return false;
  }
}

AutoStep ExpAutoStep(const AutoState& st, const feature::ClientInfo& c) {
  const bool autoMode = c.sendMode != "timer";
  AutoStep step;
  if (!c.map.empty() && c.map != st.mapName) {
    step.state = {c.map, c.gain, false};
    step.close = autoMode && !st.mapName.empty();
    return step;
  }
  step.state = st;
  step.open = autoMode && c.measuring && c.gain > st.lastGain && c.gain > 0 && !st.opened && !c.map.empty();
  if (step.open) step.state.opened = true;
  step.state.lastGain = c.gain;
  return step;
}

AutoWant WantOf(const AutoStep& step, const settingsfile::Settings& s) {
  if (!s.expWinAuto) return AutoWant::kNone;
  if (step.open && s.expWinOff && !s.expOff) return AutoWant::kOpen;
  if (step.close && !s.expWinOff) return AutoWant::kClose;
  return AutoWant::kNone;
}

}  // namespace bd::expmeter
