// The hover prices as other features' lists ask for them: a list declares
// itself once, then tells which of its lines rests under the mouse (screen
// pixels) with the key of the item on it; after a short pause the Prices
// feature shows that item's prices beside the line, or at the Prices
// window's place when the list's placement setting says so. The Prices
// feature publishes this; a list finds it with Features::Find<Hovering>.
// UI thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "img/image.h"

namespace bd::prices {

// kRealmMark starts the realm part of a price key.
inline constexpr char kRealmMark = '\x1f';

// PriceKey is name, "|" and the bonus parameter when there is one, then the
// realm mark, region, "|" and server for a lookup in a given realm.
std::string PriceKey(std::string_view name, std::string_view bonus, std::string_view region = "",
                     std::string_view server = "");

// HoverSource is a list that asks: while it still has its hovered line, and
// whether its placement setting puts the popup at the Prices window's place
// (empty: always beside the line).
struct HoverSource {
  std::function<bool()> hovered{};
  std::function<bool()> atHome{};
};

class Hovering {
 public:
  virtual ~Hovering() = default;
  // AddSource declares a list ("market", "strip", "drawer", "panel",
  // "search"); an undeclared one counts as not hovered.
  virtual void AddSource(const std::string& name, HoverSource s) = 0;
  // At: the line of key is hovered in source (screen pixels); an empty key
  // is HideOf(source).
  virtual void At(const std::string& source, const std::string& key, img::Rect line) = 0;
  // HideOf: source stopped hovering; the popup hides only when it is
  // source's.
  virtual void HideOf(const std::string& source) = 0;
  // DropsAtHome tells whether the player put the prices of the monsters'
  // drops at the Prices window's place.
  virtual bool DropsAtHome() const = 0;
  // MapAtHome tells whether the player put the prices of the world map's
  // items (the map panel's and the world search's lists) at the Prices
  // window's place.
  virtual bool MapAtHome() const = 0;
  // PopupShown tells whether the prices of a hovered line are on the
  // screen now; any thread (the try-out's picture of them waits for it).
  virtual bool PopupShown() const = 0;
};

}  // namespace bd::prices
