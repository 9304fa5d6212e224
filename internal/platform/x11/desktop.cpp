/*
 * Answers questions about the top-level windows, monitors, active window and pointer of an X
 * screen, mostly from caches that X events empty. Public methods take the connection lock through
 * Locked and lean on the helpers ending in Locked; the mutex is not recursive, so such a helper
 * must not call back into a public method. Events are selected before a cache is filled,
 * ObserveLocked then drops what an event made stale, and the next question reads it again. The
 * program's own windows are answered from the attached window system's records instead of from the
 * server.
 */
#include "platform/x11/desktop.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <X11/extensions/Xrandr.h>

#include "base/files.h"
#include "platform/errors.h"
#include "platform/x11/window_system.h"

namespace bd::platform::x11 {
namespace {

// Where Windows parks a minimized window; callers expect it.
constexpr Rect kMinimizedRect{-32000, -32000, -32000 + 160, -32000 + 28};

// Folds only s, and only ASCII letters, so tail has to be lower case already: "TOOL.EXE" ends with
// ".exe", but nothing holding a capital would match a tail of ".EXE".
bool EndsWithFold(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char a = s[s.size() - tail.size() + i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != tail[i]) return false;
  }
  return true;
}

// The WM_CLASS strings: instance name and class name.
std::vector<std::string> ClassNames(Connection& c, ::Window w) {
  auto raw = StringProperty(c, w, XA_WM_CLASS);
  std::vector<std::string> out;
  if (!raw) return out;
  size_t at = 0;
  while (at < raw->size()) {
    // Each string ends in a NUL, so "xterm\0XTerm\0" yields "xterm" (0 to 5) and "XTerm" (6 to
    // 11), and the loop stops at 12. A last string without its NUL runs to the end of the data.
    size_t end = raw->find('\0', at);
    if (end == std::string::npos) end = raw->size();
    out.push_back(raw->substr(at, end - at));
    at = end + 1;
  }
  return out;
}

}  // namespace

// The loader test comes first, so a native program is not renamed for having an ".exe" in its
// arguments. For /usr/bin/wine64-preloader with argv0 C:\app\Tool.exe the result is that whole
// path; had argv0 no such ending, the first class name ending in .exe would be taken.
std::string WineImage(std::string_view exe, std::string_view argv0, const std::vector<std::string>& classes) {
  std::string_view base = exe.substr(exe.find_last_of('/') == std::string_view::npos ? 0 : exe.find_last_of('/') + 1);
  static constexpr std::string_view kLoaders[] = {"wine", "wine64", "wine-preloader", "wine64-preloader",
                                                  "preloader"};
  if (std::find(std::begin(kLoaders), std::end(kLoaders), base) == std::end(kLoaders)) return {};
  // Wine rewrites the command line of the process it runs to the Windows path
  // of the program, which names it best.
  if (EndsWithFold(argv0, ".exe")) return std::string(argv0);
  for (const std::string& name : classes) {
    if (EndsWithFold(name, ".exe")) return name;
  }
  return {};
}

// Has to run before any cache is filled, since a change made before the events are selected would
// go unnoticed. The methods that keep an answer call it themselves.
void Desktop::FollowLocked() {
  if (following_) return;
  following_ = true;
  ::Display* d = c_.display();
  XWindowAttributes a;
  XGetWindowAttributes(d, c_.root(), &a);
  // XSelectInput replaces this client's whole mask on the window, so the bits already selected are
  // read first and kept; without them, root events asked for elsewhere on this connection would
  // stop.
  XSelectInput(d, c_.root(), a.your_event_mask | PropertyChangeMask | SubstructureNotifyMask);
  if (c_.hasRandr) XRRSelectInput(d, c_.root(), RRScreenChangeNotifyMask);
}

