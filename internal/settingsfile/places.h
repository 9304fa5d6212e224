// Saved window places that a feature declares: two of its int keys, the
// screen x and y of a window's corner, which move with the rest when the
// desktop the places were saved on changes (see Settings::RemapPlaces).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "settingsfile/key.h"

namespace bd::settingsfile {

class PlaceKeys {
 public:
  // Declares the pair; declared once, like the keys, for the whole run.
  PlaceKeys(const Key<int64_t>& x, const Key<int64_t>& y);
  ~PlaceKeys();
  PlaceKeys(const PlaceKeys&) = delete;
  PlaceKeys& operator=(const PlaceKeys&) = delete;

  const Key<int64_t>& x;
  const Key<int64_t>& y;
};

// DeclaredPlaces lists the declared pairs.
std::vector<const PlaceKeys*> DeclaredPlaces();

}  // namespace bd::settingsfile
