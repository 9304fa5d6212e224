// The price road on the capture tick: at most four times a second it looks
// at the game for an item tooltip under the mouse, reads the item's name
// and bonus stats, and shows the item's prices in the Prices window,
// holding the last item for a moment so that the window does not flicker.
// It looks only where the user wants prices, and on the way teaches the
// server the NPC sell prices it reads from an open NPC shop. Capture
// thread, but for the vendor price task.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "feature/feature.h"
#include "img/image.h"
#include "prices/lookup.h"
#include "roi/layout.h"
#include "settingsfile/key.h"
#include "tooltips/tipname.h"
#include "tooltips/tipread.h"
#include "tooltips/tooltip.h"
#include "tooltips/window.h"

namespace bd::ocr {
class Engine;
}  // namespace bd::ocr

namespace bd::prices {

// The chat area, where the user may want no prices: bottom-left of the
// virtual screen.
inline const roi::Region kChatArea{"bl", 283, -178, 550, 106, 0};

// RoadFrame is one look's picture with what goes with it.
struct RoadFrame {
  img::Image image;  // the client area, bounds in frame coordinates
  img::Rect client;                   // the client area on the screen
  double scale = 1;                   // the interface scale
  std::vector<img::Rect> covers;      // blacked-out rectangles, frame coordinates
  ocr::Engine* ocr = nullptr;
  roi::Layout layout;                 // the status bar's layout, for the chat area
  std::optional<img::Point> cursor;   // on the screen; none when unknown
  uint64_t serial = 0;                // the picture's content number; 0 unknown
  tooltips::TipOpts tips;                 // the tooltip reading help the store's scans share
};

// TooltipBand is the part of a frame where the tooltip of a cursor (frame
// coordinates) can have its dot: tooltips::HoveredTooltip looks only there,
// with room for a dot's whole height around it.
img::Rect TooltipBand(const img::Image& frame, img::Point cursor, double s);

// BonusParam is the bonus part of a price key: "STAT:+n" per stat with a
// bonus, the first of each name, joined by ","; empty for none.
std::string BonusParam(const tooltips::Tooltip& tip);

// Wanted tells from the flags of the windows under the cursor whether
// prices are wanted there: yes over none of them, or when any of them is
// not switched off.
bool Wanted(const std::vector<bool>& offFlags);

class PriceRoad {
 public:
  struct Setup {
    PriceBook* book = nullptr;
    std::function<std::shared_ptr<const ctl::Client>()> server;
    std::function<void(std::string, std::function<void()>)> startTask;
    // pricesOff is the user's "no prices over…" flags; none: never off.
    std::function<std::optional<settingsfile::Flags>()> pricesOff;
  };
  static constexpr std::chrono::milliseconds kEvery{250};
  static constexpr std::chrono::seconds kCoveredGrace{3};
  static constexpr std::chrono::seconds kMissedAfter{1};
  static constexpr size_t kMaxNames = 256;
  static constexpr int kFullReads = 3;
  static constexpr int kVendorTries = 3;

  explicit PriceRoad(Setup setup);

  // CheckShop is the tick's price step: hides the window while prices are
  // off, and when a look is due takes the tick's one picture (only then)
  // and looks, or tells a look without a frame. frame gives the picture,
  // called at most once.
  void CheckShop(bool on, MonoTime now, const std::function<std::optional<RoadFrame>()>& frame);
  // TickEnd hides the window on a tick that did not look at the game, and
  // tells a missed look when the last one is over a second old.
  void TickEnd(bool on, bool lookedAtGame, MonoTime now);

  // CheckPrices is one price look over a frame.
  void CheckPrices(const RoadFrame& f, MonoTime now);
  // PricesMissed is a price look without a frame.
  void PricesMissed(MonoTime now);
  // HidePrices hides the Prices window.
  void HidePrices();
  // PricesWanted tells whether prices are wanted where the cursor is.
  bool PricesWanted(const RoadFrame& f);

  // Captures counts the pictures taken for price looks (tests, benchmarks).
  int Captures() const { return captures_; }

 private:
  const std::vector<img::Point>& tooltips(const RoadFrame& f, std::optional<img::Point> cursor, bool whole);
  std::vector<img::Rect> windowCovers(const RoadFrame& f, const std::vector<img::Point>& tips) const;
  bool ownStore(const RoadFrame& f, const tooltips::Window& w);
  std::string tooltipName(const RoadFrame& f, img::Point dot);
  void readPriceBonuses(const RoadFrame& f, img::Point dot);
  void learnVendorPrice(const RoadFrame& f, const std::string& name);
  std::pair<bool, std::string> step(MonoTime now, std::string name);
  void showPricesFor(MonoTime now, bool show, const std::string& key);

  Setup setup_;
  tooltips::PriceWindow win_;
  MonoTime at_{};
  MonoTime lastLook_{};
  std::map<uint64_t, std::string> tipNames_;
  std::map<std::string, int> vendorTried_;
  uint64_t boxHash_ = 0;
  uint64_t boxTried_ = 0;
  int boxTries_ = 0;
  uint64_t ownerHash_ = 0;
  bool ownerRead_ = false;
  bool ownerOwn_ = false;
  std::string tipBonus_;
  std::optional<MonoTime> coveredSince_;
  int captures_ = 0;
  // The last look's tooltip dots, kept for the very same picture looked at
  // with the cursor where it was.
  std::vector<img::Point> tips_;
  uint64_t tipsSerial_ = 0;
  std::optional<img::Point> tipsCursor_;
  double tipsScale_ = 0;
  bool tipsWhole_ = false;
  bool held_ = false;  // the last look showed or held an item
};

}  // namespace bd::prices