// Drops stale answers and reads none, so a burst of events costs one new read at the next
// question. Until FollowLocked has run nothing is kept that would need dropping.
void Desktop::ObserveLocked(const XEvent& e) {
  if (!following_) return;
  const ::Window root = c_.root();
  // RandR event numbers start at a base the server assigns at run time, so this type cannot be a
  // case label in the switch below.
  if (c_.hasRandr && e.type == c_.randrEventBase + RRScreenChangeNotify) {
    monitors_.reset();
    infos_.clear();
    return;
  }
  switch (e.type) {
    case PropertyNotify: {
      const ::Window w = e.xproperty.window;
      if (w != root) {
        infos_.erase(w);
        classes_.erase(w);
        // Without a window manager's list, names decide what is listed.
        if (!stackManaged_) stack_.reset();
        return;
      }
      const ::Atom a = e.xproperty.atom;
      // Both caches go: stack_ is derived from listed_, and rebuilding it from the old list would
      // give the old answer again.
      if (a == c_.Intern("_NET_CLIENT_LIST_STACKING") || a == c_.Intern("_NET_CLIENT_LIST")) {
        listed_.reset();
        stack_.reset();
      }
      if (a == c_.Intern("_NET_ACTIVE_WINDOW")) active_.reset();
      if (a == c_.Intern("_NET_WORKAREA")) monitors_.reset();
      // The window manager came, went or was replaced, so its list, frames and active window no
      // longer hold. order_ stays: it follows the root's children themselves, whoever manages
      // them.
      if (a == c_.Intern("_NET_SUPPORTING_WM_CHECK")) {
        listed_.reset();
        frames_.clear();
        stack_.reset();
        active_.reset();
        infos_.clear();
        classes_.clear();
      }
      return;
    }
    case ConfigureNotify:
    case MapNotify:
    case UnmapNotify:
    case CreateNotify:
    case DestroyNotify:
    case ReparentNotify:
    case CirculateNotify:
    case GravityNotify:
      // Runs before the caches below are dropped and sees the event whichever window it was
      // reported on. It applies the change to order_ where it can, which spares a new XQueryTree.
      ObserveOrderLocked(e);
      // For these events xany.window is the window the event was selected on, not necessarily the
      // one that changed. Root means a child of the root changed; otherwise it is a described
      // window reporting on itself, such as a client inside a frame.
      if (e.xany.window == root) {
        // A top-level window (or a window manager's frame) came, went,
        // moved or changed its place: what lies where is read anew.
        stack_.reset();
        infos_.clear();
      } else {
        infos_.erase(e.xany.window);
        if (e.type == DestroyNotify) classes_.erase(e.xany.window);
      }
      return;
    case FocusIn:
    case FocusOut:
      active_.reset();
      return;
    default:
      return;
  }
}

// Serials decide what is applied: if the order was read by request 120, an event with serial 119
// is already part of it, and one with 120 or more is applied. The checks against root skip the
// second copy of an event that a described window reports about itself, which would otherwise be
// applied twice.
void Desktop::ObserveOrderLocked(const XEvent& e) {
  const ::Window root = c_.root();
  // An event older than the read of the order is in it already.
  const bool fresh = order_ && e.xany.serial >= orderSerial_;
  switch (e.type) {
    case CreateNotify:
      if (fresh && e.xcreatewindow.parent == root) order_->Arrived(e.xcreatewindow.window);
      return;
    case DestroyNotify: {
      const ::Window w = e.xdestroywindow.window;
      frames_.erase(w);
      // w may have been a frame rather than a client, so entries pointing to it go too. X ids can
      // be reused, and a leftover entry could then name an unrelated window.
      std::erase_if(frames_, [w](const auto& f) { return f.second == w; });
      if (fresh && e.xdestroywindow.event == root) order_->Left(w);
      return;
    }
    case ReparentNotify: {
      const XReparentEvent& r = e.xreparent;
      frames_.erase(r.window);  // its frame is found again when asked
      if (!fresh || r.event != root) return;
      if (r.parent == root) {
        order_->Arrived(r.window);
      } else {
        order_->Left(r.window);
      }
      return;
    }
    case ConfigureNotify:
      // above names the sibling directly beneath the window, or None at the bottom. When Restacked
      // returns false the kept order is given up and OrderLocked reads it again.
      if (fresh && e.xconfigure.event == root && !order_->Restacked(e.xconfigure.window, e.xconfigure.above)) {
        order_.reset();
      }
      return;
    case CirculateNotify:
      if (fresh && e.xcirculate.event == root &&
          !order_->Circulated(e.xcirculate.window, e.xcirculate.place == PlaceOnTop)) {
        order_.reset();
      }
      return;
    default:
      return;
  }
}

// The reference points into order_, so it holds only until ObserveOrderLocked resets it; take it
// anew after events have been handled.
const RootOrder& Desktop::OrderLocked() {
  FollowLocked();
  if (!order_) {
    ::Display* d = c_.display();
    // The root's structure events are asked for already: those made after
    // this read carry its number or a later one.
    orderSerial_ = NextRequest(d);
    ::Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    ErrorTrap trap(d);
    std::vector<RootOrder::Id> kids;
    if (XQueryTree(d, c_.root(), &rootOut, &parent, &children, &n)) kids.assign(children, children + n);
    if (children) XFree(children);
    order_.emplace(std::move(kids));
  }
  return *order_;
}

