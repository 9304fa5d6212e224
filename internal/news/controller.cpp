/*
 * Carries What's New's requests to the server and the answers back to the box. A request takes a
 * ticket when it is made, does its slow work in a task, and gives the result to answer, which lets
 * it through only while the ticket's generation is current. StatusPolled drives the regular
 * refresh, and two pure functions decide when the window opens by itself. mu_ guards the state
 * that callers and tasks share.
 */
#include "news/controller.h"

#include "applog/log.h"
#include "base/format.h"
#include "ctl/ctl.h"
#include "ctl/picture_path.h"
#include "i18n/i18n.h"
#include "update/update.h"

namespace bd::news {

Pop newsStartPop(std::string_view lastShown, std::string_view current, bool firstStart) {
  // A version such as "0.1" or "dev" is neither shown nor recorded, so the last recorded one stays
  // in force.
  if (!update::ParseVersion(current) || current == lastShown) return {};
  // With nothing recorded, firstStart decides: true records "0.1.123" silently, false falls
  // through and pops.
  if (firstStart && lastShown.empty()) return {.pop = false, .record = std::string(current)};
  return {.pop = true, .record = {}};
}

Pop nexonPop(std::string_view latestPatch, std::string_view seen, std::string_view popped) {
  // popped is needed beside seen because seen moves on only when the window closes. With seen p1
  // and p2 popped but still open, p2 gives nothing and p3 pops.
  if (latestPatch.empty() || latestPatch == seen || latestPatch == popped) return {};
  if (seen.empty()) return {.pop = false, .record = std::string(latestPatch)};
  return {.pop = true, .record = {}};
}

Pictures GamePictures(piclib::Cache& cache, const piclib::Store& store, const std::vector<std::string>& paths,
                      const std::shared_ptr<const ctl::Client>& server, WallTime now) {
  Pictures found;
  const piclib::Pictures had = cache.PictureSet(store, paths);
  std::vector<piclib::Want> missing;
  for (const std::string& p : paths) {
    auto it = had.find(p);
    // An entry without an image counts as missing and is asked for again.
    if (it != had.end() && it->second.HasImage()) {
      found[p] = std::make_shared<const img::Image>(it->second.img);
    } else {
      missing.push_back({p, ""});
    }
  }
  if (missing.empty() || server == nullptr) return found;
  piclib::Refresh(cache, store, *server, missing, now);
  // The fetched pictures are read back through the cache; a path whose fetch gave no image is
  // simply left out of the result.
  for (const piclib::Want& w : missing) {
    auto p = cache.Get(w.path);
    if (p && p->HasImage()) found[w.path] = std::make_shared<const img::Image>(p->img);
  }
  return found;
}

NewsController::NewsController(std::shared_ptr<NewsBox> box, Hooks hooks, bool windowed, std::string nexonSeen)
    : box_(std::move(box)), hooks_(std::move(hooks)), windowed_(windowed), nexonSeen_(std::move(nexonSeen)) {}

NewsController::Ticket NewsController::ticket() {
  // The hook is called before the lock is taken, so it may use locks of its own without a deadlock
  // on mu_.
  std::shared_ptr<const ctl::Client> now = hooks_.server ? hooks_.server() : nullptr;
  std::lock_guard lock(mu_);
  // The first client seen, even a null one, only sets the starting point: the generation stays 0
  // and the box is not cleared. Null first and a client later counts as a switch.
  if (!seenServer_) {
    seenServer_ = true;
    server_ = now;
  } else if (now != server_) {
    // Clients are compared by pointer, so a new client object for the same server starts a new
    // generation too.
    server_ = now;
    ++gen_;
    // The new account's read marks are fetched at the next status, not
    // five minutes on.
    newsReadAt_.reset();
    box_->Forget();
    applog::Logf("news: a new server client: the read marks, topics and pictures of the last one dropped");
  }
  return {server_, gen_};
}

// Calls ticket first, so a switch that nobody has noticed yet also makes the answer stale. hand
// runs with mu_ held and must not call anything here that locks it again, such as ticket or task.
void NewsController::answer(const Ticket& t, std::string_view what, const std::function<void()>& hand) {
  (void)ticket();
  std::lock_guard lock(mu_);
  if (t.gen != gen_) {
    applog::Debugf("news: {} dropped: the server or account changed while it was asked", what);
    return;
  }
  // Handed under the lock: a switch cannot clear the box between the check
  // and the setter.
  hand();
}

void NewsController::task(std::string name, std::function<void()> fn) {
  {
    std::lock_guard lock(mu_);
    if (stopped_) return;
  }
  // Outside the lock, so a startTask that ran fn at once could still reach ticket and answer.
  if (hooks_.startTask) hooks_.startTask(std::move(name), std::move(fn));
}

void NewsController::Stop() {
  std::lock_guard lock(mu_);
  stopped_ = true;
}

void NewsController::newsOpened(bool open) {
  if (!open || !windowed_) return;
  const Ticket t = ticket();
  if (!t.server) {
    box_->SetNexonNews({}, i18n::T(kNotConnected));
    return;
  }
  readNow(t);
  // self keeps the controller alive until the task has run, and the copied ticket keeps the client
  // that was asked.
  task("news", [self = shared_from_this(), t] {
    auto got = t.server->NexonNews();
    if (!got && ctl::Unsupported(got.error())) {
      // A server without the game maker's news: an empty list, no error.
      self->answer(t, "the news", [&] { self->box_->SetNexonNews({}, ""); });
      return;
    }
    if (!got) {
      applog::Errorf("client: nexon news: {}", got.error());
      self->answer(t, "the news", [&] { self->box_->SetNexonNews({}, got.error().Message()); });
      return;
    }
    self->answer(t, "the news", [&] { self->box_->SetNexonNews(std::move(*got), ""); });
  });
}

void NewsController::newsReadNow() {
  if (!windowed_) return;
  const Ticket t = ticket();
  if (t.server) readNow(t);
}

void NewsController::readNow(const Ticket& t) {
  task("news read", [self = shared_from_this(), t] {
    auto got = t.server->NewsRead();
    if (!got && ctl::Unsupported(got.error())) {
      // A server without read marks: nothing is unread, nothing is marked.
      self->answer(t, "the read marks", [&] { self->box_->SetNewsRead(nullptr); });
      return;
    }
    if (!got) {
      applog::Debugf("client: news read: {}", got.error());
      // Nothing is handed over, so the box keeps the marks it had.
      return;
    }
    auto read = std::make_shared<const protocol::NewsRead>(std::move(*got));
    self->answer(t, "the read marks", [&] { self->box_->SetNewsRead(read); });
  });
}

void NewsController::newsMark(const protocol::NewsReadMark& mark) {
  if (!windowed_) return;
  const Ticket t = ticket();
  if (!t.server) return;
  // The task may wait in a queue while the user signs out, so the generation is checked again when
  // it runs.
  task("news read", [self = shared_from_this(), t, mark] {
    // A mark made for one server and account goes to no other.
    if (self->ticket().gen != t.gen) {
      applog::Logf("client: news read {}: dropped: made before the server or account changed", mark.tab);
      return;
    }
    auto got = t.server->MarkNewsRead(mark.tab, mark.id, mark.ids, mark.all);
    if (!got) {
      // The window keeps its local marks until the next read marks.
      applog::Errorf("client: news read {}: {}", mark.tab, got.error());
      return;
    }
    auto read = std::make_shared<const protocol::NewsRead>(std::move(*got));
    self->answer(t, "a read mark's answer", [&] { self->box_->SetNewsRead(read); });
  });
}

void NewsController::newsTopic(const std::string& build) {
  if (!windowed_) return;
  const Ticket t = ticket();
  if (!t.server) {
    box_->SetNewsTopic(build, std::nullopt, i18n::T(kNotConnected));
    return;
  }
  task("news topic", [self = shared_from_this(), t, build] {
    auto got = t.server->GameUpdate(build);
    if (!got) {
      applog::Errorf("client: game update {}: {}", build, got.error());
      self->answer(t, "a game update", [&] { self->box_->SetNewsTopic(build, std::nullopt, got.error().Message()); });
      return;
    }
    self->answer(t, "a game update", [&] { self->box_->SetNewsTopic(build, std::move(*got), ""); });
  });
}

void NewsController::newsPics(const std::vector<std::string>& paths) {
  if (!windowed_ || !hooks_.pictures) return;
  // Only a game update's pictures, named as the one rule writes them.
  std::vector<std::string> wanted;
  for (const std::string& p : paths) {
    // The folder test turns away "/images/mob/1.png"; PicturePath turns away bad names inside the
    // folder, such as one with 63 digits in place of 64.
    if (p.starts_with(ctl::kGamePicsFolder) && ctl::PicturePath(p)) wanted.push_back(p);
  }
  if (wanted.empty()) return;
  // A null server is no reason to stop here: the hook can still find pictures in the folder.
  const Ticket t = ticket();
  task("news pictures", [self = shared_from_this(), t, wanted = std::move(wanted)] {
    Pictures found = self->hooks_.pictures(wanted, t.server);
    if (found.empty()) return;
    self->answer(t, "pictures", [&] { self->box_->SetNewsPics(found); });
  });
}

void NewsController::newsAtStart(std::string_view lastShown, std::string_view current, bool firstStart) {
  const Pop d = newsStartPop(lastShown, current, firstStart);
  // Done before the windowed test, so a first start records its version even in a run without the
  // window.
  if (!d.record.empty() && hooks_.save) hooks_.save(std::string(kSeenVersionKey), d.record);
  if (!d.pop || !windowed_) return;
  applog::Logf("client: what's new: the notes of {} (last shown {})", current, Quote(lastShown));
  // Recorded only when the player closes the window: a client that ends
  // with it open shows the notes again at the next start.
  box_->PopNews(kReleasesTab, [save = hooks_.save, version = std::string(current)] {
    if (save) save(std::string(kSeenVersionKey), version);
  });
}

std::string NewsController::NexonSeen() const {
  std::lock_guard lock(mu_);
  return nexonSeen_;
}

void NewsController::setSeen(const std::string& id) {
  {
    // Locked because the poll task and the window's close callback both come here; the save hook
    // runs after the lock is released.
    std::lock_guard lock(mu_);
    nexonSeen_ = id;
  }
  if (hooks_.save) hooks_.save(std::string(kSeenNexonKey), id);
}

void NewsController::followNexon(const std::string& latestPatch) {
  const Pop d = nexonPop(latestPatch, NexonSeen(), nexonPopped_);
  if (!d.record.empty()) {
    // The first id ever seen is only recorded: What's New does not open
    // for it.
    setSeen(d.record);
    return;
  }
  if (!d.pop || !windowed_) return;
  // seen still holds the old id until the window closes, so without this the next poll would pop
  // the same patch notes again.
  nexonPopped_ = latestPatch;
  applog::Logf("client: what's new: Nexon's patch notes {}", latestPatch);
  box_->PopNews(kNexonTab, [self = shared_from_this(), latestPatch] { self->setSeen(latestPatch); });
}

void NewsController::StatusPolled(const std::string& nexonPatch) {
  // Must come first: on a switch it clears newsReadAt_, which lets the fetch below go ahead at
  // once.
  const Ticket t = ticket();
  followNexon(nexonPatch);
  if (!windowed_ || !t.server) return;
  const WallTime now = hooks_.now ? hooks_.now() : Now();
  {
    std::lock_guard lock(mu_);
    // After a fetch at 0 s, a status at 299 s is skipped and one at 300 s fetches.
    if (newsReadAt_ && now - *newsReadAt_ < kNewsReadEvery) return;
    // Set when the fetch is asked for, not when it succeeds, so a failed one also waits for the
    // next interval.
    newsReadAt_ = now;
  }
  readNow(t);
}

}  // namespace bd::news
