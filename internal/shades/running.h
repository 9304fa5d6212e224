// Running is Shades while the control widget runs: every member is touched
// on the UI thread only.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "shades/key.h"
#include "shades/veil.h"
#include "shades/windows.h"
#include "widget/iface.h"

namespace bd::shades {

class Running {
 public:
  explicit Running(widget::Iface& face);
  ~Running();

  // Start makes the veil, the button and the drawer once the control
  // widget's window exists; Stop destroys them.
  void Start(platform::Handle widgetWindow);
  void Stop();

  // Sync brings the veil, the button and the drawer in line with the
  // settings and the game.
  void Sync();
  // FollowGate syncs when what hides the button regardless of its setting
  // (the game away, the windows hidden or tucked) changed since the last
  // sync: the widget redraws after each of these, and far more often.
  void FollowGate();
  // SyncVeil brings the veil alone in line and keeps its timer running
  // while it is needed.
  void SyncVeil();
  // Toggle turns Shades on or off, saves and brings everything in line.
  void Toggle();
  // GraceDue answers the drawer's grace timer.
  void GraceDue();
  // Click handles a click on one of the Shades page's controls.
  bool Click(widget::Control c);
  // Hotkey answers a pressed shortcut id: true when it was Shades'.
  bool Hotkey(uint64_t id);
  // FollowFront registers the saved shortcut again when the game came to
  // the front or left it (it acts while the game is in front).
  void FollowFront();

  // For tests and tools.
  const Veil* veil() const { return veil_.get(); }
  const ShadesWindows* windows() const { return windows_.get(); }
  const ShadesKey* key() const { return key_.get(); }
  bool VeilTimerOn() const { return veilTimer_; }

 private:
  int pointerX() const;
  ButtonGate Gate() const;

  widget::Iface& face_;
  widget::Widget& w_;
  platform::Handle window_{};
  std::unique_ptr<Veil> veil_;
  std::unique_ptr<ShadesWindows> windows_;
  std::unique_ptr<Keys> keys_;
  std::unique_ptr<ShadesKey> key_;
  bool veilTimer_ = false;
  bool keyFront_ = false;  // the game was in front when the shortcut was last registered
  ButtonGate gate_;  // as the last sync gave it
};

}  // namespace bd::shades
