// The Win32 desktop and capture on the system's own windows. They need a
// display: under Wine that is an X server (scripts/win32-desktop-test starts
// one); without one Wine makes no window and the tests skip.
#include "platform/win32/desktop.h"
#include "platform/win32/win32_platform.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/platform_test_env.h"
#include "platform/win32/capture.h"
#include "platform/win32/wide.h"
#include "testkit/soon.h"

namespace bd::platform::win32 {
namespace {

LRESULT CALLBACK Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) { return ::DefWindowProcW(w, m, wp, lp); }

// A class per colour: the window paints its whole client in it.
const wchar_t* ColourClass(COLORREF c) {
  static std::vector<std::unique_ptr<std::wstring>> names;
  auto name = std::make_unique<std::wstring>(ToWide(fmt::format("BdTestColour{:06x}", static_cast<unsigned>(c))));
  WNDCLASSW wc{};
  wc.lpfnWndProc = Plain;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = name->c_str();
  wc.hbrBackground = ::CreateSolidBrush(c);
  ::RegisterClassW(&wc);  // a second registration of the same colour fails harmlessly
  names.push_back(std::move(name));
  return names.back()->c_str();
}

struct WinSetup {
  const wchar_t* title = L"Test";
  Rect r = Rect::XYWH(0, 0, 100, 100);
  DWORD style = WS_POPUP | WS_VISIBLE;
  DWORD ex = 0;
  COLORREF colour = RGB(10, 20, 30);
  HWND owner = nullptr;
};

// Win is one test window, destroyed with the test.
class Win {
 public:
  explicit Win(const WinSetup& s) {
    w_ = ::CreateWindowExW(s.ex, ColourClass(s.colour), s.title, s.style, s.r.x0, s.r.y0, s.r.Dx(), s.r.Dy(),
                           s.owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  }
  ~Win() {
    if (w_ != nullptr) ::DestroyWindow(w_);
  }
  Win(const Win&) = delete;
  Win& operator=(const Win&) = delete;
  HWND hwnd() const { return w_; }
  Handle h() const { return Of(w_); }

 private:
  HWND w_ = nullptr;
};

void Pump() {
  MSG m;
  while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&m);
    ::DispatchMessageW(&m);
  }
}

class Win32Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    WinSetup probe;
    probe.style = WS_POPUP;
    Win w(probe);
    if (w.hwnd() == nullptr) GTEST_SKIP() << "no display to make windows on (scripts/win32-desktop-test gives one)";
  }
  // Ours keeps the listed handles that are among `mine`, in the listed order.
  static std::vector<Handle> Ours(const std::vector<Handle>& listed, const std::vector<Handle>& mine) {
    std::vector<Handle> out;
    for (Handle h : listed) {
      if (std::find(mine.begin(), mine.end(), h) != mine.end()) out.push_back(h);
    }
    return out;
  }
  Desktop d;
};

TEST_F(Win32Desktop, WindowIsDescribedAsTheSystemKeepsIt) {
  WinSetup gs;
  gs.title = L"MapleStory ä";
  gs.r = Rect::XYWH(40, 50, 400, 300);
  gs.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  Win game(gs);
  WinSetup ts;
  ts.title = L"Widget";
  ts.r = Rect::XYWH(60, 70, 120, 80);
  ts.ex = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_LAYERED;
  ts.owner = game.hwnd();
  Win tool(ts);
  ASSERT_TRUE(::SetLayeredWindowAttributes(tool.hwnd(), 0, 200, LWA_ALPHA));

  auto g = d.Window(game.h());
  ASSERT_TRUE(g) << g.error().Message();
  EXPECT_EQ(g->title, "MapleStory ä");
  EXPECT_EQ(g->pid, ::GetCurrentProcessId());
  EXPECT_EQ(g->className.rfind("BdTestColour", 0), 0u) << g->className;
  EXPECT_TRUE(g->visible);
  EXPECT_FALSE(g->minimized);
  EXPECT_FALSE(g->style.layered);
  EXPECT_FALSE(g->alpha.has_value());
  // The frame lies around the client area, which is what the reader reads.
  EXPECT_TRUE(g->window.Overlaps(g->client));
  EXPECT_EQ(g->window.Intersect(g->client), g->client);
  EXPECT_LT(g->client.Dx(), 400);
  EXPECT_GT(g->client.Dx(), 300);

  auto t = d.Window(tool.h());
  ASSERT_TRUE(t) << t.error().Message();
  EXPECT_TRUE(t->style.toolWindow);
  EXPECT_TRUE(t->style.topmost);
  EXPECT_TRUE(t->style.noActivate);
  EXPECT_TRUE(t->style.layered);
  EXPECT_EQ(t->alpha, std::optional<uint8_t>(200));
  EXPECT_EQ(t->owner, game.h());
  EXPECT_EQ(t->window, Rect::XYWH(60, 70, 120, 80));

  const DesktopPaths paths = d.Paths();
  std::printf("frame bounds by %s; cloaking %s\n", paths.frameBoundsFallback ? "GetWindowRect" : "the DWM",
              paths.cloakFallback ? "unknown (no DWM): not cloaked" : "read from the DWM");
}

