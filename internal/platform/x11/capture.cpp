#include "platform/x11/capture.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include <X11/extensions/XShm.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>

#include "platform/errors.h"
#include "platform/x11/desktop.h"
#include "platform/x11/window_system.h"

namespace bd::platform::x11 {

// Contents are the pixels read of one window as pictures hold them (R, G,
// B, A bytes; premultiplied where the window has an alpha, else alpha 255),
// rows of width * 4 bytes, so that painting an opaque window is a copy;
// valid lists the parts read since the window last changed, each with
// whether every pixel read there was opaque (a window with an alpha channel
// that draws no translucent pixel is copied, not blended).
struct Capture::Contents {
  struct Part {
    Rect rect;
    bool opaque = false;
  };
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::vector<Part> valid;
};

// Top is one child of the root as its events describe it.
struct Capture::Top {
  ::Window w = 0;
  Rect rect;  // its contents on the screen, inside the border
  bool mapped = false;
  bool known = false;  // its kind below was asked of the server
  bool inputOnly = false;
  int depth = 0;
  Visual* visual = nullptr;
  bool redirected = false;
  ::Damage damage = 0;
  bool damaged = true;
  std::shared_ptr<Contents> contents;
};

// Layer is one window's part of a picture: kept pixels of a window.
struct Capture::Layer {
  std::shared_ptr<const Contents> contents;
  Rect from;            // the part of the contents
  bool opaque = false;  // no alpha (depth 24): copied, not blended
  Point at;             // where the part goes in the picture
};

// Segment is the shared memory the server writes images into.
struct Capture::Segment {
  XShmSegmentInfo info{};
  size_t size = 0;
  bool broken = false;  // the server cannot reach it (another machine)
};

namespace {

// How many parts of a window are kept valid at once; the checks read the same
// few parts tick after tick.
constexpr size_t kKeptParts = 24;

Rect ScreenRect(Connection& c) {
  return Rect::XYWH(0, 0, DisplayWidth(c.display(), c.screen()), DisplayHeight(c.display(), c.screen()));
}

bool Inside(Rect inner, Rect outer) {
  return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

// StoreImage copies an image read from the server into contents at part, as
// R, G, B, A bytes; without an alpha (depth 24) the alpha is 255. True when
// every pixel stored is opaque.
bool StoreImage(const XImage& im, bool alpha, uint8_t* dst, size_t stride, int width, int height) {
  uint32_t all = 0xFF000000u;
  const bool plain = im.bits_per_pixel == 32 && im.byte_order == LSBFirst && im.red_mask == 0xFF0000 &&
                     im.green_mask == 0xFF00 && im.blue_mask == 0xFF;
  for (int y = 0; y < height; ++y) {
    uint8_t* out = dst + static_cast<size_t>(y) * stride;
    if (plain) {
      // B, G, R, A bytes to R, G, B, A: on a little-endian machine the first
      // and third bytes of each 32-bit word swap, which the compiler does
      // many pixels at a time.
      const auto* in = reinterpret_cast<const uint8_t*>(im.data) + static_cast<ptrdiff_t>(y) * im.bytes_per_line;
      if constexpr (std::endian::native == std::endian::little) {
        const uint32_t opaque = alpha ? 0 : 0xFF000000u;
        for (int x = 0; x < width; ++x) {
          uint32_t p;
          std::memcpy(&p, in + x * 4, 4);
          p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16) | opaque;
          all &= p;
          std::memcpy(out + x * 4, &p, 4);
        }
      } else {
        for (int x = 0; x < width; ++x) {
          out[x * 4] = in[x * 4 + 2], out[x * 4 + 1] = in[x * 4 + 1], out[x * 4 + 2] = in[x * 4];
          out[x * 4 + 3] = alpha ? in[x * 4 + 3] : 255;
          all &= uint32_t{out[x * 4 + 3]} << 24;
        }
      }
      continue;
    }
    auto shiftOf = [](unsigned long mask) {
      int s = 0;
      while (mask && !(mask & 1)) mask >>= 1, ++s;
      return s;
    };
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(const_cast<XImage*>(&im), x, y);
      out[x * 4 + 0] = static_cast<uint8_t>((p & im.red_mask) >> shiftOf(im.red_mask));
      out[x * 4 + 1] = static_cast<uint8_t>((p & im.green_mask) >> shiftOf(im.green_mask));
      out[x * 4 + 2] = static_cast<uint8_t>((p & im.blue_mask) >> shiftOf(im.blue_mask));
      out[x * 4 + 3] = alpha ? static_cast<uint8_t>(p >> 24) : 255;
      all &= uint32_t{out[x * 4 + 3]} << 24;
    }
  }
  return (all & 0xFF000000u) == 0xFF000000u;
}

// Subject is the window a structure event of the root tells of.
::Window Subject(const XEvent& e) {
  switch (e.type) {
    case CreateNotify: return e.xcreatewindow.window;
    case DestroyNotify: return e.xdestroywindow.window;
    case MapNotify: return e.xmap.window;
    case UnmapNotify: return e.xunmap.window;
    case ConfigureNotify: return e.xconfigure.window;
    case GravityNotify: return e.xgravity.window;
    case CirculateNotify: return e.xcirculate.window;
    case ReparentNotify: return e.xreparent.window;
    default: return 0;
  }
}

}  // namespace

