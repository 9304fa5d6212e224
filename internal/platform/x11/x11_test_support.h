// Test support of the x11 backend: a private X server (Xvfb) with a
// compositing manager and a window manager where asked, all started and
// stopped by the fixture, and a "foreign program" — a second X connection
// that owns windows of its own.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/files.h"
#include "img/codec.h"
#include "img/image.h"
#include "platform/platform.h"
#include "platform/posix/spawn.h"
#include "platform/x11/connection.h"
#include "platform/x11/x11_platform.h"

extern char** environ;

namespace bd::platform::x11::testing {

using Clock = std::chrono::steady_clock;

// WaitFor polls cond until it holds or the deadline passes. The X server and
// the compositing manager are other processes; there is nothing to wait on
// but what they show. The limit is as long as testkit::Soon's: on a loaded
// machine the server and the compositor answer late, and a wait that holds
// costs no more for it.
inline bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto deadline = Clock::now() + limit;
  while (!cond()) {
    if (Clock::now() > deadline) return false;
    ::poll(nullptr, 0, 5);
  }
  return true;
}

// Spawn starts a program with the given environment additions and the
// descriptor keep (when not -1) left open; -1 on failure. The program ends
// with the test process, however that ends. With group, it leads a process
// group of its own, which Stop ends whole (a window manager started through
// a session bus brings helpers of its own).
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int keep = -1,
                   bool quiet = false, bool group = false) {
  std::vector<std::string> envText(env);
  for (char** e = environ; *e; ++e) envText.emplace_back(*e);
  std::vector<char*> argv, envp;
  std::vector<std::string> copy(args);
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  auto path = posix::FindProgram(args.at(0));
  if (!path) return -1;
  const std::string program = path->string();
  const pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) _exit(127);
    if (group) ::setpgid(0, 0);
    if (quiet) {
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != keep) ::close(fd);
    }
    ::execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  if (pid > 0 && group) ::setpgid(pid, pid);  // whichever runs first
  return pid;
}

