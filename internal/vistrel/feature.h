// The monsters window as a feature of the client: at the end of every tick
// its controller decides about the window and asks the server; the window,
// its tab and its button hang on the control widget and tell the
// controller of the user's switch and opened drops; the account's choice of
// joined phases follows every good status poll.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "feature/feature.h"
#include "piclib/cache.h"
#include "vistrel/controller.h"
#include "vistrel/late_window.h"
#include "vistrel/plug.h"

namespace bd::vistrel {

class MonstersFeature final : public feature::Feature {
 public:
  // cache is the picture cache shared with the other windows that show game
  // pictures.
  // all are the assembled features, among which the prices show the
  // hovered drop's prices (none: no prices beside the drops).
  explicit MonstersFeature(std::shared_ptr<piclib::Cache> cache = std::make_shared<piclib::Cache>(),
                           const feature::Features* all = nullptr);

  std::string_view Name() const override { return "vistrel"; }
  void Start(feature::Host& host) override;
  void Plug(widget::Iface& face) override;
  std::vector<feature::ShotStep> Shots() const override;
  void TickEnd(const feature::TickFacts& facts) override;
  void StatusPolled(const protocol::ClientStatus& status) override;
  // Hear: game pictures arrived that its window may show; it draws again.
  void Hear(const feature::Happening& h) override {
    if (h.news == feature::News::kPicturesArrived) Redraw();
  }
  void Stop() override {
    if (controller_) controller_->Stop();
  }

  // Redraw hands the monsters window its map's data again (the kept map
  // views changed); after Start.
  void Redraw() {
    if (controller_) controller_->Redraw();
  }
  // ItemCards are the item records of a map's drops, by item id, where the
  // world map keeps the map's view; none without (then a drop's card has
  // only what the monster's view tells). After Start, any thread.
  std::optional<std::map<std::string, protocol::VistrelDrop>> ItemCards(const std::string& mapId) const {
    return itemCards_ ? itemCards_(mapId) : std::nullopt;
  }
  // TickOf is what a tick tells the controller.
  static Tick TickOf(const feature::TickFacts& facts, bool on);
  // Window is the window the controller drives (made late, by the widget).
  const std::shared_ptr<LateWindow>& Window() const { return window_; }
  // WindowHooks are what the window part tells this feature's controller:
  // the switch and the opened drops, and the joined phases, which are kept
  // on the account. After Start.
  Hooks WindowHooks();

 private:
  std::shared_ptr<LateWindow> window_ = std::make_shared<LateWindow>();
  std::shared_ptr<piclib::Cache> cache_;
  const feature::Features* all_;
  // The strip has a hovered drop now, and the drawer a hovered row (UI
  // thread).
  bool dropHovered_ = false;
  bool drawerSource_ = false;
  bool drawerHovered_ = false;
  bool dropSource_ = false;
  std::atomic<feature::Host*> host_{nullptr};
  std::function<std::optional<std::map<std::string, protocol::VistrelDrop>>(const std::string&)> itemCards_;
  std::optional<Controller> controller_;
  std::shared_ptr<Account> account_;  // with the widget only
  img::Rect home_;
};

}  // namespace bd::vistrel
