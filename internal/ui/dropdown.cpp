/*
 * Lays out, draws and runs a popup list of lines. Free functions do the row and scroll arithmetic,
 * and the class feeds them its items, scale and scroll position, so painting and hit testing agree
 * on where a line is. Open fills the state, places the window and draws it before showing it.
 * After that proc turns mouse messages into hover, scroll and press changes, and a release that
 * follows a press ends in Close and then, if a line was chosen, in the pick function.
 */
#include "ui/dropdown.h"

#include <algorithm>

#include "gfx/blit.h"
#include "gfx/canvas.h"
#include "ui/present.h"
#include "ui/theme.h"
#include "ui/window_helpers.h"

namespace bd::ui {

int DropRows(int lines) { return std::clamp(lines, 0, kDropMaxRows); }

// The 8 is a margin of 4 above and 4 below the rows; Paint and DropLineAt both rely on the upper
// 4.
int DropHeight(int lines) { return DropRows(lines) * kDropRowHeight + 8; }

// sel - 7 leaves seven lines above the choice. With 30 lines the last start is 30 - 14 = 16, so
// choice 20 gives 13, choice 29 is cut to 16, and choice 2 or -1 is raised to 0.
int DropFirst(int lines, int sel) { return std::max(0, std::min(std::max(0, lines - kDropMaxRows), sel - 7)); }

int DropWheel(int first, int delta, int lines) {
  first += delta < 0 ? 1 : -1;
  return std::clamp(first, 0, std::max(0, lines - kDropMaxRows));
}

int DropLineAt(int x, int y, int width, double s, int rows, int first) {
  if (x < 0 || x >= width || y < 0) return -1;
  // The scale is undone before the margin is taken off: at scale 1.5, y 40 becomes 26, less 4 is
  // 22, which is row 1.
  const int v = static_cast<int>(y / s) - 4;
  if (v < 0) return -1;
  const int row = v / kDropRowHeight;
  if (row >= rows) return -1;
  return first + row;
}

DropGeometry DropLayout(int lines, int width, bool pictures, int widest) {
  DropGeometry g{width, DropHeight(lines), 0};
  if (pictures) {
    // Text starts at 12 and the picture at widest + 20, leaving a gap of 8; the picture is 18 wide
    // with 12 to its right. A widest line of 80 puts it at 100 and needs 130.
    g.width = std::max(width, widest + 50);
    g.iconX = widest + 20;
  }
  return g;
}

Dropdown::Dropdown(platform::Platform& p, Painters& painters, std::function<void(platform::Handle)> follow,
                   std::function<void()> ownPress)
    : p_(p),
      painters_(painters),
      follow_(std::move(follow)),
      ownPress_(std::move(ownPress)),
      self_(std::make_shared<Dropdown*>(this)) {}

Dropdown::~Dropdown() {
  *self_ = nullptr;
  if (window_ != platform::Handle::kNone) (void)p_.Windows().Destroy(window_);
}

DropGeometry Dropdown::Layout() const {
  // Pictures count only when there is one for each line, which keeps the indexing of icons_ in
  // Paint within range.
  const bool pictures = !icons_.empty() && icons_.size() == items_.size();
  int widest = 0;
  if (pictures) {
    Measure(painters_, scale_, [&](const gfx::Dc& dc) {
      for (const std::string& s : items_) widest = std::max(widest, TextW(dc, s, gfx::Font::kScSmall));
    });
  }
  return DropLayout(static_cast<int>(items_.size()), lw_, pictures, widest);
}

bool Dropdown::create(platform::Handle owner) {
  if (!registered_) {
    std::weak_ptr<Dropdown*> self = self_;
    auto proc = [self](const platform::Message& m) -> std::optional<int64_t> {
      auto alive = self.lock();
      // window_ is set only after Create returns, so messages sent to the window while it is being
      // made are left to the default.
      if (!alive || *alive == nullptr || m.window != (*alive)->window_) return std::nullopt;
      return (*alive)->proc(m);
    };
    if (!p_.Windows().RegisterClass({kDropClass, proc})) return false;
    registered_ = true;
  }
  platform::ExStyle style;
  style.noActivate = true;
  style.layered = true;
  style.toolWindow = true;
  auto h = p_.Windows().Create({kDropClass, kDropTitle, platform::Rect::XYWH(0, 0, 16, 16), style, owner});
  if (!h) return false;
  window_ = *h;
  owner_ = owner;
  tracked_ = false;
  return true;
}

void Dropdown::Open(DropOpen o) {
  if (o.items.empty() || o.owner == platform::Handle::kNone) return;
  // The callback is taken out before it is called, so it runs once even if it closes the list or
  // sets a new onClose itself.
  if (auto f = std::exchange(onClose_, nullptr)) f();
  if (window_ != platform::Handle::kNone) {
    // The stored handle may be dead, since a destroyed owner takes its popup with it.
    if (!p_.Desktop().Window(window_)) {
      window_ = platform::Handle::kNone;
      shown_ = false;
    } else if (owner_ != o.owner) {
      Close();
      (void)p_.Windows().Destroy(window_);
      window_ = platform::Handle::kNone;
    }
  }
  if (window_ == platform::Handle::kNone && !create(o.owner)) return;

  items_ = std::move(o.items);
  icons_ = std::move(o.icons);
  sel_ = o.sel;
  lw_ = o.width;
  pick_ = std::move(o.pick);
  hover_ = -1;
  down_ = -1;
  held_ = false;
  first_ = DropFirst(static_cast<int>(items_.size()), sel_);

  platform::Rect ownerRect;
  if (auto info = p_.Desktop().Window(o.owner)) ownerRect = info->window;
  if (follow_) follow_(window_);
  // The anchor grows with the owner's scale, while the offset is already in device pixels: 20 *
  // 1.5 + 100 - 7 = 123.
  const int x = static_cast<int>(o.anchor.x * o.ownerScale) + ownerRect.x0 - o.offset;
  const int y = static_cast<int>((o.anchor.y + o.anchor.h + 2) * o.ownerScale) + ownerRect.y0;
  platform::PositionFlags flags;
  flags.noSize = true;
  flags.noZOrder = true;
  flags.noActivate = true;
  (void)p_.Windows().SetPosition(window_, {}, platform::Rect::XYWH(x, y, 16, 16), flags);
  draw();
  (void)p_.Windows().Show(window_, platform::ShowCommand::kShowNoActivate);
  shown_ = true;
}

void Dropdown::Close() {
  if (window_ != platform::Handle::kNone && shown_) (void)p_.Windows().Show(window_, platform::ShowCommand::kHide);
  shown_ = false;
  pick_ = nullptr;
  if (auto f = std::exchange(onClose_, nullptr)) f();
}

void Dropdown::draw() {
  if (window_ == platform::Handle::kNone) return;
  const DropGeometry g = Layout();
  // Laying out again from the grown width gives the same width, so repeated draws do not widen the
  // list further.
  lw_ = g.width;
  const int pw = static_cast<int>(g.width * scale_), ph = static_cast<int>(g.height * scale_);
  if (pw < 1 || ph < 1) return;
  const gfx::Theme& theme = CurrentTheme();
  platform::Bitmap bitmap{pw, ph, {}};
  {
    gfx::Canvas canvas(pw, ph);
    gfx::Dc dc(canvas, painters_.At(scale_), theme);
    Paint(dc);
    canvas.Flush();
    bitmap.bgra.resize(static_cast<size_t>(pw) * ph * 4);
    for (int y = 0; y < ph; ++y)
      std::copy_n(canvas.Data() + static_cast<size_t>(y) * canvas.Stride(), pw * 4,
                  &bitmap.bgra[static_cast<size_t>(y) * pw * 4]);
  }
  // The list is never see-through: the surfaces stay solid, only the
  // corners outside the rounding are cleared.
  const std::vector<uint32_t> surfaces = SurfaceColours(theme);
  SolidAlpha(bitmap.bgra, pw, ph, 255, surfaces, 8 * scale_);
  (void)p_.Windows().UpdateLayered(window_, bitmap, 255);
}

void Dropdown::Paint(const gfx::Dc& dc) const {
  const DropGeometry g = Layout();
  const gfx::Theme& t = dc.theme();
  dc.Fill({0, 0, g.width, g.height}, t[gfx::kPanel], 8, t[gfx::kAccent]);
  const int rows = DropRows(static_cast<int>(items_.size()));
  const bool pictures = g.iconX > 0;
  for (int r = 0; r < rows; ++r) {
    const int line = first_ + r;
    if (line >= static_cast<int>(items_.size())) break;
    const int top = r * kDropRowHeight + 4;
    if (line == hover_) dc.Fill({4, top, g.width - 8, kDropRowHeight}, t[gfx::kHover], 6, t[gfx::kHover]);
    const gfx::Colour c = line == sel_ ? t[gfx::kAccent] : t[gfx::kText];
    int textW = g.width - 24;
    if (pictures) {
      gfx::DrawPictureFit(dc, icons_[static_cast<size_t>(line)].get(), g.iconX, r * kDropRowHeight + 6, 18);
      textW = g.iconX - 20;
    }
    dc.Text(items_[static_cast<size_t>(line)], {12, top, textW, kDropRowHeight}, c, gfx::Font::kScSmall);
  }
}

bool Dropdown::Wheel(const platform::Message& m) {
  if (m.id != platform::msg::kWheel || !shown_ || window_ == platform::Handle::kNone) return false;
  // The message is addressed anew to the list's window, because proc is called directly and the
  // opener was the one that received it.
  return proc(platform::Message(window_, m.id, m.wParam, m.lParam, m.point)).has_value();
}

int Dropdown::line(platform::Point pt) const {
  int width = static_cast<int>(lw_ * scale_);
  if (auto info = p_.Desktop().Window(window_)) width = info->window.Dx();
  return DropLineAt(pt.x, pt.y, width, scale_, DropRows(static_cast<int>(items_.size())), first_);
}

std::optional<int64_t> Dropdown::proc(const platform::Message& m) {
  namespace msg = platform::msg;
  switch (m.id) {
    case msg::kNcHitTest:
      return static_cast<int64_t>(platform::HitArea::kClient);
    case msg::kMouseActivate:
      return platform::kNoActivate;
    case msg::kMouseMove: {
      // Leave tracking ends with each leave message, so kMouseLeave clears the flag and the next
      // move asks again.
      if (!tracked_) {
        (void)p_.Input().TrackLeave(window_);
        tracked_ = true;
      }
      const int h = line(m.point);
      if (h != hover_) {
        hover_ = h;
        draw();
      }
      return 0;
    }
    case msg::kLeftDown:
      if (ownPress_) ownPress_();
      down_ = line(m.point);
      // With the capture, the release reaches the list even when the pointer has left it.
      held_ = true;
      (void)p_.Input().SetCapture(window_);
      return 0;
    case msg::kLeftUp: {
      // A release whose press did not start on the list, or whose capture was lost, is ignored and
      // the list stays open.
      if (!held_) return 0;
      const int at = line(m.point);
      const int chosen = down_ >= 0 && at == down_ ? down_ : -1;
      // Copied because Close empties pick_. The pick runs last, so it may open another list
      // without having it closed again here.
      auto pick = pick_;
      held_ = false;
      down_ = -1;
      p_.Input().ReleaseCapture();
      Close();
      if (chosen >= 0 && pick) pick(chosen);
      return 0;
    }
    case msg::kWheel:
      // wParam is unsigned but carries a signed delta; going through int64_t keeps -120 negative.
      first_ = DropWheel(first_, static_cast<int>(static_cast<int64_t>(m.wParam)), static_cast<int>(items_.size()));
      draw();
      return 0;
    case msg::kCaptureLost:
      held_ = false;
      down_ = -1;
      return 0;
    case msg::kMouseLeave:
      tracked_ = false;
      hover_ = -1;
      if (shown_) draw();
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace bd::ui
