// The skill pop-up on the toolkit: a layered tool window owned by the
// control widget that never takes the focus (class "BrannockdaleSkill").
// The skill check hands it records from any thread through its box, which
// posts App+16 only when the record changed; everything else runs on the
// UI thread: the states (popup.h), the lines measured in the pop-up's
// fonts, its place beside the game's tooltip within the work area, the
// wheel, the pin and the close button.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "skilldetail/info.h"
#include "skilldetail/popup.h"

namespace bd::widget {
class Iface;
class Widget;
}  // namespace bd::widget

namespace bd::skilldetail {

// App+16: the pop-up follows the record the skill check handed over.
inline constexpr uint32_t kAppSkill = 16;
inline constexpr const char* kWindowClass = "BrannockdaleSkill";
inline constexpr const char* kWindowTitle = "Brannockdale skill";

// SkillBox keeps the record the pop-up shows. Any thread.
class SkillBox {
 public:
  explicit SkillBox(std::function<void()> post) : post_(std::move(post)) {}
  // SetSkill stores info and posts App+16 when it differs from the stored
  // record, field by field and the whole skill too.
  void SetSkill(const SkillInfo& info);
  SkillInfo Skill() const;

 private:
  std::function<void()> post_;
  mutable std::mutex mu_;
  SkillInfo info_;
};

class SkillWindow {
 public:
  // credit gives the credit line's host (the server's); empty: none.
  SkillWindow(widget::Iface& face, SkillBox& box, std::function<std::string()> creditHost);
  ~SkillWindow();
  SkillWindow(const SkillWindow&) = delete;
  SkillWindow& operator=(const SkillWindow&) = delete;

  void SetOwner(platform::Handle owner) { owner_ = owner; }
  // Sync follows the record (App+16, a new size step).
  void Sync() {
    stageHid_ = false;
    popup_.Sync();
  }
  // FollowStage hides the pop-up once it may not show, and shows the
  // record again once it may, drawing nothing while nothing changed.
  void FollowStage();
  void GraceDue() { popup_.GraceDue(); }
  void HoldDue() { popup_.HoldDue(); }
  void Destroy();

  platform::Handle Handle() const { return hwnd_; }
  // Visible tells whether the pop-up is on the screen now. Any thread.
  bool Visible() const { return visible_.load(); }
  const SkillPopup& Popup() const { return popup_; }
  SkillPopup& Popup() { return popup_; }
  // MouseOn tells whether the pointer lies on the shown pop-up.
  bool MouseOn() const { return mouseOn(); }
  // Scale is the pop-up's scale now: the widget's times its size step.
  double Scale() const;

 private:
  bool offStage() const;
  bool create();
  bool draw(bool place, const SkillInfo& info, int64_t shift, bool pinned);
  void hide();
  bool mouseOn() const;
  std::optional<int64_t> proc(const platform::Message& m);

  widget::Iface& face_;
  widget::Widget& w_;
  SkillBox& box_;
  std::function<std::string()> creditHost_;
  platform::Handle owner_ = platform::Handle::kNone;
  platform::Handle hwnd_ = platform::Handle::kNone;
  SkillPopup popup_;
  bool stageHid_ = false;  // the stage hid the pop-up, not the player
  std::atomic<bool> visible_{false};
};

}  // namespace bd::skilldetail
