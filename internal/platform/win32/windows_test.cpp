// The program's own windows on the system's window manager: made through the
// Windows topic, described as the system keeps them, their messages, owned
// windows, cloaking, the tray and a new monitor's DPI; what every backend
// does alike (shown, moved, its pixels, a click while the game keeps the
// keyboard, hotkeys, timers) is the shared table's (testing/behaviour.h),
// instantiated at the end. They need a display (under Wine an X server:
// scripts/win32-desktop-test starts one); without one they skip.
#include "platform/win32/win32_platform.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/testing/behaviour.h"
#include "platform/win32/wide.h"
#include "testkit/soon.h"

#undef RegisterClass

namespace bd::platform::win32 {
namespace {

// Solid is a w x h picture of one premultiplied colour.
Bitmap SolidPicture(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  Bitmap out{w, h, {}};
  out.bgra.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (size_t i = 0; i < out.bgra.size(); i += 4) {
    out.bgra[i] = static_cast<uint8_t>(b * a / 255);
    out.bgra[i + 1] = static_cast<uint8_t>(g * a / 255);
    out.bgra[i + 2] = static_cast<uint8_t>(r * a / 255);
    out.bgra[i + 3] = a;
  }
  return out;
}

// A plain system window standing for the game: a normal, activatable
// top-level window of its own class.
LRESULT CALLBACK GameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return ::DefWindowProcW(w, m, wp, lp); }

HWND MakeGame(Rect r) {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = GameProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BdTestGame";
    wc.hbrBackground = ::CreateSolidBrush(RGB(40, 90, 40));
    return ::RegisterClassW(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return ::CreateWindowExW(0, L"BdTestGame", L"MapleStory", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r.x0, r.y0, r.Dx(),
                           r.Dy(), nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

// Click presses and releases the left button at p with the system's input.
void SystemClick(Point p) {
  ::SetCursorPos(p.x, p.y);
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ::SendInput(2, in, sizeof(INPUT));
}

class Win32Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    HWND probe = ::CreateWindowExW(0, L"STATIC", L"probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    if (probe == nullptr) GTEST_SKIP() << "no display to make windows on (scripts/win32-desktop-test gives one)";
    ::DestroyWindow(probe);
    static std::atomic<int> n{0};
    cls_ = fmt::format("BdTestOwn{}", n++);
    ASSERT_TRUE(w().RegisterClass({cls_, [this](const Message& m) -> std::optional<int64_t> {
                                     std::lock_guard lock(mu_);
                                     seen_.push_back(m);
                                     if (m.id == msg::kMouseActivate) return kNoActivate;
                                     if (m.id == msg::kApp + 7) return static_cast<int64_t>(m.wParam * 2);
                                     return std::nullopt;
                                   }}));
  }
  void TearDown() override {
    for (Handle h : made_) (void)w().Destroy(h);
    Pump();
  }

  platform::Windows& w() { return p_.Windows(); }

  Handle Make(Rect r, ExStyle s, Handle owner = Handle::kNone, std::string title = "Brannockdale test") {
    auto h = w().Create({cls_, title, r, s, owner});
    EXPECT_TRUE(h) << h.error().Message();
    if (!h) return Handle::kNone;
    made_.push_back(*h);
    return *h;
  }

  // Pump takes and dispatches what is queued for this thread now.
  void Pump() {
    while (auto m = w().Peek(true)) {
      if (m->id == msg::kQuit) break;
      w().Dispatch(*m);
    }
  }

  // PumpUntil pumps until done holds, for at most a few seconds.
  template <class F>
  bool PumpUntil(F done) {
    return testkit::Soon([&] {
      Pump();
      return done();
    }, std::chrono::seconds(10));
  }

  std::vector<Message> Seen(MessageId id) {
    std::lock_guard lock(mu_);
    std::vector<Message> out;
    for (const Message& m : seen_) {
      if (m.id == id) out.push_back(m);
    }
    return out;
  }

  Win32Platform p_;
  std::string cls_;
  std::vector<Handle> made_;
  std::mutex mu_;
  std::vector<Message> seen_;
};

ExStyle OverlayStyle() {
  ExStyle s;
  s.layered = s.toolWindow = s.noActivate = s.topmost = true;
  return s;
}

TEST_F(Win32Windows, LayeredWindowShowsItsPixelsAndTheSystemDescribesIt) {
  const Handle h = Make(Rect::XYWH(100, 120, 40, 30), OverlayStyle());
  ASSERT_NE(h, Handle::kNone);
  EXPECT_EQ(Seen(msg::kCreate).size(), 1u) << "kCreate reaches the procedure before Create returns";
  Bitmap pic = SolidPicture(60, 50, 200, 40, 20);
  // A second colour in one corner shows the picture is not mirrored or shifted.
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      uint8_t* q = &pic.bgra[(static_cast<size_t>(y) * 60 + static_cast<size_t>(x)) * 4];
      q[0] = 250, q[1] = 10, q[2] = 10;
    }
  }
  ASSERT_TRUE(w().UpdateLayered(h, pic, 255, Point{200, 150}));
  ASSERT_TRUE(w().Show(h, ShowCommand::kShowNoActivate));
  Pump();

  auto info = p_.Desktop().Window(h);
  ASSERT_TRUE(info) << info.error().Message();
  EXPECT_TRUE(info->visible);
  EXPECT_TRUE(info->style.layered && info->style.toolWindow && info->style.noActivate && info->style.topmost);
  EXPECT_EQ(info->title, "Brannockdale test");
  // The picture's size is the window's, at the place given in the same call.
  EXPECT_EQ(info->window, Rect::XYWH(200, 150, 60, 50));
  EXPECT_EQ(*w().LastBitmap(h), pic);

  // (Its pixels on the screen: the shared table's case.) A picture equal to
  // the one shown sends nothing; a changed one, given as the part that
  // changed, shows.
  ASSERT_TRUE(w().UpdateLayered(h, pic, 255));
  Bitmap next = SolidPicture(60, 50, 30, 160, 220);
  ASSERT_TRUE(w().UpdateLayered(h, next, 255, std::nullopt, std::nullopt, Rect::XYWH(0, 0, 60, 50)));
  EXPECT_TRUE(testkit::Soon([&] {
    auto s = p_.Capture().ScreenAsShown(Rect::XYWH(200, 150, 60, 50));
    if (!s) return false;
    const uint8_t* q = s->PixelAt(2, 2);
    return q[0] == 30 && q[1] == 160 && q[2] == 220;
  }));
}

TEST_F(Win32Windows, PresentationIsRefusedForBadPictures) {
  ExStyle plain;
  const Handle notLayered = Make(Rect::XYWH(0, 0, 10, 10), plain);
  const Handle h = Make(Rect::XYWH(0, 0, 10, 10), OverlayStyle());
  Bitmap short_ = SolidPicture(4, 4, 1, 2, 3);
  short_.bgra.pop_back();
  Bitmap loud = SolidPicture(4, 4, 1, 2, 3);
  loud.bgra[3] = 1;  // colour above its alpha
  struct Case {
    const char* name;
    Handle h;
    Bitmap b;
    std::optional<Rect> source;
  } cases[] = {
      {"not layered", notLayered, SolidPicture(4, 4, 1, 2, 3), std::nullopt},
      {"bytes not matching the size", h, short_, std::nullopt},
      {"source outside", h, SolidPicture(4, 4, 1, 2, 3), Rect::XYWH(10, 10, 4, 4)},
      {"not premultiplied", h, loud, std::nullopt},
      {"gone window", Handle{999999}, SolidPicture(4, 4, 1, 2, 3), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(w().UpdateLayered(c.h, c.b, 255, std::nullopt, c.source)) << c.name;
  }
  EXPECT_TRUE(w().UpdateLayered(Handle{999999}, SolidPicture(1, 1, 0, 0, 0), 255).error().Is(ErrNoWindow()));
  // A part of the picture becomes the window.
  ASSERT_TRUE(w().UpdateLayered(h, SolidPicture(20, 20, 9, 9, 9), 255, Point{5, 5}, Rect::XYWH(15, 15, 10, 10)));
  EXPECT_EQ(p_.Desktop().Window(h)->window, Rect::XYWH(5, 5, 5, 5));
}

TEST_F(Win32Windows, MessagesAndOwnedWindows) {
  const Handle h = Make(Rect::XYWH(0, 0, 10, 10), OverlayStyle());
  const Handle owned = Make(Rect::XYWH(0, 0, 10, 10), OverlayStyle(), h);

  // Posted messages come back through Get with their parameters.
  ASSERT_TRUE(w().Post(h, msg::kApp + 3, 11, -5));
  Message m;
  ASSERT_TRUE(w().Get(m));
  EXPECT_EQ(m, Message(h, msg::kApp + 3, 11, -5));
  w().Dispatch(m);
  EXPECT_EQ(Seen(msg::kApp + 3).size(), 1u);

  // Send answers with the procedure's answer, from this and another thread.
  EXPECT_EQ(*w().Send(h, msg::kApp + 7, 21), 42);
  std::optional<int64_t> answer;
  std::thread other([&] {
    auto a = w().Send(h, msg::kApp + 7, 5);
    answer = a ? *a : -1;
  });
  ASSERT_TRUE(PumpUntil([&] { return Seen(msg::kApp + 7).size() == 2; }));
  other.join();
  EXPECT_EQ(answer, std::optional<int64_t>(10));

  // Registered names: one number per name whatever its letter case.
  auto a = w().RegisterMessage("Brannockdale.Test");
  auto b = w().RegisterMessage("brannockdale.TEST");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
  EXPECT_GE(*a, msg::kRegisteredFirst);
  EXPECT_FALSE(w().RegisterMessage(""));

  // Owned windows stay above their owner and are destroyed with it, first.
  EXPECT_EQ(p_.Desktop().Window(owned)->owner, h);
  ASSERT_TRUE(w().Destroy(h));
  const auto destroyed = Seen(msg::kDestroy);
  ASSERT_EQ(destroyed.size(), 2u);
  EXPECT_EQ(destroyed[0].window, owned);
  EXPECT_EQ(destroyed[1].window, h);
  EXPECT_TRUE(p_.Desktop().Window(owned).error().Is(ErrNoWindow()));
  EXPECT_TRUE(w().Post(h, msg::kApp).error().Is(ErrNoWindow()));

  // The quit ends Get with its code.
  w().PostQuit(3);
  Message q;
  while (w().Get(q)) w().Dispatch(q);
  EXPECT_EQ(q.id, msg::kQuit);
  EXPECT_EQ(q.wParam, 3u);
}

TEST_F(Win32Windows, DestroyFromAnotherThreadRunsOnTheWindowsThread) {
  const Handle h = Make(Rect::XYWH(0, 0, 10, 10), OverlayStyle());
  Result<void> done = Fail(Errorf("not yet"));
  std::atomic<bool> back{false};
  std::thread other([&] {
    done = w().Destroy(h);
    back = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return back.load(); }));
  other.join();
  EXPECT_TRUE(done) << done.error().Message();
  EXPECT_FALSE(::IsWindow(Hwnd(h)));
}

// The refusal says the combination is taken, in the words X11's does.
TEST_F(Win32Windows, ATakenHotkeySaysSo) {
  const Handle h = Make(Rect::XYWH(0, 0, 10, 10), OverlayStyle());
  const Handle other = Make(Rect::XYWH(0, 0, 10, 10), OverlayStyle());
  Modifiers ctrlAlt;
  ctrlAlt.ctrl = ctrlAlt.alt = true;
  ctrlAlt.noRepeat = true;
  ASSERT_TRUE(p_.Input().RegisterHotkey(h, 1, ctrlAlt, key::kF1 + 8));
  auto taken = p_.Input().RegisterHotkey(other, 2, ctrlAlt, key::kF1 + 8);
  ASSERT_FALSE(taken);
  EXPECT_NE(taken.error().Message().find("taken"), std::string::npos) << taken.error().Message();
}

TEST_F(Win32Windows, ACloakedWindowStaysVisibleButIsNeitherSeenNorHit) {
  const Handle h = Make(Rect::XYWH(400, 400, 50, 50), OverlayStyle());
  ASSERT_TRUE(w().UpdateLayered(h, SolidPicture(50, 50, 250, 250, 0), 255));
  ASSERT_TRUE(w().Show(h, ShowCommand::kShowNoActivate));
  Pump();
  ASSERT_EQ(p_.Desktop().WindowAt({420, 420}).root, h);
  ASSERT_TRUE(w().SetCloaked(h, true));
  Pump();
  auto info = p_.Desktop().Window(h);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->visible);
  EXPECT_TRUE(info->cloaked);
  EXPECT_NE(p_.Desktop().WindowAt({420, 420}).root, h);
  ASSERT_TRUE(w().SetCloaked(h, false));
  Pump();
  EXPECT_FALSE(p_.Desktop().Window(h)->cloaked);
  EXPECT_EQ(p_.Desktop().WindowAt({420, 420}).root, h);
  std::printf("cloaking by %s\n", p_.Win32Windows().Paths().cloakFallback ? "a constant alpha of 0 (no DWM)" : "the DWM");
}