void PaintXImage(const XImage& src, bool blend, const img::Image& dst, int x, int y) {
  const unsigned long rm = src.red_mask, gm = src.green_mask, bm = src.blue_mask;
  auto shiftOf = [](unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
  };
  const int rs = shiftOf(rm), gs = shiftOf(gm), bs = shiftOf(bm);
  // Servers store 32-bit pixels in the machine's order: read them directly
  // instead of through XGetPixel's call per pixel.
  const bool direct = src.bits_per_pixel == 32 && src.byte_order == LSBFirst;
  for (int row = 0; row < src.height; ++row) {
    const int dy = y + row;
    if (dy < dst.Bounds().y0 || dy >= dst.Bounds().y1) continue;
    for (int col = 0; col < src.width; ++col) {
      const int dx = x + col;
      if (dx < dst.Bounds().x0 || dx >= dst.Bounds().x1) continue;
      unsigned long p;
      if (direct) {
        const auto* at = reinterpret_cast<const uint8_t*>(src.data) + static_cast<ptrdiff_t>(row) * src.bytes_per_line + col * 4;
        p = static_cast<unsigned long>(at[0]) | static_cast<unsigned long>(at[1]) << 8 |
            static_cast<unsigned long>(at[2]) << 16 | static_cast<unsigned long>(at[3]) << 24;
      } else {
        p = XGetPixel(const_cast<XImage*>(&src), col, row);
      }
      const auto r = static_cast<uint8_t>((p & rm) >> rs), g = static_cast<uint8_t>((p & gm) >> gs),
                 b = static_cast<uint8_t>((p & bm) >> bs);
      uint8_t* out = dst.PixelAt(dx, dy);
      if (!blend) {
        out[0] = r, out[1] = g, out[2] = b, out[3] = 255;
        continue;
      }
      const unsigned a = static_cast<uint8_t>(p >> 24);
      out[0] = static_cast<uint8_t>(std::min(255u, r + (out[0] * (255 - a) + 127) / 255));
      out[1] = static_cast<uint8_t>(std::min(255u, g + (out[1] * (255 - a) + 127) / 255));
      out[2] = static_cast<uint8_t>(std::min(255u, b + (out[2] * (255 - a) + 127) / 255));
      out[3] = 255;
    }
  }
}

Capture::Capture(Connection& c, Desktop& desktop, WindowSystem& ws) : c_(c), desktop_(desktop), ws_(ws) {
  Locked lock(c_);
  ws_.ObserveLocked([this](const XEvent& e) { Observe(e); });
}

