/*
 * Ties each JSON key name to the Settings field that holds it, in a constant table whose rows
 * reach the field through a function returning its address as void*. The row's kind is then the
 * only record of the field's type, so Field makes the compiler check that the two agree. Keys
 * hands out the rows in table order, while FindKey goes through a lower-cased index built on its
 * first call.
 */
#include "settingsfile/keys.h"

#include <string>
#include <unordered_map>

namespace bd::settingsfile::detail {
namespace {

// Has no general definition, so a row with a kind that lacks a specialisation here does not
// compile.
template <Kind K> struct TypeOf;
template <> struct TypeOf<Kind::kBool> { using T = bool; };
template <> struct TypeOf<Kind::kInt> { using T = int64_t; };
template <> struct TypeOf<Kind::kUint16> { using T = uint16_t; };
template <> struct TypeOf<Kind::kDouble> { using T = double; };
template <> struct TypeOf<Kind::kText> { using T = std::string; };
template <> struct TypeOf<Kind::kHotkey> { using T = Hotkey; };
template <> struct TypeOf<Kind::kScreenRect> { using T = ScreenRect; };
template <> struct TypeOf<Kind::kColWidths> { using T = ColWidths; };
template <> struct TypeOf<Kind::kTableSorts> { using T = TableSorts; };

// Field only compiles when the member has the type its kind names.
template <Kind K>
void* Field(typename TypeOf<K>::T* p) {
  // The type is erased only here, after the argument has matched: a uint16_t field listed as kInt
  // stops the build, since uint16_t* does not convert to int64_t*.
  return p;
}

// The lambda captures nothing, so it converts to the plain function pointer KeyDesc holds.
#define K(member, key, kind, always) \
  KeyDesc { key, Kind::kind, always, [](Settings& s) -> void* { return Field<Kind::kind>(&s.member); } }

// Keys must differ by more than ASCII case, because the index in FindKey keeps only the first of
// two that lower to the same text.
const KeyDesc kKeys[] = {
    K(x, "x", kInt, true),
    K(y, "y", kInt, true),
    K(placed, "placed", kBool, true),
    K(onTop, "onTop", kBool, true),
    K(translucent, "translucent", kBool, true),
    K(opacity, "opacity", kInt, true),
    K(tab, "tab", kInt, true),
    K(minimal, "minimal", kBool, true),
    K(light, "light", kBool, true),
    K(solidText, "solidText", kBool, true),
    K(hideCapture, "hideCapture", kBool, false),
    K(minimizeToTray, "minimizeToTray", kBool, false),
    K(trayNoted, "trayNoted", kBool, false),
    K(clickThrough, "clickThrough", kBool, true),
    K(tipsOff, "tipsOff", kUint16, false),
    K(settingsOpen, "settingsOpen", kBool, false),
    K(uiScaleWindows, "uiScaleWindows", kBool, false),
    K(uiScalePct, "uiScalePct", kInt, false),
    K(placesOn, "placesOn", kScreenRect, true),
    K(expWinOff, "expWinOff", kBool, false),
    K(expWinBare, "expWinBare", kBool, false),
    K(expWinFull, "expWinFull", kBool, false),
    K(expWinPin, "expWinPin", kBool, false),
    K(expWinAuto, "expWinAuto", kBool, false),
    K(expOff, "expOff", kBool, false),
    K(expButtonRight, "expButtonRight", kBool, false),
    K(expButtonSize, "expButtonSize", kInt, false),
    K(expWinX, "expWinX", kInt, false),
    K(expWinY, "expWinY", kInt, false),
    K(expWinPlaced, "expWinPlaced", kBool, false),
    K(expWinSize, "expWinSize", kInt, false),
    K(expWinOpacity, "expWinOpacity", kInt, false),
    K(expButtonOff, "expButtonOff", kBool, false),
    K(iconSize, "iconSize", kInt, false),
    K(language, "language", kText, false),
    K(debugLog, "debugLog", kBool, false),
    K(iconLeft, "iconLeft", kBool, false),
    K(iconSlide, "iconSlide", kText, false),
    K(colW, "colW", kColWidths, false),
    K(tableSort, "tableSort", kTableSorts, false),
    K(uiHidden, "uiHidden", kBool, false),
    K(hideUIKey, "hideUIKey", kHotkey, true),
    K(layoutVer, "layoutVer", kInt, false),
};
#undef K

// Changes A to Z alone, whatever the locale, so "OnTop" becomes "ontop" and bytes outside ASCII
// stay as they are.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::span<const KeyDesc> Keys() { return kKeys; }

const KeyDesc* FindKey(std::string_view name) {
  // Initialised once even when threads race to the first call, and never freed, so lookups still
  // work while other statics are destroyed.
  static const auto* const kByLower = [] {
    auto* m = new std::unordered_map<std::string, const KeyDesc*>;
    for (const KeyDesc& k : kKeys) m->emplace(Lower(k.key), &k);
    return m;
  }();
  auto it = kByLower->find(Lower(name));
  return it == kByLower->end() ? nullptr : it->second;
}

}  // namespace bd::settingsfile::detail