TEST_F(Win32Desktop, VanishedWindowIsNoWindow) {
  Handle gone;
  {
    Win w(WinSetup{});
    gone = w.h();
    ASSERT_TRUE(d.Window(gone));
  }
  EXPECT_TRUE(d.Window(gone).error().Is(ErrNoWindow()));
  EXPECT_EQ(d.Above(gone), Handle::kNone);
  EXPECT_FALSE(d.MonitorOf(gone).has_value());
  EXPECT_TRUE(d.DisplayAffinity(gone).error().Is(ErrNoWindow()));
  EXPECT_TRUE(d.SetDisplayAffinity(gone, Affinity::kExcludeFromCapture).error().Is(ErrNoWindow()));
  // Gone from the list within a moment (Desktop::kKept).
  EXPECT_TRUE(testkit::Soon([&] {
    const auto all = d.Windows();
    return std::find(all.begin(), all.end(), gone) == all.end();
  }));
  EXPECT_TRUE(d.Window(Handle::kNone).error().Is(ErrNoWindow()));
}

TEST_F(Win32Desktop, WindowOfABusyThreadIsDescribedWithoutWaitingForIt) {
  // A window of this program whose thread takes no messages (busy, or
  // hung): its description comes from what the system keeps, never from a
  // message its thread would have to answer.
  std::promise<Handle> made;
  std::promise<void> release;
  std::thread busy([&] {
    WinSetup s;
    s.title = L"Busy ö";
    Win w(s);
    made.set_value(w.h());
    release.get_future().wait();
  });
  const Handle h = made.get_future().get();
  auto info = d.Window(h);
  release.set_value();
  busy.join();
  ASSERT_TRUE(info) << info.error().Message();
  EXPECT_EQ(info->title, "Busy ö");
  EXPECT_EQ(info->pid, ::GetCurrentProcessId());
}