Capture::~Capture() {
  Locked lock(c_);
  ws_.ObserveLocked(nullptr);
  if (c_.Lost()) return;
  ::Display* d = c_.display();
  ErrorTrap trap(d);  // windows may be gone
  auto release = [&](Top& t) {
    if (t.damage) XDamageDestroy(d, t.damage);
    if (t.redirected) XCompositeUnredirectWindow(d, t.w, CompositeRedirectAutomatic);
  };
  for (auto& t : stack_) release(*t);
  if (root_) release(*root_);
  if (segment_ && segment_->info.shmaddr) {
    if (!segment_->broken) XShmDetach(d, &segment_->info);
    XSync(d, False);
    shmdt(segment_->info.shmaddr);
  }
  trap.Check();
}

// --- following the windows ---

void Capture::FollowLocked() {
  if (following_) return;
  following_ = true;
  ::Display* d = c_.display();
  XWindowAttributes a;
  XGetWindowAttributes(d, c_.root(), &a);
  XSelectInput(d, c_.root(), a.your_event_mask | SubstructureNotifyMask);
  ::Window rootOut = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  ErrorTrap trap(d);
  if (!XQueryTree(d, c_.root(), &rootOut, &parent, &children, &n)) return;
  std::vector<::Window> kids(children, children + n);
  if (children) XFree(children);
  for (::Window w : kids) {
    auto t = std::make_unique<Top>();
    t->w = w;
    if (!AttributesLocked(*t)) continue;  // gone meanwhile
    stack_.push_back(std::move(t));
  }
}

bool Capture::AttributesLocked(Top& t) {
  if (t.known) return true;
  ErrorTrap trap(c_.display());
  XWindowAttributes a;
  if (!XGetWindowAttributes(c_.display(), t.w, &a) || trap.Take()) return false;
  t.known = true;
  t.rect = Rect::XYWH(a.x + a.border_width, a.y + a.border_width, a.width, a.height);
  t.mapped = a.map_state == IsViewable;
  t.inputOnly = a.c_class == InputOnly;
  t.depth = a.depth;
  t.visual = a.visual;
  return true;
}

Capture::Top* Capture::TopLocked(::Window w) {
  for (auto& t : stack_) {
    if (t->w == w) return t.get();
  }
  return nullptr;
}

void Capture::RemoveTopLocked(::Window w) {
  std::erase_if(stack_, [&](const std::unique_ptr<Top>& t) { return t->w == w; });
}

void Capture::PlaceAboveLocked(::Window w, ::Window sibling) {
  auto it = std::find_if(stack_.begin(), stack_.end(), [&](const auto& t) { return t->w == w; });
  if (it == stack_.end()) return;
  std::unique_ptr<Top> moved = std::move(*it);
  stack_.erase(it);
  auto at = sibling == 0 ? stack_.begin()
                         : std::find_if(stack_.begin(), stack_.end(), [&](const auto& t) { return t->w == sibling; });
  if (at != stack_.end() && sibling != 0) ++at;
  stack_.insert(at, std::move(moved));
}

