/*
 * Joins the quest list, the controller, the picture store and the world map into one feature of
 * the client. Start builds the parts and hands them to each other as hooks; until then the entry
 * points that need them do nothing or answer with nothing. Each tick then brings the character's
 * level, the look at the game's quest window and the place of the game's window. Results flow back
 * through the sink, the view into the box for the window and the giver counts into a locked map.
 */
#include "quests/feature.h"

#include "base/space.h"
#include "base/utf8.h"
#include "piclib/names.h"
#include "protocol/status.h"
#include "platform/platform.h"
#include "quests/keys.h"
#include "quests/tab.h"
#include "roi/layout.h"
#include "worldmap/api/worldmaps.h"

namespace bd::quests {

void QuestsFeature::Start(feature::Host& host) {
  host_ = &host;
  const std::filesystem::path data = host.DataDir();
  // An empty data folder is passed on as it is, since appending to it would give a path relative
  // to the working directory.
  store_.emplace(data.empty() ? data : data / piclib::kVistrelFolder, piclib::InstalledLibrary());
  // These hooks hold the host by reference, so it must outlive the list and the controller.
  auto server = [&host] { return host.Server(); };
  auto task = [&host](std::string name, std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); };
  list_ = std::make_shared<QuestList>(data.empty() ? data : data / kQuestsFile, QuestList::Hooks{server, task});
  worldmap::WorldMaps* world = all_ ? all_->Find<worldmap::WorldMaps>() : nullptr;
  Controller::Hooks hooks{
      .server = server,
      .startTask = task,
      .now = [] { return Now(); },
      .level = [this] { return level_.load(); },
      .gameGone = [this] { return gone_.load(); },
      .hereNow = [world] { return world ? world->HereNow() : std::string(); },
      .navRule = [this] {
        // Read again on each call, so a changed setting counts from the next navigation.
        const NavNumbers n = NavRuleNow(WidgetSettings());
        return NavRule{n[0], n[1], n[2]};
      },
      .begin = {},
      .pictures = [this](const std::vector<std::string>& paths) { return Pictures(paths); },
  };
  if (world != nullptr) {
    hooks.begin = [world](std::string target, std::string name, std::optional<protocol::Route> route,
                          std::string from) {
      world->NavigateToQuest(std::move(target), std::move(name), std::move(route), std::move(from));
    };
  }
  // The view's sink shares ownership of the box and does not need this; the givers' sink writes to
  // a member and does.
  Controller::Sink sink{
      .setQuests = [box = box_](QuestsData d) { box->SetQuests(std::move(d)); },
      .setQuestGivers =
          [this](std::map<std::string, int> givers) {
            std::lock_guard lock(giversMu_);
            givers_ = std::move(givers);
          },
  };
  ctl_ = std::make_shared<Controller>(list_, std::move(hooks), std::move(sink));
  // The world map and the map panel ask about quest givers from the start.
  if (widget_) host.StartTask("quest givers", [c = ctl_] { c->PreloadGivers(); });
}

void QuestsFeature::Stop() {
  if (ctl_) ctl_->Stop();
}

void QuestsFeature::Read(const feature::TickFacts& facts) {
  // A tick without a readable level keeps the last one known.
  if (facts.level > 0) level_ = facts.level;
  if (widget_) CheckQuestWindow(facts);
}

