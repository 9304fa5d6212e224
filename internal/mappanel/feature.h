// The map panel as a feature of the client: its controller, made at start
// beside the world map's data, and the panel window's stand-in it drives.
// The world map window hands its choice of a map to WorldMapChose; the
// world map's arrival on a new map comes to MapArrived.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "feature/feature.h"
#include "follow/api/typing.h"
#include "mappanel/controller.h"
#include "mappanel/window.h"
#include "mappanel/windows.h"
#include "piclib/cache.h"
#include "piclib/store.h"
#include "prices/api/hover.h"
#include "settingsfile/settings.h"
#include "ui/dropdown.h"
#include "widget/window_kit.h"
#include "worldmap/api/beside.h"
#include "worldsearch/api/searcher.h"
#include "worldsearch/controller.h"
#include "worldsearch/window.h"

namespace bd::widget {
class Widget;
}  // namespace bd::widget

namespace bd::mappanel {

// kAppMapGroups tells the UI thread that the account closed or opened the
// phase groups: the monster list starts at its top again.
inline constexpr uint32_t kAppMapGroups = 107;

// TakeAccountMapGroups is the rule the account's choice follows on every
// good status poll: absent forgets it; a value is remembered and becomes the
// setting in any case, and counts as a change (saved, the panel drawn
// again) when the account's value changed and the setting showed otherwise.
bool TakeAccountMapGroups(std::optional<bool>& last, settingsfile::Settings& s, std::optional<bool> closed);

class MapPanelFeature final : public feature::Feature, public worldsearch::WorldSearcher {
 public:
  // cache is the picture cache shared with the other windows that show
  // game pictures; all are the assembled features, among which the world
  // map's data side and the monsters window are found.
  MapPanelFeature(std::shared_ptr<piclib::Cache> cache, const feature::Features* all);

  std::string_view Name() const override { return "mappanel"; }
  void Plug(widget::Iface& face) override;
  std::vector<feature::ShotStep> Shots() const override;
  void Start(feature::Host& host) override;
  void Stop() override;
  // Read notes the settled character, whose cards the world search keeps.
  void Read(const feature::TickFacts& facts) override;
  // Hear: the server took the character's stats, so the cards' combat
  // numbers are asked afresh.
  void Hear(const feature::Happening& h) override;
  // StatusPolled takes the account's choice of closed phase groups.
  void StatusPolled(const protocol::ClientStatus& status) override;

  // WorldMapChose is the world map window's choice of a map (UI thread).
  void WorldMapChose(const std::string& id);
  // Panel is the window the controller hands its panels to.
  const std::shared_ptr<LatePanel>& Panel() const { return panel_; }
  // Search is the world search's controllers, null before Start or without
  // the world map; SearchAnswers the window they hand their answers to.
  worldsearch::SearchController* Search() { return search_ ? &*search_ : nullptr; }
  const std::shared_ptr<worldsearch::LateSearch>& SearchAnswers() const { return searchWindow_; }
  // Windows are the panel's windows beside the world map; null without a
  // widget or a world map.
  MapPanelWindows* Windows() { return windows_.get(); }
  // SearchWorld is the search reached from other windows: it opens the
  // world map when closed and slides the search out on the subject.
  void SearchWorld(const std::string& mode, const std::string& id, const std::string& name,
                   const std::string& icon) override;

 private:
  follow::Typing* typing() const;
  prices::Hovering* hover() const;
  // beside is the world map the panel's windows stand beside; null without it.
  worldmap::MapBeside* beside() const;
  // drop opens the drop-down list on owner at r (its logical pixels).
  void drop(platform::Handle owner, gfx::Rect r, std::vector<std::string> labels, int selected, int width,
            std::function<void(int)> picked);
  MapPanelWindows::Options windowOptions(widget::Iface& face, worldmap::MapBeside& world);
  void searchOptions(worldsearch::SearchView::Options& q, worldmap::MapBeside& world);
  // hangOnMap hangs the panel's windows on the world map window and names
  // them to the typing watch.
  void hangOnMap(worldmap::MapWindowBeside& map);
  // keepGroups keeps the player's choice of closed phase groups on the
  // account (UI thread).
  void keepGroups(bool closed);

  std::shared_ptr<piclib::Cache> cache_;
  const feature::Features* all_;
  widget::WindowKit kit_;
  std::shared_ptr<LatePanel> panel_ = std::make_shared<LatePanel>();
  bool widget_ = false;
  std::unique_ptr<MapPanelWindows> windows_;
  std::unique_ptr<ui::Dropdown> drop_;
  // The lists whose item line shows its hover prices now.
  std::set<std::string, std::less<>> hovered_;
  platform::Handle widgetWindow_ = platform::Handle::kNone;
  std::optional<piclib::Store> store_;
  std::optional<Controller> controller_;
  std::shared_ptr<worldsearch::LateSearch> searchWindow_ = std::make_shared<worldsearch::LateSearch>();
  std::shared_ptr<worldsearch::SearchWindow> tee_;  // the search's answers, the world map's pictures too
  std::optional<worldsearch::SearchController> search_;
  mutable std::mutex characterMu_;
  std::string character_;
  feature::Host* host_ = nullptr;
  widget::Widget* ui_ = nullptr;  // the control widget, once plugged
  std::mutex accountMu_;               // guards accountGroups_; taken before the widget's lock
  std::optional<bool> accountGroups_;  // the account's choice as the last poll gave it
};

}  // namespace bd::mappanel