::Window Desktop::FrameLocked(::Window w) {
  const RootOrder& order = OrderLocked();
  // A kept frame counts only while it is still a child of the root. A client moved to another
  // parent has lost its entry in ObserveOrderLocked by then.
  if (auto it = frames_.find(w); it != frames_.end()) {
    if (order.IndexOf(it->second)) return it->second;
    frames_.erase(it);
  }
  const ::Window top = TopOfLocked(w);
  // A failed lookup (0) is not kept, so the next call asks the server again.
  if (top) frames_[w] = top;
  return top;
}

std::vector<::Window> Desktop::ManagedStackLocked(const std::vector<unsigned long>& listed) {
  // The property lists windows bottom first and this class answers top first: A, B, C becomes C,
  // B, A.
  std::vector<::Window> top(listed.rbegin(), listed.rend());
  if (!ws_) return top;
  // The program's override-redirect windows (input-only ones) are no window
  // manager's, so its list leaves them out: where they lie among its frames
  // is read from the root's own order.
  const auto loose = [](const OwnWindow& r) { return r.style.inputOnly && r.mapped; };
  const auto& own = ws_->OwnAllLocked();
  // The usual case leaves here, before the root's order and a frame for each listed window have to
  // be looked up.
  if (std::none_of(own.begin(), own.end(), [&](const auto& o) { return loose(o.second); })) return top;
  const RootOrder& order = OrderLocked();
  std::vector<std::pair<RootOrder::Id, size_t>> placed;
  for (const auto& [h, r] : own) {
    if (!loose(r)) continue;
    if (auto at = order.IndexOf(r.xid)) placed.emplace_back(r.xid, *at);
  }
  if (placed.empty()) return top;
  // Runs parallel to top: frameAt[i] is the place of the frame of top[i] in the root's order, or
  // nullopt when that frame is not found there. The order reference stays good across the
  // FrameLocked calls, as only ObserveOrderLocked resets it.
  std::vector<std::optional<size_t>> frameAt;
  frameAt.reserve(top.size());
  for (::Window w : top) frameAt.push_back(order.IndexOf(FrameLocked(w)));
  return InsertLoose(top, frameAt, std::move(placed));
}

// The kept stack ends in two ways: an event resets it, or the own windows' generation differs from
// the one it was read at. The second check covers changes to own records that no X event has
// reported yet.
std::vector<::Window> Desktop::StackLocked() {
  FollowLocked();
  const uint64_t own = ws_ ? ws_->OwnStackingLocked() : 0;
  if (!stack_ || stackOwn_ != own) {
    stack_ = ReadStackLocked();
    stackOwn_ = own;
  }
  return *stack_;
}

