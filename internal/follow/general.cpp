#include "follow/general.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "hotkeys/hotkey.h"
#include "i18n/i18n.h"
#include "ui/controls.h"
#include "ui/window_helpers.h"

namespace bd::follow {

namespace {

using gfx::Font;
using widget::Control;
using widget::Rect;
namespace g = general;

// The icon bar's size steps.
constexpr std::array<int, 7> kIconSteps{50, 75, 100, 125, 150, 175, 200};

const Rect* Find(const widget::Controls& m, Control c) {
  auto it = m.find(c);
  return it == m.end() ? nullptr : &it->second;
}

gfx::Colour C(const gfx::Dc& dc, gfx::Slot s) { return dc.theme()[s]; }

int IconSize(const settingsfile::Settings& s) { return s.iconSize == 0 ? 100 : static_cast<int>(s.iconSize); }

void Caption(const gfx::Dc& dc, std::string_view text, const Rect* at, int width) {
  if (at == nullptr) return;
  dc.Text(text, {14, at->y, width, at->h}, C(dc, gfx::kText), Font::kBody);
}

void OpacitySlider(const gfx::Dc& dc, Rect r, const settingsfile::Settings& s) {
  const int mid = r.y + r.h / 2;
  dc.Fill({r.x, mid - 2, r.w, 4}, C(dc, gfx::kLine), 4, C(dc, gfx::kLine));
  const int p = std::clamp(static_cast<int>(s.opacity), 20, 100);
  const int filled = r.w * (p - 20) / 80;
  const gfx::Colour fill = C(dc, s.translucent ? gfx::kAccent : gfx::kHover);
  if (filled > 0) dc.Fill({r.x, mid - 2, filled, 4}, fill, 4, fill);
  dc.Circle(r.x + filled, mid, 7, C(dc, s.translucent ? gfx::kText : gfx::kDim));
}

void IconSlider(const gfx::Dc& dc, Rect r, const settingsfile::Settings& s) {
  const int mid = r.y + r.h / 2;
  dc.Fill({r.x, mid - 2, r.w, 4}, C(dc, gfx::kLine), 4, C(dc, gfx::kLine));
  const int size = IconSize(s);
  const auto at = std::ranges::find(kIconSteps, size);
  const int i = at == kIconSteps.end() ? 0 : static_cast<int>(at - kIconSteps.begin());
  const int knob = r.x + r.w * i / static_cast<int>(kIconSteps.size() - 1);
  if (knob > r.x) dc.Fill({r.x, mid - 2, knob - r.x, 4}, C(dc, gfx::kAccent), 4, C(dc, gfx::kAccent));
  for (size_t k = 0; k < kIconSteps.size(); ++k) {
    dc.Circle(r.x + r.w * static_cast<int>(k) / static_cast<int>(kIconSteps.size() - 1), mid, 2, C(dc, gfx::kDim));
  }
  dc.Circle(knob, mid, 7, C(dc, gfx::kText));
  dc.Text(fmt::format("{}%", size), {r.x + r.w, r.y, 52, r.h}, C(dc, gfx::kText), Font::kSmall, gfx::kAlignRight);
}

}  // namespace

int InterfaceSize(const settingsfile::Settings& s) { return s.uiScalePct == 0 ? 100 : static_cast<int>(s.uiScalePct); }

void DrawGeneral(const gfx::Dc& dc, const widget::Controls& m, const GeneralLook& look) {
  const settingsfile::Settings& s = look.settings;
  auto hot = [&](Control c) { return look.hover == c; };
  if (const Rect* r = Find(m, g::kOnTop)) ui::ToggleRow(dc, *r, "Always on top", s.onTop, hot(g::kOnTop));
  if (const Rect* r = Find(m, g::kMinimizeToTray)) {
    ui::ToggleRow(dc, *r, "Minimize to tray", s.minimizeToTray, hot(g::kMinimizeToTray));
  }
  if (const Rect* r = Find(m, g::kTranslucent)) {
    ui::ToggleRow(dc, *r, "Translucent", s.translucent, hot(g::kTranslucent));
    if (s.translucent) {
      dc.Text(fmt::format("{}%", s.opacity), {r->x, r->y, r->w - 48, r->h}, C(dc, gfx::kDim), Font::kSmall,
              gfx::kAlignRight);
    }
  }
  if (const Rect* r = Find(m, g::kOpacity)) OpacitySlider(dc, *r, s);
  if (const Rect* r = Find(m, g::kSolidText)) {
    ui::Checkbox(dc, *r, "Solid text", s.solidText, !s.translucent, s.translucent && hot(g::kSolidText));
  }
  if (const Rect* r = Find(m, g::kHideCapture)) {
    ui::ToggleRow(dc, *r, "Hide from captures", s.hideCapture, hot(g::kHideCapture));
  }
  if (const Rect* r = Find(m, g::kAutoSize)) {
    ui::Checkbox(dc, *r, "Auto UI size", !s.uiScaleWindows, false, hot(g::kAutoSize));
  }
  const Rect* down = Find(m, g::kSizeDown);
  const Rect* up = Find(m, g::kSizeUp);
  if (down && up) {
    const int size = InterfaceSize(s);
    ui::Button(dc, *down, "\u2212", false, size <= kSizeFirst, size > kSizeFirst && hot(g::kSizeDown));
    dc.Text(fmt::format("{}%", size), {down->x + down->w, down->y, up->x - down->x - down->w, down->h},
            C(dc, gfx::kText), Font::kSmall, gfx::kAlignCenter);
    ui::Button(dc, *up, "+", false, size >= kSizeLast, size < kSizeLast && hot(g::kSizeUp));
  }
  if (const Rect* r = Find(m, g::kIconSize)) {
    Caption(dc, "Minimal icon", r, 100);
    IconSlider(dc, *r, s);
  }
  if (const Rect* r = Find(m, g::kPanelRight)) Caption(dc, "Panel opens", r, 100);
  const std::array<std::pair<Control, std::pair<const char*, bool>>, 5> segments{{
      {g::kPanelRight, {"Right", !s.iconLeft}},
      {g::kPanelLeft, {"Left", s.iconLeft}},
      {g::kSlideSide, {"Side", s.iconSlide.empty()}},
      {g::kSlideUp, {"Up", s.iconSlide == "up"}},
      {g::kSlideDown, {"Down", s.iconSlide == "down"}},
  }};
  for (const auto& [c, seg] : segments) {
    if (const Rect* r = Find(m, c)) ui::Segment(dc, *r, seg.first, seg.second, hot(c));
  }
  // The hide-other-windows row.
  if (const Rect* r = Find(m, g::kHideOthers)) {
    if (look.hideNote) {
      // A refusal is read in full: two small lines in the warning colour,
      // within the gap between the rows above and below.
      ui::ToggleRow(dc, *r, "", s.uiHidden, hot(g::kHideOthers));
      dc.Wrapped(look.hideLabel, {r->x, r->y - 4, r->w - 46, r->h + 8}, C(dc, gfx::kWarn), Font::kSmall);
    } else {
      ui::ToggleRow(dc, *r, look.hideLabel, s.uiHidden, hot(g::kHideOthers));
    }
  }
  if (const Rect* r = Find(m, g::kHideShortcut)) {
    ui::Button(dc, *r, look.capturing ? "Ctrl/Alt/Shift + a key\u2026" : hotkeys::String(s.hideUIKey),
               look.capturing, false, hot(g::kHideShortcut));
  }
  if (const Rect* r = Find(m, g::kHideClear)) {
    const bool none = s.hideUIKey.vk == 0;
    ui::Button(dc, *r, "\u00d7", false, none, !none && hot(g::kHideClear));
  }
  if (const Rect* r = Find(m, widget::kLanguagePick)) {
    // The globe follows the caption as translated, in logical pixels.
    const int w = std::min(80, ui::TextW(dc, i18n::T("Language"), Font::kBody));
    dc.Text("Language", {14, r->y, 80, r->h}, C(dc, gfx::kText), Font::kBody);
    dc.Globe(27 + w, r->y + r->h / 2, 7, 1, C(dc, gfx::kText));
    ui::Button(dc, *r, look.languageLabel + "  \u25be", false, false, hot(widget::kLanguagePick));
  }
  if (const Rect* r = Find(m, g::kExport)) ui::Button(dc, *r, "Export\u2026", false, false, hot(g::kExport));
  if (const Rect* r = Find(m, g::kImport)) ui::Button(dc, *r, "Import\u2026", false, false, hot(g::kImport));
  if (const Rect* r = Find(m, g::kDefaults)) ui::Button(dc, *r, "Defaults\u2026", false, false, hot(g::kDefaults));
  if (const Rect* r = Find(m, g::kDebugLog)) ui::Checkbox(dc, *r, "Debug log", s.debugLog, false, hot(g::kDebugLog));
  if (const Rect* r = Find(m, g::kSaveLogs)) ui::Button(dc, *r, "Save logs\u2026", false, false, hot(g::kSaveLogs));
}

bool GeneralChange(settingsfile::Settings& s, widget::Control c, const widget::Controls& m, std::optional<int> x) {
  switch (c) {
    case g::kOnTop: s.onTop = !s.onTop; return true;
    case g::kMinimizeToTray: s.minimizeToTray = !s.minimizeToTray; return true;
    case g::kTranslucent: s.translucent = !s.translucent; return true;
    case g::kSolidText:
      if (!s.translucent) return false;
      s.solidText = !s.solidText;
      return true;
    case g::kHideCapture: s.hideCapture = !s.hideCapture; return true;
    case g::kAutoSize: s.uiScaleWindows = !s.uiScaleWindows; return true;
    case g::kSizeDown:
    case g::kSizeUp: {
      const int size = InterfaceSize(s);
      const int next = std::clamp(size + (c == g::kSizeUp ? 10 : -10), kSizeFirst, kSizeLast);
      if (next == size) return false;
      s.uiScalePct = next == 100 ? 0 : next;
      return true;
    }
    case g::kOpacity: {
      const Rect* r = Find(m, c);
      if (!x || r == nullptr || r->w <= 0) return false;
      s.opacity = std::clamp((*x - r->x) * 80 / r->w + 20, 20, 100);
      return true;
    }
    case g::kIconSize: {
      const Rect* r = Find(m, c);
      if (!x || r == nullptr) return false;
      return ui::SetSliderAt(s, c, *r, *x);
    }
    case g::kPanelRight: s.iconLeft = false; return true;
    case g::kPanelLeft: s.iconLeft = true; return true;
    case g::kSlideSide: s.iconSlide = ""; return true;
    case g::kSlideUp: s.iconSlide = "up"; return true;
    case g::kSlideDown: s.iconSlide = "down"; return true;
    case g::kDebugLog: s.debugLog = !s.debugLog; return true;
    default: return false;
  }
}

}  // namespace bd::follow