inline void Stop(pid_t& pid, bool group = false) {
  if (pid <= 0) return;
  ::kill(group ? -pid : pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  pid = -1;
}

// Run runs a program to its end and returns its exit status (-1: not run).
inline int Run(const std::vector<std::string>& args, const std::string& display) {
  pid_t pid = Spawn(args, {"DISPLAY=" + display});
  if (pid < 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The window managers the tests run under: none, or one that honours the
// focus hints as desktops do.
enum class Wm { kNone, kOpenbox, kXfwm4 };

inline const char* WmName(Wm wm) {
  switch (wm) {
    case Wm::kOpenbox: return "openbox";
    case Wm::kXfwm4: return "xfwm4";
    default: return "none";
  }
}

// The compositing managers: none, xcompmgr, picom (as desktops run it), or
// the window manager's own (xfwm4's).
enum class Cm { kNone, kXcompmgr, kPicom, kWmOwn };

// Server is an Xvfb of its own, on the first free display number, with
// xcompmgr running on it once composited is asked (or the compositing
// manager named), and a window manager.
class Server {
 public:
  static bool Available() { return posix::FindProgram("Xvfb").has_value(); }
  static bool Available(Wm wm) {
    if (wm == Wm::kXfwm4) return posix::FindProgram("xfwm4") && posix::FindProgram("dbus-run-session");
    return wm == Wm::kNone || posix::FindProgram(WmName(wm)).has_value();
  }
  static bool Available(Wm wm, Cm cm) {
    if (!Available() || !Available(wm)) return false;
    switch (cm) {
      case Cm::kXcompmgr: return posix::FindProgram("xcompmgr").has_value();
      case Cm::kPicom: return posix::FindProgram("picom").has_value();
      case Cm::kWmOwn: return wm == Wm::kXfwm4;
      default: return true;
    }
  }

  explicit Server(bool composited = true, Wm wm = Wm::kNone)
      : Server(wm, composited ? Cm::kXcompmgr : Cm::kNone) {}

  Server(Wm wm, Cm cm) : cm_(cm == Cm::kNone ? Cm::kXcompmgr : cm) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    // Xvfb writes the display number it took to the descriptor it is given.
    xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   "+extension", "Composite", "+extension", "RANDR", "-noreset"},
                  {}, fds[1], true);
    ::close(fds[1]);
    std::string number;
    char ch;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 10'000) > 0 && ::read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    ::close(fds[0]);
    if (number.empty()) return;
    display_ = ":" + number;
    if (wm != Wm::kNone) StartWm(wm, cm == Cm::kWmOwn);
    if (cm == Cm::kWmOwn) {
      if (!WaitForCompositor(true)) Stop(wm_, true);
    } else if (cm != Cm::kNone) {
      StartCompositor();
    }
  }
  ~Server() {
    if (probes_) XCloseDisplay(probes_);
    Stop(compositor_);
    Stop(wm_, true);
    Stop(xvfb_);
    if (!home_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(home_, ec);
    }
  }

  // StartCompositor runs xcompmgr until StopCompositor; both return once the
  // compositing selection shows the change.
  bool StartCompositor() {
    if (compositor_ > 0) return true;
    if (cm_ == Cm::kPicom) {
      compositor_ = Spawn({"picom", "--backend", "xrender", "--config", "/dev/null"}, {"DISPLAY=" + display_}, -1, true);
    } else {
      compositor_ = Spawn({"xcompmgr"}, {"DISPLAY=" + display_}, -1, true);
    }
    return WaitForCompositor(true);
  }
  bool StopCompositor() {
    Stop(compositor_);
    return WaitForCompositor(false);
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool Up() const { return !display_.empty() && (wanted_ == Wm::kNone || wm_ > 0); }
  const std::string& display() const { return display_; }

 private:
  bool WaitForCompositor(bool running) {
    ::Display* d = XOpenDisplay(display_.c_str());
    if (!d) return false;
    const ::Atom cm = XInternAtom(d, "_NET_WM_CM_S0", False);
    const bool ok = WaitFor([&] { return (XGetSelectionOwner(d, cm) != 0) == running; });
    XCloseDisplay(d);
    return ok;
  }

  // StartWm runs the window manager with its settings and caches in a folder
  // of the test's own, and waits until it names itself on the root.
  void StartWm(Wm wm, bool composites = false) {
    wanted_ = wm;
    char folder[] = "/tmp/bd-x11wm-XXXXXX";
    if (!::mkdtemp(folder)) return;
    home_ = folder;
    const std::vector<std::string> env = {"DISPLAY=" + display_, "XDG_CONFIG_HOME=" + home_,
                                          "XDG_CACHE_HOME=" + home_, "XDG_DATA_HOME=" + home_, "NO_AT_BRIDGE=1"};
    if (wm == Wm::kOpenbox) {
      wm_ = Spawn({"openbox", "--sm-disable"}, env, -1, true, true);
    } else {
      // xfwm4 reads its settings from xfconf, reached over a session bus.
      wm_ = Spawn({"dbus-run-session", "--", "xfwm4", composites ? "--compositor=on" : "--compositor=off",
                   "--sm-client-disable"},
                  env, -1, true, true);
    }
    // The probes' connection stays open as long as the server runs: the
    // window manager may act on the last probe's id (a move and reparent
    // back to the root as it lets it go) well after the probe is gone, and
    // the server gives a closed connection's ids to the next one, which is
    // the backend under test: those requests would land on its first window.
    probes_ = XOpenDisplay(display_.c_str());
    ::Display* d = probes_;
    if (!d) return;
    const ::Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    const bool named = WaitFor(
        [&] {
          ::Atom type = 0;
          int format = 0;
          unsigned long n = 0, after = 0;
          unsigned char* data = nullptr;
          XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after,
                             &data);
          if (data) XFree(data);
          return n == 1;
        },
        std::chrono::seconds(20));
    // Named early in its start, when a window shown to it may still be
    // dropped (openbox drops it): ready once it manages one, shown again
    // every second until it does.
    bool managed = false;
    if (named) {
      const ::Atom wmState = XInternAtom(d, "WM_STATE", False);
      for (int attempt = 0; attempt < 20 && !managed; ++attempt) {
        ::Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(d, probe);
        XSync(d, False);
        managed = WaitFor(
            [&] {
              ::Atom type = 0;
              int format = 0;
              unsigned long n = 0, after = 0;
              unsigned char* data = nullptr;
              XGetWindowProperty(d, probe, wmState, 0, 2, False, wmState, &type, &format, &n, &after, &data);
              if (data) XFree(data);
              XWindowAttributes a;
              return n >= 1 && XGetWindowAttributes(d, probe, &a) && a.map_state == IsViewable;
            },
            std::chrono::seconds(1));
        XDestroyWindow(d, probe);
        XSync(d, False);
      }
    }
    if (!managed) Stop(wm_, true);
  }

  Cm cm_ = Cm::kXcompmgr;  // the one StartCompositor runs
  pid_t xvfb_ = -1;
  pid_t compositor_ = -1;
  pid_t wm_ = -1;
  ::Display* probes_ = nullptr;  // the window manager's probes were made on it
  Wm wanted_ = Wm::kNone;
  std::string display_;
  std::string home_;
};

