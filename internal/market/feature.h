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
#include "follow/typing_watches.h"
#include "market/controller.h"
#include "market/window.h"

namespace bd::market {

class MarketFeature final : public feature::Feature {
 public:
  // all are the assembled features, among which following the game keeps
  // the typing watches the Market search types through (none: the search
  // is not watched).
  explicit MarketFeature(const feature::Features* all = nullptr);
  ~MarketFeature() override;

  std::string_view Name() const override { return "market"; }
  void Start(feature::Host& host) override;
  void Plug(widget::Iface& face) override;
  void TickEnd(const feature::TickFacts& facts) override;
  // GameAway closes the Market when the game goes (on the UI thread).
  void GameAway(bool away) override;

  // Toggle opens or closes the Market window. UI thread, once plugged.
  void Toggle();
  // Controller is the feature's controller; null before Start.
  Controller* controller() { return controller_ ? &*controller_ : nullptr; }
  // Win is the window's state; null without a widget. UI thread.
  Window* Win();
  // IsOpen tells whether the window is open now; any thread.
  bool IsOpen() const { return open_.load(); }
  // RequestClose asks the UI thread to close the window (App+19); any
  // thread, nothing without a widget.
  void RequestClose();
  // OnOpened adds a watcher told true when the window opens and false when
  // it closes (UI thread); before the widget runs.
  void OnOpened(std::function<void(bool)> f) { openedWatch_.push_back(std::move(f)); }

 private:
  struct Plugged;
  std::shared_ptr<follow::TypingWatches> typing() const;
  const feature::Features* all_;
  std::shared_ptr<Plugged> plugged_;
  std::optional<Controller> controller_;
  std::atomic<bool> open_{false};
  std::vector<std::function<void(bool)>> openedWatch_;
  mutable std::mutex homeMu_;
  img::Rect home_;  // the game's client area as the last tick saw it
};

}  // namespace bd::market
