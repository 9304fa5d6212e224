// Saved window places that a feature declares: two of its int keys, the
// screen x and y of a window's corner, which move with the rest when the
// desktop the places were saved on changes (see Settings::RemapPlaces); and
// saved sizes, a width and a height that scale with the desktop likewise.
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

// SizeKeys is a saved size: a width and a height in screen pixels, both
// above 0 when one was saved; a changed desktop scales each by its side,
// never below 1.
class SizeKeys {
 public:
  SizeKeys(const Key<int64_t>& w, const Key<int64_t>& h);
  ~SizeKeys();
  SizeKeys(const SizeKeys&) = delete;
  SizeKeys& operator=(const SizeKeys&) = delete;

  const Key<int64_t>& w;
  const Key<int64_t>& h;
};

// DeclaredSizes lists the declared sizes.
std::vector<const SizeKeys*> DeclaredSizes();

}  // namespace bd::settingsfile
