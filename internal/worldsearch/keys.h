// The world search's keys of "widget.json": the left side window's width
// and pin, the filter form's rows, and each filtered mode's order,
// direction and grouping. None is checked when read but the orders: a
// stored text is used as it stands, and the width is held within its
// bounds where it is used.
#pragma once

#include <cstdint>
#include <string>

#include "settingsfile/key.h"
#include "ui/slide.h"

namespace bd::worldsearch {

using settingsfile::Key;

// The left side window's width in logical pixels; 0, the usual width, is
// not written; and its bounds.
inline const Key<int64_t> kMapLeftW{"mapLeftW", 0};
inline constexpr ui::SideWidthRule kLeftWidth{290, 290, 600};
// The search panel is out whenever the world map opens.
inline const Key<bool> kMapLeftPin{"mapLeftPin", false};
// The search's filter form shows its rows below the first.
inline const Key<bool> kMapFindMore{"mapFindMore", false};
// The order of a filtered search's results, its direction and grouping: a
// stored order its mode does not offer reads as the best match.
std::string MonsterOrderKept(std::string key);
std::string ItemOrderKept(std::string key);
inline const Key<std::string> kMapFindMonOrder{"mapFindMonOrder", "", {.check = MonsterOrderKept}};
inline const Key<bool> kMapFindMonDesc{"mapFindMonDesc", false};
inline const Key<bool> kMapFindMonGroup{"mapFindMonGroup", false};
inline const Key<std::string> kMapFindItemOrder{"mapFindItemOrder", "", {.check = ItemOrderKept}};
inline const Key<bool> kMapFindItemDesc{"mapFindItemDesc", false};
inline const Key<bool> kMapFindItemGroup{"mapFindItemGroup", false};

}  // namespace bd::worldsearch