// Foreign is another program on the display: its own connection and windows.
class Foreign {
 public:
  explicit Foreign(const std::string& display) : d_(XOpenDisplay(display.c_str())) {}
  ~Foreign() {
    if (d_) XCloseDisplay(d_);
  }
  Foreign(const Foreign&) = delete;
  Foreign& operator=(const Foreign&) = delete;
  ::Display* display() const { return d_; }

  // Window shows a window at r whose background is picture (RGBA, alpha
  // ignored), named title and class, owned by process pid.
  ::Window Show(Rect r, const img::Image& picture, const std::string& title, const std::string& cls,
                unsigned long pid) {
    const int screen = DefaultScreen(d_);
    ::Window root = RootWindow(d_, screen);
    ::Window w = XCreateSimpleWindow(d_, root, r.x0, r.y0, static_cast<unsigned>(r.Dx()),
                                     static_cast<unsigned>(r.Dy()), 0, 0, 0);
    SetPicture(w, picture, false);
    XStoreName(d_, w, title.c_str());
    std::string instance = cls;
    XClassHint hint{instance.data(), instance.data()};
    XSetClassHint(d_, w, &hint);
    XChangeProperty(d_, w, XInternAtom(d_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    // Placed where asked, as a game places its window.
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = r.x0, size.y = r.y0, size.width = r.Dx(), size.height = r.Dy();
    XSetWMNormalHints(d_, w, &size);
    XSelectInput(d_, w, ButtonPressMask | KeyPressMask);
    XMapWindow(d_, w);
    XSync(d_, False);
    return w;
  }

  // SetPicture makes picture the background of w (its size); with show, the
  // window is drawn again at once.
  void SetPicture(::Window w, const img::Image& picture, bool show = true) {
    const int screen = DefaultScreen(d_);
    const int width = picture.Width(), height = picture.Height();
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        img::RGBA c = picture.At(picture.Bounds().x0 + x, picture.Bounds().y0 + y);
        pixels[static_cast<size_t>(y * width + x)] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
      }
    }
    XImage* image = XCreateImage(d_, DefaultVisual(d_, screen), static_cast<unsigned>(DefaultDepth(d_, screen)),
                                 ZPixmap, 0, reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, width * 4);
    image->byte_order = LSBFirst;
    ::Pixmap pm = XCreatePixmap(d_, w, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                static_cast<unsigned>(DefaultDepth(d_, screen)));
    GC gc = XCreateGC(d_, pm, 0, nullptr);
    XPutImage(d_, pm, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    image->data = nullptr;
    XDestroyImage(image);
    XFreeGC(d_, gc);
    XSetWindowBackgroundPixmap(d_, w, pm);
    XFreePixmap(d_, pm);
    if (show) XClearWindow(d_, w);
    XSync(d_, False);
  }

  // Active is the window manager's active window; Focused the window that
  // has the keyboard.
  ::Window Active() {
    ::Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d_, DefaultRootWindow(d_), XInternAtom(d_, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                       XA_WINDOW, &type, &format, &n, &after, &data);
    ::Window w = n == 1 ? *reinterpret_cast<unsigned long*>(data) : 0;
    if (data) XFree(data);
    return w;
  }
  // Managed tells whether the window manager lists h among its clients.
  bool Managed(Handle h) {
    ::Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d_, DefaultRootWindow(d_), XInternAtom(d_, "_NET_CLIENT_LIST", False), 0, 4096, False,
                       XA_WINDOW, &type, &format, &n, &after, &data);
    bool found = false;
    for (unsigned long i = 0; i < n; ++i) {
      if (reinterpret_cast<unsigned long*>(data)[i] == static_cast<unsigned long>(h)) found = true;
    }
    if (data) XFree(data);
    return found;
  }
  ::Window Focused() {
    ::Window w = 0;
    int revert = 0;
    XGetInputFocus(d_, &w, &revert);
    return w;
  }

