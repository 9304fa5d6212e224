// The store's keys of "widget.json": the store window's size, place and pin,
// and the store button's size step and place.
#pragma once

#include <cstdint>

#include "settingsfile/key.h"
#include "settingsfile/places.h"

namespace bd::shop {

using settingsfile::Key;

inline const Key<int64_t> kStoreWinW{"storeWinW", 0};
inline const Key<int64_t> kStoreWinH{"storeWinH", 0};
inline const Key<int64_t> kStoreWinX{"storeWinX", 0};
inline const Key<int64_t> kStoreWinY{"storeWinY", 0};
inline const Key<bool> kStoreWinPlaced{"storeWinPlaced", false};
inline const Key<bool> kStoreWinPin{"storeWinPin", false};
inline const Key<int64_t> kStoreBtnSize{"storeBtnSize", 0};
inline const Key<int64_t> kStoreBtnX{"storeBtnX", 0};
inline const Key<int64_t> kStoreBtnY{"storeBtnY", 0};
inline const Key<bool> kStoreBtnPlaced{"storeBtnPlaced", false};

// Both places move with the desktop when it changes.
inline const settingsfile::PlaceKeys kStoreWinPlace{kStoreWinX, kStoreWinY};
inline const settingsfile::PlaceKeys kStoreBtnPlace{kStoreBtnX, kStoreBtnY};

}  // namespace bd::shop
