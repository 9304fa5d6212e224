// The quests as a feature of the client: the kept quest list, its
// controller and the Quests window, which the other windows open through
// questtypes::QuestsOpener.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "feature/feature.h"
#include "piclib/cache.h"
#include "piclib/store.h"
#include "quests/api/questgivers.h"
#include "quests/controller.h"
#include "quests/list.h"
#include "quests/tip.h"
#include "quests/watch.h"
#include "quests/window.h"
#include "questtypes/opener.h"

namespace bd::quests {

class QuestsFeature final : public feature::Feature, public QuestGivers, public questtypes::QuestsOpener {
 public:
  // cache is the picture cache shared by the windows that show game
  // pictures; all are the assembled features, among which the world map
  // navigates to a quest's target (none: navigation is not offered).
  explicit QuestsFeature(std::shared_ptr<piclib::Cache> cache = std::make_shared<piclib::Cache>(),
                         const feature::Features* all = nullptr);
  ~QuestsFeature() override;

  std::string_view Name() const override { return "quests"; }
  void Plug(widget::Iface& face) override;
  void Start(feature::Host& host) override;
  void Stop() override;
  void Read(const feature::TickFacts& facts) override;
  void TickEnd(const feature::TickFacts& facts) override;
  void GameAway(bool away) override;
  void StatusPolled(const protocol::ClientStatus& status) override;
  std::vector<feature::ShotStep> Shots() const override;
  // GameShots are the try-out's pictures of the quest tip.
  std::vector<feature::ShotStep> GameShots() const;

  // Box is what receives the controller's view for the window.
  const std::shared_ptr<QuestsBox>& Box() const { return box_; }
  // Window is the Quests window; null before Plug or without the widget.
  QuestsWindow* Window();
  // Tip is the quest tip's window; null before Plug or without the widget.
  QuestTipWindow* Tip();
  // Watch is the watch of the game's quest window (capture thread).
  const QuestWatch& Watch() const { return watch_; }
  // Op is a request of the window; after Start, UI thread.
  void Op(const QuestOp& op);
  // List and Ctl are the feature's parts; null before Start.
  QuestList* List() { return list_.get(); }
  Controller* Ctl() { return ctl_.get(); }

  int GivesQuests(std::string_view npcName) const override;

  int NPCQuests(const std::string& npc) const override;
  bool OpenNPCQuests(const std::string& npc) override;
  void OpenQuests(const std::string& id) override;
  void OpenQuestsGiving(const std::string& item, const std::vector<std::string>& ids) override;
  void CloseQuests() override;

 private:
  struct Plugged;
  // WidgetSettings is a copy of the widget's settings (the defaults
  // without the widget).
  settingsfile::Settings WidgetSettings() const;
  // CheckQuestWindow is the tick's look at the game's quest window.
  void CheckQuestWindow(const feature::TickFacts& facts);
  // The parts of Plug: the window's own hooks and its links to the
  // controller and the other features, the quest tip, the floating button
  // with the tab, and the window's life on the UI thread.
  QuestsFace windowFace(widget::Iface& iface, Plugged* p);
  void linkFace(QuestsFace& f, Plugged* p);
  void plugTip(Plugged* p);
  void plugButton(widget::Iface& iface, Plugged* p);
  void plugLife(Plugged* p);
  void PlugTab(widget::Iface& face, Plugged* p, const std::function<void()>& toggle);
  static void switched(Plugged* p);
  std::map<std::string, piclib::Picture> Pictures(const std::vector<std::string>& paths);

  std::shared_ptr<piclib::Cache> cache_;
  const feature::Features* all_;
  bool widget_ = false;  // the run has windows
  feature::Host* host_ = nullptr;
  std::shared_ptr<QuestsBox> box_ = std::make_shared<QuestsBox>();
  // The quest tip asked for by the watch, and the watch itself, which the
  // capture thread alone touches.
  std::shared_ptr<QuestTipBox> tipBox_ = std::make_shared<QuestTipBox>();
  QuestWatch watch_{[box = tipBox_](const QuestTip& tip) { box->Show(tip); }};
  std::shared_ptr<Plugged> plugged_;
  // Where the game stands, for placing the window: its client area and the
  // top of its status bar (0 unknown).
  mutable std::mutex homeMu_;
  img::Rect home_{};
  int barTop_ = 0;
  std::optional<piclib::Store> store_;
  std::shared_ptr<QuestList> list_;
  std::shared_ptr<Controller> ctl_;
  std::atomic<int> level_{0};
  std::atomic<bool> gone_{false};
  mutable std::mutex giversMu_;
  std::map<std::string, int> givers_;
};

}  // namespace bd::quests