void Capture::Observe(const XEvent& e) {
  if (c_.hasDamage && e.type == c_.damageEventBase + XDamageNotify) {
    const auto& de = reinterpret_cast<const XDamageNotifyEvent&>(e);
    for (auto& t : stack_) {
      if (t->damage == de.damage) t->damaged = true;
    }
    if (root_ && root_->damage == de.damage) root_->damaged = true;
    ++changes_;
    return;
  }
  if (!following_) return;
  const ::Window root = c_.root();
  switch (e.type) {
    case CreateNotify: {
      const XCreateWindowEvent& c = e.xcreatewindow;
      if (c.parent != root || TopLocked(c.window)) return;
      auto t = std::make_unique<Top>();
      t->w = c.window;
      t->rect = Rect::XYWH(c.x + c.border_width, c.y + c.border_width, c.width, c.height);
      stack_.push_back(std::move(t));  // a new window starts above its siblings
      break;
    }
    case DestroyNotify:
      if (e.xdestroywindow.event != root) return;
      RemoveTopLocked(e.xdestroywindow.window);
      std::erase_if(framed_, [&](const auto& f) {
        return f.first == e.xdestroywindow.window || f.second == e.xdestroywindow.window;
      });
      break;
    case MapNotify:
    case UnmapNotify: {
      const bool map = e.type == MapNotify;
      if ((map ? e.xmap.event : e.xunmap.event) != root) return;
      if (Top* t = TopLocked(map ? e.xmap.window : e.xunmap.window)) {
        t->mapped = map;
        t->damaged = true;  // an unmapped window's contents may be gone
      }
      break;
    }
    case ConfigureNotify: {
      const XConfigureEvent& c = e.xconfigure;
      if (c.event != root) return;
      Top* t = TopLocked(c.window);
      if (!t) return;
      const Rect now = Rect::XYWH(c.x + c.border_width, c.y + c.border_width, c.width, c.height);
      if (now.Dx() != t->rect.Dx() || now.Dy() != t->rect.Dy()) t->damaged = true;
      t->rect = now;
      PlaceAboveLocked(c.window, c.above);
      break;
    }
    case GravityNotify: {
      if (e.xgravity.event != root) return;
      if (Top* t = TopLocked(e.xgravity.window)) {
        t->rect = t->rect.Translate(e.xgravity.x - t->rect.x0, e.xgravity.y - t->rect.y0);
      }
      break;
    }
    case CirculateNotify: {
      const XCirculateEvent& c = e.xcirculate;
      if (c.event != root) return;
      if (c.place == PlaceOnBottom) {
        PlaceAboveLocked(c.window, 0);
      } else if (!stack_.empty()) {
        PlaceAboveLocked(c.window, stack_.back()->w);
      }
      break;
    }
    case ReparentNotify: {
      const XReparentEvent& r = e.xreparent;
      if (r.event != root) return;
      if (r.parent == root) {
        if (TopLocked(r.window)) return;
        auto t = std::make_unique<Top>();
        t->w = r.window;
        stack_.push_back(std::move(t));  // its kind and place are asked when it is needed
        std::erase_if(framed_, [&](const auto& f) { return f.first == r.window; });
      } else {
        // A window manager framed a window of the root.
        RemoveTopLocked(r.window);
        std::erase_if(framed_, [&](const auto& f) { return f.first == r.window; });
        framed_.emplace_back(r.window, r.parent);
      }
      break;
    }
    default:
      return;
  }
  // The program's own windows are in no capture: their moves change nothing
  // a capture shows.
  if (c_.hasComposite && OwnTopLocked(Subject(e))) return;
  ++changes_;
}

bool Capture::OwnTopLocked(::Window top) const {
  for (const auto& [h, o] : ws_.OwnAllLocked()) {
    ::Window at = o.xid;
    for (const auto& [w, frame] : framed_) {
      if (w == o.xid) at = frame;
    }
    if (at == top) return true;
  }
  return false;
}

// Own windows are left out of every capture with the composite extension:
// their changes are no change of what a capture shows.
uint64_t Capture::GenerationLocked() const { return changes_ + (c_.hasComposite ? 0 : ws_.OwnGenerationLocked()); }

// --- reading ---

