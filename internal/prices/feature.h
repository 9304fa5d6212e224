// Prices as a feature of the client: the lookups and their cache on the
// controller's side, the Prices window on the control widget's UI thread,
// and the price road on the capture tick.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "feature/feature.h"
#include "prices/hover.h"
#include "prices/lookup.h"
#include "prices/road.h"
#include "prices/window.h"
#include "settingsfile/settings.h"
#include "tooltips/tiphelp.h"

namespace bd::widget {
class Widget;
}  // namespace bd::widget

namespace bd::prices {

// TakeAccountPriceSource is the rule the account's price source follows on
// every good status poll: absent forgets the account's value; a value that
// differs from the one the last poll gave is remembered and, within 0..3,
// becomes the Prices window's source. True when it changed (the settings
// are saved and the window follows), whatever the value.
bool TakeAccountPriceSource(std::optional<int64_t>& last, settingsfile::Settings& s, std::optional<int64_t> source);

// How long the try-out's "prices" picture waits for the Prices window
// before it shows the game without it.
inline constexpr std::chrono::seconds kPricesShotLook{8};

class PricesFeature final : public feature::Feature, public Hovering {
 public:
  // tips is the tooltip reading help the store's row scans share (none:
  // the price road reads alone).
  explicit PricesFeature(std::shared_ptr<tooltips::TipHelp> tips = nullptr);
  ~PricesFeature() override;

  std::string_view Name() const override { return "prices"; }
  void Start(feature::Host& host) override;
  void Plug(widget::Iface& face) override;
  void Read(const feature::TickFacts& facts) override;
  void TickEnd(const feature::TickFacts& facts) override;
  void GameAway(bool away) override;
  void Stop() override;
  // StatusPolled takes the account's price source.
  void StatusPolled(const protocol::ClientStatus& status) override;
  // Shots is the try-out's picture of the Prices window beside an item's
  // tooltip in the game.
  std::vector<feature::ShotStep> Shots() const override;

  // Book is the price cache; null before Start.
  PriceBook* Book() { return book_ ? &*book_ : nullptr; }
  // Road is the price road; null before Start.
  PriceRoad* Road() { return road_ ? &*road_ : nullptr; }
  // Tips is the tooltip reading help the price road reads through; null
  // when none was given.
  tooltips::TipHelp* Tips() const { return tips_.get(); }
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
  bool MapAtHome() const override;
  bool PopupShown() const override;

 private:
  struct Plugged;
  std::string character() const;
  bool on() const;
  void relaySource(int64_t source);
  // The plug's steps: the hover popup, the Prices window on the widget's
  // window, the Prices tab and its click.
  void plugHover(widget::Iface& face, Plugged& plugged);
  void plugWindow(widget::Widget& w, Plugged& plugged);
  void plugTab(widget::Iface& face);
  bool clickTab(widget::Widget& w, int control);

  feature::Host* host_ = nullptr;
  std::shared_ptr<tooltips::TipHelp> tips_;

  std::shared_ptr<Plugged> plugged_;
  // popupShown_ follows the hover popup's showing and hiding (UI thread),
  // read from any thread.
  std::atomic<bool> popupShown_{false};
  std::optional<PriceBook> book_;
  std::optional<PriceRoad> road_;
  mutable std::mutex mu_;
  std::string character_;  // the settled character a lookup sends
  std::mutex accountMu_;   // guards account_; taken before the widget's lock
  std::optional<int64_t> account_;  // the account's price source as the last poll gave it
};

}  // namespace bd::prices
