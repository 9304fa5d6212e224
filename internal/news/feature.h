// What's New as a feature of the client: its window (our release notes on
// tab 0, the game maker's news on tab 1), the box through which other
// threads hand it news and pop it up, its floating button, its icon bar
// button, its News tab and its shortcut. Everything but the box's setters
// runs on the widget's UI thread.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "feature/feature.h"
#include "news/window.h"

namespace bd::hotkeys {
class Keeper;
}  // namespace bd::hotkeys

namespace bd::news {

class NewsFeature final : public feature::Feature {
 public:
  // all are the assembled features, among which the world search is found
  // (none: no search is offered).
  explicit NewsFeature(const feature::Features* all = nullptr);
  ~NewsFeature() override;

  std::string_view Name() const override { return "news"; }
  void Plug(widget::Iface& face) override;
  void Read(const feature::TickFacts& facts) override;
  std::vector<feature::ShotStep> Shots() const override;

  // Box is where the controller's tasks hand in news and pop-up requests.
  const std::shared_ptr<NewsBox>& Box() const { return box_; }
  // Window is the What's New window; null before Plug.
  NewsWindow* Window();
  // Key is the kept shortcut, once the widget's window exists.
  hotkeys::Keeper* Key() const;

  struct Plugged;

 private:
  const feature::Features* all_;
  std::shared_ptr<NewsBox> box_ = std::make_shared<NewsBox>();
  std::shared_ptr<Plugged> plugged_;
  // Where the game stands: its client area and the top of its status bar.
  mutable std::mutex homeMu_;
  img::Rect home_{};
  int barTop_ = 0;
};

}  // namespace bd::news