bool Capture::ReadSharedLocked(Top& t, Rect part, bool& opaque) {
  ::Display* d = c_.display();
  if (!c_.hasShm || t.depth == 0 || !t.visual) return false;
  if (!segment_) segment_ = std::make_unique<Segment>();
  Segment& s = *segment_;
  if (s.broken) return false;
  const size_t need = static_cast<size_t>(part.Dx()) * static_cast<size_t>(part.Dy()) * 4;
  if (s.size < need) {
    if (s.info.shmaddr) {
      XShmDetach(d, &s.info);
      XSync(d, False);
      shmdt(s.info.shmaddr);
      s.info = {};
      s.size = 0;
    }
    // Grown in steps of a megabyte, so that a few sizes serve every read.
    const size_t size = (need + (1u << 20) - 1) & ~size_t{(1u << 20) - 1};
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) return s.broken = true, false;
    void* at = shmat(id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return s.broken = true, false;
    }
    s.info.shmid = id;
    s.info.shmaddr = static_cast<char*>(at);
    s.info.readOnly = False;
    ErrorTrap trap(d);
    XShmAttach(d, &s.info);
    const bool refused = trap.Check().has_value();
    // Gone from the system as soon as both sides let go of it.
    shmctl(id, IPC_RMID, nullptr);
    if (refused) {
      shmdt(at);
      s.info = {};
      return s.broken = true, false;
    }
    s.size = size;
  }
  XImage* im = XShmCreateImage(d, t.visual, static_cast<unsigned>(t.depth), ZPixmap, nullptr, &s.info,
                               static_cast<unsigned>(part.Dx()), static_cast<unsigned>(part.Dy()));
  if (!im) return false;
  im->data = s.info.shmaddr;
  bool ok = false;
  if (static_cast<size_t>(im->bytes_per_line) * static_cast<size_t>(part.Dy()) <= s.size) {
    ErrorTrap trap(d);
    ok = XShmGetImage(d, t.w, im, part.x0, part.y0, AllPlanes) && !trap.Take();
  }
  if (ok) {
    Contents& c = *t.contents;
    const size_t stride = static_cast<size_t>(c.width) * 4;
    opaque = StoreImage(*im, t.depth == 32,
                        c.rgba.data() + static_cast<size_t>(part.y0) * stride + static_cast<size_t>(part.x0) * 4, stride,
                        part.Dx(), part.Dy());
    reads_.shared = true;
  }
  im->data = nullptr;  // the segment's, not Xlib's to free
  XDestroyImage(im);
  return ok;
}

Result<bool> Capture::ReadPlainLocked(Top& t, Rect part) {
  ::Display* d = c_.display();
  ErrorTrap trap(d);
  XImage* im = XGetImage(d, t.w, part.x0, part.y0, static_cast<unsigned>(part.Dx()), static_cast<unsigned>(part.Dy()),
                         AllPlanes, ZPixmap);
  if (!im) {
    auto e = trap.Take();
    return Failf("copy of the screen failed: {}", e ? Describe(d, *e) : std::string("no image"));
  }
  Contents& c = *t.contents;
  const size_t stride = static_cast<size_t>(c.width) * 4;
  const bool opaque = StoreImage(*im, t.depth == 32,
                                 c.rgba.data() + static_cast<size_t>(part.y0) * stride + static_cast<size_t>(part.x0) * 4,
                                 stride, part.Dx(), part.Dy());
  XDestroyImage(im);
  return opaque;
}

