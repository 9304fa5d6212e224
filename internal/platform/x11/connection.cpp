/*
 * Opens the connection to an X server, finds out which extensions it has, and reads window
 * properties and the state of the window manager and compositor through it. X errors arrive apart
 * from the calls that caused them, so one process-wide handler files them by display while an
 * ErrorTrap is open there and merely counts them otherwise. A trap picks out its own errors by
 * request serial. Property reads go through RawProperty, which sets such a trap, so a window that
 * vanishes yields an empty result.
 */
#include "platform/x11/connection.h"

#include <algorithm>
#include <atomic>

#include <X11/extensions/XShm.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>

namespace bd::platform::x11 {
namespace {

// What the process-wide handler keeps: the errors of displays with a trap
// open. Xlib calls the handler from inside a request, with the caller's
// connection lock held, so it takes only this small lock of its own.
struct Recorded {
  ::Display* display;
  XError error;
};
// Guards g_errors and g_traps; g_stray is atomic and is read without it.
std::mutex g_errorsMu;
std::vector<Recorded> g_errors;
// Open traps per display. They nest, so this is a count and not a flag.
std::map<::Display*, int> g_traps;
std::atomic<uint64_t> g_stray{0};

int RecordError(::Display* d, XErrorEvent* e) {
  std::lock_guard lock(g_errorsMu);
  auto open = g_traps.find(d);
  if (open == g_traps.end() || open->second == 0) {
    g_stray.fetch_add(1, std::memory_order_relaxed);
    return 0;
  }
  // The cap bounds the memory a long-lived trap can use; errors past it are dropped and not
  // counted as stray.
  if (g_errors.size() < 1024) {
    g_errors.push_back({d, {e->serial, e->error_code, e->request_code, e->resourceid}});
  }
  return 0;
}

// Xlib's own handler for a broken connection prints and lets the exit handler
// end the process; the backend's returns, and the exit handler marks the
// connection lost instead.
int QuietIoError(::Display*) { return 0; }

std::once_flag g_handlersOnce;

void InstallHandlers() {
  // XInitThreads has to run before other Xlib calls, so Open comes here before XOpenDisplay.
  std::call_once(g_handlersOnce, [] {
    XInitThreads();
    XSetErrorHandler(RecordError);
    XSetIOErrorHandler(QuietIoError);
  });
}

}  // namespace

uint64_t StrayErrors() { return g_stray.load(std::memory_order_relaxed); }

// Remembers the serial the next request will get, which separates this trap's errors from those of
// earlier requests.
ErrorTrap::ErrorTrap(::Display* d) : display_(d), first_(NextRequest(d)) {
  std::lock_guard lock(g_errorsMu);
  ++g_traps[d];
}

ErrorTrap::~ErrorTrap() {
  std::lock_guard lock(g_errorsMu);
  // Only the last trap on a display discards leftovers; errors an inner trap did not take stay for
  // the outer one, whose first serial is no higher.
  if (--g_traps[display_] == 0) {
    g_traps.erase(display_);
    std::erase_if(g_errors, [&](const Recorded& r) { return r.display == display_; });
  }
}

std::optional<XError> ErrorTrap::Check() {
  // Requests are buffered and answered late; the round trip brings in the errors of all sent so
  // far. Take alone sees only those already delivered.
  XSync(display_, False);
  return Take();
}

std::optional<XError> ErrorTrap::Take() {
  std::lock_guard lock(g_errorsMu);
  std::optional<XError> first;
  // Removes all of this trap's errors but returns the earliest. With first_ 120 and errors 118,
  // 125 and 121 it returns 121, drops 125 and leaves 118 to an outer trap.
  std::erase_if(g_errors, [&](const Recorded& r) {
    if (r.display != display_ || r.error.serial < first_) return false;
    if (!first || r.error.serial < first->serial) first = r.error;
    return true;
  });
  return first;
}

std::string Describe(::Display* d, const XError& e) {
  char text[128] = {};
  XGetErrorText(d, e.code, text, sizeof text - 1);
  return fmt::format("{} (request {}, resource 0x{:x})", text, e.request, e.resource);
}

void Connection::MarkLost(::Display*, void* self) { static_cast<Connection*>(self)->lost_ = true; }

Result<std::unique_ptr<Connection>> Connection::Open(const std::string& display) {
  InstallHandlers();
  ::Display* d = XOpenDisplay(display.empty() ? nullptr : display.c_str());
  if (!d) {
    return Failf("cannot open X display {}", display.empty() ? "(DISPLAY unset)" : display);
  }
  std::unique_ptr<Connection> c(new Connection());
  c->display_ = d;
  c->screen_ = DefaultScreen(d);
  c->root_ = RootWindow(d, c->screen_);
  // Xlib keeps this raw pointer. It stays valid when the unique_ptr is moved, because the object
  // itself does not move.
  XSetIOErrorExitHandler(d, &Connection::MarkLost, c.get());

  int event = 0, error = 0;
  c->hasShape = XShapeQueryExtension(d, &event, &error);
  c->hasFixes = XFixesQueryExtension(d, &c->fixesEventBase, &error);
  c->hasComposite = XCompositeQueryExtension(d, &event, &error);
  c->hasRandr = XRRQueryExtension(d, &c->randrEventBase, &error);
  c->hasDamage = XDamageQueryExtension(d, &c->damageEventBase, &error);
  // Shared memory only works when the server runs on this machine; whether
  // it does shows when the first segment is attached.
  c->hasShm = XShmQueryExtension(d);

  XVisualInfo info;
  if (XMatchVisualInfo(d, c->screen_, 32, TrueColor, &info)) {
    c->argbVisual_ = info.visual;
    c->argbColormap_ = XCreateColormap(d, c->root_, info.visual, AllocNone);
  } else {
    // The name belongs to the display, so it is copied before the close; clearing display_ then
    // keeps the destructor from closing it again.
    std::string name = DisplayString(d);
    XCloseDisplay(d);
    c->display_ = nullptr;
    return Failf("X display {} offers no 32-bit visual for translucent windows", name);
  }
  return c;
}

Connection::~Connection() {
  if (!display_) return;
  if (argbColormap_) XFreeColormap(display_, argbColormap_);
  XCloseDisplay(display_);
}

::Atom Connection::Intern(const char* name) {
  // An atom keeps its value while the server runs, so only the first use of a name costs a round
  // trip.
  auto it = atoms_.find(name);
  if (it != atoms_.end()) return it->second;
  ::Atom a = XInternAtom(display_, name, False);
  atoms_.emplace(name, a);
  return a;
}

::Atom Connection::CompositorSelection() {
  std::string name = fmt::format("_NET_WM_CM_S{}", screen_);
  return Intern(name.c_str());
}

bool Connection::Composited() {
  if (composited_) return *composited_;
  return XGetSelectionOwner(display_, CompositorSelection()) != 0;
}

bool Connection::FollowCompositor() {
  // Selects the events before asking for the owner, so a change in between still arrives as an
  // event. A later call skips the selection but refreshes the answer.
  if (hasFixes && !composited_) {
    XFixesSelectSelectionInput(display_, root_, CompositorSelection(),
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  }
  return NoteCompositor();
}

bool Connection::NoteCompositor() {
  const bool now = XGetSelectionOwner(display_, CompositorSelection()) != 0;
  // Without XFixes no event would correct a kept answer, so composited_ stays empty and Composited
  // asks the server each time.
  if (hasFixes) composited_ = now;
  return now;
}

bool Connection::WmSupports(const char* atom) {
  auto supported = AtomsProperty(*this, root_, Intern("_NET_SUPPORTED"));
  return std::find(supported.begin(), supported.end(), Intern(atom)) != supported.end();
}

bool Connection::WindowManaged() {
  ::Atom check = Intern("_NET_SUPPORTING_WM_CHECK");
  auto first = CardinalsProperty(*this, root_, check, XA_WINDOW);
  if (first.empty() || first[0] == 0) return false;
  auto second = CardinalsProperty(*this, first[0], check, XA_WINDOW);
  // The window named on the root must name itself too; a property left behind by a window manager
  // that has gone fails this test.
  return !second.empty() && second[0] == first[0];
}

namespace {

// RawProperty reads a whole property of the given type (AnyPropertyType
// allowed); an empty result for a missing property or a gone window.
struct Raw {
  ::Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  std::vector<unsigned char> bytes;
};

std::optional<Raw> RawProperty(Connection& c, ::Window w, ::Atom property, ::Atom type) {
  ErrorTrap trap(c.display());
  ::Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is in 32-bit units, so 1 << 20 asks for up to 4 MiB.
  int status = XGetWindowProperty(c.display(), w, property, 0, 1 << 20, False, type, &actual, &format,
                                  &count, &after, &data);
  // The reply came back, so an error of this request is known by now.
  bool failed = trap.Take().has_value();
  if (status != Success || failed || !data || actual == 0) {
    if (data) XFree(data);
    return std::nullopt;
  }
  Raw r;
  r.type = actual;
  r.format = format;
  r.count = count;
  // Xlib hands out format 32 items as longs whatever their size: where a long has 8 bytes, 3 items
  // take 24 bytes, not 12.
  size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
  r.bytes.assign(data, data + count * unit);
  XFree(data);
  return r;
}

}  // namespace

std::vector<unsigned long> CardinalsProperty(Connection& c, ::Window w, ::Atom property, ::Atom type) {
  auto raw = RawProperty(c, w, property, type);
  // A property of another type than asked for comes back with a count of 0 and so ends here as
  // well.
  if (!raw || raw->format != 32 || raw->count == 0) return {};
  std::vector<unsigned long> out(raw->count);
  std::memcpy(out.data(), raw->bytes.data(), raw->count * sizeof(long));
  return out;
}

std::vector<::Atom> AtomsProperty(Connection& c, ::Window w, ::Atom property) {
  auto values = CardinalsProperty(c, w, property, XA_ATOM);
  return {values.begin(), values.end()};
}

std::optional<std::string> StringProperty(Connection& c, ::Window w, ::Atom property) {
  auto raw = RawProperty(c, w, property, AnyPropertyType);
  if (!raw || raw->format != 8) return std::nullopt;
  std::string s(raw->bytes.begin(), raw->bytes.end());
  if (raw->type == XA_STRING) {
    // Latin-1 to UTF-8.
    std::string utf8;
    for (unsigned char ch : s) {
      if (ch < 0x80) {
        utf8 += static_cast<char>(ch);
      } else {
        // Splits the character into two bytes: 0xE9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 |
        // 0x29).
        utf8 += static_cast<char>(0xC0 | (ch >> 6));
        utf8 += static_cast<char>(0x80 | (ch & 0x3F));
      }
    }
    return utf8;
  }
  return s;
}

}  // namespace bd::platform::x11
