// Test support of the x11 backend: a private X server (Xvfb) with a
// compositing manager, both started and stopped by the fixture, and a
// "foreign program" — a second X connection that owns windows of its own.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "img/image.h"
#include "platform/posix/spawn.h"
#include "platform/x11/connection.h"
#include "platform/x11/x11_platform.h"

extern char** environ;

namespace bd::platform::x11::testing {

using Clock = std::chrono::steady_clock;

// WaitFor polls cond until it holds or the deadline passes. The X server and
// the compositing manager are other processes; there is nothing to wait on
// but what they show.
inline bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = Clock::now() + limit;
  while (!cond()) {
    if (Clock::now() > deadline) return false;
    ::poll(nullptr, 0, 5);
  }
  return true;
}

// Spawn starts a program with the given environment additions and the
// descriptor keep (when not -1) left open; -1 on failure. The program ends
// with the test process, however that ends.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int keep = -1,
                   bool quiet = false) {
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
    if (quiet) {
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
    }
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != keep) ::close(fd);
    }
    ::execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

inline void Stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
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

// Server is an Xvfb of its own, on the first free display number, with
// xcompmgr running on it once composited is asked.
class Server {
 public:
  static bool Available() { return posix::FindProgram("Xvfb").has_value(); }

  explicit Server(bool composited = true) {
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
    if (composited) {
      compositor_ = Spawn({"xcompmgr"}, {"DISPLAY=" + display_}, -1, true);
      // Ready once it owns the compositing selection.
      ::Display* d = XOpenDisplay(display_.c_str());
      if (d) {
        const ::Atom cm = XInternAtom(d, "_NET_WM_CM_S0", False);
        WaitFor([&] { return XGetSelectionOwner(d, cm) != 0; });
        XCloseDisplay(d);
      }
    }
  }
  ~Server() {
    Stop(compositor_);
    Stop(xvfb_);
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool Up() const { return !display_.empty(); }
  const std::string& display() const { return display_; }

 private:
  pid_t xvfb_ = -1;
  pid_t compositor_ = -1;
  std::string display_;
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
    std::vector<uint32_t> pixels(static_cast<size_t>(r.Dx()) * static_cast<size_t>(r.Dy()));
    for (int y = 0; y < r.Dy(); ++y) {
      for (int x = 0; x < r.Dx(); ++x) {
        img::RGBA c = picture.At(picture.Bounds().x0 + x, picture.Bounds().y0 + y);
        pixels[static_cast<size_t>(y * r.Dx() + x)] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
      }
    }
    XImage* image = XCreateImage(d_, DefaultVisual(d_, screen), static_cast<unsigned>(DefaultDepth(d_, screen)),
                                 ZPixmap, 0, reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(r.Dx()),
                                 static_cast<unsigned>(r.Dy()), 32, r.Dx() * 4);
    image->byte_order = LSBFirst;
    ::Pixmap pm = XCreatePixmap(d_, w, static_cast<unsigned>(r.Dx()), static_cast<unsigned>(r.Dy()),
                                static_cast<unsigned>(DefaultDepth(d_, screen)));
    GC gc = XCreateGC(d_, pm, 0, nullptr);
    XPutImage(d_, pm, gc, image, 0, 0, 0, 0, static_cast<unsigned>(r.Dx()), static_cast<unsigned>(r.Dy()));
    image->data = nullptr;
    XDestroyImage(image);
    XFreeGC(d_, gc);
    XSetWindowBackgroundPixmap(d_, w, pm);
    XFreePixmap(d_, pm);
    XStoreName(d_, w, title.c_str());
    std::string instance = cls;
    XClassHint hint{instance.data(), instance.data()};
    XSetClassHint(d_, w, &hint);
    XChangeProperty(d_, w, XInternAtom(d_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XSelectInput(d_, w, ButtonPressMask | KeyPressMask);
    XMapWindow(d_, w);
    XSync(d_, False);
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

}  // namespace bd::platform::x11::testing