Result<bool> Capture::ReadLocked(Top& t, Rect part) {
  ::Display* d = c_.display();
  if (!t.contents || t.contents->width != t.rect.Dx() || t.contents->height != t.rect.Dy()) {
    auto c = std::make_shared<Contents>();
    c->width = t.rect.Dx();
    c->height = t.rect.Dy();
    c->rgba.assign(static_cast<size_t>(c->width) * static_cast<size_t>(c->height) * 4, 0);
    t.contents = std::move(c);
  }
  const bool composited = ws_.CompositedLocked();
  if (&t != root_.get() && t.redirected && composited) {
    // A compositing manager keeps every window's contents; the server's own
    // drawing of a window redirected here would paint over what it composed.
    ErrorTrap trap(d);
    XCompositeUnredirectWindow(d, t.w, CompositeRedirectAutomatic);
    trap.Check();
    t.redirected = false;
  }
  if (&t != root_.get() && !t.redirected && !composited && c_.hasComposite) {
    // Its own contents kept off screen, whatever lies over it; the server
    // still draws it, as nobody else does.
    ErrorTrap trap(d);
    XCompositeRedirectWindow(d, t.w, CompositeRedirectAutomatic);
    t.redirected = !trap.Check().has_value();
    if (t.redirected) {
      // Newly redirected, it starts with what the screen showed there: the
      // program draws it again (and the damage says when).
      XClearArea(d, t.w, 0, 0, 0, 0, True);
      ::Window rootOut = 0, parent = 0, *children = nullptr;
      unsigned n = 0;
      if (XQueryTree(d, t.w, &rootOut, &parent, &children, &n)) {
        for (unsigned i = 0; i < n; ++i) XClearArea(d, children[i], 0, 0, 0, 0, True);
        if (children) XFree(children);
      }
      trap.Check();
    }
    t.damaged = true;
  }
  if (!t.damage && c_.hasDamage) {
    ErrorTrap trap(d);
    t.damage = XDamageCreate(d, t.w, XDamageReportNonEmpty);
    if (trap.Check()) t.damage = 0;
    t.damaged = true;
  }
  Contents& c = *t.contents;
  if (t.damaged || !t.damage) {
    // Cleared before the read: what is drawn after it is damage again.
    if (t.damage) XDamageSubtract(d, t.damage, 0, 0);
    t.damaged = false;
    c.valid.clear();
  }
  for (const Contents::Part& v : c.valid) {
    if (Inside(part, v.rect)) return v.opaque;
  }
  ++reads_.requests;
  reads_.pixels += static_cast<uint64_t>(part.Dx()) * static_cast<uint64_t>(part.Dy());
  bool opaque = false;
  if (!ReadSharedLocked(t, part, opaque)) opaque = BD_TRY(ReadPlainLocked(t, part));
  if (c.valid.size() >= kKeptParts) c.valid.erase(c.valid.begin());
  c.valid.push_back({part, opaque});
  return opaque;
}

Result<std::vector<Capture::Layer>> Capture::PrepareLocked(Rect r) {
  // The events that arrived since the lock was taken: damage above all.
  ws_.DrainLocked();
  std::vector<Layer> layers;
  const Rect want = r.Intersect(ScreenRect(c_));
  if (want.Empty()) return layers;
  ::Display* d = c_.display();
  if (!c_.hasComposite) {
    // Nothing keeps windows' contents: the root as shown.
    if (!root_) {
      root_ = std::make_unique<Top>();
      root_->w = c_.root();
      XWindowAttributes a;
      XGetWindowAttributes(d, c_.root(), &a);
      root_->known = root_->mapped = true;
      root_->depth = a.depth;
      root_->visual = a.visual;
    }
    root_->rect = ScreenRect(c_);
    (void)BD_TRY(ReadLocked(*root_, want));
    layers.push_back({root_->contents, want, true, {want.x0 - r.x0, want.y0 - r.y0}});
    return layers;
  }
  FollowLocked();
  std::vector<std::pair<Top*, Rect>> reads;  // top to bottom
  std::vector<Layer> down;
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    Top& t = **it;
    if (!AttributesLocked(t) || !t.mapped || t.inputOnly) continue;
    const Rect part = t.rect.Intersect(want);
    if (part.Empty()) continue;
    // The program's own windows are never read: the windows under them are
    // read from their own contents.
    if (OwnTopLocked(t.w)) continue;
    Layer l;
    l.from = part.Translate(-t.rect.x0, -t.rect.y0);
    l.opaque = t.depth != 32;
    l.at = {part.x0 - r.x0, part.y0 - r.y0};
    reads.emplace_back(&t, l.from);
    // An opaque window over all of it hides everything below.
    const bool hides = l.opaque && part == want;
    down.push_back(std::move(l));
    if (hides) break;
  }
  // Read the windows' parts; a window gone meanwhile is left out.
  size_t next = 0;
  for (Layer& l : down) {
    Top& t = *reads[next++].first;
    if (Result<bool> opaque = ReadLocked(t, l.from)) {
      l.contents = t.contents;
      l.opaque = l.opaque || *opaque;
    } else {
      l.from = Rect{};
    }
  }
  // A window found opaque as it was read hides what lies below it too.
  for (size_t i = 0; i < down.size(); ++i) {
    const Layer& l = down[i];
    const Rect onScreen = Rect::XYWH(l.at.x + r.x0, l.at.y + r.y0, l.from.Dx(), l.from.Dy());
    if (l.contents && l.opaque && onScreen == want) {
      down.resize(i + 1);
      break;
    }
  }
  for (auto it = down.rbegin(); it != down.rend(); ++it) {
    if (it->from.Empty() || !it->contents) continue;
    layers.push_back(std::move(*it));
  }
  return layers;
}