TEST_F(Win32Windows, StylesAndPlacement) {
  const Handle a = Make(Rect::XYWH(0, 0, 10, 10), ExStyle{.layered = true});
  const Handle b = Make(Rect::XYWH(0, 0, 10, 10), ExStyle{.layered = true});
  ASSERT_TRUE(w().SetPosition(a, {ZPlace::kTop}, Rect::XYWH(30, 40, 50, 60), PositionFlags{.noActivate = true}));
  EXPECT_EQ(p_.Desktop().Window(a)->window, Rect::XYWH(30, 40, 50, 60));
  ASSERT_TRUE(w().SetPosition(b, {ZPlace::kAfter, a}, {}, PositionFlags{true, true, false, true}));
  EXPECT_EQ(w().Below(a), b);
  EXPECT_FALSE(w().SetPosition(a, {ZPlace::kAfter, a}, {}, PositionFlags{true, true, false, true}));
  EXPECT_FALSE(w().SetPosition(a, {ZPlace::kAfter, Handle{999999}}, {}, PositionFlags{true, true, false, true}));

  ASSERT_TRUE(w().SetStyle(a, ExStyle{.layered = true, .topmost = true, .noActivate = true}));
  auto info = p_.Desktop().Window(a);
  EXPECT_TRUE(info->style.topmost);
  EXPECT_TRUE(info->style.noActivate);
  ASSERT_TRUE(w().SetStyle(a, ExStyle{.layered = true}));
  EXPECT_FALSE(p_.Desktop().Window(a)->style.topmost);

  ASSERT_TRUE(w().SetTitle(a, "Brannockdale Quests ✓"));
  EXPECT_EQ(p_.Desktop().Window(a)->title, "Brannockdale Quests ✓");
  EXPECT_EQ(w().Find(cls_, "Brannockdale Quests ✓"), a);
  EXPECT_EQ(w().Find(cls_, "no such title"), Handle::kNone);
  ASSERT_TRUE(w().Enable(a, false));
  EXPECT_FALSE(*w().IsEnabled(a));
  EXPECT_FALSE(w().Create({"BdNoSuchClass", "x", {}, {}, {}}));
  EXPECT_FALSE(w().RegisterClass({cls_, [](const Message&) { return std::nullopt; }})) << "registered twice";
}

