#include "notices/bell.h"

#include <utility>

#include "applog/log.h"

namespace bd::notices {

BellInfo BellNotices(const std::vector<protocol::Notification>& items, int64_t unread) {
  BellInfo info;
  info.items.reserve(items.size());
  for (const auto& n : items) {
    info.items.push_back(Notice{
        .id = n.id,
        .kind = n.kind,
        .title = n.title,
        .text = n.text,
        .mapId = n.mapId,
        .from = n.from,
        .questId = n.questId > 0 ? std::to_string(n.questId) : std::string(),
        .at = n.at,
        .readAt = n.readAt,
    });
  }
  info.unread = unread;
  info.loaded = true;
  return info;
}

namespace {

Result<protocol::NotificationsView> Call(const ctl::Client& c, const BellOp& op) {
  if (op.op == "list") return c.Notifications();
  if (op.op == "mark") return c.MarkNotifications(op.ids, op.read);
  if (op.op == "open") return c.MarkNotifications(std::vector<int64_t>{op.id}, true);
  if (op.op == "clear") return c.ClearNotifications(op.ids);
  return c.DeleteNotification(op.id);
}

bool Known(std::string_view op) {
  return op == "list" || op == "mark" || op == "open" || op == "clear" || op == "delete";
}

}  // namespace

BellOutcome BellRun(const ctl::Client& client, const BellOp& op, const BellInfo& current) {
  if (!Known(op.op)) return {};
  auto got = Call(client, op);
  if (!got) {
    // A server that cannot be reached is a network blip, not a fault of the
    // program: the debug log has it, the user sees the note.
    applog::Debugf("client: notifications {}: {}", op.op, got.error().Message());
    BellInfo shown{
        .items = current.items, .unread = current.unread, .loaded = true, .note = std::string(kUnreachableNote)};
    return {.info = std::move(shown), .keep = false, .ok = true};
  }
  return {.info = BellNotices(got->items, got->unread), .keep = true, .ok = true};
}

BellController::BellController(ClientFn client, SinkFn sink, StartFn start)
    : client_(std::move(client)), sink_(std::move(sink)), start_(std::move(start)) {}

void BellController::Bell(const BellOp& op) {
  uint64_t generation = 0;
  {
    std::lock_guard g(mu_);
    generation = ++issued_;
  }
  start_("bell", [this, generation, op] { Run(generation, op); });
}

BellInfo BellController::Last() const {
  std::lock_guard g(mu_);
  return last_;
}

void BellController::Run(uint64_t generation, const BellOp& op) {
  auto client = client_ ? client_() : nullptr;
  if (!client || !sink_) return;
  const BellInfo current = Last();
  BellOutcome out = BellRun(*client, op, current);
  if (!out.ok) return;
  // The check and the hand-over happen under one lock, so no older answer
  // can slip in between a newer one's check and its delivery.
  std::lock_guard g(mu_);
  if (generation < issued_) {
    applog::Debugf("client: notifications {}: an answer older than the newest request is dropped", op.op);
    return;
  }
  if (out.keep) last_ = out.info;
  sink_(out.info);
}

}  // namespace bd::notices