void Capture::Paint(Rect r, const std::vector<Layer>& layers, const img::Image& into) {
  const Rect whole = Rect::XYWH(0, 0, r.Dx(), r.Dy());
  const bool covered = !layers.empty() && layers.front().opaque && layers.front().at == Point{0, 0} &&
                       layers.front().from.Dx() == r.Dx() && layers.front().from.Dy() == r.Dy();
  if (!covered) into.Fill(into.Bounds(), {0, 0, 0, 255});
  for (const Layer& l : layers) {
    const int w = l.from.Dx(), h = l.from.Dy();
    if (Rect::XYWH(l.at.x, l.at.y, w, h).Intersect(whole) != Rect::XYWH(l.at.x, l.at.y, w, h)) continue;
    for (int y = 0; y < h; ++y) {
      const uint8_t* src = l.contents->rgba.data() + (static_cast<size_t>(l.from.y0 + y) * static_cast<size_t>(l.contents->width) +
                                                      static_cast<size_t>(l.from.x0)) * 4;
      uint8_t* out = into.PixelAt(into.Bounds().x0 + l.at.x, into.Bounds().y0 + l.at.y + y);
      if (l.opaque) {
        std::memcpy(out, src, static_cast<size_t>(w) * 4);
        continue;
      }
      for (int x = 0; x < w; ++x, src += 4, out += 4) {
        const unsigned a = src[3];
        if (a == 0) continue;
        const unsigned keep = 255 - a;
        for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>(std::min(255u, src[k] + (out[k] * keep + 127) / 255));
        out[3] = 255;
      }
    }
  }
}

Result<void> Capture::CopyScreenTo(Rect r, const img::Image& into) {
  if (into.Width() != r.Dx() || into.Height() != r.Dy()) {
    return Failf("copy of screen rectangle: picture is {}x{}, the rectangle {}x{}", into.Width(), into.Height(),
                 r.Dx(), r.Dy());
  }
  if (r.Empty()) return Ok();
  std::lock_guard one(mu_);
  std::vector<Layer> layers;
  {
    Locked lock(c_);
    if (c_.Lost()) return Failf("copy of the screen: the X server went away");
    layers = BD_TRY(PrepareLocked(r));
  }
  Paint(r, layers, into);
  return Ok();
}

std::optional<uint64_t> Capture::Changes() {
  // Without the damage extension a window's drawing is never told.
  if (!c_.hasDamage) return std::nullopt;
  Locked lock(c_);
  if (c_.Lost()) return std::nullopt;
  // The events that arrived meanwhile count: damage above all.
  ws_.DrainLocked();
  return GenerationLocked();
}

Result<img::Image> Capture::CopyScreen(Rect r) {
  if (r.Empty()) return img::Image();
  img::Image out(Rect::XYWH(0, 0, r.Dx(), r.Dy()));
  BD_TRY(CopyScreenTo(r, out));
  return out;
}

