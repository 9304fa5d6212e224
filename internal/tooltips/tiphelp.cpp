/*
 * Answers base-stat questions from a table that background lookups fill, and makes the extra OCR
 * engines on first use. ItemBases finds or adds an entry under the state's lock, starts a task for
 * a new one and waits on it for a bounded time; the task stores its answer, raises done and wakes
 * the waiters. The table, the task and each waiter share the entry, so emptying the table never
 * takes it from a waiter. A second lock, tasksMu_, guards only the list of running threads.
 */
#include "tooltips/tiphelp.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "applog/log.h"
#include "applog/task.h"
#include "base/format.h"

namespace bd::tooltips {

struct TipHelp::Entry {
  // Atomic because Reap reads it without the state's lock.
  std::atomic<bool> done{false};  // the lookup ended; set under the state's lock
  std::optional<Bases> m;      // none: the server gave none
  MonoTime at{};               // when the lookup ended
};

struct TipHelp::State {
  std::mutex mu;  // guards everything here and every entry
  std::condition_variable_any cv;
  std::shared_ptr<const ctl::Client> client;
  uint64_t server = 0;  // raised at every switch
  std::map<std::string, std::shared_ptr<Entry>> bases;
};

namespace {

// EndLookup raises an entry's done signal on every way out of its task, so
// that no read waits on an entry that will never be answered.
class EndLookup {
 public:
  EndLookup(std::shared_ptr<void> st, std::function<void()> end) : keep_(std::move(st)), end_(std::move(end)) {}
  ~EndLookup() { end_(); }
  EndLookup(const EndLookup&) = delete;
  EndLookup& operator=(const EndLookup&) = delete;

 private:
  std::shared_ptr<void> keep_;
  std::function<void()> end_;
};

}  // namespace

int ExtraEngines(unsigned cpus) {
  if (cpus >= 8) return 2;
  if (cpus >= 4) return 1;
  return 0;
}

std::string NormalItemName(std::string_view name) {
  std::string out;
  bool gap = false;
  for (char c : name) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      // A blank is only noted here and written before the next letter, so leading and trailing
      // ones vanish.
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

TipHelp::TipHelp(MakeEngine make, unsigned cpus)
    : make_(std::move(make)), cpus_(cpus), st_(std::make_shared<State>()) {}

TipHelp::~TipHelp() {
  // The task ignores its stop token, so each join lasts until the client's call returns.
  std::lock_guard lock(tasksMu_);
  tasks_.clear();  // joins
}

TipOpts TipHelp::Opts() {
  std::call_once(once_, [this] {
    for (int i = 0; i < ExtraEngines(cpus_); ++i) {
      if (!make_) break;
      auto e = make_();
      if (!e) {
        applog::Logf("client: tooltip reader: an extra OCR engine: {}", e.error());
        break;
      }
      extra_.push_back(std::move(*e));
    }
  });
  TipOpts o;
  for (const auto& e : extra_) o.extra.push_back(e.get());
  o.lines = lines_;
  o.memo = memo_;
  o.bases = [this](std::string_view name) { return ItemBases(name); };
  return o;
}

// Options given out earlier hold plain pointers to these engines, so no read may use them after
// this.
void TipHelp::CloseTips() {
  for (auto& e : extra_) (void)e->Close();
  extra_.clear();
}

void TipHelp::SetClient(std::shared_ptr<const ctl::Client> client) {
  std::lock_guard lock(st_->mu);
  if (client == st_->client) return;
  st_->client = std::move(client);
  // Emptying the table does not reach a lookup under way; the raised count makes its task store
  // nothing, so those still waiting on it get none.
  ++st_->server;
  st_->bases.clear();
}

void TipHelp::Reap() {
  std::lock_guard tasks(tasksMu_);
  std::erase_if(tasks_, [](const auto& t) { return t.first->done.load(); });
}

std::optional<Bases> TipHelp::ItemBases(std::string_view name) {
  const std::string key = NormalItemName(name);
  const MonoTime now = Mono();
  Reap();
  std::unique_lock lock(st_->mu);
  std::shared_ptr<Entry> entry;
  auto it = st_->bases.find(key);
  // An entry serves while its lookup runs, for good once it has a table, and for less than
  // kAskAgain after it ended with none.
  if (it != st_->bases.end() && (!it->second->done || it->second->m || now - it->second->at < kAskAgain)) {
    entry = it->second;
  }
  if (!entry) {
    if (!st_->client) return std::nullopt;
    // A full table is emptied whole; lookups under way still answer their waiters.
    if (st_->bases.size() >= kBasesLimit) st_->bases.clear();
    entry = std::make_shared<Entry>();
    st_->bases[key] = entry;
    auto task = [st = st_, entry, client = st_->client, server = st_->server,
                 asked = std::string(name)](std::stop_token) {
      std::optional<Bases> table;
      // Declared after table so that it is destroyed first, while table can still be moved from.
      EndLookup end(st, [&] {
        std::lock_guard lock(st->mu);
        // An answer of the server before a switch belongs to no one now.
        if (st->server == server) entry->m = std::move(table);
        entry->at = Mono();
        entry->done = true;
        st->cv.notify_all();
      });
      auto item = client->ItemBase(asked, kLookupTimeout);
      if (!item) {
        applog::Logf("client: item bases {}: {}", Q{asked}, item.error());
        return;
      }
      if (!*item) return;  // unknown to the server
      std::vector<std::pair<std::string, std::string>> pairs;
      for (const auto& s : (*item)->stats) pairs.emplace_back(s.label, s.value);
      table = BasesFrom(pairs);
    };
    // Lock order: the state's lock before the task list's.
    std::lock_guard tasks(tasksMu_);
    tasks_.emplace_back(entry, applog::Go("item bases", std::move(task)));
  }
  // Fixed once: the condition is shared by all entries, and wakes meant for others must not
  // lengthen the wait.
  const MonoTime deadline = Mono() + kBasesWait;
  while (!entry->done) {
    if (GetClock().WaitUntil(st_->cv, lock, deadline) == std::cv_status::timeout && !entry->done) return std::nullopt;
  }
  return entry->m;
}

}  // namespace bd::tooltips
