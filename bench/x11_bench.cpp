// Whole capture ticks of the client on the real X11 desktop beside the same
// ticks on the simulated desktop, from one run.
//
// The desktop is the try-out's: a 1920 × 1080 screen, a browser window and
// the game's 1366 × 768 client in front of it. On X11 the screen is a private
// Xvfb this program starts (and stops), the game a window of another X
// connection owned by a stand-in "wine" process whose command line names
// MapleStory.exe, as the client finds the real game under Wine. The kinds of
// tick are tick_bench's:
//   unchanged    the game shows the same picture tick after tick;
//   exp_only     only the EXP line changes from one tick to the next;
//   all_changed  level, EXP, job, name and the map's title change.
// Each on the copy path ("gdi", what the try-out uses) and the duplication
// ("dxgi"). The figure is the process's CPU time per tick (the X server's
// is not in it). Every tick advances the fake clock by the client's 500 ms.
//
// After the runs the program prints, per kind and path, the client's CPU per
// tick on each desktop, their ratio, and the image requests the X11 capture
// made per tick. The tessdata folder is TESSDATA_PREFIX when set, else
// Debian's. Xvfb must be installed (scripts/setup).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/proc.h"
#include "capture/capture.h"
#include "clientapp/controller.h"
#include "clientapp/features.h"
#include "clientapp/run.h"
#include "clientapp/tick.h"
#include "measure/exptable.h"
#include "ocr/ocr.h"
#include "platform/platform.h"
#include "platform/sim/sim_platform.h"
#include "platform/x11/x11_platform.h"
#include "scanner/scanner.h"
#include "testkit/frame.h"
#include "testkit/server.h"
#include "tick_frames.h"

// The stand-in game's window is another program's: plain Xlib, after every
// header of ours (its macros would break them).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace bd::clientapp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using bench::Frames;
using bench::kClient;
using bench::kTickEvery;
using bench::SetExp;
using bench::TessData;

[[noreturn]] void Die(const std::string& msg) {
  std::fprintf(stderr, "x11_bench: %s\n", msg.c_str());
  std::exit(1);
}

// --- the X11 desktop: Xvfb, the stand-in wine process and the game ---

// Started is a program this benchmark started, ended with it.
pid_t Start(const std::string& program, const std::vector<std::string>& args, int keep = -1) {
  std::vector<std::string> copy(args);
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != keep) ::close(fd);
    }
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

