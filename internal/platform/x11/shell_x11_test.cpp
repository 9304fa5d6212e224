// The x11 shell on a real X server: the popup menu as an own window under
// the pointer and keys of xdotool, and the tray by the system tray protocol.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/platform_test_env.h"
#include "platform/x11/menu.h"
#include "platform/x11/x11_test_support.h"

// fontconfig keeps its configuration and font sets until the process ends;
// LeakSanitizer would report them at exit once a menu has drawn its text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace bd::platform::x11 {
namespace {

using testing::Foreign;
using testing::Server;
using testing::WaitFor;

// Gives each test its own X server, platform and owner window, so no selection, window class or
// open menu carries over from one test to the next.
class X11Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    // A machine without Xvfb skips these tests, while a server that is installed but does not
    // start fails them.
    if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    server_ = std::make_unique<Server>();
    ASSERT_TRUE(server_->Up()) << "Xvfb did not start";
    auto p = X11Platform::Open(server_->display());
    ASSERT_TRUE(p.has_value()) << p.error().Message();
    platform_ = std::move(*p);
    ASSERT_TRUE(platform_->Windows()
                    .RegisterClass({"Owner",
                                    [this](const Message& m) -> std::optional<int64_t> {
                                      seen_.push_back(m);
                                      return std::nullopt;
                                    }})
                    .has_value());
    owner_ = platform_->Windows().Create({"Owner", "Owner", Rect::XYWH(0, 0, 50, 50), {.noActivate = true}}).value();
    ASSERT_TRUE(platform_->Windows().Show(owner_, ShowCommand::kShowNoActivate).has_value());
  }

  // Members are destroyed in reverse order, so the platform goes while the server it talks to is
  // still held.
  std::unique_ptr<Server> server_;
  std::unique_ptr<X11Platform> platform_;
  Handle owner_ = Handle::kNone;
  std::vector<Message> seen_;
};

