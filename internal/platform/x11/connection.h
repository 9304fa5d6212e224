// The X connection shared by the topics of the x11 backend: the Display, the
// one lock every Xlib call is made under, interned atoms, the extensions the
// backend uses, and the trap that turns X errors into values.
//
// Only .cpp files of this folder include this header: Xlib defines names such
// as None, Bool and Status that break other code.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "platform/types.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// X.h's stacking modes share their names with the topics' Above and Below.
namespace bd::platform::x11 {
inline constexpr int kStackAbove = Above;
inline constexpr int kStackBelow = Below;
}  // namespace bd::platform::x11
#undef Above
#undef Below
// And X.h's query class with Input::CursorShape.
#undef CursorShape

namespace bd::platform::x11 {

// Connection owns one Display. Every Xlib call on it is made with mu held.
class Connection {
 public:
  // Open connects to display (empty: $DISPLAY). An error when the server
  // cannot be reached.
  static Result<std::unique_ptr<Connection>> Open(const std::string& display);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  ::Display* display() const { return display_; }
  ::Window root() const { return root_; }
  int screen() const { return screen_; }
  int fd() const { return ConnectionNumber(display_); }

  // Intern interns name once (with mu held).
  ::Atom Intern(const char* name);

  // Whether a compositing manager owns the screen's _NET_WM_CM_Sn selection,
  // and whether a window manager announces itself (_NET_SUPPORTING_WM_CHECK).
  // With XFixes the answer is followed by the selection's events (FollowCompositor
  // once, then NoteCompositor on each), so asking costs no round trip.
  bool Composited();
  bool WindowManaged();
  // Whether the window manager lists the protocol `atom` in _NET_SUPPORTED.
  bool WmSupports(const char* atom);
  // The selection a compositing manager owns on this screen.
  ::Atom CompositorSelection();
  // FollowCompositor asks for the selection's owner changes (XFixes) and reads
  // the owner once; NoteCompositor reads it again after such an event. Both
  // return whether a compositing manager runs now.
  bool FollowCompositor();
  bool NoteCompositor();

  // The 32-bit TrueColor visual own windows use, and its colormap.
  Visual* argbVisual() const { return argbVisual_; }
  Colormap argbColormap() const { return argbColormap_; }

  // The extensions the server offers, and their first event numbers.
  bool hasShape = false, hasFixes = false, hasComposite = false, hasRandr = false, hasDamage = false,
       hasShm = false;
  int randrEventBase = 0, fixesEventBase = 0, damageEventBase = 0;

  // Whether the connection broke (the server went away); every later call
  // then fails fast.
  bool Lost() const { return lost_; }

  std::mutex mu;
  // Runs with mu held before a Locked scope lets go of it: the window system
  // reads the X events waiting on the connection into its queues, so that
  // none is left in Xlib's buffer while a thread sleeps on the descriptor.
  std::function<void()> beforeUnlock;

 private:
  Connection() = default;
  ::Display* display_ = nullptr;
  ::Window root_ = 0;
  int screen_ = 0;
  Visual* argbVisual_ = nullptr;
  Colormap argbColormap_ = 0;
  std::map<std::string, ::Atom> atoms_;
  bool lost_ = false;
  std::optional<bool> composited_;  // followed through XFixes once asked
  static void MarkLost(::Display*, void* self);
};

// Locked holds the connection's lock for a scope.
class Locked {
 public:
  explicit Locked(Connection& c) : c_(c), lock_(c.mu) {}
  ~Locked() {
    if (c_.beforeUnlock) c_.beforeUnlock();
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  Connection& c_;
  std::unique_lock<std::mutex> lock_;
};

// XError is one error the server reported.
struct XError {
  unsigned long serial = 0;
  int code = 0;          // BadWindow, BadAccess, ...
  int request = 0;       // the major opcode of the failed request
  ::XID resource = 0;
};

// ErrorTrap collects the errors of the requests made on a display between its
// construction and Check. The process-wide handler records every error and
// never aborts; errors outside a trap are only counted.
class ErrorTrap {
 public:
  explicit ErrorTrap(::Display* d);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  // Check waits for the server to answer the requests made so far and
  // returns the first error among them, nullopt when there was none.
  std::optional<XError> Check();
  // Take is Check without the round trip: only the errors already seen
  // (after a request that waits for a reply).
  std::optional<XError> Take();

 private:
  ::Display* display_;
  unsigned long first_;
};

// Describe names an error for messages ("BadWindow in X_GetProperty").
std::string Describe(::Display* d, const XError& e);

// StrayErrors counts the errors that arrived outside any trap.
uint64_t StrayErrors();

// Properties read with mu held. Missing properties are empty results; a gone
// window is not an error here (the empty result says it all).
std::vector<unsigned long> CardinalsProperty(Connection& c, ::Window w, ::Atom property, ::Atom type);
std::optional<std::string> StringProperty(Connection& c, ::Window w, ::Atom property);
std::vector<::Atom> AtomsProperty(Connection& c, ::Window w, ::Atom property);

// WindowOf is a window id as a handle and back.
inline Handle ToHandle(::Window w) { return static_cast<Handle>(static_cast<uint64_t>(w)); }
inline ::Window ToWindow(Handle h) { return static_cast<::Window>(static_cast<uint64_t>(h)); }

}  // namespace bd::platform::x11
