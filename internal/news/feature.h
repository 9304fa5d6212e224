// What's New as a feature of the client: its window (our release notes on
// tab 0, the game maker's news on tab 1), the box through which other
// threads hand it news and pop it up, the controller that fetches for it
// and pops it, its floating button, its icon bar button, its News tab and
// its shortcut. Everything but the box's setters and the controller's tasks
// runs on the widget's UI thread.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "feature/feature.h"
#include "news/controller.h"
#include "news/window.h"
#include "piclib/cache.h"
#include "piclib/store.h"

namespace bd::hotkeys {
class Keeper;
}  // namespace bd::hotkeys

namespace bd::news {

class NewsFeature final : public feature::Feature {
 public:
  // cache is the picture cache shared by the windows that show game
  // pictures; all are the assembled features, among which the world search
  // is found (none: no search is offered).
  explicit NewsFeature(std::shared_ptr<piclib::Cache> cache = std::make_shared<piclib::Cache>(),
                       const feature::Features* all = nullptr);
  ~NewsFeature() override;

  std::string_view Name() const override { return "news"; }
  void Plug(widget::Iface& face) override;
  // Start makes the controller and, with the window, decides whether What's
  // New opens for this version's notes.
  void Start(feature::Host& host) override;
  void Stop() override;
  void StatusPolled(const protocol::ClientStatus& status) override;
  void Read(const feature::TickFacts& facts) override;
  std::vector<feature::ShotStep> Shots() const override;

  // Box is where the controller's tasks hand in news and pop-up requests.
  const std::shared_ptr<NewsBox>& Box() const { return box_; }
  // Window is the What's New window; null before Plug.
  NewsWindow* Window();
  // Key is the kept shortcut, once the widget's window exists.
  hotkeys::Keeper* Key() const;
  // Ctl is the controller; null before Start.
  NewsController* Ctl() { return ctl_.get(); }

  struct Plugged;

 private:
  // The parts of Plug: the window's face (the desktop and the settings,
  // its painting, the controller's slots), its life on the UI thread.
  NewsFace windowFace(Plugged* p);
  void faceDraws(NewsFace& f, Plugged* p);
  void linkFace(NewsFace& f);
  void plugLife(Plugged* p);

  std::shared_ptr<piclib::Cache> cache_;
  const feature::Features* all_;
  std::optional<piclib::Store> store_;
  std::shared_ptr<NewsController> ctl_;
  std::shared_ptr<NewsBox> box_ = std::make_shared<NewsBox>();
  std::shared_ptr<Plugged> plugged_;
  // Where the game stands: its client area and the top of its status bar.
  mutable std::mutex homeMu_;
  img::Rect home_{};
  int barTop_ = 0;
};

}  // namespace bd::news