void QuestsFeature::CheckQuestWindow(const feature::TickFacts& facts) {
  feature::Look* look = facts.look;
  if (look == nullptr) return;
  const settingsfile::Settings s = WidgetSettings();
  WatchLook w;
  w.now = Mono();
  w.off = s.Get(kQuestsOff) || s.Get(kQuestTipOff);
  // Picture and serial are handed over as calls, so the watch decides whether to fetch them. They
  // hold the tick's look by plain pointer and must not be kept beyond it.
  w.frame = [look] { return look->Picture(); };
  w.serial = [look] { return look->Serial(); };
  w.scale = look->Scale();
  w.ocr = look->Ocr();
  w.client = facts.client;
  if (auto at = platform::Get().Desktop().CursorPos()) w.cursor = img::Point{at->x, at->y};
  w.tipPlaced = tipBox_->Placed();
  // Our other windows are blacked out in the picture: no row is looked for
  // under them.
  const std::vector<img::Rect> covers = look->Covers();
  // The first Others() covers are skipped: with 2 others and 5 covers, numbers 2, 3 and 4 are
  // added. A negative count is taken as 0.
  for (size_t i = static_cast<size_t>(std::max(look->Others(), 0)); i < covers.size(); ++i) w.ours.push_back(covers[i]);
  w.quests = [this, now = facts.now] {
    std::vector<questwin::Quest> out;
    if (!list_) return out;
    for (const Entry& q : list_->List(now, false, {}).quests) out.push_back({q.id, q.name, q.chain, q.lvMin});
    return out;
  };
  watch_.Check(w);
}

void QuestsFeature::GameAway(bool away) { gone_ = away; }

void QuestsFeature::TickEnd(const feature::TickFacts& facts) {
  // Without a game window the last known place is kept.
  if (!facts.windowFound) return;
  // The window opens above the game's status bar, as the world map does.
  feature::Camera* camera = host_ != nullptr ? host_->Capture() : nullptr;
  const roi::Layout layout = camera != nullptr ? camera->Layout() : roi::DefaultLayout(facts.client);
  const int barTop = roi::hud::kStatusBar.At(layout).y0;
  // The bar is worked out before locking, and both values change under one lock so that a reader
  // gets a matching pair.
  std::lock_guard l(homeMu_);
  home_ = facts.client;
  barTop_ = barTop;
}

void QuestsFeature::StatusPolled(const protocol::ClientStatus& status) {
  if (list_) list_->FollowDataRev(status.dataRev);
}

void QuestsFeature::Op(const QuestOp& op) {
  if (ctl_) ctl_->Op(op);
}

int QuestsFeature::GivesQuests(std::string_view npcName) const {
  // The key must be formed as in PushGivers, so " Maya " finds "maya". A name not counted gives 0,
  // as does any name before the list has come.
  const std::string key = LowerUtf8(TrimSpace(npcName));
  std::lock_guard lock(giversMu_);
  auto it = givers_.find(key);
  return it == givers_.end() ? 0 : it->second;
}

std::map<std::string, piclib::Picture> QuestsFeature::Pictures(const std::vector<std::string>& paths) {
  std::map<std::string, piclib::Picture> found;
  if (!store_ || !cache_) return found;
  // Only paths of the server's picture store under safe names are read or
  // asked for.
  std::vector<std::string> safe;
  for (const std::string& p : paths) {
    if (piclib::Fetchable(p) && piclib::SafeName(piclib::NameOf(p))) safe.push_back(p);
  }
  // What the cache and the store hold is taken first, and only the rest is asked of the server.
  const piclib::Pictures had = cache_->PictureSet(*store_, safe);
  std::vector<piclib::Want> missing;
  for (const std::string& p : safe) {
    auto it = had.find(p);
    // An entry with an empty image counts as missing.
    if (it != had.end() && !it->second.img.Empty()) {
      found[p] = it->second;
    } else {
      missing.push_back({p, ""});
    }
  }
  std::shared_ptr<const ctl::Client> client = host_ ? host_->Server() : nullptr;
  if (!missing.empty() && client != nullptr) {
    piclib::Refresh(*cache_, *store_, *client, missing, Now());
    for (const piclib::Want& w : missing) {
      // Refresh fills the cache, so the pictures are looked up there again. A path that still has
      // none is left out of the result.
      auto p = cache_->Get(w.path);
      if (p && !p->img.Empty()) found[w.path] = *p;
    }
  }
  return found;
}

}  // namespace bd::quests