// PopupMenu blocks the thread that calls it, so the input has to come from a second thread while
// the test's own thread runs the menu.
TEST_F(X11Shell, PopupMenuAnswersClicksAndKeys) {
  const std::vector<MenuItem> items = {
      {1, "Open the widget"}, {0, "", false, true}, {2, "Stay on top", true}, {3, "Quit"}};
  // Made by the same function the shell uses, so the rows aimed at here are the rows of the menu
  // on screen.
  const MenuLayout layout = LayOutMenu(items);
  struct Case {
    const char* name;
    // The xdotool words played once the menu shows, given its rectangle.
    std::function<std::vector<std::string>(Rect)> play;
    std::optional<uint32_t> want;
  };
  auto centre = [&](Rect menu, int row) {
    // Rows are relative to the menu, so they are shifted by the corner of its window to get the
    // screen position xdotool needs.
    const Rect r = layout.rows[static_cast<size_t>(row)].Translate(menu.x0, menu.y0);
    return std::vector<std::string>{
        "mousemove", "--sync", std::to_string((r.x0 + r.x1) / 2), std::to_string((r.y0 + r.y1) / 2), "click", "1"};
  };
  const Case cases[] = {
      {"a click on the third line", [&](Rect m) { return centre(m, 2); }, 2},
      {"a click on the separator, then the last line",
       [&](Rect m) {
         // The click on the separator must leave the menu open, or the second click would find no
         // menu and the answer would be nullopt instead of 3. Both clicks go into a single xdotool
         // command.
         auto words = centre(m, 1);
         auto last = centre(m, 3);
         words.insert(words.end(), last.begin(), last.end());
         return words;
       },
       3},
      {"a click elsewhere",
       [](Rect) { return std::vector<std::string>{"mousemove", "--sync", "900", "700", "click", "1"}; }, std::nullopt},
      {"Escape",
       [](Rect) {
         return std::vector<std::string>{"key", "Escape"};
       },
       std::nullopt},
      {"down, down, Return",
       [](Rect) {
         // The first Down highlights row 0 and the second passes over the separator at row 1 to
         // row 2, whose command is 2.
         return std::vector<std::string>{"key", "Down", "Down", "Return"};
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The user, on another thread: waits for the menu, then plays the input.
    std::thread user([&] {
      Handle menu = Handle::kNone;
      std::optional<WindowInfo> info;
      if (!WaitFor([&] {
            menu = platform_->Windows().Find("BrannockdaleMenu", "");
            if (menu == Handle::kNone) return false;
            auto w = platform_->Desktop().Window(menu);
            // Finding the window is not enough: it exists before it is shown, and input played
            // that early would miss it.
            if (w && w->visible) info = *w;
            return info.has_value();
          })) {
        return;
      }
      std::vector<std::string> words = {"xdotool"};
      for (auto& w : c.play(info->window)) words.push_back(w);
      testing::Run(words, server_->display());
    });
    auto chosen = platform_->Shell().PopupMenu(owner_, items, {300, 200});
    // Joined before the assertions, because a failing ASSERT returns from the test, and destroying
    // a thread that is still joinable terminates the program.
    user.join();
    ASSERT_TRUE(chosen.has_value()) << chosen.error().Message();
    EXPECT_EQ(*chosen, c.want);
    EXPECT_EQ(platform_->Windows().Find("BrannockdaleMenu", ""), Handle::kNone) << "the menu window stays";
  }
}

TEST(X11MenuPlace, MenusStayOnTheWorkArea) {
  const Rect work = Rect::XYWH(0, 0, 800, 600);
  struct Case {
    Point at;
    Point want;
  };
  // The menu is 100 wide and 150 high. From x = 780 it would end at 880, past 800, so it opens
  // leftwards at 780 - 100 = 680; from y = 590 it would end at 740, past 600, so it opens upwards
  // at 590 - 150 = 440.
  const Case cases[] = {
      {{100, 100}, {100, 100}},  // room below and to the right
      {{780, 100}, {680, 100}},  // opens to the left
      {{100, 590}, {100, 440}},  // opens upwards
      {{-50, -50}, {0, 0}},      // off the area: pulled in
  };
  for (const Case& c : cases) EXPECT_EQ(MenuAt(c.at, 100, 150, work), c.want);
}

TEST_F(X11Shell, TrayIconDocksWhereATrayRunsAndIsRefusedWhereNone) {
  // The picture is 2 by 2 pixels of 4 bytes each, hence 16 bytes. The icon's id 4 and the message
  // kApp + 9 are looked for again at the end.
  TrayIcon icon{owner_, 4, msg::kApp + 9, "Brannockdale", Bitmap{2, 2, std::vector<uint8_t>(16, 255)}};
  // The fresh server has no owner for the tray selection yet, so the first attempt has to be
  // refused.
  auto refused = platform_->Shell().AddTrayIcon(icon);
  ASSERT_FALSE(refused.has_value());
  EXPECT_THAT(refused.error().Message(), ::testing::HasSubstr("no tray on this desktop"));
  EXPECT_TRUE(refused.error().Is(ErrNoTray()));

  // Another program runs a tray: it owns the selection and embeds what it is
  // asked to dock.
  Foreign tray(server_->display());
  ::Display* d = tray.display();
  ::Window panel = XCreateSimpleWindow(d, DefaultRootWindow(d), 600, 0, 200, 30, 0, 0, 0);
  XMapWindow(d, panel);
  // Owning this selection is what makes the panel the tray of screen 0.
  XSetSelectionOwner(d, XInternAtom(d, "_NET_SYSTEM_TRAY_S0", False), panel, CurrentTime);
  // The shell asks over a connection of its own, and requests on two connections have no fixed
  // order. The sync makes sure that the server has handled the claim first.
  XSync(d, False);
  ASSERT_TRUE(platform_->Shell().AddTrayIcon(icon).has_value());
  EXPECT_FALSE(platform_->Shell().AddTrayIcon(icon).has_value()) << "the same icon twice";

  XEvent e;
  // The request to dock travels through the server from the shell's connection, so it may take a
  // while to arrive.
  ASSERT_TRUE(WaitFor([&] { return XCheckTypedWindowEvent(d, panel, ClientMessage, &e); }));
  EXPECT_EQ(e.xclient.message_type, XInternAtom(d, "_NET_SYSTEM_TRAY_OPCODE", False));
  EXPECT_EQ(e.xclient.data.l[1], 0);  // dock
  // The third value of the dock request is the id of the window to embed.
  const ::Window iconWindow = static_cast<::Window>(e.xclient.data.l[2]);
  XReparentWindow(d, iconWindow, panel, 10, 3);
  XMapWindow(d, iconWindow);
  XSync(d, False);

  // The panel is at 600, 0 and the icon at 10, 3 within it, so this point lies 10 right of and 12
  // below the icon's corner. Button 3 is the right one.
  ASSERT_EQ(testing::Run({"xdotool", "mousemove", "--sync", "620", "15", "click", "3"}, server_->display()), 0);
  Message m;
  ASSERT_TRUE(WaitFor([&] {
    auto got = platform_->Windows().Peek();
    // Other messages taken from the queue on the way are dropped; the wait stops at the first one
    // that carries the icon's id.
    if (got && got->id == msg::kApp + 9) m = *got;
    return m.id == msg::kApp + 9;
  }));
  EXPECT_EQ(m.window, owner_);
  EXPECT_EQ(m.wParam, 4u);
  // As the wait stops at the first match, this also shows that the press sent no message of its
  // own ahead of the release.
  EXPECT_EQ(m.lParam, static_cast<int64_t>(TrayEvent::kRightUp));
  EXPECT_TRUE(platform_->Shell().DeleteTrayIcon(owner_, 4).has_value());
  // The icon is gone after the first call, so a second one must fail.
  EXPECT_FALSE(platform_->Shell().DeleteTrayIcon(owner_, 4).has_value());
}

// The dialogs run zenity and keep the owner's messages flowing meanwhile; a
// stand-in zenity on the search path answers as the real one does.
TEST_F(X11Shell, DialogsTakeZenitysAnswers) {
  platform::testing::TempDir bin;
  const std::filesystem::path fake = bin / "zenity";
  struct Case {
    const char* name;
    // What the script prints is taken as zenity's answer, and its exit status decides between an
    // answer, a cancel and a failure.
    std::string script;  // the stand-in's body
    std::function<void()> check;
  };
  const Case cases[] = {
      {"a chosen file", "echo /home/me/export.json",
       [&] {
         auto got = platform_->Shell().SaveFile(owner_, {"Export", "/home/me", "export.json", {"*.json"}});
         ASSERT_TRUE(got.has_value()) << got.error().Message();
         EXPECT_EQ(*got, std::optional<std::filesystem::path>("/home/me/export.json"));
       }},
      {"cancelled", "exit 1",
       [&] {
         auto got = platform_->Shell().OpenFile(owner_, {"Import", "/tmp", "", {}});
         ASSERT_TRUE(got.has_value());
         EXPECT_EQ(*got, std::nullopt);
       }},
      {"a colour", "echo 'rgb(10,20,30)'",
       [&] {
         auto got = platform_->Shell().ChooseColour(owner_, {1, 2, 3});
         ASSERT_TRUE(got.has_value());
         EXPECT_EQ(*got, (std::optional<Colour>(Colour{10, 20, 30})));
       }},
      {"a colour of the program's list", "echo '#1a2b3c'",
       [&] {
         // The two empty entries are left out of the list, so the one real colour is its only row
         // besides the way to the full box.
         const std::vector<Colour> custom = {{0x1a, 0x2b, 0x3c}, {}, {}};
         auto got = platform_->Shell().ChooseColour(owner_, {1, 2, 3}, custom);
         ASSERT_TRUE(got.has_value()) << got.error().Message();
         EXPECT_EQ(*got, (std::optional<Colour>(Colour{0x1a, 0x2b, 0x3c})));
       }},
      {"the list's way to the full box",
       "if [ \"$1\" = --list ]; then echo 'Another colour\u2026'; "
       "else echo 'rgb(4,5,6)'; fi",
       [&] {
         // Two runs of zenity are needed: the first has --list as its first argument and gets the
         // last row's text, the second gets a colour. The expected 4, 5, 6 can come only from the
         // second.
         const std::vector<Colour> custom = {{9, 9, 9}, {9, 9, 9}, {}, {1, 1, 1}};
         auto got = platform_->Shell().ChooseColour(owner_, {1, 2, 3}, custom);
         ASSERT_TRUE(got.has_value()) << got.error().Message();
         EXPECT_EQ(*got, (std::optional<Colour>(Colour{4, 5, 6})));
       }},
      {"the list cancelled", "exit 1",
       [&] {
         const std::vector<Colour> custom = {{9, 9, 9}};
         // Cancelling the list ends the whole choice; the full box is not opened after it.
         auto got = platform_->Shell().ChooseColour(owner_, {1, 2, 3}, custom);
         ASSERT_TRUE(got.has_value());
         EXPECT_EQ(*got, std::nullopt);
       }},
      {"zenity failing", "exit 5",
       [&] {
         // Only status 1 means cancelled, so 5 has to surface as an error.
         EXPECT_FALSE(platform_->Shell().OpenFile(owner_, {"Import", "/tmp", "", {}}).has_value());
       }},
      {"the arguments it is given", "printf '%s\\n' \"$@\" | tr '\\n' '|'",
       [&] {
         // The script prints its arguments with a bar after each, so the answer, taken as a path,
         // shows how they were split and in which order.
         auto got = platform_->Shell().SaveFile(owner_, {"Export", "/d", "a.json", {"*.json"}});
         ASSERT_TRUE(got.has_value());
         EXPECT_EQ(
             got->value_or("").string(),
             "--file-selection|--save|--confirm-overwrite|--title=Export|--filename=/d/a.json|--file-filter=*.json|");
       }},
  };
  // The directory of the fake comes first, so it wins over an installed zenity. The rest of the
  // path stays because a script calls tr.
  const std::string path = bin.Path().string() + ":" + (::getenv("PATH") ? ::getenv("PATH") : "");
  platform::testing::ScopedEnv env("PATH", path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(fake);
    { std::ofstream(fake) << "#!/bin/sh\n" << c.script << "\n"; }
    // The stream was closed at the end of its braces, so the script is fully written and no longer
    // open for writing when it is started.
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    c.check();
  }
  // Without zenity there is no dialog, and the caller hears why.
  platform::testing::ScopedEnv none("PATH", bin.Path().string() + "/nothing");
  // The path now names a directory that was not created, so the search for the program finds
  // nothing.
  auto missing = platform_->Shell().OpenFile(owner_, {"Import", "/tmp", "", {}});
  ASSERT_FALSE(missing.has_value());
  EXPECT_THAT(missing.error().Message(), ::testing::HasSubstr("zenity"));
}

}  // namespace
}  // namespace bd::platform::x11