  // Pressed tells whether a button press reached w since the last call.
  bool Pressed(::Window w) {
    XEvent e;
    return XCheckTypedWindowEvent(d_, w, ButtonPress, &e);
  }

 private:
  ::Display* d_;
};

// Picture is a test pattern no two nearby pixels of which are alike.
inline img::Image Picture(int w, int h) {
  img::Image p(Rect::XYWH(0, 0, w, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      p.Set(x, y, {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 5 + 3 * x), static_cast<uint8_t>((x ^ y) * 3), 255});
    }
  }
  return p;
}

inline img::Image Solid(int w, int h, img::RGBA c) {
  img::Image p(Rect::XYWH(0, 0, w, h));
  p.Fill(p.Bounds(), c);
  return p;
}

// ShotsWanted tells whether BD_X11_SHOTS names a folder for the screen's
// pictures: a test that must wait for its picture to settle waits only then.
inline bool ShotsWanted() {
  const char* dir = std::getenv("BD_X11_SHOTS");
  return dir != nullptr && *dir != '\0';
}

// SaveShot writes rectangle r of the screen as shown to the folder
// BD_X11_SHOTS names, as name (the pictures under testdata/x11); without
// that folder it writes nothing and succeeds.
inline ::testing::AssertionResult SaveShot(X11Platform& p, Rect r, const std::string& name) {
  if (!ShotsWanted()) return ::testing::AssertionSuccess();
  const char* dir = std::getenv("BD_X11_SHOTS");
  auto shot = p.ScreenImage(r);
  if (!shot) return ::testing::AssertionFailure() << "the screen could not be read: " << shot.error().Message();
  auto png = img::EncodePNG(*shot);
  if (!png) return ::testing::AssertionFailure() << "the picture could not be made: " << png.error().Message();
  using std::filesystem::perms;
  auto wrote = WriteFileAtomic(std::filesystem::path(dir) / name, *png,
                               perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
  if (!wrote) return ::testing::AssertionFailure() << name << " could not be written: " << wrote.error().Message();
  return ::testing::AssertionSuccess();
}

// Desk is what every feature's Xvfb test stands on: a composited Xvfb, the
// x11 platform opened on it and installed for the desk's life, and a fresh
// folder for the test's files named after it and the process. A test skips
// first when Xvfb is missing, then asserts Up() (Why() says what failed).
class Desk {
 public:
  explicit Desk(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    if (!server_.Up()) {
      why_ = "Xvfb did not start";
      return;
    }
    auto opened = X11Platform::Open(server_.display());
    if (!opened.has_value()) {
      why_ = opened.error().Message();
      return;
    }
    platform_ = std::move(*opened);
    scope_.emplace(*platform_);
  }
  // The folder goes with the desk: what the test made in it was ended
  // before (declared after the desk).
  ~Desk() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Desk(const Desk&) = delete;
  Desk& operator=(const Desk&) = delete;

  bool Up() const { return platform_ != nullptr; }
  const std::string& Why() const { return why_; }
  Server& server() { return server_; }
  X11Platform& Platform() { return *platform_; }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  Server server_{true};
  std::filesystem::path dir_;
  std::string why_;
  std::unique_ptr<X11Platform> platform_;
  std::optional<ScopedPlatform> scope_;
};

}  // namespace bd::platform::x11::testing
