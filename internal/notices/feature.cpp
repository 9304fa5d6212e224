#include "notices/feature.h"

namespace bd::notices {

NoticesFeature::NoticesFeature(std::set<int> absent) : absent_(std::move(absent)) {}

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
  // The inbox asks on the UI thread, after the controller started.
  PlugInto(face, board_, [this](const BellOp& op) {
    if (bell_) bell_->Bell(op);
  }, absent_);
}

void NoticesFeature::StatusPolled(const protocol::ClientStatus& status) {
  if (status.bell) board_->SetCount(status.bell->unread, status.bell->rev);
}

}  // namespace bd::notices