TEST_F(Win32Desktop, ZOrderKeepsTheTopmostBandAbove) {
  WinSetup s;
  s.title = L"A";
  Win a(s);
  WinSetup ts;
  ts.title = L"T";
  ts.ex = WS_EX_TOPMOST;
  Win t(ts);
  s.title = L"B";
  Win b(s);
  const std::vector<Handle> mine{a.h(), b.h(), t.h()};
  // Windows made, restacked or gone behind the desktop's back (as another
  // program's are) show in its z-order within a moment (Desktop::kKept).
  const auto order = [&](std::vector<Handle> want) {
    std::vector<Handle> got;
    if (testkit::Soon([&] { return (got = Ours(d.Windows(), mine)) == want; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the z-order of the three windows stayed " << ::testing::PrintToString(got);
  };
  EXPECT_TRUE(order({t.h(), b.h(), a.h()}));

  ASSERT_TRUE(::SetWindowPos(a.hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  EXPECT_TRUE(order({t.h(), a.h(), b.h()}));

  ASSERT_TRUE(::SetWindowPos(b.hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  EXPECT_TRUE(order({b.h(), t.h(), a.h()}));
  ASSERT_TRUE(::SetWindowPos(b.hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  // Leaving the topmost band puts the window at the top of the normal band.
  EXPECT_TRUE(order({t.h(), b.h(), a.h()}));

  // The walk upwards crosses from the normal band into the topmost band.
  EXPECT_EQ(d.Above(a.h()), b.h());
  EXPECT_EQ(d.Above(b.h()), t.h());
  std::vector<Handle> walk;
  for (Handle h = a.h(); h != Handle::kNone && walk.size() < 1024; h = d.Above(h)) walk.push_back(h);
  EXPECT_EQ(Ours(walk, mine), (std::vector<Handle>{a.h(), b.h(), t.h()}));
  EXPECT_EQ(d.Window(t.h())->style.topmost, true);
  EXPECT_EQ(d.Window(b.h())->style.topmost, false);
}

TEST_F(Win32Desktop, WindowUnderPoint) {
  const Point p{50, 50};
  struct Case {
    const char* name;
    DWORD ex;
    int alpha;  // the layered alpha; -1 for none set
    bool hidden, minimized;
    bool overlayHit;  // whether the overlay, not the game, is under p
  };
  const Case cases[] = {
      {"plain window", 0, -1, false, false, true},
      {"layered opaque", WS_EX_LAYERED, 255, false, false, true},
      {"layered half alpha", WS_EX_LAYERED, 128, false, false, true},
      {"layered click-through", WS_EX_LAYERED | WS_EX_TRANSPARENT, 255, false, false, false},
      // Without the layered style the transparent style does not pass clicks.
      {"transparent, not layered", WS_EX_TRANSPARENT, -1, false, false, true},
      {"hidden", 0, -1, true, false, false},
      {"minimized", 0, -1, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WinSetup gs;
    gs.title = L"Game";
    gs.r = Rect::XYWH(0, 0, 200, 200);
    Win game(gs);
    // The overlay is topmost, as ours are: a window of the normal band may
    // end above another, active or not, after the window system restacks it
    // (Wine, under load, put the game back above the overlay it was created
    // under, and the point hit the game, rightly).
    WinSetup os;
    os.title = L"Overlay";
    os.ex = c.ex | WS_EX_TOPMOST;
    os.style = WS_POPUP | (c.hidden ? 0 : WS_VISIBLE);
    Win overlay(os);
    if (c.alpha >= 0) {
      ASSERT_TRUE(::SetLayeredWindowAttributes(overlay.hwnd(), 0, static_cast<BYTE>(c.alpha), LWA_ALPHA));
    }
    if (c.minimized) ::ShowWindow(overlay.hwnd(), SW_MINIMIZE);
    Pump();
    const Handle want = c.overlayHit ? overlay.h() : game.h();
    // The last case's windows are gone and these new: the kept hit tests
    // see it within a moment (Desktop::kKept).
    Hit got;
    EXPECT_TRUE(testkit::Soon([&] { return (got = d.WindowAt(p)) == (Hit{want, want}); }))
        << "hit " << static_cast<uint64_t>(got.window) << ", root " << static_cast<uint64_t>(got.root);
    EXPECT_EQ(d.Window(overlay.h())->minimized, c.minimized);
    EXPECT_EQ(d.Window(overlay.h())->visible, !c.hidden);
  }
}

TEST_F(Win32Desktop, WindowUnderPointOffEveryMonitorIsNone) {
  WinSetup s;
  s.r = Rect::XYWH(-500, 0, 3000, 100);
  Win wide(s);
  EXPECT_EQ(d.WindowAt({-10, 10}), Hit{});
  EXPECT_EQ(d.WindowAt({10, 10}), (Hit{wide.h(), wide.h()}));
}

TEST_F(Win32Desktop, MinimizedWindowIsParkedButKeepsItsMonitor) {
  WinSetup s;
  s.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  s.r = Rect::XYWH(100, 100, 400, 300);
  Win w(s);
  const auto before = d.MonitorOf(w.h());
  ASSERT_TRUE(before.has_value());
  ::ShowWindow(w.hwnd(), SW_MINIMIZE);
  auto info = d.Window(w.h());
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->minimized);
  EXPECT_LT(info->window.x1, 0);
  EXPECT_TRUE(info->client.Empty());
  EXPECT_EQ(d.MonitorOf(w.h()), before);

  WinSetup offSetup;
  offSetup.r = Rect::XYWH(50000, 50000, 100, 100);
  Win offScreen(offSetup);
  EXPECT_FALSE(d.MonitorOf(offScreen.h()).has_value());
}

TEST_F(Win32Desktop, MonitorsCursorProcessesAndCounts) {
  const auto monitors = d.Monitors();
  ASSERT_FALSE(monitors.empty());
  EXPECT_TRUE(monitors.front().primary);
  for (const Monitor& m : monitors) {
    EXPECT_FALSE(m.bounds.Empty());
    EXPECT_EQ(m.bounds.Intersect(m.work), m.work);
    EXPECT_GE(m.dpi, 96);
  }
  EXPECT_TRUE(d.CursorPos());

  auto self = d.ProcessImage(::GetCurrentProcessId());
  ASSERT_TRUE(self) << self.error().Message();
  EXPECT_EQ(std::filesystem::path(*self).filename(), "platform_test.exe");
  EXPECT_FALSE(d.ProcessImage(0x7FFFFFF0));

  const GuiObjects before = d.ObjectCounts();
  Win w(WinSetup{});
  const GuiObjects after = d.ObjectCounts();
  if (before.windows == 0 && after.windows == 0 && after.drawing == 0) {
    // Wine answers GetGuiResources with 0 for both counts.
    std::printf("the system keeps no object counts\n");
  } else {
    EXPECT_GT(after.windows, before.windows);
    EXPECT_GT(after.drawing, 0);
  }
}

TEST_F(Win32Desktop, OnlyOwnWindowsChangeTheirAffinity) {
  Win own(WinSetup{});
  ASSERT_TRUE(d.SetDisplayAffinity(own.h(), Affinity::kExcludeFromCapture));
  EXPECT_EQ(d.DisplayAffinity(own.h()).value(), Affinity::kExcludeFromCapture);
  EXPECT_EQ(d.Window(own.h())->affinity, Affinity::kExcludeFromCapture);
  std::printf("capture exclusion by %s\n",
              d.Paths().affinityFallback ? "the program's own record (no display affinity)" : "display affinity");
  EXPECT_EQ(d.OwnExcludedByRecord(own.h()), d.Paths().affinityFallback);
  ASSERT_TRUE(d.SetDisplayAffinity(own.h(), Affinity::kNone));
  EXPECT_EQ(d.DisplayAffinity(own.h()).value(), Affinity::kNone);
  EXPECT_FALSE(d.OwnExcludedByRecord(own.h()));

  // Another process's window: Wine's desktop and tray windows belong to its
  // explorer, Windows' to the shell.
  Handle other = Handle::kNone;
  for (Handle h : d.Windows()) {
    auto w = d.Window(h);
    if (w && w->pid != ::GetCurrentProcessId()) {
      other = h;
      break;
    }
  }
  if (other == Handle::kNone) GTEST_SKIP() << "no window of another process on this desktop";
  EXPECT_FALSE(d.SetDisplayAffinity(other, Affinity::kExcludeFromCapture));
  EXPECT_EQ(d.DisplayAffinity(other).value(), Affinity::kNone);
}

// The pixel of `image` at (x, y), alpha included.
img::RGBA At(const img::Image& image, int x, int y) { return image.At(x, y); }

TEST_F(Win32Desktop, CaptureReadsTheWindowsAndNeverAnExcludedOwnOne) {
  WinSetup gs;
  gs.title = L"Game";
  gs.r = Rect::XYWH(0, 0, 300, 200);
  gs.colour = RGB(200, 10, 20);
  Win game(gs);
  // Another program's window over a corner of r: the composed copy puts
  // each window's part where it lies, to the pixel.
  WinSetup os;
  os.title = L"Other";
  os.r = Rect::XYWH(150, 120, 100, 100);
  os.colour = RGB(10, 180, 30);
  Win other(os);
  WinSetup ws;
  ws.title = L"Widget";
  ws.r = Rect::XYWH(20, 20, 100, 100);
  ws.colour = RGB(0, 0, 250);
  ws.ex = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Win widget(ws);
  Capture capture(d);
  const Rect r = Rect::XYWH(10, 10, 200, 150);
  const img::RGBA red{200, 10, 20, 255}, blue{0, 0, 250, 255}, green{10, 180, 30, 255};

  // As shown: the widget over the game, each where it lies.
  ASSERT_TRUE(testkit::Soon([&] {
    Pump();
    auto shot = capture.CopyScreen(r);
    return shot && At(*shot, 50, 50) == blue && At(*shot, 120, 100) == red && At(*shot, 150, 120) == green;
  }));
  auto shot = capture.CopyScreen(r);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->Bounds(), Rect::XYWH(0, 0, 200, 150));

  // Kept out of capture: the copy shows the game under the widget, the
  // screenshot still the widget.
  ASSERT_TRUE(d.SetDisplayAffinity(widget.h(), Affinity::kExcludeFromCapture));
  const uint64_t composedBefore = capture.Composed();
  ASSERT_TRUE(testkit::Soon([&] {
    Pump();
    auto s = capture.CopyScreen(r);
    return s && At(*s, 50, 50) == red && At(*s, 120, 100) == red;
  }));
  {
    auto s = capture.CopyScreen(r);
    ASSERT_TRUE(s);
    EXPECT_EQ(At(*s, 0, 0), red);
    EXPECT_EQ(At(*s, 139, 109), red);
    EXPECT_EQ(At(*s, 140, 110), green);  // the other window's corner, screen 150,120
    EXPECT_EQ(At(*s, 199, 149), green);
    EXPECT_EQ(At(*s, 139, 149), red);
  }
  std::printf("own window left out by %s\n",
              capture.Composed() > composedBefore ? "composing the other windows (no display affinity)"
                                                  : "the system's display affinity");
  EXPECT_EQ(capture.Composed() > composedBefore, d.Paths().affinityFallback);
  auto asShown = capture.ScreenAsShown(r);
  ASSERT_TRUE(asShown);
  EXPECT_EQ(At(*asShown, 50, 50), blue);

  // The copy into a kept picture: the size must match.
  img::Image into(Rect{5, 5, 205, 155});
  auto copied = capture.CopyScreenTo(r, into);
  ASSERT_TRUE(copied) << copied.error().Message();
  EXPECT_EQ(into.At(55, 55), red);
  EXPECT_FALSE(capture.CopyScreenTo(Rect::XYWH(0, 0, 10, 10), into));
  EXPECT_TRUE(capture.CopyScreen(Rect{})->Empty());
}

// A tick copies the game's client area and then each small region it
// reads: the copies use the bitmaps they keep (a larger one serves a
// smaller rectangle from its corner), and every copy shows its own
// rectangle's pixels, never a row of the larger one's.
TEST_F(Win32Desktop, CopiesOfManySizesKeepTheirBitmapsAndReadTheirOwnPixels) {
  WinSetup ls;
  ls.title = L"Left";
  ls.r = Rect::XYWH(0, 0, 160, 240);
  ls.colour = RGB(200, 10, 20);
  Win left(ls);
  WinSetup rs;
  rs.title = L"Right";
  rs.r = Rect::XYWH(160, 0, 160, 240);
  rs.colour = RGB(10, 180, 30);
  Win right(rs);
  WinSetup bs;
  bs.title = L"Bottom";
  bs.r = Rect::XYWH(0, 120, 320, 120);
  bs.colour = RGB(0, 0, 250);
  Win bottom(bs);
  Capture capture(d);
  const img::RGBA red{200, 10, 20, 255}, green{10, 180, 30, 255}, blue{0, 0, 250, 255};
  ASSERT_TRUE(testkit::Soon([&] {
    Pump();
    auto s = capture.CopyScreen(Rect::XYWH(0, 0, 320, 240));
    return s && At(*s, 10, 10) == red && At(*s, 300, 10) == green && At(*s, 10, 200) == blue;
  }));
  struct Case {
    Rect r;
    img::RGBA topLeft, bottomRight;
  };
  // The whole, then regions of other sizes and places, then the whole again.
  const Case cases[] = {
      {Rect::XYWH(0, 0, 320, 240), red, blue},    {Rect::XYWH(150, 0, 20, 10), red, green},
      {Rect::XYWH(100, 110, 80, 20), red, blue},  {Rect::XYWH(200, 100, 17, 30), green, blue},
      {Rect::XYWH(0, 0, 320, 240), red, blue},    {Rect::XYWH(300, 130, 20, 110), blue, blue},
      {Rect::XYWH(159, 119, 2, 2), red, blue},
  };
  const uint64_t before = capture.DibsMade();
  for (int round = 0; round < 3; ++round) {
    for (const Case& c : cases) {
      auto s = capture.CopyScreen(c.r);
      ASSERT_TRUE(s) << s.error().Message();
      ASSERT_EQ(s->Bounds(), Rect::XYWH(0, 0, c.r.Dx(), c.r.Dy()));
      EXPECT_EQ(At(*s, 0, 0), c.topLeft) << c.r.x0 << "," << c.r.y0 << " " << c.r.Dx() << "x" << c.r.Dy();
      EXPECT_EQ(At(*s, c.r.Dx() - 1, c.r.Dy() - 1), c.bottomRight)
          << c.r.x0 << "," << c.r.y0 << " " << c.r.Dx() << "x" << c.r.Dy();
      // The row just inside the bottom window's top: its own, not another row.
      if (c.r.y0 < 120 && c.r.y1 > 120) {
        EXPECT_EQ(At(*s, 0, 120 - c.r.y0), blue);
      }
    }
  }
  // The first copy's bitmap held the whole: no copy made another.
  EXPECT_EQ(capture.DibsMade(), before);
}

// Windows tells nobody when another program paints: the count of changes
// looks at the screen. An unchanged game keeps the count (the copies at it
// are the same pixels, and cut from the look, not read again); a game
// painted anew moves it at the first question after the look's time, and
// the copy then shows the new pixels, the game's picture and where it lies.
TEST_F(Win32Desktop, TheCountOfChangesSeesTheGamePaintedAnewAtTheNextTick) {
  WinSetup gs;
  gs.title = L"Game";
  gs.r = Rect::XYWH(0, 0, 300, 200);
  gs.colour = RGB(200, 10, 20);
  Win game(gs);
  WinSetup ps;
  ps.title = L"Painted";
  ps.r = Rect::XYWH(100, 80, 40, 30);
  ps.style = WS_POPUP;
  ps.colour = RGB(10, 180, 30);
  Win painted(ps);
  Capture capture(d);
  const Rect client = Rect::XYWH(0, 0, 300, 200);
  const Rect region = Rect::XYWH(90, 70, 60, 50);
  const img::RGBA red{200, 10, 20, 255}, green{10, 180, 30, 255};
  // A tick: the count, then the client area and a region inside it.
  struct Tick {
    uint64_t count = 0;
    img::Image whole, part;
  };
  const auto tick = [&]() -> Tick {
    Tick t;
    t.count = capture.Changes().value();
    t.whole = capture.CopyScreen(client).value();
    t.part = capture.CopyScreen(region).value();
    return t;
  };
  // Waits out the time one look answers for, from the last one.
  const auto nextTick = [&] {
    const auto until = std::chrono::steady_clock::now() + Capture::kFresh;
    return testkit::Soon([&] { return std::chrono::steady_clock::now() >= until; });
  };
  ASSERT_TRUE(testkit::Soon([&] {
    Pump();
    const Tick t = tick();
    return At(t.whole, 120, 90) == red;
  }));
  ASSERT_TRUE(nextTick());
  const Tick settled = tick();
  ASSERT_TRUE(nextTick());
  const auto lookedAt = std::chrono::steady_clock::now();
  const Tick again = tick();
  EXPECT_EQ(again.count, settled.count) << "an unchanged game moved the count";
  const uint64_t looks = capture.Looks();
  const Tick soon = tick();
  // Asked again inside the look's time (a loaded machine may take longer:
  // then a look is due and rightly taken).
  if (std::chrono::steady_clock::now() - lookedAt < Capture::kFresh) {
    EXPECT_EQ(capture.Looks(), looks) << "a question inside the look's time read the screen again";
  }
  EXPECT_EQ(soon.count, again.count);
  EXPECT_EQ(At(soon.part, 30, 20), red);

  // The game paints a part of its client green (a window of its own shown
  // over it, as a dialog of the game's would).
  ::ShowWindow(painted.hwnd(), SW_SHOWNA);
  ASSERT_TRUE(testkit::Soon([&] {
    Pump();
    auto s = capture.ScreenAsShown(Rect::XYWH(120, 90, 1, 1));
    return s && s->At(0, 0) == green;
  })) << "the system never showed the painted part";
  ASSERT_TRUE(nextTick());
  const Tick seen = tick();
  EXPECT_NE(seen.count, again.count) << "the game painted anew, and the count stayed";
  EXPECT_EQ(At(seen.whole, 120, 90), green);
  EXPECT_EQ(At(seen.whole, 99, 79), red);
  EXPECT_EQ(At(seen.part, 30, 20), green);  // screen 120,90
  EXPECT_EQ(At(seen.part, 9, 9), red);      // screen 99,79

  // The game moved (its place changes what the copy shows): seen too.
  ::SetWindowPos(painted.hwnd(), nullptr, 200, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(testkit::Soon([&] {
    Pump();
    auto s = capture.ScreenAsShown(Rect::XYWH(120, 90, 1, 1));
    return s && s->At(0, 0) == red;
  }));
  ASSERT_TRUE(nextTick());
  const Tick moved = tick();
  EXPECT_NE(moved.count, seen.count);
  EXPECT_EQ(At(moved.whole, 120, 90), red);
  EXPECT_EQ(At(moved.whole, 210, 90), green);

  // A copy reaching past what the last look read is read from the screen,
  // never cut from the look, and the next question looks at it too: the
  // count moves for the larger part.
  const Rect wider = Rect::XYWH(0, 0, 320, 200);
  auto past = capture.CopyScreen(wider);
  ASSERT_TRUE(past) << past.error().Message();
  EXPECT_EQ(At(*past, 210, 90), green);
  EXPECT_EQ(At(*past, 120, 90), red);
  const uint64_t looksBefore = capture.Looks();
  EXPECT_NE(capture.Changes().value(), moved.count);
  EXPECT_EQ(capture.Looks(), looksBefore + 1);
}

TEST_F(Win32Desktop, DuplicationReadsTheOutputOrSaysWhyNot) {
  WinSetup gs;
  gs.r = Rect::XYWH(0, 0, 300, 200);
  gs.colour = RGB(200, 10, 20);
  Win game(gs);
  Capture capture(d);
  EXPECT_FALSE(capture.Duplicate(-1));
  EXPECT_FALSE(capture.Duplicate(static_cast<int>(d.Monitors().size())));
  auto dup = capture.Duplicate(0);
  if (!dup) {
    // The capturer above then copies with GDI, and says so once.
    std::printf("no desktop duplication here: %s\n", dup.error().Message().c_str());
    return;
  }
  std::printf("desktop duplication of output 0\n");
  const Rect b = (*dup)->Bounds();
  EXPECT_EQ(b, d.Monitors().front().bounds);
  img::Image frame(Rect::XYWH(0, 0, b.Dx(), b.Dy()));
  ASSERT_TRUE(testkit::Soon([&] {
    Pump();
    auto next = (*dup)->Next(frame);
    return next && *next && frame.At(150, 100) == (img::RGBA{200, 10, 20, 255});
  }));
  // An own window only the program's record keeps out would be read: the
  // duplication gives way to the composed copy.
  WinSetup ws;
  ws.r = Rect::XYWH(20, 20, 50, 50);
  Win widget(ws);
  ASSERT_TRUE(d.SetDisplayAffinity(widget.h(), Affinity::kExcludeFromCapture));
  if (d.OwnExcludedByRecord(widget.h())) {
    EXPECT_FALSE((*dup)->Next(frame));
  }
}

TEST(Win32Platform, DefaultBackendIsTheWindowsDesktopUnlessAScenarioIsNamed) {
  {
    testing::ScopedEnv unset("BD_DESKTOP", std::nullopt);
    auto p = NewDefaultPlatform();
    EXPECT_NE(dynamic_cast<Win32Platform*>(p.get()), nullptr);
    // Every topic is the Windows desktop's own: nothing falls back to a
    // simulated desktop.
    EXPECT_EQ(BackendNote(), "");
  }
  testing::TempDir dir;
  const auto scene = dir / "scene.json";
  {
    std::FILE* f = std::fopen(scene.string().c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("{\"windows\": []}", f);
    std::fclose(f);
  }
  testing::ScopedEnv named("BD_DESKTOP", scene.string());
  auto q = NewDefaultPlatform();
  EXPECT_EQ(dynamic_cast<Win32Platform*>(q.get()), nullptr);
}

}  // namespace
}  // namespace bd::platform::win32
