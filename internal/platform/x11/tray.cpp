// Tray icons by the freedesktop system tray protocol: a small window of ours
// that the tray embeds (XEmbed), showing the icon's bitmap; its clicks reach
// the icon's window as the icon's callback message.
#include <algorithm>

#include "platform/errors.h"
#include "platform/x11/window_system.h"

namespace bd::platform::x11 {
namespace {

// Keeps one small X window per tray icon, recorded in trays_ and found by owner window and icon id
// for requests, or by X window for events. Adding creates the window, asks the tray to dock it and
// records it only once no X error came back; modifying repaints it, and deleting destroys it. The
// picture is the window's background, so the server redraws it without any expose handling here.
// The methods share trays_ and the X connection, so the caller holds the connection lock.
constexpr int kTraySize = 24;
constexpr unsigned long kXEmbedMapped = 1;

}  // namespace

bool WindowSystem::HasTrayLocked(Handle window, uint32_t id) const {
  return std::any_of(trays_.begin(), trays_.end(),
                     [&](const Tray& t) { return t.icon.window == window && t.icon.id == id; });
}

void WindowSystem::PaintTrayLocked(const Tray& t) {
  ::Display* d = c_.display();
  const Bitmap& b = t.icon.icon;
  // An empty bitmap leaves the background as it is: the plain grey of a new window, or the
  // previous picture after a modify.
  if (b.Empty()) return;
  // The icon over the tray's grey, scaled to the icon window by sampling.
  std::vector<uint32_t> pixels(kTraySize * kTraySize);
  for (int y = 0; y < kTraySize; ++y) {
    for (int x = 0; x < kTraySize; ++x) {
      // Rounds down, so the index stays inside the bitmap: for a 48 pixel wide icon, x = 23 reads
      // column 46.
      const int sx = x * b.width / kTraySize, sy = y * b.height / kTraySize;
      const uint8_t* p = &b.bgra[(static_cast<size_t>(sy) * static_cast<size_t>(b.width) + static_cast<size_t>(sx)) * 4];
      // The colour bytes are taken as premultiplied, so only the grey is weighted: c = 64 at alpha
      // 128 gives 64 + (128 * 127 + 127) / 255 = 128. A c above its alpha could pass 255 and spill
      // into the next channel.
      auto over = [&](uint8_t c) { return static_cast<uint32_t>(c + (0x80 * (255 - p[3]) + 127) / 255); };
      pixels[static_cast<size_t>(y * kTraySize + x)] = over(p[2]) << 16 | over(p[1]) << 8 | over(p[0]);
    }
  }
  XImage* image = XCreateImage(d, DefaultVisual(d, c_.screen()), static_cast<unsigned>(DefaultDepth(d, c_.screen())),
                               ZPixmap, 0, reinterpret_cast<char*>(pixels.data()), kTraySize, kTraySize, 32,
                               kTraySize * 4);
  if (!image) return;
  image->byte_order = LSBFirst;
  ErrorTrap trap(d);
  ::Pixmap pixmap = XCreatePixmap(d, t.xid, kTraySize, kTraySize, static_cast<unsigned>(DefaultDepth(d, c_.screen())));
  GC gc = XCreateGC(d, pixmap, 0, nullptr);
  XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, kTraySize, kTraySize);
  // The vector owns the pixels; without this XDestroyImage would free them too.
  image->data = nullptr;
  XDestroyImage(image);
  XFreeGC(d, gc);
  XSetWindowBackgroundPixmap(d, t.xid, pixmap);
  XFreePixmap(d, pixmap);  // the window keeps its background
  // A new background shows only once the window is cleared.
  XClearWindow(d, t.xid);
  trap.Check();
}

Result<void> WindowSystem::AddTrayLocked(::Window tray, const TrayIcon& icon, long dockOpcode) {
  if (HasTrayLocked(icon.window, icon.id)) return Failf("tray icon {}: shown already", icon.id);
  ::Display* d = c_.display();
  ErrorTrap trap(d);
  XSetWindowAttributes a{};
  a.event_mask = ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
  a.background_pixel = 0x808080;
  ::Window w = XCreateWindow(d, c_.root(), 0, 0, kTraySize, kTraySize, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWEventMask | CWBackPixel, &a);
  XStoreName(d, w, icon.tooltip.c_str());
  // Format 32 properties are passed as longs, even where those are 64 bits wide. The pair is the
  // protocol version and the flags; the mapped flag asks the tray to map the window, which is not
  // done here.
  unsigned long info[2] = {0, kXEmbedMapped};
  XChangeProperty(d, w, c_.Intern("_XEMBED_INFO"), c_.Intern("_XEMBED_INFO"), 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(info), 2);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = tray;
  e.xclient.message_type = c_.Intern("_NET_SYSTEM_TRAY_OPCODE");
  e.xclient.format = 32;
  e.xclient.data.l[0] = CurrentTime;
  e.xclient.data.l[1] = dockOpcode;
  e.xclient.data.l[2] = static_cast<long>(w);
  XSendEvent(d, tray, False, NoEventMask, &e);
  // The trap has been open since before the window was created, so a failed creation is reported
  // here as well.
  if (auto err = trap.Check()) {
    XDestroyWindow(d, w);
    return Failf("tray icon {}: the tray refused it: {}", icon.id, Describe(d, *err));
  }
  trays_.push_back({w, icon});
  PaintTrayLocked(trays_.back());
  XFlush(d);
  return Ok();
}

Result<void> WindowSystem::ModifyTrayLocked(const TrayIcon& icon) {
  for (Tray& t : trays_) {
    if (t.icon.window != icon.window || t.icon.id != icon.id) continue;
    // The callback id stays the one given when the icon was added.
    t.icon.tooltip = icon.tooltip;
    t.icon.icon = icon.icon;
    XStoreName(c_.display(), t.xid, icon.tooltip.c_str());
    PaintTrayLocked(t);
    XFlush(c_.display());
    return Ok();
  }
  return Failf("tray icon {}: not shown", icon.id);
}

Result<void> WindowSystem::DeleteTrayLocked(Handle window, uint32_t id) {
  for (auto it = trays_.begin(); it != trays_.end(); ++it) {
    if (it->icon.window != window || it->icon.id != id) continue;
    XDestroyWindow(c_.display(), it->xid);
    XFlush(c_.display());
    trays_.erase(it);
    return Ok();
  }
  return Failf("tray icon {}: not shown", id);
}

bool WindowSystem::TrayEventLocked(const XEvent& e) {
  auto it = std::find_if(trays_.begin(), trays_.end(), [&](const Tray& t) { return t.xid == e.xany.window; });
  if (it == trays_.end()) return false;
  // A press here counts as input to the program, which MayActivateLocked weighs if the click's
  // handler then asks for the focus.
  if (e.type == ButtonPress) NoteOwnInputLocked(e.xbutton.time);
  if (e.type == ButtonRelease && (e.xbutton.button == Button1 || e.xbutton.button == Button3)) {
    const TrayEvent what = e.xbutton.button == Button1 ? TrayEvent::kLeftUp : TrayEvent::kRightUp;
    // The record can outlive its owner window; the click is then dropped.
    if (OwnWindow* r = Own(it->icon.window)) {
      PostLocked(*r, {it->icon.window, it->icon.callback, it->icon.id, static_cast<int64_t>(what)});
    }
  }
  // True for every event of a tray window, including those that post nothing.
  return true;
}

}  // namespace bd::platform::x11
