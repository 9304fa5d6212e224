/*
 * Turns a request for the quest tip into a small layered window beside a row's end. Show stores
 * the request under the box's mutex and posts a message; Apply then reads the newest request and
 * the settings, and either hides the window or creates, places, draws and shows it, in that order.
 * The place goes back through the same box for other threads to read. Proc keeps the hover state,
 * redrawing when it changes, and passes presses to Click. The window's own fields have no lock, so
 * they belong to one thread.
 */
#include "quests/tip.h"

#include <algorithm>

#include "applog/log.h"
#include "i18n/i18n.h"
#include "quests/keys.h"
#include "ui/routes.h"

namespace bd::quests {

namespace {

// Drops the fraction: 6 at a scale of 1.25 is 7.5 and gives 7.
int Scaled(double v) { return static_cast<int>(v); }

}  // namespace

// The picture takes five sixths of the row, capped so that picture and margins stay within 40 × s,
// and is at least 10. A row 24 high at scale 1 gives a picture of 20 and a side of 32, at x1 - 28
// and y0 - 4: the margins may reach past the row.
TipPlace QuestTipPlace(img::Rect row, double s) {
  const int pad = Scaled(6 * s);
  const int h = row.Dy();
  const int room = std::max(std::min((5 * h) / 6, Scaled(40 * s) - 2 * pad), 10);
  const int side = room + 2 * pad;
  return {row.x1 - Scaled(2 * s) - pad - room, row.y0 + (h - side) / 2, side};
}

// The inset must equal the pad in QuestTipPlace, or the picture would not sit where the place was
// worked out for it. The picture is loaded once and shared by later calls.
gfx::Pixels QuestTipPixels(int side, bool hover, double s) {
  static const std::shared_ptr<const img::Image> kPicture = gfx::HeaderPicture("menu_quests");
  const int inset = Scaled(6 * s);
  gfx::GlowLook glow;
  if (hover) {
    glow = {.r = 255, .g = 255, .b = 255, .a = 255, .blur = inset, .strength = 1.0};
  }
  gfx::Pixels out = gfx::GlowPicture(kPicture.get(), side, side, inset, false, glow);
  // Every pixel keeps an alpha of at least 1, so the whole square takes the
  // mouse, its margin as well.
  for (size_t i = 3; i < out.size(); i += 4) {
    if (out[i] == 0) out[i] = 1;
  }
  return out;
}

// A tip with an id names its quest; one without an id stands for its chain.
std::string QuestTipHint(const QuestTip& tip) {
  if (!tip.id.empty()) return i18n::F("Show {quest} in the quest helper", {"quest", tip.name});
  return i18n::F("Show the quests of {chain} in the quest helper", {"chain", tip.chain});
}

void QuestTipBox::SetPost(std::function<void(uint32_t)> post) {
  std::lock_guard lock(mu_);
  post_ = std::move(post);
}

// The post function is copied and called after the lock is released, since a post that led
// straight to Want would otherwise wait on the mutex this thread holds. Of several quick calls the
// last tip wins. With no post set, the tip stays stored until the next Apply.
void QuestTipBox::Show(const QuestTip& tip) {
  std::function<void(uint32_t)> post;
  {
    std::lock_guard lock(mu_);
    want_ = tip;
    post = post_;
  }
  if (post) post(kAppQuestTip);
}

QuestTip QuestTipBox::Want() const {
  std::lock_guard lock(mu_);
  return want_;
}

img::Rect QuestTipBox::Placed() const {
  std::lock_guard lock(mu_);
  return placed_;
}

void QuestTipBox::SetPlaced(img::Rect r) {
  std::lock_guard lock(mu_);
  placed_ = r;
}

QuestTipWindow::QuestTipWindow(platform::Platform& p, QuestTipBox& box, Hooks hooks)
    : p_(p), box_(box), h_(std::move(hooks)) {}

QuestTipWindow::~QuestTipWindow() { Destroy(); }

// May be called repeatedly; the tooltip forgets the handle while it still names a window.
void QuestTipWindow::Destroy() {
  if (hwnd_ == platform::Handle::kNone) return;
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Forget(hwnd_);
  ui::DestroyRouted(p_, hwnd_);
  hwnd_ = platform::Handle::kNone;
  shown_ = false;
  box_.SetPlaced({});
}

// Does nothing when the window exists, and fails without an owner. The 16 × 16 rectangle is only a
// start, as Apply sets the real one. The message handler captures this, so the window must not
// outlive the object; the destructor sees to that.
bool QuestTipWindow::Create() {
  if (hwnd_ != platform::Handle::kNone) return true;
  const platform::Handle owner = h_.owner ? h_.owner() : platform::Handle::kNone;
  if (owner == platform::Handle::kNone) return false;
  platform::WindowParams params;
  params.className = std::string(kQuestTipClass);
  params.title = std::string(kQuestTipTitle);
  params.rect = platform::Rect::XYWH(0, 0, 16, 16);
  params.style = {.layered = true, .topmost = true, .toolWindow = true, .noActivate = true};
  params.owner = owner;
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return Proc(m); });
  if (!made) {
    // No tip now; the next apply tries again.
    applog::Errorf("quests: the quest tip could not be made: {}", made.error());
    return false;
  }
  hwnd_ = *made;
  return true;
}

