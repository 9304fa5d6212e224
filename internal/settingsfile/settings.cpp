#include "settingsfile/settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "settingsfile/bounds.h"
#include "settingsfile/places.h"

namespace bd::settingsfile {
namespace {

template <class T>
bool OneOf(const T& v, std::initializer_list<T> allowed) {
  return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
}

bool OneOfText(const std::string& v, std::initializer_list<std::string_view> allowed) {
  return std::find(allowed.begin(), allowed.end(), std::string_view(v)) != allowed.end();
}

bool IsStep(int64_t v) { return std::find(std::begin(kSizeSteps), std::end(kSizeSteps), v) != std::end(kSizeSteps); }

// A size key holds a step with 100 stored as 0; anything else reads as 100.
void NormalizeStep(int64_t& v) {
  if (!IsStep(v) || v == 100) v = 0;
}

// FieldSize is the field holding kind's size step; null for the kinds whose
// keys the features declare.
int64_t Settings::*FieldSize(int kind) {
  if (kind == kWindowExp) return &Settings::expWinSize;
  if (kind == kWindowIcon) return &Settings::iconSize;
  return nullptr;
}

// Scaled maps v from an old extent onto a new one, rounding half up as the
// file's remapping has always done (toward zero after adding a half). Worked
// in doubles from the start and clipped to the bound of a place: the record
// may hold any integer (a setter is not the file), and neither the
// difference nor the result may overflow.
int64_t Scaled(int64_t v, int64_t oldStart, int64_t oldSize, int64_t newStart, int64_t newSize) {
  if (oldSize <= 0) return ClipMeasure(newStart);
  const double d = (static_cast<double>(v) - static_cast<double>(oldStart)) * static_cast<double>(newSize) /
                   static_cast<double>(oldSize);
  return ClipMeasure(static_cast<double>(newStart) + std::trunc(d + 0.5));
}

}  // namespace

Settings Defaults() { return Settings{}; }

void Settings::Normalize() {
  // An old layout: the tab numbers moved and the EXP meter got a window of its own.
  if (layoutVer < 2) {
    layoutVer = 2;
    if (tab == 0) tab = 9;
    expWinFull = !minimal;
    if (minimal && placed && !expWinPlaced) {
      expWinX = x;
      expWinY = y + 140;
      expWinPlaced = true;
    }
  }
  opacity = std::clamp<int64_t>(opacity, 20, 100);
  if (!OneOfText(iconSlide, {"up", "down"})) iconSlide.clear();
  if (!OneOf<int64_t>(tab, {0, 1, 2, 3})) tab = 9;
  if (uiScalePct != 0) {
    uiScalePct = (uiScalePct < 25 || uiScalePct > 400) ? 0 : std::clamp<int64_t>(uiScalePct, 50, 200);
  }
  NormalizeStep(expButtonSize);
  NormalizeStep(expWinSize);
  NormalizeStep(iconSize);
}

bool Settings::RemapPlaces(const ScreenRect& target) {
  const ScreenRect old = placesOn;
  placesOn = target;
  if (old.w <= 0 || old.h <= 0 || target == old || target.w <= 0 || target.h <= 0) return false;
  for (const Place& p : Places()) {
    this->*p.x = Scaled(this->*p.x, old.x, old.w, target.x, target.w);
    this->*p.y = Scaled(this->*p.y, old.y, old.h, target.y, target.h);
  }
  for (const PlaceKeys* p : DeclaredPlaces()) {
    // Only places that were saved move; an unset one stays unset.
    if (!more.contains(p->x.Name()) && !more.contains(p->y.Name())) continue;
    Set(p->x, Scaled(Get(p->x), old.x, old.w, target.x, target.w));
    Set(p->y, Scaled(Get(p->y), old.y, old.h, target.y, target.h));
  }
  for (const SizeKeys* z : DeclaredSizes()) {
    const int64_t w = Get(z->w);
    const int64_t h = Get(z->h);
    if (w <= 0 || h <= 0) continue;
    Set(z->w, std::max<int64_t>(1, Scaled(w, 0, old.w, 0, target.w)));
    Set(z->h, std::max<int64_t>(1, Scaled(h, 0, old.h, 0, target.h)));
  }
  return true;
}

int Settings::WindowSize(int kind) const {
  int64_t v = 0;
  if (int64_t Settings::*field = FieldSize(kind)) {
    v = this->*field;
  } else if (const KeyBase* k = SizeKeyOf(kind)) {
    auto it = more.find(k->Name());
    if (it != more.end() && it->second.key == k) v = std::any_cast<int64_t>(it->second.value);
  }
  return IsStep(v) ? static_cast<int>(v) : 100;
}

void Settings::StepWindowSize(int kind, int direction) {
  int64_t Settings::*const field = FieldSize(kind);
  const KeyBase* key = field ? nullptr : SizeKeyOf(kind);
  if (!field && key == nullptr) return;
  const int current = WindowSize(kind);
  int index = static_cast<int>(std::find(std::begin(kSizeSteps), std::end(kSizeSteps), current) - std::begin(kSizeSteps));
  if (direction < 0) index = std::max(0, index - 1);
  if (direction > 0) index = std::min(6, index + 1);
  const int64_t step = kSizeSteps[index] == 100 ? 0 : kSizeSteps[index];
  if (field) {
    this->*field = step;
  } else {
    Hold(*key, step);
  }
}

Settings Settings::SolidLook() const {
  Settings s = *this;
  s.translucent = false;
  return s;
}

const std::vector<Place>& Places() {
#define BD_PLACE(X, Y) Place{#X, #Y, &Settings::X, &Settings::Y}
  static const std::vector<Place> kPlaces = {
      BD_PLACE(x, y),
      BD_PLACE(expWinX, expWinY),
  };
#undef BD_PLACE
  return kPlaces;
}

bool HotkeyAllowed(const Hotkey& k) {
  if (k.vk == 0) return true;
  constexpr uint32_t kF12 = 123, kEsc = 27;
  const uint32_t mods = k.mods & (kModAlt | kModCtrl | kModShift | kModWin);
  if (mods & kModWin) return false;
  const int held = ((mods & kModAlt) != 0) + ((mods & kModCtrl) != 0) + ((mods & kModShift) != 0);
  if (held == 0 || held == 3) return false;
  if (k.vk == kF12 || k.vk == kEsc) return false;
  // Combinations Windows keeps: Alt+Tab, Alt+Shift+Tab, Alt+Esc, Ctrl+Esc,
  // Ctrl+Shift+Esc, Alt+F4, Alt+Space, Alt+Enter, Ctrl+Alt+Delete.
  static constexpr std::array<Hotkey, 9> kReserved = {{
      {kModAlt, 9}, {kModAlt | kModShift, 9}, {kModAlt, 27}, {kModCtrl, 27}, {kModCtrl | kModShift, 27},
      {kModAlt, 115}, {kModAlt, 32}, {kModAlt, 13}, {kModCtrl | kModAlt, 46},
  }};
  return std::find(kReserved.begin(), kReserved.end(), Hotkey{mods, k.vk}) == kReserved.end();
}

}  // namespace bd::settingsfile
