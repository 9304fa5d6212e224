/*
 * Carries out what the Quests window asks for and hands the sink a full snapshot after each
 * change. Op is the way in: it answers from the kept list where it can and otherwise starts tasks
 * that call the server and come back through Push. The window's state is guarded by mu_, which is
 * released before a hook, the sink or the server is called, since those may lead back here. Pin
 * requests pass through a queue with a single runner. The object must be held by a shared_ptr,
 * because tasks and callbacks keep it alive through shared_from_this.
 */
#include "quests/controller.h"

#include <algorithm>

#include "applog/log.h"
#include "base/ascii.h"
#include "base/space.h"
#include "base/utf8.h"
#include "ctl/ctl.h"
#include "ctl/share_note.h"
#include "i18n/i18n.h"

namespace bd::quests {
namespace {

// Gives 0 for an error that is not an HTTP answer; 0 matches none of the codes tested below, so
// such errors get the general message.
int Status(const Error& err) {
  const auto* h = err.As<ctl::HTTPError>();
  return h != nullptr ? h->status : 0;
}

}  // namespace

Controller::Controller(std::shared_ptr<QuestList> list, Hooks hooks, Sink sink)
    : list_(std::move(list)), hooks_(std::move(hooks)), sink_(std::move(sink)) {}

std::shared_ptr<const ctl::Client> Controller::Server() const { return hooks_.server ? hooks_.server() : nullptr; }

// After Stop the task is dropped silently. Unlike the other hooks, startTask is called without a
// check, so it must be set.
void Controller::Task(std::string name, std::function<void()> fn) {
  {
    std::lock_guard lock(mu_);
    if (stopped_) return;
  }
  hooks_.startTask(std::move(name), std::move(fn));
}

// A pin request already under way is not cut short: RunPins sees stopped_ on its next turn and
// ends.
void Controller::Stop() {
  {
    std::lock_guard lock(mu_);
    stopped_ = true;
    pinJobs_.clear();
  }
  list_->Stop();
}

void Controller::Op(const QuestOp& op) {
  auto self = shared_from_this();
  if (op.op == "open") {
    {
      // Set before the list is asked for, or the Push in the callback could find the window closed
      // and show nothing.
      std::lock_guard lock(mu_);
      open_ = true;
      note_.clear();
    }
    const WallTime now = hooks_.now ? hooks_.now() : Now();
    list_->List(now, true, [self](const std::vector<Entry>& list, const std::vector<Area>&) {
      self->Push();
      self->PushGivers(list);
    });
    QueuePins(PinJob{.kind = PinJob::kReload});
    // Shows what is kept at once; the list and the pins follow with pushes of their own.
    Push();
  } else if (op.op == "close") {
    std::lock_guard lock(mu_);
    open_ = false;
  } else if (op.op == "detail") {
    {
      // The id must be stored before DetailOf is called, because DetailCame drops an answer whose
      // id is not the stored one.
      std::lock_guard lock(mu_);
      detailID_ = op.id;
      detail_.reset();
      loading_ = true;
      failed_ = false;
    }
    const std::string id = op.id;
    auto cached = list_->DetailOf(id, [self, id](const Error* err, const Detail& d) { self->DetailCame(id, err, d); });
    if (cached) {
      DetailCame(id, nullptr, *cached);
    } else {
      Push();
    }
  } else if (op.op == "pics") {
    Task("quest pictures", [self, paths = op.paths] { self->Pictures(paths); });
  } else if (op.op == "order") {
    if (!op.order.empty()) QueuePins(PinJob{.kind = PinJob::kOrder, .order = op.order});
  } else if (op.op == "pin") {
    QueuePins(PinJob{.kind = PinJob::kPin, .id = op.id, .on = op.on});
  } else if (op.op == "share") {
    Task("quest share", [self, id = op.id, names = op.names] { self->Share(id, names); });
  } else if (op.op == "navigate") {
    Navigate(op);
  } else {
    Push();
  }
}

// The caller must hold mu_. The list, its areas, its note and the level are left for View to fill
// in after the lock is released.
QuestsData Controller::BuildLocked() const {
  QuestsData d;
  d.detailID = detailID_;
  d.detail = detail_;
  d.loading = loading_;
  d.failed = failed_;
  d.pics = pics_;
  d.note = note_;
  d.pins = pins_;
  d.pinsCharacter = pinsChar_;
  d.pinsNote = pinsNote_;
  d.pinsMax = pinsMax_;
  return d;
}

QuestsData Controller::View() const {
  QuestsData d;
  {
    std::lock_guard lock(mu_);
    d = BuildLocked();
  }
  QuestList::Kept kept = list_->Current();
  d.list = std::move(kept.quests);
  d.areas = std::move(kept.areas);
  d.listNote = list_->Note();
  d.level = hooks_.level ? hooks_.level() : 0;
  return d;
}

// Nothing is lost while the window is closed: state is still stored, and the next "open" pushes a
// full view.
void Controller::Push() {
  if (!sink_.setQuests) return;
  {
    std::lock_guard lock(mu_);
    if (!open_) return;
  }
  sink_.setQuests(View());
}

// Counts quests by trimmed, lower-case NPC name: "Rina" and " rina " give one entry of 2, and a
// quest without an NPC adds nothing. An empty list is not sent, so it cannot wipe counts already
// given out. This works with the window closed too.
void Controller::PushGivers(const std::vector<Entry>& list) {
  if (!sink_.setQuestGivers || list.empty()) return;
  std::map<std::string, int> givers;
  for (const Entry& e : list) {
    if (!e.npc) continue;
    const std::string name = LowerUtf8(TrimSpace(e.npc->name));
    if (!name.empty()) ++givers[name];
  }
  sink_.setQuestGivers(std::move(givers));
}

// Sends the counts of the kept list now and again when the callback brings a list.
void Controller::PreloadGivers() {
  auto self = shared_from_this();
  const WallTime now = hooks_.now ? hooks_.now() : Now();
  const QuestList::Kept kept =
      list_->List(now, false, [self](const std::vector<Entry>& list, const std::vector<Area>&) { self->PushGivers(list); });
  PushGivers(kept.quests);
}

// A null err means success. If the user opens A and then B, A's late answer is dropped here and
// loading_ stays set for B.
void Controller::DetailCame(const std::string& id, const Error* err, const Detail& detail) {
  {
    std::lock_guard lock(mu_);
    if (detailID_ != id) return;  // the user moved on
    loading_ = false;
    if (err != nullptr) {
      failed_ = true;
    } else {
      detail_ = std::make_shared<const Detail>(detail);
    }
  }
  Push();
}

void Controller::Pictures(const std::vector<std::string>& paths) {
  if (!hooks_.pictures) return;
  std::map<std::string, piclib::Picture> found = hooks_.pictures(paths);
  if (found.empty()) return;
  {
    std::lock_guard lock(mu_);
    // The size is tested before adding, so the map may pass kMaxPictures by one batch; the next
    // batch then starts from an empty map.
    if (pics_.size() > kMaxPictures) pics_.clear();
    for (auto& [path, pic] : found) pics_[path] = std::move(pic);
  }
  Push();
}

void Controller::QueuePins(PinJob job) {
  if (Server() == nullptr) return;
  bool start = false;
  {
    std::lock_guard lock(mu_);
    if (stopped_) return;
    job.seq = ++pinSeq_;
    pinJobs_.push_back(std::move(job));
    // The flag is raised here and not in RunPins, so two quick requests cannot start two runners.
    if (!pinsRunning_) {
      pinsRunning_ = true;
      start = true;
    }
  }
  if (start) hooks_.startTask("quest pins", [self = shared_from_this()] { self->RunPins(); });
}

void Controller::RunPins() {
  for (;;) {
    PinJob job;
    std::string character;
    {
      std::lock_guard lock(mu_);
      // The queue is tested and the flag lowered under one lock. Otherwise a job queued in between
      // would count on a runner that is about to leave, and would wait for the next request.
      if (pinJobs_.empty() || stopped_) {
        pinsRunning_ = false;
        return;
      }
      job = std::move(pinJobs_.front());
      pinJobs_.pop_front();
      // Read anew for each job, since an earlier answer may have named another character.
      character = pinsChar_;
    }
    std::shared_ptr<const ctl::Client> client = Server();
    if (client == nullptr) continue;
    Result<protocol::QuestPins> got = job.kind == PinJob::kPin     ? client->PinQuest(character, job.id, job.on)
                                      : job.kind == PinJob::kOrder ? client->OrderQuestPins(character, job.order)
                                                                   : client->QuestPins("");
    bool reload = false;
    {
      std::lock_guard lock(mu_);
      // With jobs 5 and 6 queued, 5 is still sent, but its answer or error is skipped because
      // pinSeq_ is already 6. This keeps the pins from jumping back for a moment.
      if (job.seq != pinSeq_) continue;  // a newer request follows: its answer is the one to show
      if (got) {
        pins_ = got->pins;
        pinsChar_ = got->character;
        pinsNote_.clear();
        pinsMax_ = got->max > 0 ? got->max : kDefaultPinMax;
      } else if (job.kind == PinJob::kOrder) {
        applog::Logf("client: order quest pins: {}", got.error());
        note_ = i18n::T("Pinned quests are not available right now.");
        reload = true;
      } else {
        const int status = Status(got.error());
        // Here the shown pins stay and only the footer note changes; pinsMax_ also picks the
        // singular or plural text.
        if (status == 409) {
          note_ = i18n::N("{n} quest is pinned: unpin it first.", "{n} quests are pinned: unpin one first.", pinsMax_,
                    std::to_string(pinsMax_));
        } else if (status == 400) {
          pins_.clear();
          pinsNote_ = i18n::T("Play a character with Brannockdale to pin its quests.");
        } else if (status == 403) {
          pins_.clear();
          pinsNote_ = i18n::T("Sign in to pin quests.");
        } else if (job.kind == PinJob::kReload) {
          // The pins could not be read at all: the panel says so in their
          // place, not an invitation to pin beside a failure in the footer.
          applog::Logf("client: quest pins: {}", got.error());
          pins_.clear();
          pinsNote_ = i18n::T("Pinned quests are not available right now.");
        } else {
          applog::Logf("client: quest pins: {}", got.error());
          note_ = i18n::T("Pinned quests are not available right now.");
        }
      }
      // The runner is still marked as running, so the loop picks this job up itself. A failed
      // reload does not set the flag, so this cannot repeat without end.
      if (reload) {
        // The server's own order is shown again.
        pinJobs_.push_back(PinJob{.seq = ++pinSeq_, .kind = PinJob::kReload});
      }
    }
    Push();
  }
}

void Controller::Share(const std::string& id, const std::string& names) {
  std::shared_ptr<const ctl::Client> client = Server();
  if (client == nullptr) return;
  auto got = client->ShareQuest(id, names);
  std::string note;
  if (got) {
    note = got->note;  // the server's own words
  } else {
    applog::Warnf("client: share quest {}: {}", id, got.error());
    note = Status(got.error()) == 404 ? i18n::T("This quest is not known to the server.")
                                      : i18n::T(ctl::ShareNote(got.error()));
  }
  Note(std::move(note));
}

void Controller::Note(std::string text) {
  {
    std::lock_guard lock(mu_);
    note_ = std::move(text);
  }
  Push();
}

// The rule and the position are read before the task starts, so the route and begin both use the
// place where the user was when asking.
void Controller::Navigate(const QuestOp& op) {
  std::shared_ptr<const ctl::Client> client = Server();
  if (client == nullptr || (hooks_.gameGone && hooks_.gameGone())) {
    Note(i18n::T("Navigate works while the game runs and the client is connected."));
    return;
  }
  const NavRule rule = hooks_.navRule ? hooks_.navRule() : NavRule{};
  const std::string from = hooks_.hereNow ? hooks_.hereNow() : std::string();
  Task("navigate-near", [self = shared_from_this(), client, op, rule, from] {
    auto got = client->RouteNear(op.kind, op.id, from, rule.min, rule.max, rule.more);
    if (!got) {
      applog::Logf("client: navigate to {} {}: {}", op.kind, op.id, got.error());
      self->Note(i18n::T("The way could not be found right now."));
      return;
    }
    if (got->to.empty()) {
      self->Note(i18n::T("No known map holds it."));
      return;
    }
    const std::string name = got->toName.empty() ? op.name : got->toName;
    if (self->hooks_.begin) {
      // The copy to Route keeps only the base part of the answer. A target without a route is
      // still passed on, with no route and no start.
      if (got->found) {
        self->hooks_.begin(got->to, name, protocol::Route(*got), from);
      } else {
        self->hooks_.begin(got->to, name, std::nullopt, {});
      }
    }
    // Clears a message left by an earlier try.
    self->Note({});
  });
}

}  // namespace bd::quests