Result<img::Image> Capture::ScreenImage(Rect r) {
  if (r.Empty()) return img::Image();
  img::Image out(Rect::XYWH(0, 0, r.Dx(), r.Dy()));
  out.Fill(out.Bounds(), {0, 0, 0, 255});
  Locked lock(c_);
  ::Display* d = c_.display();
  XSync(d, False);
  const Rect part = r.Intersect(ScreenRect(c_));
  if (part.Empty()) return out;
  ErrorTrap trap(d);
  XImage* image = XGetImage(d, c_.root(), part.x0, part.y0, static_cast<unsigned>(part.Dx()),
                            static_cast<unsigned>(part.Dy()), AllPlanes, ZPixmap);
  if (!image) {
    auto e = trap.Take();
    return Failf("copy of the screen failed: {}", e ? Describe(d, *e) : std::string("no image"));
  }
  PaintXImage(*image, false, out, part.x0 - r.x0, part.y0 - r.y0);
  XDestroyImage(image);
  return out;
}

Capture::Reads Capture::ReadsSoFar() {
  Locked lock(c_);
  return reads_;
}

// One output followed: a new image is composed only when a window on the
// screen changed since the last, and one equal to the last is "nothing new".
class Capture::X11Duplication : public Duplication {
 public:
  X11Duplication(Capture& capture, int output, Rect bounds) : capture_(capture), output_(output), bounds_(bounds) {}
  Rect Bounds() const override { return bounds_; }

  Result<bool> Next(const img::Image& frame) override {
    if (lost_) return Failf("duplication of output {}: access lost", output_);
    if (frame.Width() != bounds_.Dx() || frame.Height() != bounds_.Dy()) {
      return Failf("duplication of output {}: frame is {}x{}, the output {}x{}", output_, frame.Width(),
                   frame.Height(), bounds_.Dx(), bounds_.Dy());
    }
    std::lock_guard one(capture_.mu_);
    Result<std::vector<Layer>> layers = std::vector<Layer>();
    {
      Locked lock(capture_.c_);
      if (capture_.c_.Lost()) {
        lost_ = true;
        return Failf("duplication of output {}: access lost (the X server went away)", output_);
      }
      capture_.ws_.DrainLocked();
      const uint64_t now = capture_.GenerationLocked();
      if (!last_.Empty() && now == generation_) return false;  // nothing changed: nothing read
      auto monitors = capture_.desktop_.MonitorsLocked();
      if (static_cast<size_t>(output_) >= monitors.size() ||
          monitors[static_cast<size_t>(output_)].bounds != bounds_) {
        lost_ = true;
        return Failf("duplication of output {}: access lost (the output changed)", output_);
      }
      generation_ = now;
      layers = capture_.PrepareLocked(bounds_);
    }
    if (!layers) {
      lost_ = true;
      return Fail(layers.error());
    }
    if (spare_.Empty()) spare_ = img::Image(Rect::XYWH(0, 0, bounds_.Dx(), bounds_.Dy()));
    Paint(bounds_, *layers, spare_);
    if (!last_.Empty() && last_.SamePixels(spare_)) return false;
    for (int y = 0; y < spare_.Height(); ++y) {
      std::memcpy(frame.Row(frame.Bounds().y0 + y), spare_.Row(y), 4 * static_cast<size_t>(spare_.Width()));
    }
    std::swap(last_, spare_);
    return true;
  }

 private:
  Capture& capture_;
  int output_;
  Rect bounds_;
  uint64_t generation_ = 0;
  img::Image last_, spare_;
  bool lost_ = false;
};

Result<std::unique_ptr<Duplication>> Capture::Duplicate(int output) {
  Locked lock(c_);
  auto monitors = desktop_.MonitorsLocked();
  if (output < 0 || static_cast<size_t>(output) >= monitors.size()) {
    return Failf("duplicate output {}: no such output", output);
  }
  return std::make_unique<X11Duplication>(*this, output, monitors[static_cast<size_t>(output)].bounds);
}

}  // namespace bd::platform::x11