void End(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

// XDesk is the X11 desktop of the benchmark.
class XDesk {
 public:
  XDesk() {
    int fds[2];
    if (::pipe(fds) != 0) Die("no pipe");
    xvfb_ = Start("/usr/bin/Xvfb", {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24",
                                    "-nolisten", "tcp", "+extension", "Composite", "-noreset"},
                  fds[1]);
    ::close(fds[1]);
    std::string number;
    char ch;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 10'000) > 0 && ::read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    ::close(fds[0]);
    if (number.empty()) Die("Xvfb did not start (scripts/setup installs it)");
    display_ = ":" + number;
    // The game's process as Wine shows it: the loader, its command line the
    // Windows path of the program.
    dir_ = fs::temp_directory_path() / ("x11-bench-" + std::to_string(bd::ProcessId()));
    fs::create_directories(dir_);
    fs::copy_file("/bin/sleep", dir_ / "wine", fs::copy_options::overwrite_existing);
    wine_ = Start((dir_ / "wine").string(), {"C:\\Nexon\\MapleStory\\MapleStory.exe", "100000"});
    d_ = XOpenDisplay(display_.c_str());
    if (!d_) Die("cannot open " + display_);
    // Another program's window behind the game (never this process's: the
    // client would take it for its own).
    Window(img::Rect::XYWH(0, 0, 1920, 1040), "Mozilla Firefox", xvfb_);
    game_ = Window(kClient, "MapleStory", wine_);
  }
  ~XDesk() {
    for (auto& [key, pm] : pixmaps_) XFreePixmap(d_, pm);
    if (d_) XCloseDisplay(d_);
    End(wine_);
    End(xvfb_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const std::string& display() const { return display_; }

  // Show shows picture in the game's window: a pixmap made once per
  // picture, so that showing costs the server what a game's frame costs.
  void Show(const img::Image& picture) {
    auto it = pixmaps_.find(&picture);
    if (it == pixmaps_.end()) it = pixmaps_.emplace(&picture, Upload(picture)).first;
    XSetWindowBackgroundPixmap(d_, game_, it->second);
    XClearWindow(d_, game_);
    XSync(d_, False);
  }

 private:
  ::Window Window(img::Rect r, const char* title, pid_t pid) {
    ::Window w = XCreateSimpleWindow(d_, DefaultRootWindow(d_), r.x0, r.y0, static_cast<unsigned>(r.Dx()),
                                     static_cast<unsigned>(r.Dy()), 0, 0, 0xE8E8EE);
    XStoreName(d_, w, title);
    long value = pid;
    XChangeProperty(d_, w, XInternAtom(d_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
    XMapWindow(d_, w);
    XSync(d_, False);
    return w;
  }
  Pixmap Upload(const img::Image& picture) {
    const int w = picture.Width(), h = picture.Height();
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const img::RGBA c = picture.At(picture.Bounds().x0 + x, picture.Bounds().y0 + y);
        pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
            uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
      }
    }
    const int screen = DefaultScreen(d_);
    XImage* im = XCreateImage(d_, DefaultVisual(d_, screen), static_cast<unsigned>(DefaultDepth(d_, screen)), ZPixmap,
                              0, reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(w),
                              static_cast<unsigned>(h), 32, w * 4);
    im->byte_order = LSBFirst;
    Pixmap pm = XCreatePixmap(d_, game_, static_cast<unsigned>(w), static_cast<unsigned>(h),
                              static_cast<unsigned>(DefaultDepth(d_, screen)));
    GC gc = XCreateGC(d_, pm, 0, nullptr);
    XPutImage(d_, pm, gc, im, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
    im->data = nullptr;
    XDestroyImage(im);
    XFreeGC(d_, gc);
    return pm;
  }

  pid_t xvfb_ = -1, wine_ = -1;
  std::string display_;
  fs::path dir_;
  Display* d_ = nullptr;
  ::Window game_ = 0;
  std::map<const img::Image*, Pixmap> pixmaps_;
};

XDesk& TheXDesk() {
  static XDesk desk;
  return desk;
}

// --- the client ---

// Rig is a started controller reading the game on one of the two desktops.
struct Rig {
  std::unique_ptr<platform::Platform> owned;
  platform::sim::SimPlatform* sim = nullptr;
  platform::x11::X11Platform* x11 = nullptr;
  std::unique_ptr<platform::ScopedPlatform> scoped;
  FakeClock clock;
  ScopedClock scopedClock{clock};
  testkit::FakeServer server;
  fs::path dir;
  std::unique_ptr<ocr::Engine> engine;
  std::unique_ptr<Controller> app = std::make_unique<Controller>();
  platform::Handle game = platform::Handle::kNone;

  Rig(const std::string& desktop, const std::string& backend) {
    if (desktop == "x11") {
      auto p = platform::x11::X11Platform::Open(TheXDesk().display());
      if (!p) Die(p.error().Message());
      x11 = p->get();
      owned = std::move(*p);
    } else {
      auto p = std::make_unique<platform::sim::SimPlatform>();
      sim = p.get();
      platform::sim::NewWindow browser;
      browser.exe = "firefox.exe";
      browser.title = "Mozilla Firefox";
      browser.window = img::Rect::XYWH(0, 0, 1920, 1040);
      browser.fill = {232, 232, 238, 255};
      sim->SimDesktop().AddWindow(browser);
      platform::sim::NewWindow w;
      w.exe = "MapleStory.exe";
      w.title = "MapleStory";
      w.window = img::Rect::XYWH(200, 100, 1382, 807);
      w.client = kClient;
      w.fill = {43, 43, 43, 255};
      game = sim->SimDesktop().AddWindow(std::move(w));
      if (!sim->SimDesktop().SetForeground(game)) Die("no foreground");
      owned = std::move(p);
    }
    scoped = std::make_unique<platform::ScopedPlatform>(*owned);
    dir = fs::temp_directory_path() / ("x11-bench-rig-" + std::to_string(bd::ProcessId()) + "-" + desktop + backend);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "client.json") << "{}";
    server.Handle("POST", "/api/ingest", testkit::Answer::JSON("", 204));
    server.Handle("POST", "/api/stats/measurements", testkit::Answer::JSON(R"({"ok":true})"));

    Config c = DefaultConfig();
    c.serverUrl = server.URL();
    c.token = "bench-token";
    c.tessdata = TessData();
    c.backend = backend;
    auto e = ocr::New(c.tessdata);
    if (!e) Die(e.error().Message());
    engine = std::move(*e);
    bench::WireTicks(*app, dir / "client.json", c, *engine);
  }

  ~Rig() {
    bench::UnwireTicks(*app);
    app.reset();
    (void)engine->Close();
    scoped.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  void Show(const img::Image& pic) {
    if (sim) {
      if (!sim->SimDesktop().SetPicture(game, pic)) Die("cannot show a frame");
    } else {
      TheXDesk().Show(pic);
    }
  }

  void Tick() {
    clientapp::Tick(*app);
    clock.Advance(kTickEvery);
  }
};

struct Figures {
  double cpuMs = 0;
  double requests = 0;
};

std::map<std::string, Figures>& Kept() {
  static std::map<std::string, Figures> m;
  return m;
}

void BM_Tick(benchmark::State& state, std::string kind, std::string desktop, std::string backend) {
  const std::vector<img::Image> frames = Frames(kind);
  Rig rig(desktop, backend);
  // Settled before timing: the layout measured, the name voted in, every
  // frame read once.
  for (int i = 0; i < 12; ++i) {
    rig.Show(frames[static_cast<size_t>(i) % frames.size()]);
    rig.Tick();
  }
  if (!rig.app->capture.layout.Cur().measured) Die("the layout was never measured on " + desktop);
  const platform::x11::CaptureReads before = rig.x11 ? rig.x11->CaptureReadsSoFar() : platform::x11::CaptureReads{};
  size_t n = 0;
  for (auto _ : state) {
    if (frames.size() > 1) rig.Show(frames[n++ % frames.size()]);
    rig.Tick();
  }
  if (rig.x11) {
    const platform::x11::CaptureReads after = rig.x11->CaptureReadsSoFar();
    state.counters["x_requests"] =
        benchmark::Counter(static_cast<double>(after.requests - before.requests), benchmark::Counter::kAvgIterations);
    state.counters["x_kpixels"] = benchmark::Counter(static_cast<double>(after.pixels - before.pixels) / 1000,
                                                     benchmark::Counter::kAvgIterations);
  }
  state.SetLabel(kind + " " + desktop + " " + rig.app->capture.capturer->Name());
}

class Keeper : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      Figures& f = Kept()[r.run_name.function_name];
      f.cpuMs = r.GetAdjustedCPUTime() * Ms(r.time_unit);
      if (auto c = r.counters.find("x_requests"); c != r.counters.end()) f.requests = c->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  static double Ms(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kNanosecond:
        return 1e-6;
      case benchmark::kMicrosecond:
        return 1e-3;
      case benchmark::kMillisecond:
        return 1;
      default:
        return 1e3;
    }
  }
};

const char* const kKinds[] = {"unchanged", "exp_only", "all_changed"};
const char* const kBackends[] = {"gdi", "dxgi"};
const char* const kDesktops[] = {"sim", "x11"};

std::string Name(const char* kind, const char* backend, const char* desktop) {
  return std::string("tick/") + kind + "/" + backend + "/" + desktop;
}

void Register() {
  for (const char* kind : kKinds) {
    for (const char* backend : kBackends) {
      for (const char* desktop : kDesktops) {
        benchmark::RegisterBenchmark(Name(kind, backend, desktop).c_str(), BM_Tick, kind, desktop, backend)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(2.0);
      }
    }
  }
}

void PrintTable() {
  const auto& kept = Kept();
  std::printf("\n%-12s %-5s %12s %12s %9s %14s\n", "tick", "path", "sim ms/tick", "x11 ms/tick", "x11/sim",
              "X reads/tick");
  for (const char* kind : kKinds) {
    for (const char* backend : kBackends) {
      auto s = kept.find(Name(kind, backend, "sim"));
      auto x = kept.find(Name(kind, backend, "x11"));
      if (s == kept.end() || x == kept.end()) continue;
      std::printf("%-12s %-5s %12.3f %12.3f %8.2fx %14.2f\n", kind, backend, s->second.cpuMs, x->second.cpuMs,
                  s->second.cpuMs > 0 ? x->second.cpuMs / s->second.cpuMs : 0.0, x->second.requests);
    }
  }
}

}  // namespace
}  // namespace bd::clientapp

int main(int argc, char** argv) {
  setenv("OMP_THREAD_LIMIT", "1", 1);
  bd::clientapp::Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bd::clientapp::Keeper keeper;
  benchmark::RunSpecifiedBenchmarks(&keeper);
  benchmark::Shutdown();
  bd::clientapp::PrintTable();
  return 0;
}
