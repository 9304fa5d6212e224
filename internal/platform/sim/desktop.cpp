/*
 * Keeps the state of the simulated screen and answers queries about it. Each window has a record
 * in windows_, keyed by handle, and a place in z_, the stacking order with the topmost first; the
 * set-up calls keep the two in step, since helpers look up handles from z_ without a null check.
 * Public methods take mu_ and the Locked helpers expect it held. Changes to what is drawn raise
 * generation_, and when events_ is set, changes to other programs' windows, the foreground and the
 * monitors are passed to it. Those calls run under mu_, which is not recursive, so their handlers
 * must not come back through the public methods.
 */
#include "platform/sim/desktop.h"

#include <algorithm>

#include "base/proc.h"
#include "platform/errors.h"
#include "platform/host_system.h"
#include "platform/sim/window_system.h"

namespace bd::platform::sim {
namespace {

// Windows parks a minimized window here and shrinks it to a caption.
constexpr Rect kMinimizedRect{-32000, -32000, -32000 + 160, -32000 + 28};

// One side is widened before the multiplication, so an area such as 50000 × 50000 = 2,500,000,000
// does not overflow a 32-bit int.
int64_t Area(Rect r) { return r.Empty() ? 0 : int64_t{r.Dx()} * r.Dy(); }

}  // namespace

Desktop::Desktop() {
  monitors_.push_back({Rect::XYWH(0, 0, 1920, 1080), Rect::XYWH(0, 0, 1920, 1040), 96, true});
  cursor_ = Point{960, 540};
}

Desktop::~Desktop() = default;

// The caller must hold mu_. The pointer leads into the map's node, so it survives additions and
// restacking, but not the erasure of this same record.
Desktop::Record* Desktop::Find(Handle h) {
  auto it = windows_.find(h);
  return it == windows_.end() ? nullptr : &it->second;
}

const Desktop::Record* Desktop::Find(Handle h) const {
  auto it = windows_.find(h);
  return it == windows_.end() ? nullptr : &it->second;
}

size_t Desktop::ZIndex(Handle h) const {
  return static_cast<size_t>(std::find(z_.begin(), z_.end(), h) - z_.begin());
}

// Counts the topmost windows instead of searching for the boundary, so the result is the start of
// the normal band as long as those windows stand first in z_. With two topmost windows above three
// normal ones it gives 2 for the normal band. Callers that restack a window take it out of z_
// first, so that it does not count itself.
size_t Desktop::BandTop(bool topmost) const {
  if (topmost) return 0;
  return static_cast<size_t>(std::count_if(
      z_.begin(), z_.end(), [&](Handle h) { return Find(h)->style.topmost; }));
}

// --- set-up ---

Handle Desktop::AddWindow(NewWindow w) {
  std::lock_guard lock(mu_);
  Record r;
  r.handle = Handle{nextHandle_++};
  r.own = w.own;
  // For an own window the real process id and path are used, and any pid or exe given in w is
  // ignored.
  if (w.own) {
    r.pid = ProcessId();
    auto exe = HostSystem().ExecutablePath();
    r.exe = exe ? exe->string() : std::string();
  } else {
    // The counter is raised before use, so the first process id handed out is 4104, the next 4108.
    r.pid = w.pid != 0 ? w.pid : (nextPid_ += 4);
    r.exe = std::move(w.exe);
  }
  r.title = std::move(w.title);
  r.className = std::move(w.className);
  r.window = w.window;
  r.client = w.client.value_or(w.window);
  r.visible = w.visible;
  r.minimized = w.minimized;
  r.cloaked = w.cloaked;
  r.style = w.style;
  r.alpha = w.alpha;
  r.affinity = w.affinity;
  r.owner = w.owner;
  r.picture = std::move(w.picture);
  r.fill = w.fill;
  Handle h = r.handle;
  // BandTop looks up the record of every handle in z_, so it has to run before h goes in, as h has
  // no record until the emplace below.
  z_.insert(z_.begin() + static_cast<std::ptrdiff_t>(BandTop(r.style.topmost)), h);
  // Read now because r is moved from on the next line. The watchers are told last, when both the
  // record and its place in z_ exist.
  const bool foreign = !r.own;
  windows_.emplace(h, std::move(r));
  Changed();
  if (foreign) ReorderedLocked(h);
  return h;
}

Result<void> Desktop::Remove(Handle h) {
  std::lock_guard lock(mu_);
  const Record* gone = Find(h);
  if (!gone) return Fail(ErrNoWindow());
  // Copied out before the erase, which leaves gone dangling.
  const bool foreign = !gone->own;
  windows_.erase(h);
  std::erase(z_, h);
  if (foreign) ReorderedLocked(h);
  // Set directly rather than through ForegroundLocked, which reports nothing for kNone anyway.
  if (foreground_ == h) foreground_ = Handle::kNone;
  Changed();
  return Ok();
}

Result<void> Desktop::Move(Handle h, Rect window, std::optional<Rect> client) {
  std::lock_guard lock(mu_);
  Record* r = Find(h);
  if (!r) return Fail(ErrNoWindow());
  // Each client edge keeps its distance from the same window edge, so a resize changes the client
  // area too. With window (100, 100)-(500, 400) and client (110, 130)-(490, 390), a move to (0,
  // 0)-(300, 200) gives client (10, 30)-(290, 190).
  if (!client) {
    const Rect& o = r->window;
    const Rect& c = r->client;
    client = Rect{window.x0 + (c.x0 - o.x0), window.y0 + (c.y0 - o.y0), window.x1 - (o.x1 - c.x1),
                  window.y1 - (o.y1 - c.y1)};
  }
  r->window = window;
  r->client = *client;
  Changed();
  if (!r->own) ReorderedLocked(h);
  return Ok();
}

Result<void> Desktop::SetVisible(Handle h, bool visible) {
  std::lock_guard lock(mu_);
  Record* r = Find(h);
  if (!r) return Fail(ErrNoWindow());
  r->visible = visible;
  Changed();
  if (!r->own) ReorderedLocked(h);
  return Ok();
}

Result<void> Desktop::SetTitle(Handle h, std::string title) {
  std::lock_guard lock(mu_);
  Record* r = Find(h);
  if (!r) return Fail(ErrNoWindow());
  r->title = std::move(title);
  Changed();
  return Ok();
}

Result<void> Desktop::SetMinimized(Handle h, bool minimized) {
  std::lock_guard lock(mu_);
  Record* r = Find(h);
  if (!r) return Fail(ErrNoWindow());
  // The event goes out only on a real change, and before the flag is stored, so a handler that
  // looks at the record still finds the old state. Setting the same value again still counts as a
  // change below.
  if (events_ && r->minimized != minimized) {
    events_->WindowEventLocked(minimized ? WindowEvent::kMinimized : WindowEvent::kRestored, h);
  }
  r->minimized = minimized;
  Changed();
  if (!r->own) ReorderedLocked(h);
  return Ok();
}

Result<void> Desktop::SetCloaked(Handle h, bool cloaked) {
  std::lock_guard lock(mu_);
  Record* r = Find(h);
  if (!r) return Fail(ErrNoWindow());
  r->cloaked = cloaked;
  Changed();
  return Ok();
}

Result<void> Desktop::SetStyle(Handle h, ExStyle style) {
  std::lock_guard lock(mu_);
  Record* r = Find(h);
  if (!r) return Fail(ErrNoWindow());
  // Compared before the style is overwritten. When A in [A, B, C] loses topmost while B keeps it,
  // A is erased, BandTop(false) counts only B, and the order becomes [B, A, C].
  bool moveBand = r->style.topmost != style.topmost;
  r->style = style;
  if (moveBand) {
    std::erase(z_, h);
    z_.insert(z_.begin() + static_cast<std::ptrdiff_t>(BandTop(style.topmost)), h);
    if (!r->own) ReorderedLocked(h);
  }
  Changed();
  return Ok();
}

// The value is stored for every window, but drawing and hit tests use it only while the window is
// layered.
Result<void> Desktop::SetAlpha(Handle h, uint8_t alpha) {
  std::lock_guard lock(mu_);
  Record* r = Find(h);
  if (!r) return Fail(ErrNoWindow());
  r->alpha = alpha;
  Changed();
  return Ok();
}

Result<void> Desktop::SetPicture(Handle h, img::Image picture) {
  std::lock_guard lock(mu_);
  Record* r = Find(h);
  if (!r) return Fail(ErrNoWindow());
  if (r->own) return Failf("window {} is the program's own: present a bitmap instead", h);
  r->picture = std::move(picture);
  Changed();
  return Ok();
}

Result<void> Desktop::Present(Handle h, img::Image bitmap) {
  std::lock_guard lock(mu_);
  Record* r = Find(h);
  if (!r) return Fail(ErrNoWindow());
  if (!r->own) return Failf("present to window {}: it belongs to process {}", h, r->pid);
  r->picture = std::move(bitmap);
  Changed();
  return Ok();
}

Result<void> Desktop::Raise(Handle h) {
  std::lock_guard lock(mu_);
  Record* r = Find(h);
  if (!r) return Fail(ErrNoWindow());
  std::erase(z_, h);
  z_.insert(z_.begin() + static_cast<std::ptrdiff_t>(BandTop(r->style.topmost)), h);
  LiftOwnedLocked(h);  // owned windows come along
  Changed();
  if (!r->own) ReorderedLocked(h);
  return Ok();
}

void Desktop::FixOwnedLocked() {
  // Each pass lifts every owned window that sits below its owner to right
  // above it; chains of owners settle within as many passes as they are long.
  for (size_t pass = 0; pass <= z_.size(); ++pass) {
    // A window whose owner is none or already gone stays where it is. Lifting one from i to o
    // shifts only entries this pass has already visited, so the loop skips nothing: [O, x, C] with
    // C owned by O becomes [C, O, x]. The limit on passes also ends the work if owners form a
    // cycle.
    bool moved = false;
    for (size_t i = 0; i < z_.size(); ++i) {
      const Record& r = *Find(z_[i]);
      if (r.owner == Handle::kNone || !Find(r.owner)) continue;
      size_t o = ZIndex(r.owner);
      if (o > i) continue;  // already above its owner
      Handle h = z_[i];
      z_.erase(z_.begin() + static_cast<std::ptrdiff_t>(i));
      z_.insert(z_.begin() + static_cast<std::ptrdiff_t>(o), h);
      moved = true;
    }
    if (!moved) return;
  }
}

void Desktop::LiftOwnedLocked(Handle h) {
  // The handles are collected first because z_ must not change while it is walked, and in z_ order
  // so that they keep their order among themselves. With a and b owned by h, [h, a, x, b] becomes
  // [a, b, h, x].
  std::vector<Handle> owned;
  for (Handle w : z_) {
    if (Find(w)->owner == h) owned.push_back(w);
  }
  if (owned.empty()) return;
  for (Handle w : owned) std::erase(z_, w);
  // ZIndex is taken after the erasures, which may have moved h; inserting at its index pushes h
  // down below the windows it owns.
  z_.insert(z_.begin() + static_cast<std::ptrdiff_t>(ZIndex(h)), owned.begin(), owned.end());
  for (Handle w : owned) LiftOwnedLocked(w);
}

Result<void> Desktop::Lower(Handle h) {
  std::lock_guard lock(mu_);
  Record* r = Find(h);
  if (!r) return Fail(ErrNoWindow());
  std::erase(z_, h);
  // With h already out of z_, BandTop(false) is the end of the topmost band, so a topmost window
  // sinks only below its peers. Unlike Raise, this leaves owned windows where they are.
  size_t at = r->style.topmost ? BandTop(false) : z_.size();
  z_.insert(z_.begin() + static_cast<std::ptrdiff_t>(at), h);
  Changed();
  if (!r->own) ReorderedLocked(h);
  return Ok();
}

Result<void> Desktop::SetForeground(Handle h) {
  std::lock_guard lock(mu_);
  if (h != Handle::kNone && !Find(h)) return Fail(ErrNoWindow());
  ForegroundLocked(h);
  return Ok();
}

void Desktop::ForegroundLocked(Handle h) {
  // Giving the foreground to the window that has it does nothing, so the watchers hear of real
  // switches only. A switch to kNone is stored but not reported.
  if (foreground_ == h) return;
  foreground_ = h;
  if (events_ && h != Handle::kNone) events_->WindowEventLocked(WindowEvent::kForeground, h);
}

void Desktop::ReorderedLocked(Handle h) {
  if (events_) events_->ReorderedLocked(h);
}

void Desktop::SetCursor(std::optional<Point> p) {
  std::lock_guard lock(mu_);
  // generation_ stays as it is, since the composed picture does not include the pointer.
  cursor_ = p;
}

void Desktop::SetMonitors(std::vector<Monitor> monitors) {
  std::lock_guard lock(mu_);
  // The old list is kept for the watchers, who are told once the new one is in place and can
  // compare the two.
  std::vector<Monitor> before = std::move(monitors_);
  monitors_ = std::move(monitors);
  if (events_) events_->MonitorsChangedLocked(before);
  Changed();
}

void Desktop::SetBackground(img::RGBA c) {
  std::lock_guard lock(mu_);
  background_ = c;
  Changed();
}

void Desktop::FailDuplication(int n) {
  std::lock_guard lock(mu_);
  // The new count replaces what is left of an earlier one; it does not add to it.
  failDuplication_ = n;
}

void Desktop::FailCopy(int n) {
  std::lock_guard lock(mu_);
  failCopy_ = n;
}

void Desktop::DelayFirstImage(int n) {
  std::lock_guard lock(mu_);
  firstImageDelay_ = n;
}

Rect Desktop::ScreenBounds() const {
  std::lock_guard lock(mu_);
  Rect u;
  for (const Monitor& m : monitors_) {
    // The first monitor is taken whole instead of being joined with the empty start value, which
    // could pull the result towards the origin: a single monitor starting at x = 1920 must give x0
    // = 1920, not 0.
    if (u.Empty()) {
      u = m.bounds;
      continue;
    }
    u = {std::min(u.x0, m.bounds.x0), std::min(u.y0, m.bounds.y0), std::max(u.x1, m.bounds.x1),
         std::max(u.y1, m.bounds.y1)};
  }
  return u;
}

// --- the Desktop topic ---

std::vector<Handle> Desktop::Windows() {
  std::lock_guard lock(mu_);
  return z_;
}

Result<WindowInfo> Desktop::Window(Handle h) {
  std::lock_guard lock(mu_);
  const Record* r = Find(h);
  if (!r) return Fail(ErrNoWindow());
  WindowInfo w;
  w.handle = h;
  w.pid = r->pid;
  w.title = r->title;
  w.className = r->className;
  // Only the reported rectangles change; the record keeps the real ones for when the window is
  // restored. The client area has no size while minimized.
  if (r->minimized) {
    w.window = kMinimizedRect;
    w.client = Rect{kMinimizedRect.x0, kMinimizedRect.y0, kMinimizedRect.x0, kMinimizedRect.y0};
  } else {
    w.window = r->window;
    w.client = r->client;
  }
  w.visible = r->visible;
  w.minimized = r->minimized;
  w.cloaked = r->cloaked;
  w.style = r->style;
  if (r->style.layered) w.alpha = r->alpha;
  w.affinity = r->affinity;
  w.owner = r->owner;
  return w;
}

Handle Desktop::Above(Handle h) {
  std::lock_guard lock(mu_);
  size_t i = ZIndex(h);
  // ZIndex gives z_.size() for an unknown handle, so that case ends here together with the topmost
  // window.
  if (i == 0 || i >= z_.size()) return Handle::kNone;
  return z_[i - 1];
}

Hit Desktop::WindowAt(Point p) {
  std::lock_guard lock(mu_);
  return WindowAtLocked(p);
}

Hit Desktop::WindowAtLocked(Point p) const {
  bool onScreen = std::any_of(monitors_.begin(), monitors_.end(),
                              [&](const Monitor& m) { return m.bounds.Contains(p); });
  if (!onScreen) return {};
  // The first window from the top that accepts the point wins. An input-only window takes the hit
  // although it is never drawn. Alpha is rounded as in drawing: a pixel alpha of 1 under a window
  // alpha of 127 gives (127 + 127) / 255 = 0 and lets the mouse through, while 128 gives 1 and
  // stops it.
  for (Handle h : z_) {
    const Record& r = *Find(h);
    if (!r.visible || r.minimized || r.cloaked || !r.window.Contains(p) || !InRegion(r, p.x, p.y)) continue;
    // Layered windows let the mouse through where they are click-through or
    // fully transparent, which is what overlays of other programs rely on.
    if (!r.style.inputOnly && r.style.layered && (r.style.transparent || AlphaAt(r, p.x, p.y) == 0)) continue;
    return {h, h};  // top-level windows are their own root until child windows exist
  }
  return {};
}

Handle Desktop::Foreground() {
  std::lock_guard lock(mu_);
  return foreground_;
}

std::vector<Monitor> Desktop::Monitors() {
  std::lock_guard lock(mu_);
  return monitors_;
}

std::optional<Monitor> Desktop::MonitorOf(Handle h) {
  std::lock_guard lock(mu_);
  const Record* r = Find(h);
  if (!r) return std::nullopt;
  const Monitor* best = nullptr;
  int64_t bestArea = 0;
  for (const Monitor& m : monitors_) {
    int64_t a = Area(m.bounds.Intersect(r->window));
    // The strict comparison keeps the earlier monitor on a tie and leaves best null when nothing
    // overlaps. For a minimized window the stored rectangle is used, not the parked one.
    if (a > bestArea) best = &m, bestArea = a;
  }
  if (!best) return std::nullopt;
  return *best;
}

Result<Point> Desktop::CursorPos() {
  std::lock_guard lock(mu_);
  if (!cursor_) return Failf("cursor position: access denied");
  return *cursor_;
}

Result<std::string> Desktop::ProcessImage(uint32_t pid) {
  // The program's own path comes from the host and needs no window on the desktop, so it is
  // answered without the lock.
  if (pid == ProcessId()) {
    auto exe = HostSystem().ExecutablePath();
    if (!exe) return Fail(exe.error());
    return exe->string();
  }
  std::lock_guard lock(mu_);
  // The first record found with this pid decides, and the map has no fixed order, so windows that
  // share a pid should carry the same exe.
  for (const auto& [h, r] : windows_) {
    if (r.pid != pid) continue;
    if (r.exe.empty()) return Failf("open process {}: access denied", pid);
    return r.exe;
  }
  return Failf("open process {}: no such process", pid);
}

Result<Affinity> Desktop::DisplayAffinity(Handle h) {
  std::lock_guard lock(mu_);
  const Record* r = Find(h);
  if (!r) return Fail(ErrNoWindow());
  return r->affinity;
}

Result<void> Desktop::SetDisplayAffinity(Handle h, Affinity a) {
  std::lock_guard lock(mu_);
  Record* r = Find(h);
  if (!r) return Fail(ErrNoWindow());
  if (!r->own) return Failf("set display affinity of window {}: access denied", h);
  r->affinity = a;
  Changed();
  return Ok();
}

GuiObjects Desktop::ObjectCounts() {
  std::lock_guard lock(mu_);
  GuiObjects n;
  for (const auto& [h, r] : windows_) {
    if (!r.own) continue;
    ++n.windows;
    if (!r.picture.Empty()) ++n.drawing;  // each presented bitmap is one object
  }
  return n;
}

}  // namespace bd::platform::sim