// A window carried onto a monitor of another DPI takes the rectangle the
// system suggests, and a watcher hears the new DPI to work its scale out
// from. Wine has one DPI for every monitor and never sends the message
// itself: the test sends it as Windows would.
TEST_F(Win32Windows, ANewMonitorDpiMovesTheWindowToTheSuggestedRectangle) {
  const Handle watcher = Make(Rect::XYWH(100, 100, 60, 40), OverlayStyle());
  const Handle plain = Make(Rect::XYWH(100, 200, 60, 40), OverlayStyle());
  ASSERT_TRUE(w().WatchEvents(watcher));
  struct Case {
    const char* name;
    Handle h;
    int dpi;
    Rect suggested;
    bool told;
  };
  const Case cases[] = {
      {"watcher, to 144", watcher, 144, Rect::XYWH(900, 120, 90, 60), true},
      {"watcher, back to 96", watcher, 96, Rect::XYWH(300, 120, 60, 40), true},
      {"not watching", plain, 120, Rect::XYWH(400, 300, 75, 50), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = Seen(msg::kDpiChanged).size();
    RECT r{c.suggested.x0, c.suggested.y0, c.suggested.x1, c.suggested.y1};
    ::SendMessageW(Hwnd(c.h), WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(p_.Desktop().Window(c.h)->window, c.suggested);
    const auto told = Seen(msg::kDpiChanged);
    ASSERT_EQ(told.size(), before + (c.told ? 1 : 0));
    if (c.told) {
      EXPECT_EQ(told.back().window, c.h);
      EXPECT_EQ(told.back().wParam, static_cast<uint64_t>(c.dpi));
    }
  }
}

TEST_F(Win32Windows, TrayIconsAreKeptOncePerWindowAndId) {
  const Handle h = Make(Rect::XYWH(0, 0, 10, 10), OverlayStyle());
  TrayIcon icon{h, 1, msg::kApp + 1, "Brannockdale", SolidPicture(16, 16, 200, 100, 0)};
  auto added = p_.Shell().AddTrayIcon(icon);
  if (!added && added.error().Is(ErrNoTray())) GTEST_SKIP() << "no notification area on this desktop";
  ASSERT_TRUE(added) << added.error().Message();
  EXPECT_FALSE(p_.Shell().AddTrayIcon(icon)) << "shown already";
  icon.tooltip = "Brannockdale: connected";
  EXPECT_TRUE(p_.Shell().ModifyTrayIcon(icon));
  EXPECT_TRUE(p_.Shell().ShowBalloon(h, 1, "Brannockdale", "A new version is ready"));
  EXPECT_TRUE(p_.Shell().DeleteTrayIcon(h, 1));
  EXPECT_FALSE(p_.Shell().DeleteTrayIcon(h, 1));
  EXPECT_FALSE(p_.Shell().ShowBalloon(h, 1, "t", "x"));
}

// The shared behaviour table on the system's own desktop (under Wine, an X
// server of scripts/win32-desktop-test's): the game is a plain window of
// this process brought to the front, the user's input the system's
// (SendInput), the screen read as the user sees it.
class Win32Desk : public behaviour::Desk {
 public:
  Win32Desk() {
    HWND probe = ::CreateWindowExW(0, L"STATIC", L"probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    if (probe == nullptr) {
      why_ = "no display to make windows on (scripts/win32-desktop-test gives one)";
      return;
    }
    ::DestroyWindow(probe);
  }
  ~Win32Desk() override {
    if (game_ != nullptr) ::DestroyWindow(game_);
  }
  std::string Unavailable() const override { return why_; }
  Platform& P() override { return p_; }
  Handle Game(Rect r) override {
    game_ = MakeGame(r);
    EXPECT_NE(game_, nullptr);
    ::SetForegroundWindow(game_);
    return Of(game_);
  }
  void MoveGame(int dx, int dy) override {
    RECT r{};
    ASSERT_TRUE(::GetWindowRect(game_, &r));
    ::SetWindowPos(game_, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void ShowGame(bool shown) override { ::ShowWindow(game_, shown ? SW_SHOWNA : SW_HIDE); }
  void TitleGame(const std::string& title) override { ::SetWindowTextW(game_, ToWide(title).c_str()); }
  void Click(Point p) override { SystemClick(p); }
  void Press(Modifiers m, KeyCode k) override {
    std::vector<WORD> held;
    if (m.ctrl) held.push_back(VK_CONTROL);
    if (m.alt) held.push_back(VK_MENU);
    if (m.shift) held.push_back(VK_SHIFT);
    if (m.win) held.push_back(VK_LWIN);
    std::vector<INPUT> in;
    auto key = [&](WORD vk, bool up) {
      INPUT i{};
      i.type = INPUT_KEYBOARD;
      i.ki.wVk = vk;
      i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      in.push_back(i);
    };
    for (WORD vk : held) key(vk, false);
    key(static_cast<WORD>(k), false);
    key(static_cast<WORD>(k), true);
    for (auto it = held.rbegin(); it != held.rend(); ++it) key(*it, true);
    ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  }
  std::optional<behaviour::Rgb> Pixel(Point p) override {
    auto shot = p_.Capture().ScreenAsShown(Rect::XYWH(p.x, p.y, 1, 1));
    if (!shot) return std::nullopt;
    const img::RGBA c = shot->At(shot->Bounds().x0, shot->Bounds().y0);
    return behaviour::Rgb{c.r, c.g, c.b};
  }

 private:
  std::string why_;
  Win32Platform p_;
  HWND game_ = nullptr;
};

using behaviour::Behaviour;
INSTANTIATE_TEST_SUITE_P(Win32Windows, Behaviour,
                         ::testing::Values(behaviour::Backend{"win32", [] { return std::make_unique<Win32Desk>(); }}),
                         behaviour::BackendName);

}  // namespace
}  // namespace bd::platform::win32
