// The Windows topic of the x11 backend: classes, own windows, their hints,
// shapes and place in the stacking order.
#include <unistd.h>

#include <algorithm>

#include "platform/errors.h"
#include "platform/posix/folders.h"
#include "platform/x11/desktop.h"
#include "platform/x11/window_system.h"

#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

namespace bd::platform::x11 {
namespace {

// The colour of a window that has not presented anything: the sim's grey for
// plain windows, nothing at all for layered ones (premultiplied ARGB).
constexpr unsigned long kPlainBackground = 0xFFC0C0C0;

// _NET_WM_STATE's client message actions.
constexpr long kStateRemove = 0, kStateAdd = 1;

// Without a compositing manager a pixel shows fully or not at all: those at
// least half opaque show.
constexpr uint8_t kShownAlpha = 128;

// How long the user's press on the program lets the program take the focus
// from another one (a click that opens a dialog, a shortcut that shows the
// widget).
constexpr auto kInputGrantsFocus = std::chrono::seconds(3);

// A constant alpha this low lets everything through (as Windows' captures
// treat it): the window shows nothing.
constexpr uint8_t kSeeThroughAlpha = 2;

}  // namespace

WindowSystem::WindowSystem(Connection& c, Desktop& desktop) : c_(c), desktop_(desktop) {
  std::lock_guard lock(c_.mu);
  c_.beforeUnlock = [this] { DrainReadLocked(); };
  composited_ = c_.FollowCompositor();
}

WindowSystem::~WindowSystem() {
  std::lock_guard lock(c_.mu);
  c_.beforeUnlock = nullptr;
  for (auto& [h, r] : own_) {
    if (r.pixmap) XFreePixmap(c_.display(), r.pixmap);
    XDestroyWindow(c_.display(), r.xid);
  }
  if (gc32_ != nullptr) XFreeGC(c_.display(), gc32_);
  for (const Hotkey& k : hotkeys_) {
    for (unsigned extra : {0u, unsigned{LockMask}, unsigned{Mod2Mask}, unsigned{LockMask | Mod2Mask}}) {
      XUngrabKey(c_.display(), static_cast<int>(k.keycode), k.state | extra, c_.root());
    }
  }
  XSync(c_.display(), False);
  for (auto& [t, q] : queues_) {
    if (q.wake >= 0) ::close(q.wake);
  }
}

OwnWindow* WindowSystem::Own(Handle h) {
  auto it = own_.find(h);
  return it == own_.end() ? nullptr : &it->second;
}

const OwnWindow* WindowSystem::OwnLocked(Handle h) const {
  auto it = own_.find(h);
  return it == own_.end() ? nullptr : &it->second;
}

Result<void> WindowSystem::RegisterClass(const WindowClass& c) {
  Locked lock(c_);
  if (c.name.empty()) return Failf("register class: empty name");
  if (!c.proc) return Failf("register class {}: no window procedure", c.name);
  if (classes_.contains(c.name)) return Failf("register class {}: already registered", c.name);
  classes_.emplace(c.name, c);
  return Ok();
}

void WindowSystem::SetAboveLocked(OwnWindow& r, bool on) {
  if (r.style.topmost == on) return;
  r.style.topmost = on;
  ChangeStateLocked(r, "_NET_WM_STATE_ABOVE", on);
}

void WindowSystem::WriteStateLocked(const OwnWindow& r) {
  // The state a window manager reads when the window is mapped.
  const ExStyle& s = r.style;
  std::vector<::Atom> state;
  if (s.topmost) state.push_back(c_.Intern("_NET_WM_STATE_ABOVE"));
  if (s.toolWindow && !s.appWindow) {
    state.push_back(c_.Intern("_NET_WM_STATE_SKIP_TASKBAR"));
    state.push_back(c_.Intern("_NET_WM_STATE_SKIP_PAGER"));
  }
  XChangeProperty(c_.display(), r.xid, c_.Intern("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(state.data()), static_cast<int>(state.size()));
}

void WindowSystem::ApplyHintsLocked(const OwnWindow& r) {
  ::Display* d = c_.display();
  const ExStyle& s = r.style;
  // The window's kind: a tool window is a utility window of the program.
  ::Atom type = c_.Intern(s.toolWindow ? "_NET_WM_WINDOW_TYPE_UTILITY" : "_NET_WM_WINDOW_TYPE_NORMAL");
  XChangeProperty(d, r.xid, c_.Intern("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  if (!r.mapped) WriteStateLocked(r);
  // The window manager never gives an own window the focus by itself: a
  // window that may be activated takes it in answer to WM_TAKE_FOCUS, when
  // the program asked for it (the "globally active" model of the ICCCM);
  // noActivate ones never take it.
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = False;
  XSetWMHints(d, r.xid, &hints);
  std::vector<::Atom> protocols{c_.Intern("WM_DELETE_WINDOW")};
  if (!s.noActivate) protocols.push_back(c_.Intern("WM_TAKE_FOCUS"));
  XSetWMProtocols(d, r.xid, protocols.data(), static_cast<int>(protocols.size()));
  // Layered windows draw their own frame.
  struct {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
  } motif{2, 0, s.layered ? 0ul : 1ul, 0, 0};
  XChangeProperty(d, r.xid, c_.Intern("_MOTIF_WM_HINTS"), c_.Intern("_MOTIF_WM_HINTS"), 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&motif), 5);
  if (r.owner != Handle::kNone) XSetTransientForHint(d, r.xid, ToWindow(r.owner));
}

void WindowSystem::ChangeStateLocked(const OwnWindow& r, const char* state, bool on) {
  if (!r.mapped) {
    // Not yet the window manager's: the property it reads as the window is
    // mapped says the window's state (its style holds the change already).
    WriteStateLocked(r);
    return;
  }
  if (!c_.WindowManaged()) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = r.xid;
  e.xclient.message_type = c_.Intern("_NET_WM_STATE");
  e.xclient.format = 32;
  e.xclient.data.l[0] = on ? kStateAdd : kStateRemove;
  e.xclient.data.l[1] = static_cast<long>(c_.Intern(state));
  e.xclient.data.l[3] = 1;  // an application's request
  XSendEvent(c_.display(), c_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

namespace {

// RegionRows is a rounded rectangle as one span per row.
std::vector<XRectangle> RegionRows(const Region& region) {
  std::vector<XRectangle> rows;
  const Rect& b = region.rect;
  for (int y = b.y0; y < b.y1; ++y) {
    int x0 = b.x0;
    while (x0 < b.x1 && !region.Contains({x0, y})) ++x0;
    int x1 = b.x1;
    while (x1 > x0 && !region.Contains({x1 - 1, y})) --x1;
    if (x1 > x0) {
      rows.push_back({static_cast<short>(x0), static_cast<short>(y), static_cast<unsigned short>(x1 - x0), 1});
    }
  }
  return rows;
}

}  // namespace

bool ShowsWithoutCompositor(const OwnWindow& r) {
  if (r.bitmap.Empty() || r.alpha <= kSeeThroughAlpha) return false;
  // A translucent click-through window (a veil, an effect) lies over what
  // the user looks at: shown opaque it would hide it.
  return !(r.style.transparent && r.alpha < 255);
}

std::vector<uint8_t> AlphaMask(const Bitmap& b) {
  const size_t stride = static_cast<size_t>(b.width + 7) / 8;
  std::vector<uint8_t> bits(stride * static_cast<size_t>(b.height), 0);
  for (int y = 0; y < b.height; ++y) {
    const uint8_t* row = &b.bgra[static_cast<size_t>(y) * static_cast<size_t>(b.width) * 4];
    uint8_t* out = &bits[static_cast<size_t>(y) * stride];
    for (int x = 0; x < b.width; ++x) {
      if (row[x * 4 + 3] >= kShownAlpha) out[x / 8] |= static_cast<uint8_t>(1u << (x % 8));
    }
  }
  return bits;
}

void WindowSystem::ApplyShapeLocked(const OwnWindow& r) {
  if (r.style.inputOnly) return;  // nothing shows; it takes the mouse over its rectangle
  ::Display* d = c_.display();
  if (c_.hasShape) {
    if (!composited_ && r.style.layered) {
      // Nobody blends the window's alpha into the screen: its transparent
      // pixels would show black. The window takes the shape of its shown
      // pixels instead (within its region).
      if (!ShowsWithoutCompositor(r)) {
        XShapeCombineRectangles(d, r.xid, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, YXBanded);
      } else {
        std::vector<uint8_t> bits = AlphaMask(r.bitmap);
        ::Pixmap mask = XCreateBitmapFromData(d, r.xid, reinterpret_cast<char*>(bits.data()),
                                              static_cast<unsigned>(r.bitmap.width),
                                              static_cast<unsigned>(r.bitmap.height));
        XShapeCombineMask(d, r.xid, ShapeBounding, 0, 0, mask, ShapeSet);
        XFreePixmap(d, mask);
        if (r.region) {
          std::vector<XRectangle> rows = RegionRows(*r.region);
          XShapeCombineRectangles(d, r.xid, ShapeBounding, 0, 0, rows.data(), static_cast<int>(rows.size()),
                                  ShapeIntersect, YXBanded);
        }
      }
    } else if (r.region) {
      std::vector<XRectangle> rows = RegionRows(*r.region);
      XShapeCombineRectangles(d, r.xid, ShapeBounding, 0, 0, rows.data(), static_cast<int>(rows.size()), ShapeSet,
                              YXBanded);
    } else {
      XShapeCombineMask(d, r.xid, ShapeBounding, 0, 0, 0, ShapeSet);
    }
  }
  // Click-through: an empty input shape lets every click reach the window
  // below. Otherwise the input shape follows the bounding shape.
  const bool through = r.style.transparent && r.style.layered;
  if (c_.hasFixes) {
    if (through) {
      XserverRegion empty = XFixesCreateRegion(d, nullptr, 0);
      XFixesSetWindowShapeRegion(d, r.xid, ShapeInput, 0, 0, empty);
      XFixesDestroyRegion(d, empty);
    } else if (c_.hasShape) {
      XShapeCombineMask(d, r.xid, ShapeInput, 0, 0, 0, ShapeSet);
    }
  }
}

Result<Handle> WindowSystem::Create(const WindowParams& p) {
  Handle h;
  {
    Locked lock(c_);
    if (!classes_.contains(p.className)) return Failf("create window: class {} is not registered", p.className);
    ::Display* d = c_.display();
    if (p.owner != Handle::kNone && !Own(p.owner)) {
      ErrorTrap trap(d);
      XWindowAttributes a;
      if (!XGetWindowAttributes(d, ToWindow(p.owner), &a) || trap.Take()) return Fail(ErrNoWindow());
    }
    XSetWindowAttributes a{};
    a.colormap = c_.argbColormap();
    a.border_pixel = 0;
    a.background_pixel = p.style.layered ? 0 : kPlainBackground;
    a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                   KeyReleaseMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask | StructureNotifyMask |
                   PropertyChangeMask;
    const int width = std::max(1, p.rect.Dx()), height = std::max(1, p.rect.Dy());
    ErrorTrap trap(d);
    ::Window w = 0;
    if (p.style.inputOnly) {
      // A click catcher: an input-only window, which nothing ever draws, with
      // or without a compositing manager. The window manager leaves it alone;
      // the program stacks it itself.
      XSetWindowAttributes io{};
      io.override_redirect = True;
      io.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                      StructureNotifyMask;
      w = XCreateWindow(d, c_.root(), p.rect.x0, p.rect.y0, static_cast<unsigned>(width),
                        static_cast<unsigned>(height), 0, 0, InputOnly, CopyFromParent, CWOverrideRedirect | CWEventMask,
                        &io);
    } else {
      w = XCreateWindow(d, c_.root(), p.rect.x0, p.rect.y0, static_cast<unsigned>(width),
                        static_cast<unsigned>(height), 0, 32, InputOutput, c_.argbVisual(),
                        CWColormap | CWBorderPixel | CWBackPixel | CWEventMask, &a);
    }
    if (auto e = trap.Check()) return Failf("create window: {}", Describe(d, *e));
    h = ToHandle(w);
    OwnWindow& r = own_[h];
    ++ownStacking_;
    r.xid = w;
    r.thread = std::this_thread::get_id();
    r.className = p.className;
    r.title = p.title;
    r.rect = p.rect;
    r.style = p.style;
    r.owner = p.owner;

    // Who the window is: its names, class, process and how it closes.
    XStoreName(d, w, p.title.c_str());
    XChangeProperty(d, w, c_.Intern("_NET_WM_NAME"), c_.Intern("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(p.title.data()), static_cast<int>(p.title.size()));
    std::string instance = "brannockdale";
    XClassHint cls{instance.data(), const_cast<char*>(p.className.c_str())};
    XSetClassHint(d, w, &cls);
    long pid = ::getpid();
    XChangeProperty(d, w, c_.Intern("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XSizeHints size{};
    size.flags = PPosition | PSize | USPosition;
    size.x = p.rect.x0, size.y = p.rect.y0, size.width = width, size.height = height;
    XSetWMNormalHints(d, w, &size);
    ApplyHintsLocked(r);
    ApplyShapeLocked(r);
    // A window that may be activated hears a task bar's request to activate
    // it, which the window manager's offer of the focus then answers.
    if (!p.style.noActivate) desktop_.FollowLocked();
  }
  auto answer = CallProc(h, {h, msg::kCreate});
  if (answer && answer->value_or(0) == -1) {
    (void)Destroy(h);
    return Failf("create window: the procedure refused it");
  }
  return h;
}

Result<void> WindowSystem::Destroy(Handle h) {
  std::vector<Handle> order;  // owned windows first, deepest first
  {
    Locked lock(c_);
    OwnWindow* r = Own(h);
    if (!r) return Fail(ErrNoWindow());
    if (r->thread != std::this_thread::get_id()) return Failf("destroy window {}: from another thread", h);
    std::function<void(Handle)> collect = [&](Handle w) {
      for (const auto& [o, rec] : own_) {
        if (rec.owner == w) collect(o);
      }
      order.push_back(w);
    };
    collect(h);
  }
  for (Handle w : order) {
    CallProc(w, {w, msg::kDestroy});
    Locked lock(c_);
    ForgetLocked(w);
  }
  cv_.notify_all();
  return Ok();
}

void WindowSystem::ForgetLocked(Handle h) {
  OwnWindow* r = Own(h);
  if (!r) return;
  ::Display* d = c_.display();
  if (capture_ == h) {
    XUngrabPointer(d, CurrentTime);
    capture_ = Handle::kNone;
  }
  for (const Hotkey& k : hotkeys_) {
    if (k.window != h) continue;
    for (unsigned extra : {0u, unsigned{LockMask}, unsigned{Mod2Mask}, unsigned{LockMask | Mod2Mask}}) {
      XUngrabKey(d, static_cast<int>(k.keycode), k.state | extra, c_.root());
    }
  }
  std::erase_if(hotkeys_, [&](const Hotkey& k) { return k.window == h; });
  std::erase_if(timers_, [&](const Timer& t) { return t.window == h; });
  for (auto& [t, q] : queues_) {
    std::erase_if(q.posted, [&](const Queued& e) { return e.m.window == h; });
    for (auto& call : q.sent) {
      if (call->m.window == h) call->done = true;
    }
    std::erase_if(q.sent, [&](const auto& call) { return call->m.window == h; });
  }
  if (r->pixmap) XFreePixmap(d, r->pixmap);
  XDestroyWindow(d, r->xid);
  XFlush(d);
  ++ownGeneration_;
  ++ownStacking_;
  if (focusWanted_ && focusWanted_->window == h) focusWanted_.reset();
  if (userChose_ && userChose_->window == h) userChose_.reset();
  if (focus_ == h) focus_ = Handle::kNone;
  if (drag_ && drag_->window == h) drag_.reset();
  if (lastPress_ && lastPress_->window == h) lastPress_.reset();
  own_.erase(h);
}

bool WindowSystem::FocusOursOrNoneLocked() {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(c_.display(), &focus, &revert);
  // Nobody's focus is free to take only where no window manager hands it
  // out: under one it passes through nobody while the game is minimized or
  // restored, and is the game's again a moment later.
  if (focus == 0 || focus == PointerRoot || focus == c_.root()) return !c_.WindowManaged();
  return Own(ToHandle(focus)) != nullptr;
}

bool WindowSystem::MayActivateLocked() {
  if (FocusOursOrNoneLocked()) return true;
  // The user's press on the program counts while it is fresh and the focus
  // has not left the program since.
  return lastOwnInput_ && Mono() - *lastOwnInput_ <= kInputGrantsFocus &&
         (!lostFocus_ || *lastOwnInput_ >= *lostFocus_);
}

void WindowSystem::MapLocked(OwnWindow& r) {
  // A user time of 0 asks the window manager not to focus the window when it
  // maps it; activation, where granted, is asked for on its own.
  long never = 0;
  XChangeProperty(c_.display(), r.xid, c_.Intern("_NET_WM_USER_TIME"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&never), 1);
  // The window manager drops the state of a window it let go (withdrawn):
  // its band, asked while it was hidden or before it first showed, is read
  // again from the property as it maps it.
  WriteStateLocked(r);
  XMapWindow(c_.display(), r.xid);
  r.mapped = true;
  ++ownGeneration_;
  ++ownStacking_;
}

bool WindowSystem::ActivateLocked(OwnWindow& r) {
  if (!MayActivateLocked()) return false;
  ::Display* d = c_.display();
  const ::Time when = lastOwnInputTime_ ? lastOwnInputTime_ : CurrentTime;
  if (c_.WindowManaged()) {
    // The window manager raises the window and answers with WM_TAKE_FOCUS,
    // which the window takes because it was asked for.
    focusWanted_ = FocusWanted{ToHandle(r.xid), Mono() + std::chrono::seconds(2)};
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = r.xid;
    e.xclient.message_type = c_.Intern("_NET_ACTIVE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // an application's request
    e.xclient.data.l[1] = static_cast<long>(when);
    XSendEvent(d, c_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  } else {
    XRaiseWindow(d, r.xid);
    RestackOwnLocked();
  }
  ErrorTrap trap(d);  // the window may not be viewable yet
  XSetInputFocus(d, r.xid, RevertToParent, when);
  trap.Check();
  XFlush(d);
  return true;
}

void WindowSystem::TakeFocusLocked(OwnWindow& r, ::Time when) {
  // The window manager offers the focus on a click, when the user switches
  // to the window through a task bar or window list, after another window
  // went away (the game minimized or closed) and, under some, as the pointer
  // enters. Only the activations asked for are taken: the program's own
  // (SetForeground, a click's kMouseActivate) and the user's through a task
  // bar; every other offer would take the keyboard from the game. (A user
  // time of 0 keeps the window manager from offering it when a window is
  // shown.)
  const Handle h = ToHandle(r.xid);
  const MonoTime now = Mono();
  const bool asked = focusWanted_ && focusWanted_->window == h && now <= focusWanted_->until;
  const bool chosen = userChose_ && userChose_->window == h && now <= userChose_->until;
  if (!asked && !chosen) return;
  focusWanted_.reset();
  userChose_.reset();
  ErrorTrap trap(c_.display());
  XSetInputFocus(c_.display(), r.xid, RevertToParent, when);
  trap.Check();
}

void WindowSystem::CompositorChangedLocked() {
  const bool now = c_.NoteCompositor();
  // The compositing manager goes with the X server: nothing is asked of a
  // connection that broke meanwhile.
  if (now == composited_ || c_.Lost()) return;
  composited_ = now;
  // The pictures and shapes of layered windows depend on who blends them.
  for (auto& [h, r] : own_) {
    if (!r.style.layered) continue;
    ApplyShapeLocked(r);
    if (!r.bitmap.Empty()) (void)UploadLocked(r);
  }
  ++ownGeneration_;
  XFlush(c_.display());
}

Result<void> WindowSystem::Show(Handle h, ShowCommand c) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  ::Display* d = c_.display();
  bool activate = false;
  switch (c) {
    case ShowCommand::kHide:
      r->visible = false;
      r->minimized = false;
      if (r->mapped) {
        if (c_.WindowManaged()) {
          // A window just shown may not be mapped yet: the window manager
          // maps it when it handles the map request, which may come after
          // this, and the plain unmap would find nothing to unmap. The
          // withdrawal the window manager is told of as well (ICCCM 4.1.4)
          // reaches it after the request, so the window stays hidden.
          XWithdrawWindow(d, r->xid, c_.screen());
        } else {
          XUnmapWindow(d, r->xid);
        }
      }
      r->mapped = false;
      ++ownGeneration_;
      ++ownStacking_;
      if (focus_ == h) focus_ = Handle::kNone;
      break;
    case ShowCommand::kShow:
    case ShowCommand::kShowNoActivate:
    case ShowCommand::kRestore:
      if (r->minimized) PostToWatchersLocked(msg::kWindowEvent, static_cast<uint64_t>(WindowEvent::kRestored), static_cast<int64_t>(h));
      r->visible = true;
      r->minimized = false;
      if (!r->cloaked && !r->mapped) MapLocked(*r);
      RestackOwnLocked();
      activate = c != ShowCommand::kShowNoActivate && !r->style.noActivate;
      break;
    case ShowCommand::kMinimize:
    case ShowCommand::kShowMinimizedNoActivate:
      if (!r->minimized) PostToWatchersLocked(msg::kWindowEvent, static_cast<uint64_t>(WindowEvent::kMinimized), static_cast<int64_t>(h));
      r->visible = true;
      r->minimized = true;
      if (r->mapped) {
        if (c_.WindowManaged()) {
          XIconifyWindow(d, r->xid, c_.screen());
        } else {
          XUnmapWindow(d, r->xid);  // nobody would show an icon
        }
      }
      r->mapped = false;
      ++ownGeneration_;
      ++ownStacking_;
      if (focus_ == h) focus_ = Handle::kNone;
      break;
  }
  if (activate) (void)ActivateLocked(*r);
  XFlush(d);
  return Ok();
}

Result<void> WindowSystem::Enable(Handle h, bool enabled) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  r->enabled = enabled;
  return Ok();
}

Result<bool> WindowSystem::IsEnabled(Handle h) {
  Locked lock(c_);
  if (OwnWindow* r = Own(h)) return r->enabled;
  XWindowAttributes a;
  ErrorTrap trap(c_.display());
  if (!XGetWindowAttributes(c_.display(), ToWindow(h), &a) || trap.Take()) return Fail(ErrNoWindow());
  return true;
}

// Without a window manager nobody keeps the bands: own topmost windows and
// owned windows are raised again above the rest after every change.
void WindowSystem::RestackOwnLocked() {
  if (c_.WindowManaged()) return;
  ::Display* d = c_.display();
  for (auto& [h, r] : own_) {
    if (r.owner != Handle::kNone && r.mapped) XRaiseWindow(d, r.xid);
  }
  for (auto& [h, r] : own_) {
    if (r.style.topmost && r.mapped) XRaiseWindow(d, r.xid);
  }
}

Result<void> WindowSystem::SetPosition(Handle h, ZPlace z, Rect rect, PositionFlags f) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  ::Display* d = c_.display();
  if (!f.noZOrder && z.kind == ZPlace::kAfter) {
    if (z.after == h) return Failf("set position of window {}: placed after itself", h);
    if (!Own(z.after)) {
      XWindowAttributes a;
      ErrorTrap trap(d);
      if (!XGetWindowAttributes(d, ToWindow(z.after), &a) || trap.Take()) return Fail(ErrNoWindow());
    }
  }
  Rect next = r->rect;
  if (!f.noMove) next = next.Translate(rect.x0 - next.x0, rect.y0 - next.y0);
  if (!f.noSize) next = Rect::XYWH(next.x0, next.y0, std::max(1, rect.Dx()), std::max(1, rect.Dy()));
  if (next != r->rect) {
    XMoveResizeWindow(d, r->xid, next.x0, next.y0, static_cast<unsigned>(next.Dx()), static_cast<unsigned>(next.Dy()));
    r->rect = next;
    ++ownGeneration_;
  }
  if (!f.noZOrder) {
    ++ownGeneration_;
    ++ownStacking_;
    switch (z.kind) {
      case ZPlace::kTop:
        XRaiseWindow(d, r->xid);
        break;
      case ZPlace::kBottom:
        SetAboveLocked(*r, false);
        XLowerWindow(d, r->xid);
        break;
      case ZPlace::kTopmost:
        SetAboveLocked(*r, true);
        XRaiseWindow(d, r->xid);
        break;
      case ZPlace::kNotTopmost:
        SetAboveLocked(*r, false);
        break;
      case ZPlace::kAfter: {
        // Right below another window: a sibling of ours, or the frame of a
        // foreign one (the window manager restacks managed windows).
        ::Window sibling = ToWindow(z.after);
        if (const OwnWindow* s = Own(z.after);
            s && s->style.inputOnly && !r->style.inputOnly && c_.WindowManaged()) {
          // The window manager knows no override-redirect sibling (it would
          // refuse the request, at every follow): the window goes right
          // below the window it lists above that one, or on top, which is
          // as close as it can be asked. Ours keeps itself above the
          // click-through windows it lies among (the backdrop over the
          // veil), which then lie right below it as asked.
          const std::vector<::Window> stack = desktop_.StackLocked();
          auto it = std::find(stack.begin(), stack.end(), sibling);
          if (it == stack.end()) return Fail(ErrNoWindow());  // not shown
          ::Window over = 0;
          while (it != stack.begin()) {
            --it;
            const OwnWindow* o = Own(ToHandle(*it));
            if (!o || (!o->style.inputOnly && o->mapped)) {  // a window the window manager lists
              over = *it;
              break;
            }
          }
          if (over == r->xid) break;  // right above it already
          if (over == 0) {
            XRaiseWindow(d, r->xid);
            break;
          }
          sibling = over;
        }
        if (r->style.inputOnly) {
          // Not the window manager's: placed directly, under the sibling's
          // frame.
          XWindowChanges changes{};
          changes.sibling = desktop_.FrameLocked(sibling);
          changes.stack_mode = kStackBelow;
          ErrorTrap trap(d);
          XConfigureWindow(d, r->xid, CWSibling | CWStackMode, &changes);
          if (auto e = trap.Check()) return Failf("set position of window {}: {}", h, Describe(d, *e));
        } else if (c_.WindowManaged() && !c_.WmSupports("_NET_RESTACK_WINDOW")) {
          // A window manager without the request (xfwm4) takes the ICCCM's
          // own: a configure request naming the sibling, sent to the root.
          XWindowChanges changes{};
          changes.sibling = sibling;
          changes.stack_mode = kStackBelow;
          ErrorTrap trap(d);
          XReconfigureWMWindow(d, r->xid, c_.screen(), CWSibling | CWStackMode, &changes);
          trap.Check();
        } else if (c_.WindowManaged()) {
          XEvent e{};
          e.xclient.type = ClientMessage;
          e.xclient.window = r->xid;
          e.xclient.message_type = c_.Intern("_NET_RESTACK_WINDOW");
          e.xclient.format = 32;
          e.xclient.data.l[0] = 2;
          e.xclient.data.l[1] = static_cast<long>(sibling);
          e.xclient.data.l[2] = kStackBelow;
          XSendEvent(d, c_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        } else {
          XWindowChanges changes{};
          changes.sibling = desktop_.FrameLocked(sibling);
          changes.stack_mode = kStackBelow;
          ErrorTrap trap(d);
          XConfigureWindow(d, r->xid, CWSibling | CWStackMode, &changes);
          if (auto e = trap.Check()) return Failf("set position of window {}: {}", h, Describe(d, *e));
        }
        break;
      }
    }
    RestackOwnLocked();
  }
  if (!f.noActivate && !r->style.noActivate && r->visible && !r->minimized) (void)ActivateLocked(*r);
  XFlush(d);
  return Ok();
}

Handle WindowSystem::Below(Handle h) {
  Locked lock(c_);
  auto stack = desktop_.StackLocked();
  auto it = std::find(stack.begin(), stack.end(), ToWindow(h));
  if (it == stack.end() || it + 1 == stack.end()) return Handle::kNone;
  return ToHandle(*(it + 1));
}

Result<void> WindowSystem::SetStyle(Handle h, ExStyle s) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  const ExStyle before = r->style;
  r->style = s;
  ApplyHintsLocked(*r);
  ApplyShapeLocked(*r);
  if (before.topmost != s.topmost) {
    ++ownStacking_;
    ChangeStateLocked(*r, "_NET_WM_STATE_ABOVE", s.topmost);
    XRaiseWindow(c_.display(), r->xid);
    RestackOwnLocked();
  }
  const bool skip = s.toolWindow && !s.appWindow, skipped = before.toolWindow && !before.appWindow;
  if (skip != skipped) {
    ChangeStateLocked(*r, "_NET_WM_STATE_SKIP_TASKBAR", skip);
    ChangeStateLocked(*r, "_NET_WM_STATE_SKIP_PAGER", skip);
  }
  XFlush(c_.display());
  return Ok();
}

Result<void> WindowSystem::SetRegion(Handle h, std::optional<Region> region) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  r->region = region;
  ApplyShapeLocked(*r);
  XFlush(c_.display());
  return Ok();
}

Result<void> WindowSystem::SetCloaked(Handle h, bool cloaked) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  r->cloaked = cloaked;
  // Off the screen, and so out of hit tests, while still "visible".
  if (cloaked && r->mapped) {
    XUnmapWindow(c_.display(), r->xid);
    r->mapped = false;
    ++ownGeneration_;
    ++ownStacking_;
  } else if (!cloaked && r->visible && !r->minimized && !r->mapped) {
    MapLocked(*r);
    RestackOwnLocked();
  }
  XFlush(c_.display());
  return Ok();
}

Result<void> WindowSystem::SetTitle(Handle h, std::string_view title) {
  Locked lock(c_);
  OwnWindow* r = Own(h);
  if (!r) return Fail(ErrNoWindow());
  r->title = std::string(title);
  XStoreName(c_.display(), r->xid, r->title.c_str());
  XChangeProperty(c_.display(), r->xid, c_.Intern("_NET_WM_NAME"), c_.Intern("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(r->title.data()), static_cast<int>(r->title.size()));
  XFlush(c_.display());
  return Ok();
}

Handle WindowSystem::Find(std::string_view className, std::string_view title) {
  Locked lock(c_);
  for (::Window w : desktop_.StackLocked()) {
    auto info = desktop_.InfoLocked(w);
    if (!info) continue;
    if (info->className == className && (title.empty() || info->title == title)) return info->handle;
  }
  return Handle::kNone;
}

Result<void> WindowSystem::SetAffinityLocked(Handle h, Affinity a) {
  OwnWindow* r = Own(h);
  if (!r) {
    XWindowAttributes attrs;
    ErrorTrap trap(c_.display());
    if (!XGetWindowAttributes(c_.display(), ToWindow(h), &attrs) || trap.Take()) return Fail(ErrNoWindow());
    return Failf("display affinity of window {}: not the program's own", h);
  }
  if (r->affinity != a) ++ownGeneration_;
  r->affinity = a;
  return Ok();
}

}  // namespace bd::platform::x11
