/*
 * Keeps at most one document waiting and one send in flight. Offer turns an accepted reading into
 * a keyed document and passes on to Step, which first takes the last outcome and then may start
 * the task. The task works on copies of the document, the name and deliver, and answers through
 * result_ and busy_, so pending_, sent_ and retryAt_ stay with the calling thread.
 */
#include "charstat/send.h"

#include "applog/log.h"
#include "applog/task.h"

namespace bd::charstat {
namespace {

constexpr std::chrono::seconds kRetryAfter{30};

}  // namespace

StatSender::~StatSender() {
  if (task_.joinable()) task_.join();
}

void StatSender::Offer(std::string_view name, std::string_view job, const Stats& s, MonoTime now,
                       const Deliver& deliver) {
  if (!SameName(s.name, name) || !s.Plausible()) return;
  Doc doc{"", CharStatDoc(job, s)};
  // The document's bytes: the report's encoder with no character name.
  doc.key = protocol::MarshalCharacterStatsReport({"", doc.stats});
  // While a document waits, only that one is compared, so stats that go back to the last sent ones
  // still replace it.
  if (pending_ ? pending_->key == doc.key : sent_ == doc.key) return;
  pending_ = std::move(doc);
  retryAt_ = MonoTime{};
  Step(name, now, deliver);
}

void StatSender::Step(std::string_view name, MonoTime now,
                      const Deliver& deliver) {
  if (std::shared_ptr<const Outcome> r = result_.exchange(nullptr)) {
    if (r->err) {
      applog::Logf("client: stat window: {}", r->err->Message());
      retryAt_ = now + kRetryAfter;
    } else {
      sent_ = r->key;
      // A newer document offered during the send has another key and goes on waiting.
      if (pending_ && pending_->key == r->key) pending_.reset();
    }
  }
  if (!pending_ || name.empty() || now < retryAt_ || !deliver) return;
  bool idle = false;
  if (!busy_.compare_exchange_strong(idle, true)) return;
  if (task_.joinable()) task_.join();
  task_ = applog::Go("stat window", [this, doc = *pending_, character = std::string(name),
                                     deliver](std::stop_token) {
    // The destructor runs after result_ is stored, so once Busy is false the next Step finds the
    // outcome.
    struct Done {
      std::atomic<bool>& busy;
      ~Done() { busy.store(false); }
    } done{busy_};
    auto out = std::make_shared<Outcome>();
    out->key = doc.key;
    Result<void> sent = deliver({character, doc.stats});
    if (!sent) {
      out->err = sent.error();
    } else if (onSent_) {
      onSent_();
    }
    result_.store(std::move(out));
  });
}

}  // namespace bd::charstat
