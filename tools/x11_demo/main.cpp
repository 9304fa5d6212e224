// x11_demo shows the program's own kinds of windows over a stand-in game on
// the X11 desktop DISPLAY names (best with a compositing manager running),
// then writes the screen as shown, and as captures see it, to PNG files.
//
//   x11_demo game.png shown.png captured.png
//   x11_demo --game game.png [x y]     (the stand-in game alone)
//   x11_demo --root shown.png          (the screen as shown, once it is still)
//
// The game is another process (this program started again with --game), so
// that its window is a foreign one, as the real game's is. scripts/x11_demo
// runs it on a private Xvfb with xcompmgr.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "img/codec.h"
#include "platform/x11/x11_platform.h"

namespace {

using bd::platform::Bitmap;
using bd::platform::Handle;
using bd::platform::Rect;
namespace platform = bd::platform;

// Where the game's window stands on the screen.
constexpr int kGameX = 80, kGameY = 60;

Bitmap FromImage(const bd::img::Image& im) {
  Bitmap b{im.Width(), im.Height(), std::vector<uint8_t>(static_cast<size_t>(im.Width()) * im.Height() * 4)};
  for (int y = 0; y < im.Height(); ++y) {
    for (int x = 0; x < im.Width(); ++x) {
      const bd::img::RGBA c = im.At(im.Bounds().x0 + x, im.Bounds().y0 + y);
      uint8_t* p = &b.bgra[(static_cast<size_t>(y) * static_cast<size_t>(im.Width()) + static_cast<size_t>(x)) * 4];
      p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 255;
    }
  }
  return b;
}

// Paint fills rectangle r of a premultiplied bitmap with a straight colour.
void Paint(Bitmap& b, Rect r, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  for (int y = std::max(r.y0, 0); y < std::min(r.y1, b.height); ++y) {
    for (int x = std::max(r.x0, 0); x < std::min(r.x1, b.width); ++x) {
      uint8_t* p = &b.bgra[(static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)) * 4];
      p[0] = static_cast<uint8_t>(blue * alpha / 255);
      p[1] = static_cast<uint8_t>(green * alpha / 255);
      p[2] = static_cast<uint8_t>(red * alpha / 255);
      p[3] = alpha;
    }
  }
}

Bitmap Blank(int w, int h) { return Bitmap{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)}; }

platform::WindowProc Quiet() {
  return [](const platform::Message&) -> std::optional<int64_t> { return std::nullopt; };
}

// The stand-in game: one window with the picture at x, y, until the process is
// ended.
int RunGame(const std::string& picture, int x0, int y0) {
  auto image = bd::img::DecodeFile(picture);
  if (!image) return fmt::print(stderr, "x11_demo: {}\n", image.error()), 1;
  auto x = platform::x11::X11Platform::Open("");
  if (!x) return fmt::print(stderr, "x11_demo: {}\n", x.error()), 1;
  platform::Windows& ws = (*x)->Windows();
  if (!ws.RegisterClass({"MapleStoryClass", Quiet()})) return 1;
  auto game = ws.Create({"MapleStoryClass", "MapleStory",
                         Rect::XYWH(x0, y0, image->Width(), image->Height()), {.layered = true}});
  // Shown active, as a game being played is.
  if (!game || !ws.UpdateLayered(*game, FromImage(*image), 255) || !ws.Show(*game, platform::ShowCommand::kShow)) {
    return 1;
  }
  return ws.RunLoop();
}

// The program's own windows over the game, as desktop_demo shows them on the
// sim: the widget, a topmost notice, a round floating button, and a
// click-through veil owned by the game, faded by its constant alpha.
bd::Result<void> ShowOwn(platform::Platform& p, Handle game) {
  platform::Windows& ws = p.Windows();
  BD_TRY(ws.RegisterClass({"DemoWindow", Quiet()}));
  Handle widget = BD_TRY(ws.Create({"DemoWindow", "Brannockdale", Rect::XYWH(kGameX + 900, kGameY + 80, 320, 150),
                                    {.layered = true, .toolWindow = true}}));
  Bitmap panel = Blank(320, 150);
  Paint(panel, Rect::XYWH(0, 0, 320, 150), 24, 28, 40, 235);
  Paint(panel, Rect::XYWH(0, 0, 320, 28), 70, 110, 190, 255);
  for (int i = 0; i < 3; ++i) Paint(panel, Rect::XYWH(16 + i * 100, 44, 88, 40), 50, 60, 84, 255);
  Paint(panel, Rect::XYWH(16, 104, 288, 20), 40, 40, 40, 255);
  Paint(panel, Rect::XYWH(16, 104, 190, 20), 240, 200, 60, 255);
  BD_TRY(ws.UpdateLayered(widget, panel, 240));
  BD_TRY(ws.SetRegion(widget, platform::Region{Rect::XYWH(0, 0, 320, 150), 24, 24}));
  BD_TRY(ws.Show(widget, platform::ShowCommand::kShowNoActivate));
  BD_TRY(p.Desktop().SetDisplayAffinity(widget, platform::Affinity::kExcludeFromCapture));

  Handle notice = BD_TRY(ws.Create({"DemoWindow", "Notice", Rect::XYWH(kGameX + 1000, 20, 260, 70),
                                    {.layered = true, .topmost = true, .toolWindow = true, .noActivate = true}}));
  Bitmap card = Blank(260, 70);
  Paint(card, Rect::XYWH(0, 0, 260, 70), 250, 236, 170, 255);
  Paint(card, Rect::XYWH(0, 0, 8, 70), 220, 120, 30, 255);
  BD_TRY(ws.UpdateLayered(notice, card, 255));
  BD_TRY(ws.Show(notice, platform::ShowCommand::kShowNoActivate));

  // A floating button: round, its corners fully transparent. Without a
  // compositing manager it takes the shape of its opaque pixels.
  constexpr int kButton = 56;
  Handle button = BD_TRY(ws.Create({"DemoWindow", "Button", Rect::XYWH(kGameX + 900, kGameY + 250, kButton, kButton),
                                    {.layered = true, .topmost = true, .toolWindow = true, .noActivate = true}}));
  Bitmap round = Blank(kButton, kButton);
  const int c = kButton / 2;
  for (int y = 0; y < kButton; ++y) {
    for (int x = 0; x < kButton; ++x) {
      const int d2 = (x - c) * (x - c) + (y - c) * (y - c);
      if (d2 <= (c - 1) * (c - 1)) Paint(round, Rect::XYWH(x, y, 1, 1), 230, 120, 40, 255);
      if (d2 <= (c - 10) * (c - 10)) Paint(round, Rect::XYWH(x, y, 1, 1), 250, 236, 170, 255);
    }
  }
  BD_TRY(ws.UpdateLayered(button, round, 255));
  BD_TRY(ws.Show(button, platform::ShowCommand::kShowNoActivate));

  Handle veil = BD_TRY(ws.Create({"DemoWindow", "Veil", Rect::XYWH(kGameX, kGameY + 689, 1366, 79),
                                  {.transparent = true, .layered = true, .toolWindow = true}, game}));
  Bitmap band = Blank(1366, 79);
  Paint(band, Rect::XYWH(0, 0, 1366, 79), 200, 30, 30, 255);
  BD_TRY(ws.UpdateLayered(veil, band, 90));
  BD_TRY(ws.Show(veil, platform::ShowCommand::kShowNoActivate));
  BD_TRY(p.Desktop().SetDisplayAffinity(veil, platform::Affinity::kExcludeFromCapture));
  return bd::Ok();
}

