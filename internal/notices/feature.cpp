#include "notices/feature.h"

#include "feature/worldmaps.h"
#include "iconbar/geometry.h"
#include "notices/tab.h"
#include "questtypes/opener.h"

namespace bd::notices {

NoticesFeature::NoticesFeature(std::set<int> absent, const feature::Features* all)
    : absent_(std::move(absent)), all_(all) {}

void NoticesFeature::Start(feature::Host& host) {
  auto self = std::make_shared<std::weak_ptr<BellController>>();
  bell_ = std::make_shared<BellController>(
      [&host] { return host.Server(); }, [board = board_](const BellInfo& info) { board->Set(info); },
      [&host, self](std::string name, std::function<void()> task) {
        host.StartTask(std::move(name), [keep = self->lock(), task = std::move(task)] { task(); });
      });
  *self = bell_;
}

void NoticesFeature::Plug(widget::Iface& face) {
  // A shared map's notice opens the world map there, when it is built.
  OpenMapFn openMap;
  if (feature::WorldMaps* maps = all_ != nullptr ? all_->Find<feature::WorldMaps>() : nullptr) {
    openMap = [maps](const std::string& mapId) { maps->OpenMapAt(mapId); };
  }
  // A shared quest's notice opens the Quests window on it, when it is built.
  OpenQuestsFn openQuests;
  if (auto* quests = all_ != nullptr ? all_->Find<questtypes::QuestsOpener>() : nullptr) {
    openQuests = [quests](const std::string& id) { quests->OpenQuests(id); };
  }
  // The inbox asks on the UI thread, after the controller started.
  PlugInto(
      face, board_,
      [this](const BellOp& op) {
        if (bell_) bell_->Bell(op);
      },
      absent_, std::move(openMap), std::move(openQuests));
}

void NoticesFeature::StatusPolled(const protocol::ClientStatus& status) {
  if (status.bell) board_->SetCount(status.bell->unread, status.bell->rev);
}

}  // namespace bd::notices

namespace bd::notices {

std::vector<feature::ShotStep> NoticesFeature::Shots() const {
  return {{.name = "tab-notices", .line = "the widget's notices tab", .stage = feature::ShotStage::kTab, .open = {kTabButton}},
          // The inbox, opened and closed by the icon bar's bell.
          {.name = "inbox",
           .line = "the notifications inbox",
           .open = {iconbar::control::kNotifications},
           .close = {iconbar::control::kNotifications}}};
}

}  // namespace bd::notices
