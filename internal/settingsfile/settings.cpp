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

// The key of each window kind's size step, by kind 1..11.
int64_t Settings::*const kKindSize[] = {
    &Settings::vistrelSize,   &Settings::pricesSize,    &Settings::skillsSize,     &Settings::clockSize,
    &Settings::marketWinSize, &Settings::expWinSize,    &Settings::iconSize,       nullptr,
    &Settings::marketTipSize, &Settings::marketCardSize, &Settings::insightsSize,
};

// Look gives a copy translucent at opacity when opacity is above 0.
Settings Look(Settings s, int64_t opacity) {
  if (opacity > 0) {
    s.translucent = true;
    s.opacity = std::clamp<int64_t>(opacity, 20, 100);
  }
  return s;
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
  if (marketTab != "trends") marketTab.clear();
  if (!OneOfText(marketWatch, {"open", "closed"})) marketWatch.clear();
  if (!OneOfText(marketChartStyle, {"candles", "ohlc", "risefall", "line"})) marketChartStyle.clear();
  if (!OneOf<int64_t>(marketChartDays, {7, 30, 90})) marketChartDays = 0;
  if (!OneOfText(mapFindMonOrder, {"", "name", "level", "exp", "meso"})) mapFindMonOrder.clear();
  if (!OneOfText(mapFindItemOrder, {"", "name", "level", "category"})) mapFindItemOrder.clear();
  opacity = std::clamp<int64_t>(opacity, 20, 100);
  if (!OneOfText(iconSlide, {"up", "down"})) iconSlide.clear();
  if (!OneOfText(shadesSlide, {"up", "down"})) shadesSlide.clear();
  if (shadesOpacity != 0) shadesOpacity = std::clamp<int64_t>(shadesOpacity, 30, 80);
  if (!OneOf<int64_t>(statsTab, {0, 1, 2})) statsTab = 0;
  if (!OneOf<int64_t>(statsRange, {30, 90, 365})) statsRange = 0;
  if (!OneOfText(statsSort, {"", "createdAt", "durationSec", "totalGain", "pctGain", "avgPerMin", "perHour",
                             "maxPerMin", "partyOnMap", "deaths", "character"})) {
    statsSort.clear();
  }
  if (!OneOf<int64_t>(tab, {0, 1, 2, 3})) tab = 9;
  if (priceSource < 0 || priceSource > 3) priceSource = 0;
  if (uiScalePct != 0) {
    uiScalePct = (uiScalePct < 25 || uiScalePct > 400) ? 0 : std::clamp<int64_t>(uiScalePct, 50, 200);
  }
  for (int64_t Settings::*key : {&Settings::marketSize, &Settings::newsSize, &Settings::questsSize,
                                 &Settings::expButtonSize, &Settings::vistrelButtonSize, &Settings::travelSize}) {
    NormalizeStep(this->*key);
  }
  for (int64_t Settings::*key : kKindSize) {
    if (key != nullptr) NormalizeStep(this->*key);
  }
  if (!IsStep(marketChartSize) || marketChartSize == 75) marketChartSize = 0;
  if (marketWatchW != 0) {
    marketWatchW = std::clamp<int64_t>(marketWatchW, 240, 520);
    if (marketWatchW == 300) marketWatchW = 0;
  }
  if (marketItemW != 0) {
    marketItemW = std::clamp<int64_t>(marketItemW, 240, 520);
    if (marketItemW == 340) marketItemW = 0;
  }
  if (!HotkeyAllowed(vistrelKey)) vistrelKey = Defaults().vistrelKey;
  if (!HotkeyAllowed(mapKey)) mapKey = {};
  if (!HotkeyAllowed(skillKey)) skillKey = {};
}

