// The Trends board as a feature of the client: its controller half keeps
// the board with the account and fetches the trends data on tasks; its
// window half lives on the control widget's UI thread beside the Market
// window, whose state (open, shown, the form's realm) it reads through the
// Market's published face (market/api/board.h), and it plugs the Insights
// tab into the Market window:
// the tab is chosen and drawn there, and the board takes the Market
// window's mouse on that tab.
#pragma once

#include <memory>
#include <optional>

#include "feature/feature.h"
#include "market/api/board.h"
#include "trends/boardsync.h"
#include "trends/data.h"
#include "trends/insights.h"
#include "trends/interact.h"
#include "trends/sources.h"

namespace bd::trends {

class TrendsFeature final : public feature::Feature {
 public:
  // all are the assembled features, among which the Market is the window
  // the board lives in (none: the board has no window to live in).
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
  SourcesAsker* Sources() { return sources_ ? &*sources_ : nullptr; }
  // Tab is the Insights tab's state; null without a widget. UI thread.
  Insights* Tab();
  // Input is the board's input; null without a widget. UI thread.
  BoardInput* Input();

 private:
  struct Plugged;
  // The plug's steps: what the board reads and asks, what its input
  // reaches, and the tab's hooks the Market window calls.
  InsightsFace boardFace(Plugged& st, market::BoardSite* site);
  InputFace inputFace(Plugged& st, market::BoardSite* site);
  market::BoardTab tabHooks(Plugged& st, market::BoardSite& site);
  const feature::Features* all_;
  feature::Host* host_ = nullptr;
  std::shared_ptr<Plugged> plugged_;
  std::optional<BoardSync> sync_;
  std::optional<TrendsData> data_;
  std::optional<SourcesAsker> sources_;
};

}  // namespace bd::trends
