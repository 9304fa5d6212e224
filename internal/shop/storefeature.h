// The player's store as a feature of the client: the store watcher on the
// capture tick (its looks and hovers over the tick's one picture, the fight
// sense while its window is out of sight, the hold while nothing is looked
// at), its state in the store's windows, the web relay and the place editor.
// The watcher is made at Start and keeps its store beside "client.json".
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "feature/feature.h"
#include "shop/livestore.h"
#include "shop/storerelay.h"
#include "shop/storeui.h"
#include "tooltips/tiphelp.h"
#include "shop/watcher.h"
#include "worldmap/api/worldmaps.h"

namespace bd::shop {

// How long the try-out's "store" picture waits for the player's store
// before it shows the game without it.
inline constexpr std::chrono::seconds kStoreShotLook{8};

// The capture line while the open store holds the EXP meter.
inline constexpr std::string_view kStoreExpPaused = "Store open · EXP paused";

class StoreFeature final : public feature::Feature {
 public:
  // SightOf is the store's sight over the tick's picture; none when it
  // cannot be read (no OCR engine). Tests hand scripted sights.
  using SightOf = std::function<std::shared_ptr<StoreSight>(const img::Image& frame, double scale, ocr::Engine* eng)>;

  // all are the assembled features, where the world map, when built, names
  // the maps and finds the store's place on a map's whole picture (none:
  // ids and the place within the minimap); tips is the tooltip reading
  // help the price road shares (none: each row scan reads alone).
  explicit StoreFeature(const feature::Features* all = nullptr, std::shared_ptr<tooltips::TipHelp> tips = nullptr);
  ~StoreFeature() override;

  std::string_view Name() const override { return "store"; }
  void Start(feature::Host& host) override;
  void Stop() override;
  void Plug(widget::Iface& face) override;
  std::vector<feature::ShotStep> Shots() const override;
  void Read(const feature::TickFacts& facts) override;
  void TickEnd(const feature::TickFacts& facts) override;
  void GameAway(bool away) override { away_ = away; }
  void StatusPolled(const protocol::ClientStatus& status) override;
  // HoldsExp holds the EXP meter while the player's own store is open in the
  // game (its EXP is not the hunt's), unless the store's window was set
  // aside on a hunting map.
  std::string HoldsExp(const feature::TickFacts& facts) override;

  // Watch is the store watcher; null before Start.
  StoreWatch* Watch();
  // Ui is the store's windows; null without a widget.
  StoreUi* Ui() { return ui_.get(); }
  // EditPlace asks the user where the store stands and queues the answer
  // for the watcher; one editor at a time. Blocks: run it on a task.
  void EditPlace();
  // PlaceMap is the store's map id as the last tick published it; empty
  // when none is known.
  std::string PlaceMap() const;
  // Shown is what the last tick handed the store's windows.
  StoreData Shown() const;
  // Tips is the tooltip reading help the row scans read through; null when
  // none was given.
  tooltips::TipHelp* Tips() const { return tips_.get(); }
  // SetSight replaces the sight over real frames; before the first tick.
  void SetSight(SightOf of) { sightOf_ = std::move(of); }

 private:
  class Env;
  StoreCommands commands();
  StoreActions actions();
  void lookStore(const feature::TickFacts& facts);
  void checkCombat(const feature::TickFacts& facts, const img::Image& frame, const std::vector<img::Rect>& covers);
  void fillStore(const feature::TickFacts& facts);
  void followSwitches();
  std::shared_ptr<StoreSight> sightOver(const img::Image& frame, double scale, ocr::Engine* eng);
  std::string placeName(const std::string& mapId);

  feature::Host* host_ = nullptr;
  std::unique_ptr<Env> env_;
  std::unique_ptr<StoreKeeper> keeper_;
  std::unique_ptr<StoreWatch> watch_;
  std::unique_ptr<StoreRelay> relay_;
  std::shared_ptr<StoreUi> ui_;
  std::atomic<bool> away_{false}, placeBusy_{false};
  std::atomic<int> channel_{0};  // picked in the store's windows

  const feature::Features* all_;
  std::shared_ptr<tooltips::TipHelp> tips_;
  worldmap::WorldMaps* maps_ = nullptr;  // found at Start
  SightOf sightOf_;
  mutable std::mutex mu_;  // guards placeMap_, shown_ and character_
  std::string placeMap_;
  StoreData shown_;
  std::string character_;

  // Capture thread.
  std::string namedId_, namedAs_;  // the last map named for the Store tab
  StoreTrack track_;
  WallTime storeAt_{};
  CombatSense combat_;
};

}  // namespace bd::shop
