// Prices as a feature of the client: the lookups and their cache on the
// controller's side, the Prices window on the control widget's UI thread,
// and the price road on the capture tick.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "feature/feature.h"
#include "prices/hover.h"
#include "prices/lookup.h"
#include "prices/road.h"
#include "prices/window.h"

namespace bd::prices {

class PricesFeature final : public feature::Feature, public Hovering {
 public:
  PricesFeature();
  ~PricesFeature() override;

  std::string_view Name() const override { return "prices"; }
  void Start(feature::Host& host) override;
  void Plug(widget::Iface& face) override;
  void Read(const feature::TickFacts& facts) override;
  void TickEnd(const feature::TickFacts& facts) override;
  void GameAway(bool away) override;

  // Book is the price cache; null before Start.
  PriceBook* Book() { return book_ ? &*book_ : nullptr; }
  // Road is the price road; null before Start.
  PriceRoad* Road() { return road_ ? &*road_ : nullptr; }
  // Box is what the window shows; null without a widget.
  PricesBox* Box();
  // Window is the window's UI thread part; null without a widget.
  PricesWindow* Window();
  // Hover is the hover popup of our own lists' lines; null without a
  // widget. UI thread.
  HoverPrices* Hover();
  // HoverAtHome tells whether a placement setting puts the hover popup at
  // the Prices window's place; false without a widget.
  bool HoverAtHome(const settingsfile::Key<bool>& setting) const;

  // The hover prices other features' lists ask for (api/hover.h); nothing
  // without a widget.
  void AddSource(const std::string& name, HoverSource s) override;
  void At(const std::string& source, const std::string& key, img::Rect line) override;
  void HideOf(const std::string& source) override;
  bool DropsAtHome() const override;

 private:
  struct Plugged;
  std::string character() const;
  bool on() const;

  feature::Host* host_ = nullptr;

  std::shared_ptr<Plugged> plugged_;
  std::optional<PriceBook> book_;
  std::optional<PriceRoad> road_;
  mutable std::mutex mu_;
  std::string character_;  // the settled character a lookup sends
};

}  // namespace bd::prices