bool Settings::RemapPlaces(const ScreenRect& target) {
  const ScreenRect old = placesOn;
  placesOn = target;
  if (old.w <= 0 || old.h <= 0 || target == old || target.w <= 0 || target.h <= 0) return false;
  for (const Place& p : Places()) {
    if (!p.moved) continue;
    this->*p.x = Scaled(this->*p.x, old.x, old.w, target.x, target.w);
    this->*p.y = Scaled(this->*p.y, old.y, old.h, target.y, target.h);
  }
  for (const PlaceKeys* p : DeclaredPlaces()) {
    // Only places that were saved move; an unset one stays unset.
    if (!more.contains(p->x.Name()) && !more.contains(p->y.Name())) continue;
    Set(p->x, Scaled(Get(p->x), old.x, old.w, target.x, target.w));
    Set(p->y, Scaled(Get(p->y), old.y, old.h, target.y, target.h));
  }
  if (vistrelAtW > 0 && vistrelAtH > 0) {
    vistrelAtW = std::max<int64_t>(1, Scaled(vistrelAtW, 0, old.w, 0, target.w));
    vistrelAtH = std::max<int64_t>(1, Scaled(vistrelAtH, 0, old.h, 0, target.h));
  }
  return true;
}

int Settings::WindowSize(int kind) const {
  int64_t v = 0;
  if (kind >= 1 && kind <= 11 && kKindSize[kind - 1] != nullptr) {
    v = this->*kKindSize[kind - 1];
  } else if (const KeyBase* k = SizeKeyOf(kind)) {
    auto it = more.find(k->Name());
    if (it != more.end() && it->second.key == k) v = std::any_cast<int64_t>(it->second.value);
  }
  return IsStep(v) ? static_cast<int>(v) : 100;
}

void Settings::StepWindowSize(int kind, int direction) {
  const bool field = kind >= 1 && kind <= 11 && kKindSize[kind - 1] != nullptr;
  const KeyBase* key = field ? nullptr : SizeKeyOf(kind);
  if (!field && key == nullptr) return;
  const int current = WindowSize(kind);
  int index = static_cast<int>(std::find(std::begin(kSizeSteps), std::end(kSizeSteps), current) - std::begin(kSizeSteps));
  if (direction < 0) index = std::max(0, index - 1);
  if (direction > 0) index = std::min(6, index + 1);
  const int64_t step = kSizeSteps[index] == 100 ? 0 : kSizeSteps[index];
  if (field) {
    this->*kKindSize[kind - 1] = step;
  } else {
    Hold(*key, step);
  }
}

Settings Settings::QuestsLook() const { return Look(*this, questsOpacity); }
Settings Settings::NewsLook() const { return Look(*this, newsOpacity); }
Settings Settings::MapLook() const { return Look(*this, mapOpacity); }
Settings Settings::StatsLook() const { return Look(*this, statsOpacity > 0 ? statsOpacity : mapOpacity); }
Settings Settings::SolidLook() const {
  Settings s = *this;
  s.translucent = false;
  return s;
}

const std::vector<Place>& Places() {
#define BD_PLACE(X, Y, MOVED) Place{#X, #Y, &Settings::X, &Settings::Y, MOVED}
  static const std::vector<Place> kPlaces = {
      BD_PLACE(x, y, true),
      BD_PLACE(pricesX, pricesY, true),
      BD_PLACE(vistrelX, vistrelY, true),
      BD_PLACE(travelX, travelY, true),
      BD_PLACE(mapX, mapY, true),
      BD_PLACE(navX, navY, true),
      BD_PLACE(clockX, clockY, true),
      BD_PLACE(marketX, marketY, true),
      BD_PLACE(marketWinX, marketWinY, true),
      BD_PLACE(expWinX, expWinY, true),
      BD_PLACE(newsX, newsY, true),
      BD_PLACE(newsWinX, newsWinY, true),
      BD_PLACE(shadesX, shadesY, true),
      BD_PLACE(questsX, questsY, true),
      BD_PLACE(questsWinX, questsWinY, true),
      // The statistics panels stand beside the world map and follow it.
      BD_PLACE(statsX, statsY, false),
      BD_PLACE(allStatsX, allStatsY, false),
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