// Clears tip_ but leaves the request in the box, so a later Apply can bring the same tip back.
void QuestTipWindow::Hide() {
  if (hwnd_ != platform::Handle::kNone && shown_) (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kHide);
  shown_ = false;
  tip_ = {};
  hover_ = false;
  box_.SetPlaced({});
}

void QuestTipWindow::Apply() {
  const QuestTip want = box_.Want();
  const settingsfile::Settings s = h_.settings ? h_.settings() : settingsfile::Settings{};
  const bool off = s.Get(kQuestsOff) || s.Get(kQuestTipOff);
  if (want.Empty() || off || (h_.offStage && h_.offStage())) {
    Hide();
    return;
  }
  if (!Create()) return;
  // Compared before tip_ is overwritten.
  const bool changed = !(want == tip_);
  tip_ = want;
  const double scale = h_.scale ? h_.scale() : 1.0;
  const TipPlace at = QuestTipPlace(want.at, scale);
  const int oldSide = size_;
  size_ = at.side;
  if (h_.stack) h_.stack(hwnd_);
  (void)p_.Windows().SetPosition(hwnd_, {}, platform::Rect::XYWH(at.x, at.y, at.side, at.side),
                                 {.noZOrder = true, .noActivate = true});
  box_.SetPlaced(img::Rect::XYWH(at.x, at.y, at.side, at.side));
  // A tip that only needs placing again keeps its picture and hint; a new tip, a new side or a
  // hidden window needs both made afresh.
  if (changed || oldSide != size_ || !shown_) {
    Draw();
    if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) {
      tips->ButtonHint(hints_, hwnd_, size_, size_, QuestTipHint(tip_));
    }
  }
  // Shown after drawing, so that the window has its picture when it appears.
  if (!shown_) {
    (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kShowNoActivate);
    shown_ = true;
  }
}

void QuestTipWindow::Draw() {
  if (hwnd_ == platform::Handle::kNone || size_ < 1) return;
  // UpdateLayered takes a position too, so the window's present one is read back and passed on;
  // Apply therefore places it before drawing.
  auto info = p_.Desktop().Window(hwnd_);
  const platform::Point at = info ? platform::Point{info->window.x0, info->window.y0} : platform::Point{};
  const double scale = h_.scale ? h_.scale() : 1.0;
  const platform::Bitmap bitmap{size_, size_, QuestTipPixels(size_, hover_, scale)};
  if (auto r = p_.Windows().UpdateLayered(hwnd_, bitmap, 255, at); !r) {
    applog::Errorf("quests: the quest tip could not be drawn: {}", r.error());
  }
}

void QuestTipWindow::Click() {
  if (h_.pressed) h_.pressed();
  if (tip_.Empty() || !h_.open) return;
  // A copy, because tip_ would change under the callee if opening led back to Apply or Hide.
  const QuestTip tip = tip_;
  h_.open(tip);
}

std::optional<int64_t> QuestTipWindow::Proc(const platform::Message& m) {
  // Messages that come while the window is still being made, before hwnd_ is set, go to the
  // default handling.
  if (m.window != hwnd_ || hwnd_ == platform::Handle::kNone) return std::nullopt;
  namespace msg = platform::msg;
  if (m.id == msg::kMouseMove || m.id == msg::kLeftDown || m.id == msg::kMouseLeave) {
    if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Relay(m);
  }
  switch (m.id) {
    case msg::kNcHitTest:
      return static_cast<int64_t>(platform::HitArea::kClient);
    case msg::kMouseActivate:
      // A press on the tip leaves the focus where it was.
      return platform::kNoActivate;
    case msg::kMouseMove:
      // One leave notice is asked for per entry; a failed request leaves tracking_ false, so the
      // next move tries again.
      if (!tracking_) tracking_ = p_.Input().TrackLeave(hwnd_).has_value();
      p_.Input().SetCursor(platform::Cursor::kHand);
      if (!hover_) {
        hover_ = true;
        Draw();
      }
      return 0;
    case msg::kLeftDown:
      Click();
      return 0;
    case msg::kMouseLeave:
      // A leave notice is used up once delivered, so the next move has to ask anew.
      tracking_ = false;
      if (hover_) {
        hover_ = false;
        Draw();
      }
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace bd::quests