std::vector<::Window> Desktop::ReadStackLocked() {
  std::vector<::Window> out;
  // An empty list is kept as well, so without a window manager the property is not asked for again
  // on each restack. Only a change of the root's properties resets it.
  if (!listed_) listed_ = CardinalsProperty(c_, c_.root(), c_.Intern("_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
  stackManaged_ = !listed_->empty();
  if (stackManaged_) {
    out = ManagedStackLocked(*listed_);
  } else {
    // No window manager list: walk the root's children, top first, taking the
    // client inside a frame where a window manager without the list runs.
    ::Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    ErrorTrap trap(c_.display());
    if (!XQueryTree(c_.display(), c_.root(), &rootOut, &parent, &children, &n)) return out;
    std::vector<::Window> kids(children, children + n);
    if (children) XFree(children);
    // The property WM_STATE also has the type WM_STATE, which is why the atom is passed twice
    // below. Window managers put it on the clients they manage, not on their frames.
    const ::Atom wmState = c_.Intern("WM_STATE");
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      ::Window w = *it;
      // Own windows are taken as they are, which spares them the property reads below and lists
      // them even without a name.
      if (ws_ && ws_->OwnLocked(ToHandle(w))) {
        out.push_back(w);
        continue;
      }
      if (!CardinalsProperty(c_, w, wmState, wmState).empty()) {
        out.push_back(w);
        continue;
      }
      // A frame: look one level down for the client.
      ::Window r2 = 0, p2 = 0, *inner = nullptr;
      unsigned m = 0;
      ::Window client = 0;
      if (XQueryTree(c_.display(), w, &r2, &p2, &inner, &m)) {
        for (unsigned i = 0; i < m && !client; ++i) {
          if (!CardinalsProperty(c_, inner[i], wmState, wmState).empty()) client = inner[i];
        }
        if (inner) XFree(inner);
      }
      if (client) {
        out.push_back(client);
        continue;
      }
      // Without a window manager, a window that names itself is a program's.
      if (StringProperty(c_, w, XA_WM_NAME) || StringProperty(c_, w, XA_WM_CLASS)) out.push_back(w);
    }
  }
  // Own windows the window manager does not list (hidden ones) come last.
  if (ws_) {
    for (const auto& [h, r] : ws_->OwnAllLocked()) {
      // The search keeps out the own windows already placed above, so none is listed twice.
      if (std::find(out.begin(), out.end(), r.xid) == out.end()) out.push_back(r.xid);
    }
  }
  return out;
}

std::vector<Handle> Desktop::Windows() {
  Locked lock(c_);
  std::vector<Handle> out;
  for (::Window w : StackLocked()) out.push_back(ToHandle(w));
  return out;
}

::Window Desktop::TopOfLocked(::Window w) {
  ErrorTrap trap(c_.display());
  // Climbs one parent per round trip until the next one is the root. The bound of 16 keeps the
  // walk finite should the tree change under it; a window that vanishes on the way also gives 0.
  for (int depth = 0; depth < 16; ++depth) {
    ::Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(c_.display(), w, &rootOut, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    // The root itself has no parent (0) and is returned as its own top.
    if (parent == rootOut || parent == 0) return w;
    w = parent;
  }
  return 0;
}

// Own windows bypass infos_, because their records change without an event that would drop a kept
// copy. Failures are not kept either, so a window that could not be read is asked for again.
Result<WindowInfo> Desktop::InfoLocked(::Window w) {
  if (!ws_ || !ws_->OwnLocked(ToHandle(w))) {
    FollowLocked();
    if (auto kept = infos_.find(w); kept != infos_.end()) return kept->second;
  }
  auto info = ReadInfoLocked(w);
  if (info && (!ws_ || !ws_->OwnLocked(ToHandle(w)))) infos_[w] = *info;
  return info;
}

Result<WindowInfo> Desktop::ReadInfoLocked(::Window w) {
  WindowInfo info;
  info.handle = ToHandle(w);
  if (const OwnWindow* r = ws_ ? ws_->OwnLocked(info.handle) : nullptr) {
    info.pid = static_cast<uint32_t>(::getpid());
    info.title = r->title;
    info.className = r->className;
    info.window = info.client = r->rect;
    info.visible = r->visible;
    info.minimized = r->minimized;
    info.cloaked = r->cloaked;
    info.style = r->style;
    if (r->style.layered) info.alpha = r->alpha;
    info.affinity = r->affinity;
    info.owner = r->owner;
  } else {
    ::Display* d = c_.display();
    XWindowAttributes a;
    {
      ErrorTrap trap(d);
      if (!XGetWindowAttributes(d, w, &a) || trap.Take()) return Fail(ErrNoWindow());
      // Told of its changes from now on, before anything of it is read.
      XSelectInput(d, w, a.your_event_mask | PropertyChangeMask | StructureNotifyMask);
      // The round trip makes an error of XSelectInput arrive while this trap is open. Its result
      // is not needed: if the window is gone, the coordinate translation further down fails and
      // reports it.
      trap.Check();
    }
    // _NET_WM_NAME is UTF-8 and goes first; WM_NAME is the older property, for programs that set
    // no other.
    if (auto title = StringProperty(c_, w, c_.Intern("_NET_WM_NAME"))) {
      info.title = *title;
    } else if (auto name = StringProperty(c_, w, XA_WM_NAME)) {
      info.title = *name;
    }
    auto classes = ClassNames(c_, w);
    // The class name follows the instance name, so of "xterm" and "XTerm" the last is taken. The
    // full list goes to classes_, where ProcessImage looks for a Wine program's name.
    if (!classes.empty()) info.className = classes.back();
    classes_[w] = classes;
    auto pid = CardinalsProperty(c_, w, c_.Intern("_NET_WM_PID"), XA_CARDINAL);
    if (!pid.empty()) info.pid = static_cast<uint32_t>(pid[0]);
    int x = 0, y = 0;
    ::Window child = 0;
    {
      ErrorTrap trap(d);
      // The x and y of the attributes are relative to the parent, which may be a frame, so the
      // client's origin is translated to root coordinates.
      if (!XTranslateCoordinates(d, w, c_.root(), 0, 0, &x, &y, &child) || trap.Take()) {
        return Fail(ErrNoWindow());
      }
    }
    info.client = Rect::XYWH(x, y, a.width, a.height);
    info.window = info.client;
    auto extents = CardinalsProperty(c_, w, c_.Intern("_NET_FRAME_EXTENTS"), XA_CARDINAL);
    // The extents come as left, right, top, bottom. A 640x480 client at (100, 130) with extents 4,
    // 4, 26, 4 gives the window rectangle (96, 104) to (744, 614).
    if (extents.size() == 4) {
      info.window = Rect{x - static_cast<int>(extents[0]), y - static_cast<int>(extents[2]),
                         x + a.width + static_cast<int>(extents[1]), y + a.height + static_cast<int>(extents[3])};
    }
    const ::Atom wmState = c_.Intern("WM_STATE");
    auto state = CardinalsProperty(c_, w, wmState, wmState);
    bool iconic = !state.empty() && state[0] == IconicState;
    auto net = AtomsProperty(c_, w, c_.Intern("_NET_WM_STATE"));
    bool hidden = std::find(net.begin(), net.end(), c_.Intern("_NET_WM_STATE_HIDDEN")) != net.end();
    info.minimized = iconic || hidden;
    // A minimized window is usually unmapped and so not viewable, yet it is reported as visible;
    // callers tell it apart by minimized, as WindowAt does.
    info.visible = a.map_state == IsViewable || info.minimized;
    info.style.topmost = std::find(net.begin(), net.end(), c_.Intern("_NET_WM_STATE_ABOVE")) != net.end();
    info.style.noActivate = false;
    ::Window transient = 0;
    if (XGetTransientForHint(d, w, &transient) && transient) info.owner = ToHandle(transient);
  }
  // Applies to own and other windows alike: the real geometry is replaced by the parked one, and
  // the client area becomes empty at its corner. MonitorOf therefore has to look up a minimized
  // window's geometry itself.
  if (info.minimized) {
    info.window = kMinimizedRect;
    info.client = Rect{kMinimizedRect.x0, kMinimizedRect.y0, kMinimizedRect.x0, kMinimizedRect.y0};
  }
  return info;
}

Result<WindowInfo> Desktop::Window(Handle h) {
  if (h == Handle::kNone) return Fail(ErrNoWindow());
  Locked lock(c_);
  return InfoLocked(ToWindow(h));
}

Handle Desktop::Above(Handle h) {
  Locked lock(c_);
  auto stack = StackLocked();
  auto it = std::find(stack.begin(), stack.end(), ToWindow(h));
  // The stack is top first, so the window above is the previous entry. The topmost window and an
  // unknown one both give kNone.
  if (it == stack.end() || it == stack.begin()) return Handle::kNone;
  return ToHandle(*(it - 1));
}

Hit Desktop::WindowAt(Point p) {
  Locked lock(c_);
  auto monitors = MonitorsLocked();
  // A point on no monitor hits nothing, even where a window reaches beyond the screen's edge.
  if (std::none_of(monitors.begin(), monitors.end(), [&](const Monitor& m) { return m.bounds.Contains(p); })) {
    return {};
  }
  for (::Window w : StackLocked()) {
    const OwnWindow* own = ws_ ? ws_->OwnLocked(ToHandle(w)) : nullptr;
    if (own) {
      if (!own->visible || own->minimized || own->cloaked || !own->rect.Contains(p)) continue;
      // Layered and transparent together let the pointer through, so the search goes on with the
      // window below.
      if (own->style.layered && own->style.transparent) continue;
      Point local{p.x - own->rect.x0, p.y - own->rect.y0};
      if (own->region && !own->region->Contains(local)) continue;
      if (own->style.layered && !own->bitmap.Empty()) {
        if (local.x < own->bitmap.width && local.y < own->bitmap.height) {
          // Offset of the pixel's alpha, the fourth byte of BGRA. With a bitmap 100 wide, local
          // (3, 2) gives (2 * 100 + 3) * 4 + 3 = 815. An alpha of 0 lets the point fall through; a
          // point beyond the bitmap but inside the rectangle still hits.
          size_t at = (static_cast<size_t>(local.y) * static_cast<size_t>(own->bitmap.width) +
                       static_cast<size_t>(local.x)) * 4 + 3;
          if (own->bitmap.bgra[at] == 0) continue;
        }
      }
      return {ToHandle(w), ToHandle(w)};
    }
    auto info = InfoLocked(w);
    // A window that vanished since the stack was read gives no info and is passed over. The test
    // uses the outer rectangle, so a hit on the frame counts as the client's.
    if (!info || !info->visible || info->minimized || !info->window.Contains(p)) continue;
    return {ToHandle(w), ToHandle(w)};
  }
  return {};
}

Handle Desktop::ForegroundLocked() {
  FollowLocked();
  if (active_) return *active_;
  auto active = CardinalsProperty(c_, c_.root(), c_.Intern("_NET_ACTIVE_WINDOW"), XA_WINDOW);
  // The property alone is not enough: it stays on the root after the window manager that set it
  // has gone.
  if (!active.empty() && c_.WindowManaged()) {
    // Kept until the window manager changes it (the root's property).
    active_ = ToHandle(active[0]);
    return *active_;
  }
  // No window manager: the window holding the input focus, as a top-level.
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(c_.display(), &focus, &revert);
  // None, PointerRoot and the root name no top-level window. Answers from this path are not kept
  // in active_, so they are asked of the server each time.
  if (focus == 0 || focus == PointerRoot || focus == c_.root()) return Handle::kNone;
  return ToHandle(TopOfLocked(focus));
}

Handle Desktop::Foreground() {
  Locked lock(c_);
  return ForegroundLocked();
}

std::vector<Monitor> Desktop::MonitorsLocked() {
  FollowLocked();
  if (monitors_) return *monitors_;
  ::Display* d = c_.display();
  std::vector<Monitor> out;
  const int screenWidth = DisplayWidth(d, c_.screen()), screenHeight = DisplayHeight(d, c_.screen());
  const int mm = DisplayWidthMM(d, c_.screen());
  if (c_.hasRandr) {
    int n = 0;
    ErrorTrap trap(d);
    XRRMonitorInfo* ms = XRRGetMonitors(d, c_.root(), True, &n);
    for (int i = 0; i < n; ++i) {
      Monitor m;
      m.bounds = Rect::XYWH(ms[i].x, ms[i].y, ms[i].width, ms[i].height);
      m.primary = ms[i].primary;
      // Pixels per inch from the width in millimetres, rounded by adding a half: 2560 pixels over
      // 597 mm is 108.9, so 109. A width of 0 means the size is unknown and leaves the default.
      if (ms[i].mwidth > 0) m.dpi = static_cast<int>(ms[i].width * 25.4 / ms[i].mwidth + 0.5);
      out.push_back(m);
    }
    if (ms) XRRFreeMonitors(ms);
  }
  // Without RandR, or when it lists no monitor, the whole X screen counts as one.
  if (out.empty()) {
    Monitor m;
    m.bounds = Rect::XYWH(0, 0, screenWidth, screenHeight);
    m.primary = true;
    if (mm > 0) m.dpi = static_cast<int>(screenWidth * 25.4 / mm + 0.5);
    out.push_back(m);
  }
  // Physical sizes that make no sense (virtual servers) read as 100 %.
  for (Monitor& m : out) {
    if (m.dpi < 48 || m.dpi > 480) m.dpi = 96;
  }
  // The primary monitor moves to the front and the others keep their order. If none was marked,
  // the first becomes primary, so callers can rely on the front entry.
  std::stable_partition(out.begin(), out.end(), [](const Monitor& m) { return m.primary; });
  if (!out.empty()) out.front().primary = true;
  // The window manager's work area is one rectangle over the whole screen;
  // each monitor takes its share of it.
  auto area = CardinalsProperty(c_, c_.root(), c_.Intern("_NET_WORKAREA"), XA_CARDINAL);
  for (Monitor& m : out) {
    m.work = m.bounds;
    // The property holds x, y, width, height for each virtual desktop, and the first four are
    // used. With two 1920x1080 monitors side by side and an area of 0, 30, 3840, 1050, each loses
    // its top 30 rows. A monitor the area does not touch keeps its full bounds.
    if (area.size() >= 4) {
      Rect work = Rect::XYWH(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                             static_cast<int>(area[3]));
      Rect common = work.Intersect(m.bounds);
      if (!common.Empty()) m.work = common;
    }
  }
  monitors_ = out;
  return out;
}

std::vector<Monitor> Desktop::Monitors() {
  Locked lock(c_);
  return MonitorsLocked();
}

std::optional<Monitor> Desktop::MonitorOf(Handle h) {
  Locked lock(c_);
  Rect r;
  if (const OwnWindow* own = ws_ ? ws_->OwnLocked(h) : nullptr) {
    r = own->rect;
  } else {
    auto info = InfoLocked(ToWindow(h));
    if (!info) return std::nullopt;
    r = info->window;
    if (info->minimized) {
      // The restored rectangle: the window's own geometry, parked or not.
      XWindowAttributes a;
      ErrorTrap trap(c_.display());
      if (XGetWindowAttributes(c_.display(), ToWindow(h), &a) && !trap.Take()) r = Rect::XYWH(a.x, a.y, a.width, a.height);
    }
  }
  std::optional<Monitor> best;
  int64_t bestArea = 0;
  for (const Monitor& m : MonitorsLocked()) {
    Rect common = m.bounds.Intersect(r);
    int64_t area = common.Empty() ? 0 : int64_t{common.Dx()} * common.Dy();
    // Strictly greater, so of two equal shares the earlier monitor wins, which favours the primary
    // one at the front. A window overlapping no monitor leaves best empty.
    if (area > bestArea) bestArea = area, best = m;
  }
  return best;
}

Result<Point> Desktop::CursorPos() {
  Locked lock(c_);
  ::Window rootOut = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  if (!XQueryPointer(c_.display(), c_.root(), &rootOut, &child, &x, &y, &wx, &wy, &mask)) {
    return Failf("cursor position: the pointer is on another screen");
  }
  return Point{x, y};
}

Result<std::string> Desktop::ProcessImage(uint32_t pid) {
  const std::filesystem::path proc = std::filesystem::path("/proc") / std::to_string(pid);
  std::error_code ec;
  // The link cannot be read when the process has ended or belongs to a user whose processes may
  // not be inspected; that is returned as an error. The /proc reads are done before the lock is
  // taken, so they hold up no other X work.
  std::filesystem::path exe = std::filesystem::read_symlink(proc / "exe", ec);
  if (ec) return Failf("process {}: {}", pid, ec.message());
  std::string argv0;
  // The arguments in cmdline are separated by NULs, so c_str() cuts the text after the first one.
  // If the file cannot be read, argv0 stays empty and the class names decide.
  if (auto cmdline = ReadFile(proc / "cmdline")) argv0 = std::string(cmdline->c_str());
  std::vector<std::string> classes;
  {
    Locked lock(c_);
    for (::Window w : StackLocked()) {
      // Must come before the lookup in classes_, which is filled while another program's window is
      // being described.
      auto info = InfoLocked(w);
      if (!info || info->pid != pid) continue;
      if (auto it = classes_.find(w); it != classes_.end()) classes.insert(classes.end(), it->second.begin(), it->second.end());
    }
  }
  std::string wine = WineImage(exe.string(), argv0, classes);
  return wine.empty() ? exe.string() : wine;
}

Result<Affinity> Desktop::DisplayAffinity(Handle h) {
  Locked lock(c_);
  if (const OwnWindow* own = ws_ ? ws_->OwnLocked(h) : nullptr) return own->affinity;
  XWindowAttributes a;
  ErrorTrap trap(c_.display());
  // For another program's window the query only proves that it exists; its affinity is then
  // reported as kNone.
  if (!XGetWindowAttributes(c_.display(), ToWindow(h), &a) || trap.Take()) return Fail(ErrNoWindow());
  return Affinity::kNone;
}

Result<void> Desktop::SetDisplayAffinity(Handle h, Affinity a) {
  Locked lock(c_);
  if (!ws_) return Fail(ErrNoWindow());
  return ws_->SetAffinityLocked(h, a);
}

GuiObjects Desktop::ObjectCounts() {
  Locked lock(c_);
  GuiObjects n;
  if (!ws_) return n;
  for (const auto& [h, r] : ws_->OwnAllLocked()) {
    ++n.windows;
    // Counts the own windows that hold a pixmap, so drawing is never more than windows.
    if (r.pixmap) ++n.drawing;
  }
  return n;
}

}  // namespace bd::platform::x11
