/*
 * Wires the monsters window to the host, the control widget and the other features. Start builds
 * the controller, and until then the hooks, TickEnd and StatusPolled find their targets empty and
 * do nothing. On each tick the facts are turned into a Tick and given to the controller's Step.
 * What the user does comes back through the hooks: the switch and the opened drops go to the
 * controller, hovered names to the price popup, and the phases choice to the server in a task of
 * its own.
 */
#include "vistrel/feature.h"

#include "applog/log.h"
#include "ctl/ctl.h"
#include "feature/worldmaps.h"
#include "prices/api/hover.h"
#include "vistrel/tab.h"
#include "widget/iface.h"

namespace bd::vistrel {

namespace {

using ItemCards = std::function<std::optional<std::map<std::string, protocol::VistrelDrop>>(const std::string&)>;

// Returns an empty function when there is no world map feature, which ItemCards tests for before
// calling. The function holds the bare maps pointer, so it must not be called once that feature is
// gone.
ItemCards ItemCardsOf(feature::WorldMaps* maps) {
  if (maps == nullptr) return nullptr;
  return [maps](const std::string& mapId) -> std::optional<std::map<std::string, protocol::VistrelDrop>> {
    const std::optional<protocol::VistrelView> view = maps->KeptView(mapId);
    if (!view || view->items.empty()) return std::nullopt;
    std::map<std::string, protocol::VistrelDrop> cards;
    for (const protocol::VistrelDrop& d : view->items) {
      // Items without an id cannot be looked up and are left out; for a repeated id emplace keeps
      // the first record.
      if (!d.id.empty()) cards.emplace(d.id, d);
    }
    return cards;
  };
}

}  // namespace

MonstersFeature::MonstersFeature(std::shared_ptr<piclib::Cache> cache, const feature::Features* all)
    : cache_(std::move(cache)), all_(all) {}

void MonstersFeature::Start(feature::Host& host) {
  const std::filesystem::path data = host.DataDir();
  // A drop's card tells of the item from the map's kept view, the one the
  // map panel and the world search show, where the world map keeps them.
  itemCards_ = ItemCardsOf(all_ != nullptr ? all_->Find<feature::WorldMaps>() : nullptr);
  // The callbacks hold host by reference, so it has to outlive the controller. An empty data
  // folder is passed on empty, since appending to it would give a path relative to the working
  // directory.
  controller_.emplace(Controller::Setup{
      .window = window_.get(),
      .server = [&host] { return host.Server(); },
      .startTask = [&host](std::string name,
                           std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
      .folder = data.empty() ? data : data / piclib::kVistrelFolder,
      .pack = piclib::InstalledLibrary(),
      .cache = cache_,
      .itemCards = itemCards_,
  });
  host_ = &host;
}

void MonstersFeature::Plug(widget::Iface& face) { account_ = PlugInto(face, window_, WindowHooks()); }

Hooks MonstersFeature::WindowHooks() {
  // The window part runs on the UI thread, which starts after Start.
  // The drops strip's prices: the hover popup of the Prices feature.
  auto dropHover = [this](const std::string& name, img::Rect at) {
    prices::Hovering* h = all_ ? all_->Find<prices::Hovering>() : nullptr;
    if (h == nullptr) return;
    // The source is registered on the first hover that finds the Prices feature, and the flag
    // keeps later hovers from adding it again.
    if (!dropSource_) {
      h->AddSource("strip", {.hovered = [this] { return dropHovered_; }, .atHome = [h] { return h->DropsAtHome(); }});
      dropSource_ = true;
    }
    dropHovered_ = !name.empty();
    // An empty name means the pointer has left the drops; it is passed on as an empty key and not
    // run through PriceKey.
    h->At("strip", name.empty() ? std::string() : prices::PriceKey(name, ""), at);
  };
  // The drawer's rows: the same popup, as the list "drawer".
  auto drawerHover = [this](const std::string& name, img::Rect at) {
    prices::Hovering* h = all_ ? all_->Find<prices::Hovering>() : nullptr;
    if (h == nullptr) return;
    if (!drawerSource_) {
      h->AddSource("drawer",
                   {.hovered = [this] { return drawerHovered_; }, .atHome = [h] { return h->DropsAtHome(); }});
      drawerSource_ = true;
    }
    drawerHovered_ = !name.empty();
    h->At("drawer", name.empty() ? std::string() : prices::PriceKey(name, ""), at);
  };
  return {.switched =
              [this](bool on) {
                if (controller_) controller_->SetOn(on);
              },
          .opened =
              [this](const std::vector<std::string>& ids) {
                if (controller_) controller_->Opened(ids);
              },
          .joinPhases =
              [this](bool join) {
                feature::Host* host = host_.load();
                // host_ is null until Start has stored it at its very end, so an earlier choice is
                // dropped without a task.
                if (host == nullptr) return;
                // A failure is a note and nothing more: the next status poll
                // brings the account's stored value back.
                host->StartTask("join phases", [host, join] {
                  // The task holds the host and the choice but not this feature, and asks for the
                  // server only when it runs, giving up if there is none.
                  auto server = host->Server();
                  if (!server) return;
                  if (auto r = server->SetJoinPhases(join); !r) {
                    applog::Notef("join phases: not saved on the account: {}", r.error());
                  }
                });
              },
          .dropHover = dropHover,
          .drawerHover = drawerHover};
}

void MonstersFeature::StatusPolled(const protocol::ClientStatus& status) {
  // account_ is set by Plug, so without the widget the polled value is ignored.
  if (account_) account_->Take(status.settings.joinPhases);
}

Tick MonstersFeature::TickOf(const feature::TickFacts& facts, bool on) {
  Tick t;
  t.on = on;
  t.signInPending = facts.signedOut;
  t.looked = facts.windowFound;
  t.covered = facts.allCovered;
  t.noBar = facts.barGone;
  t.blind = facts.blind;
  t.status = facts.status;
  t.level = facts.level;
  t.outside = facts.outsideMap;
  t.read = facts.scanned;
  t.character = facts.name;
  return t;
}

void MonstersFeature::TickEnd(const feature::TickFacts& facts) {
  if (!controller_) return;
  // home_ is updated only together with the window. While the window does not exist yet the
  // rectangle is not remembered, so the first tick that finds both the window and the game passes
  // it on; after that only a changed rectangle does.
  if (window_->Exists() && facts.windowFound && facts.client != home_) {
    home_ = facts.client;
    window_->SetHome(home_);
  }
  // The controller's own switch state is read back into the Tick, as the facts do not carry it.
  controller_->Step(facts.began, TickOf(facts, controller_->On()));
}

}  // namespace bd::vistrel

namespace bd::vistrel {

// The first step waits on its ready test, while the second names the tab's button to open.
std::vector<feature::ShotStep> MonstersFeature::Shots() const {
  return {
      // The monsters of the map come with the first reading of the game.
      {.name = "monsters",
       .line = "the monsters window after the first reading",
       .stage = feature::ShotStage::kFirstReading,
       .ready = [](widget::Iface& face) { return face.ViewNow().client.expOK; }},
      {.name = "tab-vistrel", .line = "the widget's monsters tab", .stage = feature::ShotStage::kTab, .open = {tab::kButton}},
  };
}

}  // namespace bd::vistrel
