// The notifications as a feature of the client: the bell's requests to the
// server's notifications API on tasks of their own, the unread count of
// every good status poll, and the bell, the inbox, the icon bar and the
// Notices tab in the widget.
#pragma once

#include <memory>
#include <set>

#include "feature/feature.h"
#include "notices/bell.h"
#include "notices/plug.h"

namespace bd::notices {

class NoticesFeature final : public feature::Feature {
 public:
  // absent are the icon bar's buttons to leave out; all are the assembled
  // features, where the world map, when built, opens a shared map.
  explicit NoticesFeature(std::set<int> absent = kNotBuilt, const feature::Features* all = nullptr);

  std::string_view Name() const override { return "notices"; }
  void Start(feature::Host& host) override;
  void Plug(widget::Iface& face) override;
  std::vector<feature::ShotStep> Shots() const override;
  void StatusPolled(const protocol::ClientStatus& status) override;
  // Listed is the list the inbox shows: the one the server last gave.
  BellInfo Listed() const { return board_->Get(); }

 private:
  const std::set<int> absent_;
  const feature::Features* all_;
  std::shared_ptr<Board> board_ = std::make_shared<Board>();
  // Shared with the requests' tasks, which keep it alive until they end.
  std::shared_ptr<BellController> bell_;
};

}  // namespace bd::notices
