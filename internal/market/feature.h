// The Market as a feature of the client: its controller asks the server on
// tasks, its window lives on the control widget's UI thread, and the
// controller's answers reach the window through the window's box and
// App+18. Nothing opens the window yet but code (Toggle on the UI thread).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "feature/feature.h"
#include "follow/api/typing.h"
#include "market/controller.h"
#include "market/pictures.h"
#include "market/window.h"
#include "piclib/cache.h"
#include "piclib/store.h"

namespace bd::market {

class MarketFeature final : public feature::Feature {
 public:
  // all are the assembled features, among which following the game keeps
  // the typing watches the Market search types through (none: the search
  // is not watched).
  // cache is the picture cache shared by the windows that show game
  // pictures.
  explicit MarketFeature(const feature::Features* all = nullptr,
                         std::shared_ptr<piclib::Cache> cache = std::make_shared<piclib::Cache>());
  ~MarketFeature() override;

  std::string_view Name() const override { return "market"; }
  void Start(feature::Host& host) override;
  void Plug(widget::Iface& face) override;
  std::vector<feature::ShotStep> Shots() const override;
  void TickEnd(const feature::TickFacts& facts) override;
  // GameAway closes the Market when the game goes (on the UI thread).
  void GameAway(bool away) override;
  // Hear closes the Market when the character's HP fell or the player
  // clicked the game beside it.
  void Hear(const feature::Happening& h) override;
  // OverGameOpen: the Market stands over the game while it is open.
  bool OverGameOpen() const override { return IsOpen(); }

  // Toggle opens or closes the Market window. UI thread, once plugged.
  void Toggle();
  // ToggleInsights closes a Market showing its Insights tab, switches an
  // open one to it and opens a closed one on it. UI thread.
  void ToggleInsights();
  // Pictures are the pictures the Market's lists draw, by name; any thread.
  const PictureBook& Pictures() const { return *book_; }
  // AskPictures asks the named pictures that are not held yet; their
  // arrival redraws the Market. UI thread.
  void AskPictures(const std::vector<std::string>& names);
  // Controller is the feature's controller; null before Start.
  Controller* controller() { return controller_ ? &*controller_ : nullptr; }
  // Win is the window's state; null without a widget. UI thread.
  Window* Win();
  // IsOpen tells whether the window is open now; any thread.
  bool IsOpen() const { return open_.load(); }
  // The side panels' parts, for the Trends board that lends the
  // watchlist its list and re-decides the panels; null without a widget.
  // UI thread.
  class Watchlist* Watch();
  class ItemPanel* ItemSide();
  void SidesAtTab(bool animate);
  bool WatchShown() const;
  // RequestClose asks the UI thread to close the window (App+19); any
  // thread, nothing without a widget.
  void RequestClose();
  // OnOpened adds a watcher told true when the window opens and false when
  // it closes (UI thread); before the widget runs.
  void OnOpened(std::function<void(bool)> f) { openedWatch_.push_back(std::move(f)); }

 private:
  struct Plugged;
  follow::Typing* typing() const;
  const feature::Features* all_;
  std::shared_ptr<Plugged> plugged_;
  std::optional<Controller> controller_;
  std::atomic<bool> open_{false};
  std::shared_ptr<piclib::Cache> cache_;
  std::shared_ptr<PictureBook> book_ = std::make_shared<PictureBook>();
  std::optional<piclib::Store> store_;
  std::atomic<feature::Host*> host_{nullptr};
  std::vector<std::function<void(bool)>> openedWatch_;
  mutable std::mutex homeMu_;
  img::Rect home_;  // the game's client area as the last tick saw it
  int barTop_ = 0;  // the top of the game's status bar on the screen; 0 unknown
};

}  // namespace bd::market
