// The Trends board as a feature of the client: its controller half keeps
// the board with the account and fetches the trends data on tasks; its
// window half lives on the control widget's UI thread beside the Market
// window, whose state (open, shown, the form's realm) it reads through the
// Market feature, and it plugs the Insights tab into the Market window:
// the tab is chosen and drawn there; the board takes no input yet.
#pragma once

#include <memory>
#include <optional>

#include "feature/feature.h"
#include "trends/boardsync.h"
#include "trends/data.h"
#include "trends/insights.h"

namespace bd::trends {

class TrendsFeature final : public feature::Feature {
 public:
  // all are the assembled features, among which the Market's window is the
  // one the board lives in (none: the board has no window to live in).
  explicit TrendsFeature(const feature::Features* all = nullptr);
  ~TrendsFeature() override;

  std::string_view Name() const override { return "trends"; }
  void Start(feature::Host& host) override;
  void Stop() override;
  void Plug(widget::Iface& face) override;
  void StatusPolled(const protocol::ClientStatus& status) override;

  // The controller's halves; null before Start.
  BoardSync* Sync() { return sync_ ? &*sync_ : nullptr; }
  TrendsData* Data() { return data_ ? &*data_ : nullptr; }
  // Tab is the Insights tab's state; null without a widget. UI thread.
  Insights* Tab();

 private:
  struct Plugged;
  const feature::Features* all_;
  feature::Host* host_ = nullptr;
  std::shared_ptr<Plugged> plugged_;
  std::optional<BoardSync> sync_;
  std::optional<TrendsData> data_;
};

}  // namespace bd::trends