// Settle waits until two readings of the screen a moment apart agree: the
// compositing manager has drawn what it was given.
bd::Result<bd::img::Image> Settled(platform::x11::X11Platform& x, Rect screen) {
  bd::img::Image last = BD_TRY(x.ScreenImage(screen));
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bd::img::Image now = BD_TRY(x.ScreenImage(screen));
    if (now.SamePixels(last)) return now;
    last = std::move(now);
  }
  return last;
}

// The whole screen as the X server shows it (with a compositing manager: as
// composed, translucency included), written once two readings agree.
int WriteRoot(const std::string& path) {
  auto x = platform::x11::X11Platform::Open("");
  if (!x) return fmt::print(stderr, "x11_demo: {}\n", x.error()), 1;
  const Rect screen = (*x)->Desktop().Monitors().front().bounds;
  auto picture = Settled(**x, screen);
  if (!picture) return fmt::print(stderr, "x11_demo: {}\n", picture.error()), 1;
  if (auto w = bd::img::WritePNG(path, *picture); !w) return fmt::print(stderr, "x11_demo: {}\n", w.error()), 1;
  return 0;
}

int Run(const std::vector<std::string>& args, const char* self) {
  if (args.size() == 2 && args[0] == "--root") return WriteRoot(args[1]);
  if (args.size() == 2 && args[0] == "--game") return RunGame(args[1], kGameX, kGameY);
  if (args.size() == 4 && args[0] == "--game") return RunGame(args[1], std::atoi(args[2].c_str()), std::atoi(args[3].c_str()));
  if (args.size() != 3) return fmt::print(stderr, "usage: x11_demo game.png shown.png captured.png\n"), 2;
  auto x = platform::x11::X11Platform::Open("");
  if (!x) return fmt::print(stderr, "x11_demo: {}\n", x.error()), 1;
  platform::x11::X11Platform& p = **x;
  // A compositing manager started just before takes a moment to take the screen.
  for (int i = 0; i < 100 && !p.Composited(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));

  const pid_t child = ::fork();
  if (child == 0) {
    ::execl(self, self, "--game", args[0].c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 1;
  Handle game = Handle::kNone;
  // Found once it is shown (and raised, as a game shown active is), so that
  // our windows come above it.
  for (int i = 0; i < 200 && game == Handle::kNone; ++i) {
    game = p.Windows().Find("MapleStoryClass", "MapleStory");
    auto info = p.Desktop().Window(game);
    if (!info || !info->visible || p.Desktop().Windows().front() != game) game = Handle::kNone;
    if (game == Handle::kNone) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (game == Handle::kNone) {
    fmt::print(stderr, "x11_demo: the game's window did not show\n");
  } else if (auto shown = ShowOwn(p, game); !shown) {
    fmt::print(stderr, "x11_demo: {}\n", shown.error());
  } else {
    const Rect screen = p.Desktop().Monitors().front().bounds;
    auto picture = Settled(p, screen);
    auto captured = p.Capture().CopyScreen(screen);
    if (!picture || !captured) {
      fmt::print(stderr, "x11_demo: {}\n", picture ? captured.error() : picture.error());
    } else if (auto w = bd::img::WritePNG(args[1], *picture); !w) {
      fmt::print(stderr, "x11_demo: {}\n", w.error());
    } else if (auto c = bd::img::WritePNG(args[2], *captured); !c) {
      fmt::print(stderr, "x11_demo: {}\n", c.error());
    } else {
      fmt::print("{} and {}: {}x{} screen{}\n", args[1], args[2], picture->Width(), picture->Height(),
                 p.Composited() ? ""
                                : " (no compositing manager: own windows shaped by their opaque pixels, no translucency)");
      status = 0;
    }
  }
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return Run(args, argv[0]);
}
