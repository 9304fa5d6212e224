// Hover prices: a line of one of our own lists (a Market listing, a
// monsters window's drop) rests under the mouse, and after a short pause a
// small popup beside the line shows that item's prices, drawn as the
// Prices window draws them. The lists tell where their hovered line is; the
// lookup answers through the box (SetDropPrice, App+17). UI thread, except
// the box.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "img/image.h"
#include "prices/api/hover.h"
#include "prices/info.h"

namespace bd::prices {

// kAppHoverPrices asks the UI thread to place, show or hide the popup.
inline constexpr uint32_t kAppHoverPrices = 17;
// kTimerDropHover is the pause's one-shot timer on the control widget.
inline constexpr uint64_t kTimerDropHover = 23;
inline constexpr std::chrono::milliseconds kHoverPause{300};

// HoverPlace is the popup's corner for a W × H popup beside line inside
// work, clear of the rectangles to avoid (our other windows, the game's
// HUD): level with the line's top (lifted to stay inside at the bottom),
// right of it by gap, else left of it; else moved up or down just past
// what is in the way (ui::ClearBeside). Where no place is clear: level
// with the line on the side with room that covers the least of them, never
// left of the work area.
img::Point HoverPlace(img::Rect line, img::Rect work, int W, int H, int gap,
                      const std::vector<img::Rect>& avoid = {});

// HoverFace is what the popup needs of the window system (UI thread).
struct HoverFace {
  std::function<void(uint64_t id, std::chrono::milliseconds after)> setTimer{};
  std::function<void(uint64_t id)> killTimer{};
  // ask starts the lookup of a key; its answer comes through the box.
  std::function<void(const std::string& key)> ask{};
  // dropPrice is the last delivered key and prices (read under the lock).
  std::function<std::pair<std::string, PriceInfo>()> dropPrice{};
  // offStage: the game away, the windows hidden or tucked.
  std::function<bool()> offStage{};
  // place is the popup's corner for the prices beside line, or at the
  // Prices window's place (atHome); present paints and shows it there;
  // hide hides it. present answers false when no window could be made.
  std::function<std::optional<img::Point>(const PriceInfo& p, img::Rect line, bool atHome)> place{};
  std::function<bool(const PriceInfo& p, img::Point at)> present{};
  std::function<void()> hide{};
};

// HoverSource is the interface's (api/hover.h).

class HoverPrices {
 public:
  explicit HoverPrices(HoverFace face) : f_(std::move(face)) {}

  // AddSource declares a list ("market", "strip", "drawer", "panel",
  // "search"); an undeclared one counts as not hovered.
  void AddSource(const std::string& name, HoverSource s) { sources_[name] = std::move(s); }

  // At: the line of key is hovered in source (screen pixels); an empty key
  // is HideOf(source).
  void At(const std::string& source, const std::string& key, img::Rect line);
  // HideOf: source stopped hovering; the popup hides only when it is
  // source's.
  void HideOf(const std::string& source);
  // Ask starts or cancels the pause for key.
  void Ask(const std::string& key);
  // Due: the pause is over (the timer).
  void Due();
  // Sync places, paints, shows or hides the popup (App+17).
  void Sync();

  // AtHome tells whether source's placement setting puts its popup at the
  // Prices window's place now; false for a source without one.
  bool AtHome(const std::string& source) const {
    auto it = sources_.find(source);
    return it != sources_.end() && it->second.atHome && it->second.atHome();
  }
  const std::string& Name() const { return name_; }
  const std::string& Source() const { return src_; }
  const std::string& Asked() const { return dropAsk_; }
  bool Shown() const { return shown_; }

 private:
  void hideWindow();

  HoverFace f_;
  std::map<std::string, HoverSource> sources_;
  std::string name_, src_, dropAsk_;
  img::Rect line_{};
  bool shown_ = false;
};

}  // namespace bd::prices
