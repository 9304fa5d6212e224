/*
 * Runs the skill pop-up's window between the thread that finds a skill and the UI thread. SkillBox
 * stores the record under a lock and posts a message; Sync then lets SkillPopup decide what
 * happens, and it calls back through the functions given to it to draw, hide, test the mouse or
 * set timers. The window is made at the first draw and kept while hidden. proc turns mouse
 * messages into pins, closes and wheel turns on the same SkillPopup, and FollowStage hides and
 * restores the pop-up as the stage goes and comes.
 */
#include "skilldetail/window.h"

#include "applog/log.h"
#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "skilldetail/draw.h"
#include "skilldetail/keys.h"
#include "ui/places.h"
#include "ui/present.h"
#include "ui/routes.h"
#include "ui/scale.h"
#include "ui/theme.h"
#include "ui/window_helpers.h"
#include "ui/work_area.h"
#include "widget/iface.h"

namespace bd::skilldetail {

namespace msg = platform::msg;

void SkillBox::SetSkill(const SkillInfo& info) {
  bool changed = false;
  {
    std::lock_guard lock(mu_);
    // Compared before the assignment, which would make the two equal.
    changed = !(info_ == info);
    info_ = info;
  }
  // Posted after the lock is let go: the UI thread may be waiting for it.
  if (changed && post_) post_();
}

SkillInfo SkillBox::Skill() const {
  // The copy is made under the lock, so the caller reads its record without holding it.
  std::lock_guard lock(mu_);
  return info_;
}

// The functions given to popup_ hold this, so the object must stay at its address; copying is
// deleted. Timers belong to owner_, read when one is started or stopped, so SetOwner has to come
// before the first of them.
SkillWindow::SkillWindow(widget::Iface& face, SkillBox& box, std::function<std::string()> creditHost)
    : face_(face),
      w_(face.widget()),
      box_(box),
      creditHost_(std::move(creditHost)),
      popup_(SkillPopup::Face{
          .stored = [this] { return box_.Skill(); },
          .offStage = [this] { return offStage(); },
          .draw = [this](bool place, const SkillInfo& info, int64_t shift,
                         bool pinned) { return draw(place, info, shift, pinned); },
          .hide = [this] { hide(); },
          .mouseOn = [this] { return mouseOn(); },
          .startTimer = [this](uint64_t id,
                               std::chrono::milliseconds every) { (void)w_.platform().Windows().SetTimer(owner_, id, every); },
          .stopTimer = [this](uint64_t id) { (void)w_.platform().Windows().KillTimer(owner_, id); },
      }) {}

SkillWindow::~SkillWindow() { Destroy(); }

// The presenter forgets the handle while it still names a live window. Clearing hwnd_ makes a
// second call do nothing, such as the destructor's after an explicit Destroy, and lets a later
// draw make a new window.
void SkillWindow::Destroy() {
  if (hwnd_ == platform::Handle::kNone) return;
  face_.presenter().Forget(hwnd_);
  ui::DestroyRouted(w_.platform(), hwnd_);
  hwnd_ = platform::Handle::kNone;
  visible_ = false;
}

double SkillWindow::Scale() const { return ui::KindScale(w_.Settings(), kWindowKind, w_.Scale()); }

bool SkillWindow::offStage() const {
  return !w_.Settings().Get(kSkillsOn) || face_.GameAway() || w_.UiHidden() || w_.Tucked();
}

void SkillWindow::FollowStage() {
  if (offStage()) {
    if (popup_.Shown()) {
      popup_.HideNow();
      // Set only when a shown pop-up was hidden here. One the player closed earlier leaves it
      // false, so coming back does not reopen it.
      stageHid_ = true;
    }
    return;
  }
  // Back on the stage: the skill it hid shows again; one the player closed
  // waits for the next skill.
  if (!stageHid_) return;
  stageHid_ = false;
  // The record may have changed in the meantime, so its show flag is asked again before anything
  // is drawn.
  if (!popup_.Shown() && box_.Skill().show) popup_.Sync();
}

bool SkillWindow::create() {
  platform::ExStyle style;
  style.layered = true;
  style.toolWindow = true;
  style.noActivate = true;
  const platform::WindowParams params{kWindowClass, kWindowTitle, img::Rect::XYWH(0, 0, 16, 16), style, owner_};
  auto made = ui::CreateRouted(w_.platform(), params, [this](const platform::Message& m) { return proc(m); });
  if (!made) {
    // Nothing shows and nothing is said: the next update tries again.
    applog::Debugf("skills: the pop-up could not be made: {}", made.error());
    return false;
  }
  hwnd_ = *made;
  return true;
}

// Makes the window if needed, measures the lines, places the window when asked, then paints and
// shows it. It returns false only when the window could not be made; a failed present is logged
// and still counts as drawn.
bool SkillWindow::draw(bool place, const SkillInfo& info, int64_t shift, bool pinned) {
  if (hwnd_ == platform::Handle::kNone && !create()) return false;
  platform::Platform& p = w_.platform();
  // One copy of the settings serves the whole call, so scale, stacking and painting agree.
  const settingsfile::Settings s = w_.Settings();
  const double scale = ui::KindScale(s, kWindowKind, w_.Scale());
  const gfx::Painter& painter = w_.painters().At(scale);
  const gfx::Theme& theme = ui::CurrentTheme();
  // Nothing is painted on this canvas. It exists to measure text with the painter of the real
  // scale, since the number of lines must be known before the height.
  const gfx::Canvas probe(1, 1);
  const gfx::Dc measure(probe, painter, theme);
  const std::vector<SkillLine> lines = PopupLines(measure, info, shift, Credit(creditHost_ ? creditHost_() : ""));
  const int height = PopupHeight(lines.size());
  // It takes the mouse and follows the widget's stacking.
  ui::FollowWidget(p, w_.stacking(), hwnd_, true, s.onTop);
  // Without place the window stays where it is, so a redraw does not undo a drag.
  if (place) {
    const img::Rect work = ui::WorkAround(p, info.anchor, owner_);
    // The layout is in logical pixels and the screen in real ones: at scale 1.25 the gap of 8
    // becomes 10. Fractions are cut off.
    const int W = static_cast<int>(kPopupW * scale), H = static_cast<int>(height * scale);
    const int gap = static_cast<int>(8 * scale);
    // Beside the tooltip where none of our windows lies nor the game's HUD;
    // only on a screen without such a place by the tooltip's own rule.
    const img::Point at = ui::ClearBeside(info.anchor, {W, H}, gap, work, w_.KeepClearOf(hwnd_))
                              .value_or(PopupPlace(info.anchor, work, W, H, gap));
    (void)p.Windows().SetPosition(hwnd_, {}, img::Rect::XYWH(at.x, at.y, 0, 0),
                                  {.noSize = true, .noZOrder = true, .noActivate = true});
  }
  ui::Layered job;
  job.window = hwnd_;
  job.width = kPopupW;
  job.height = height;
  job.scale = scale;
  job.paint = [&](const gfx::Dc& dc) { DrawSkill(dc, lines, kPopupW, height, pinned, info); };
  // Always solid, whatever the widget's opacity: it is read at a glance.
  settingsfile::Settings solid = s;
  solid.translucent = false;
  if (auto done = face_.presenter().Present(job, solid, theme, painter); !done) {
    applog::Debugf("skills: present: {}", done.error().Message());
  }
  // A pop-up already shown is only repainted. Showing without activation leaves the keyboard focus
  // where it was.
  if (!popup_.Shown()) (void)p.Windows().Show(hwnd_, platform::ShowCommand::kShowNoActivate);
  visible_ = true;
  w_.Stack(hwnd_);
  return true;
}

void SkillWindow::hide() {
  if (hwnd_ != platform::Handle::kNone) (void)w_.platform().Windows().Show(hwnd_, platform::ShowCommand::kHide);
  visible_ = false;
}

// Asks the desktop for the window's and the pointer's present state, both in screen coordinates.
// If either cannot be had, the mouse counts as off.
bool SkillWindow::mouseOn() const {
  if (hwnd_ == platform::Handle::kNone || !popup_.Shown()) return false;
  platform::Platform& p = w_.platform();
  auto info = p.Desktop().Window(hwnd_);
  auto at = p.Desktop().CursorPos();
  return info && info->visible && at && info->window.Contains(*at);
}

std::optional<int64_t> SkillWindow::proc(const platform::Message& m) {
  switch (m.id) {
    case msg::kMouseActivate:
      return platform::kNoActivate;
    // The point comes in screen coordinates, so the window's corner is taken off first. Answering
    // caption for the top strip makes the system drag the window, which arrives here as
    // kEnterSizeMove.
    case msg::kNcHitTest: {
      auto info = w_.platform().Desktop().Window(hwnd_);
      if (!info) return std::nullopt;
      const PopupHit hit =
          PopupHitAt(m.point.x - info->window.x0, m.point.y - info->window.y0, Scale(), popup_.Pinned());
      return static_cast<int64_t>(hit == PopupHit::kStrip ? platform::HitArea::kCaption : platform::HitArea::kClient);
    }
    case msg::kLeftDown:
      // This point is already relative to the window, so nothing is subtracted. A click that
      // misses the close button pins the pop-up.
      if (PopupHitAt(m.point.x, m.point.y, Scale(), popup_.Pinned()) == PopupHit::kClose) {
        popup_.HideNow();
      } else {
        popup_.Pin();
      }
      return 0;
    case msg::kEnterSizeMove:
      // Dragged by its top strip: it stays where it is put.
      popup_.Pin();
      return 0;
    case msg::kWheel:
      popup_.Wheel(static_cast<int64_t>(m.wParam));
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace bd::skilldetail
