// Following the game in the running widget: the control widget's window
// hears the desktop's foreground and minimize events, keeps the client's
// windows above the game every second, cloaks them while the game is out of
// sight and hides the widget while the game is not running; the tray icon
// and its menu; the shortcuts, registered only while the game or the client
// is in front, with the hide-other-windows owner and a held window's
// shortcut (as its feature declares it), their captures, the held window's
// hold and fade, and the poll of every declared owner's plain key.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "feature/feature.h"
#include "follow/general.h"
#include "follow/typing_watches.h"
#include "widget/iface.h"

namespace bd::follow {

// The timers this feature runs on the control widget's window.
inline constexpr uint64_t kTimerHoldTrack = 10;  // the held window's shortcut still held? every 30 ms
inline constexpr uint64_t kTimerHoldFade = 12;   // the held window's fade, every 33 ms
inline constexpr uint64_t kTimerPlainPoll = 15;  // plain shortcuts, every 30 ms while any is set
// The hand-back to the game after a click (App+10) and the tray's callback
// (App+1) are the follower's and the tray's own numbers.
inline constexpr uint32_t kAppGiveBack = 10;

// PlugInto hangs the feature on the widget behind face; before the widget
// runs. The declared held window's shortcut drives the widget's held
// window, when a feature gave one. The typing features name their windows in the returned
// watches and drive them on the UI thread.
std::shared_ptr<TypingWatches> PlugInto(widget::Iface& face);

// FollowFeature is following the game as a feature of the client: it has
// only a window part.
class FollowFeature final : public feature::Feature, public Typing {
 public:
  // The feature's own start and stop keep their names beside the typing
  // hand-over's.
  using feature::Feature::Start;
  using feature::Feature::Stop;
  std::string_view Name() const override { return "follow the game"; }
  void Plug(widget::Iface& face) override { typing_ = PlugInto(face); }
  std::vector<feature::ShotStep> Shots() const override {
    return {{.name = "tab-general", .line = "the widget's General tab", .stage = feature::ShotStage::kTab, .open = {general::kTabButton}}};
  }
  // Watches are the typing watches once plugged (null without the widget).
  std::shared_ptr<TypingWatches> Watches() const { return typing_; }

  // The typing hand-over other features' windows use (api/typing.h);
  // nothing without the widget.
  void Windows(Typist who, TypingWindows windows) override {
    if (typing_) typing_->Windows(who, std::move(windows));
  }
  void Start(Typist who, MonoTime now) override {
    if (typing_) typing_->Start(who, now);
  }
  void Key(Typist who, MonoTime now) override {
    if (typing_) typing_->Key(who, now);
  }
  void Composing(Typist who, bool on) override {
    if (typing_) typing_->Composing(who, on);
  }
  void Stop(Typist who) override {
    if (typing_) typing_->Stop(who);
  }

 private:
  std::shared_ptr<TypingWatches> typing_;
};

}  // namespace bd::follow
