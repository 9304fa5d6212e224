/*
 * Sorts each capture tick into hide, doubt or show, and keeps the window supplied with the
 * server's view of the map. Step runs on the capture loop and leaves the server call to a task,
 * which stores the answer, shows it, fetches its pictures and shows it again with them. The view
 * and the state of the ask sit under mu_; show, hide and the like take that lock themselves, so
 * they are called only after it is released. allowed_ carries Step's last decision over to the
 * tasks.
 */
#include "vistrel/controller.h"

#include <set>

#include "applog/log.h"
#include "base/format.h"
#include "ctl/ctl.h"

namespace bd::vistrel {
namespace {

enum class Decision { kHide, kCoveredDoubt, kUnsureDoubt, kShow };

// The order of the checks sets their rank: a sure reason to hide beats a doubt, and a cover beats
// the other doubts. A tick that is both covered and unread therefore gets the 1 s limit, not the 5
// s one.
Decision Decide(const Tick& t) {
  if (!t.on || t.signInPending || !t.looked || t.outside) return Decision::kHide;
  if (t.covered) return Decision::kCoveredDoubt;
  const bool mapKnown = t.status && !t.status->mapId.empty() && t.status->known;
  if (t.read && !t.noBar && !t.blind && mapKnown) return t.status->safeMap ? Decision::kHide : Decision::kShow;
  return Decision::kUnsureDoubt;
}

}  // namespace

Controller::Controller(Setup setup) : setup_(std::move(setup)), store_(setup_.folder, setup_.pack) {
  if (!setup_.cache) setup_.cache = std::make_shared<piclib::Cache>();
}

void Controller::Step(MonoTime now, const Tick& t) {
  if (setup_.window == nullptr || !setup_.window->Exists()) return;
  // Taken before the decision, so a level proven while the window is hidden is there for the next
  // show.
  level(t.level);

  switch (const Decision d = Decide(t)) {
    case Decision::kHide:
      unsure_.reset();
      allowed_.store(false);
      hide();
      return;
    case Decision::kCoveredDoubt:
    case Decision::kUnsureDoubt: {
      // The doubt's start stays when its kind changes: a cover that comes
      // 4 s into a 5 s doubt hides at once.
      if (!unsure_) unsure_ = now;
      const auto limit = d == Decision::kCoveredDoubt ? kCoveredDoubt : kUnsureDoubt;
      if (now - *unsure_ >= limit) {
        allowed_.store(false);
        hide();
      }
      // Until the limit the window and allowed_ stay as they were, and no new ask starts during a
      // doubt.
      return;
    }
    case Decision::kShow:
      break;
  }

  unsure_.reset();
  allowed_.store(true);
  const std::shared_ptr<const ctl::Client> client = setup_.server ? setup_.server() : nullptr;
  const std::string& mapId = t.status->mapId;
  // A change of server, map or character makes a new key, which asks at once whatever the age of
  // the last answer.
  const std::string key = (client ? client->BaseURL() : std::string()) + "|" + mapId + "|" + t.character;
  bool stale = false, ready = false, start = false;
  {
    std::lock_guard lock(mu_);
    const auto since = now - askedAt_;
    bool want = false;
    // A requested ask beats even the wait after a failure. Without that wait, a failed first ask
    // would be repeated on every tick, because there is still no view.
    if (askAgain_.load()) {
      want = true;
    } else if (failed_ && asked_ == key && since < kAskAgain) {
      want = false;
    } else {
      want = !view_ || asked_ != key || since >= kAskAgain || (view_->refreshing && since >= kAskRefreshing);
    }
    stale = view_ && view_->mapId != mapId && failed_;
    // After a hide on the same map the held view can be shown again without waiting for the
    // server.
    ready = !shown_ && readyToShow(mapId);
    // While an ask is in flight or there is no client, askAgain_ stays set, so the request is
    // served by a later tick instead of being lost.
    start = want && !asking_ && client != nullptr;
    if (start) {
      asking_ = true;
      asked_ = key;
      askedAt_ = now;
      askAgain_.store(false);
    }
  }
  if (stale) hide();
  if (ready) show();
  if (start) setup_.startTask("vistrel", [this, client] { ask(client); });
}

bool Controller::readyToShow(const std::string& mapId) const {
  return view_ && view_->mapId == mapId && !view_->monsters.empty();
}

void Controller::level(int64_t level) {
  if (level <= 0) return;
  bool changed = false, shown = false;
  {
    std::lock_guard lock(mu_);
    changed = level_ != level;
    level_ = level;
    shown = shown_;
  }
  if (changed && shown) show();
}

// Runs as a task. A failure keeps the old view and only marks failed_; Step then decides whether
// that view still fits the map.
void Controller::ask(const std::shared_ptr<const ctl::Client>& client) {
  auto answer = client->Vistrel();
  if (answer) {
    const cards::Bounded b = cards::BoundView(*answer);
    if (b.duplicates > 0) {
      applog::Logf("client: vistrel: {} dropped {} monster rows whose id came before", Q{answer->mapId}, b.duplicates);
    }
    if (b.cut > 0) applog::Logf("client: vistrel: {} cut {} texts too long to show", Q{answer->mapId}, b.cut);
  }
  {
    std::lock_guard lock(mu_);
    asking_ = false;
    failed_ = !answer.has_value();
    if (answer) view_ = std::make_shared<const protocol::VistrelView>(std::move(*answer));
  }
  if (!answer) {
    // Only the first failure of a row is logged; a good answer arms the log again.
    if (loggedErr_.exchange(true)) return;
    applog::Errorf("client: vistrel: {}", answer.error());
    return;
  }
  loggedErr_.store(false);
  if (stop_.stop_requested()) return;
  // Reads the new view's kept pictures into memory before they are shown.
  Due(Now());
  show();
  fetch(client);
}

void Controller::show() {
  std::string mapId;
  {
    std::lock_guard lock(mu_);
    if (view_) mapId = view_->mapId;
  }
  // The callback is run without mu_, so the lock is taken twice: once to read the map, once to
  // build the record.
  std::optional<std::map<std::string, protocol::VistrelDrop>> cards;
  if (!mapId.empty() && setup_.itemCards) cards = setup_.itemCards(mapId);

  std::lock_guard lock(mu_);
  // Checked again here because an answer or a picture can land after Step has hidden the window;
  // without this it would come back.
  if (setup_.window == nullptr || !setup_.window->Exists() || !view_ || !on_.load() || !allowed_.load()) return;
  if (view_->monsters.empty()) {
    if (shown_) setup_.window->SetVistrel(cards::Info{});
    shown_ = false;
    return;
  }
  cards::Info info;
  info.show = true;
  info.map = view_->mapName;
  info.buffed = view_->buffed;
  info.buffedParts = view_->buffedParts;
  info.level = level_;
  info.monsters = view_->monsters;
  info.joined = view_->joined;
  info.itemCards = std::move(cards);
  for (const cards::Monster& m : view_->monsters) {
    // A picture that is not in the cache yet is left out; fetch calls show again once it has
    // arrived.
    if (auto pic = setup_.cache->Get(m.imageUrl); pic && pic->HasImage()) {
      info.pictures[m.id] = pic->img;
      if (pic->anim) info.animated[m.id] = pic->anim;
    }
    for (const protocol::VistrelDrop& d : m.drops) {
      if (auto pic = setup_.cache->Get(d.iconUrl); pic && pic->HasImage()) {
        if (!info.dropPictures) info.dropPictures.emplace();
        (*info.dropPictures)[d.id] = pic->img;
      }
    }
  }
  // Handed over under mu_, so that shown_ and the last record cannot disagree when two threads
  // show and hide.
  setup_.window->SetVistrel(info);
  shown_ = true;
}

void Controller::hide() {
  std::lock_guard lock(mu_);
  if (shown_ && setup_.window != nullptr && setup_.window->Exists()) setup_.window->SetVistrel(cards::Info{});
  shown_ = false;
}

void Controller::Redraw() {
  bool shown = false;
  {
    std::lock_guard lock(mu_);
    shown = shown_;
  }
  if (shown) show();
}

void Controller::Opened(const std::vector<std::string>& ids) {
  if (ids.empty() || !setup_.server) return;
  auto client = setup_.server();
  if (!client) return;
  setup_.startTask("vistrel-drops", [this, client] { fetch(client); });
}

// One fetch runs at a time; a second caller returns at once. Done clears the flag on every way
// out, an exception included, or no picture would be fetched again.
void Controller::fetch(const std::shared_ptr<const ctl::Client>& client) {
  {
    std::lock_guard lock(mu_);
    if (fetching_) return;
    fetching_ = true;
  }
  struct Done {
    Controller& c;
    ~Done() {
      std::lock_guard lock(c.mu_);
      c.fetching_ = false;
    }
  } done{*this};
  for (int pass = 0; pass < kPicturePasses && !stop_.stop_requested(); pass++) {
    const WallTime now = Now();
    const std::vector<piclib::Want> due = Due(now);
    if (due.empty()) return;
    for (auto& [path, pic] : store_.Fetch(*client, due, now, stop_.get_token())) {
      setup_.cache->Put(path, std::move(pic));
    }
    show();
  }
}

std::vector<piclib::Want> Controller::Due(WallTime now) {
  std::vector<piclib::Want> wants;
  {
    std::lock_guard lock(mu_);
    if (!view_) return {};
    for (const cards::Monster& m : view_->monsters) wants.push_back({m.imageUrl, m.imageVer});
    for (const cards::Monster& m : view_->monsters) {
      for (const protocol::VistrelDrop& d : m.drops) wants.push_back({d.iconUrl, d.iconVer});
    }
  }
  if (wants.empty()) return {};
  std::vector<std::string> paths;
  for (const piclib::Want& w : wants) paths.push_back(w.path);
  const piclib::Pictures cached = setup_.cache->PictureSet(store_, paths);
  std::vector<piclib::Want> due;
  std::set<std::string, std::less<>> listed;
  for (piclib::Want& w : wants) {
    auto it = cached.find(w.path);
    if (it == cached.end() || listed.contains(w.path)) continue;
    if (!piclib::Needed(&it->second, w.ver, now)) continue;
    // Must come before the move, which empties w.path. Listing only needed paths lets a later
    // entry with another version still count.
    listed.insert(w.path);
    due.push_back(std::move(w));
  }
  return due;
}

}  // namespace bd::vistrel
