/*
 * Draws sample sheets of the interface toolkit and writes each as a PNG. Controls and
 * PicturesSheet paint straight onto a canvas, while DialogShot and LayeredShot open windows on a
 * simulated desktop and save what it composes. The sheet functions end in Report, which prints the
 * outcome and gives 0 or 1. MoreShots runs them in turn under a fake clock and ors the results, so
 * one failed sheet does not stop those after it.
 */
#include "shots.h"
#include "run_language.h"

#include <cairo.h>

#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "base/clock.h"
#include "base/files.h"
#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/pictures.h"
#include "i18n/i18n.h"
#include "img/codec.h"
#include "platform/sim/sim_platform.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/present.h"

namespace bd::uishot {

namespace {

namespace fs = std::filesystem;
using namespace bd::gfx;
namespace ui = bd::ui;

int Report(const fs::path& path, bool ok) {
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.string().c_str());
  return ok ? 0 : 1;
}

// Blit draws a straight or premultiplied BGRA buffer at device (x, y).
void Blit(const Canvas& canvas, const Pixels& px, int w, int h, int x, int y, bool straight) {
  // A buffer that does not hold exactly four bytes a pixel is skipped without a word, so a missing
  // picture leaves a gap on the sheet. A 64 × 64 picture needs 16,384 bytes.
  if (px.size() != static_cast<size_t>(w) * h * 4) return;
  // Cairo's ARGB32 expects colour already multiplied by alpha; straight pixels would come out too
  // bright at see-through edges.
  const Pixels pre = straight ? Premultiply(px) : px;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // Cairo asks for a flush before its pixels are touched directly and for mark_dirty afterwards,
  // or it may go on using what it had cached.
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  // Copied row by row because cairo chooses the stride, which may be larger than w * 4.
  for (int row = 0; row < h; ++row) std::copy_n(&pre[static_cast<size_t>(row) * w * 4], w * 4, data + row * stride);
  cairo_surface_mark_dirty(img);
  cairo_t* cr = canvas.Context();
  // The save and restore keep the source set here from staying behind in the canvas's context,
  // which the Dc draws through as well.
  cairo_save(cr);
  cairo_set_source_surface(cr, img, x, y);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(img);
}

void Caption(const Dc& dc, Rect r, std::string_view text) { dc.Text(text, r, dc.theme()[kDim], Font::kSmall); }

// Boxes are given in logical units on a 480 × 600 sheet, which at scale 1.5 makes a canvas of 720
// × 900 pixels. The rows are placed by hand, so a control added in the middle means moving the
// ones below it.
int Controls(bool light, const fs::path& path) {
  constexpr double s = 1.5;
  const Theme& t = ThemeOf(light);
  auto painter = Painter::New(s);
  Canvas canvas(static_cast<int>(480 * s), static_cast<int>(600 * s));
  Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  dc.Fill({0, 0, 480, 600}, t[kBg], 12, t[kLine]);
  dc.Fill({1, 1, 478, 30}, t[kPanel], 0, t[kPanel]);
  dc.Text(light ? "Controls, light theme, scale 1.5" : "Controls, dark theme, scale 1.5", {14, 1, 400, 30}, t[kAccent],
          Font::kBody);

  Caption(dc, {14, 38, 200, 16}, "Buttons");
  // The flags after the label are primary, disabled and hovered, in that order. The fourth button
  // sets all three, to show how a disabled button looks when the other two are on as well.
  ui::Button(dc, {14, 56, 96, 30}, "Save", false, false, false);
  ui::Button(dc, {118, 56, 96, 30}, "Hover", false, false, true);
  ui::Button(dc, {222, 56, 96, 30}, "Primary", true, false, false);
  ui::Button(dc, {326, 56, 96, 30}, "Disabled", true, true, true);
  ui::DangerButton(dc, {14, 94, 120, 30}, "Delete all", false);
  ui::DangerButton(dc, {142, 94, 120, 30}, "Delete all", true);
  ui::Button(dc, {270, 94, 30, 30}, "\u2212", false, false, false);
  ui::Button(dc, {308, 94, 30, 30}, "+", false, false, true);

  Caption(dc, {14, 132, 200, 16}, "Segments");
  ui::Segment(dc, {14, 150, 90, 24}, "Auto", true, false);
  ui::Segment(dc, {110, 150, 90, 24}, "Timer", false, false);
  ui::Segment(dc, {206, 150, 90, 24}, "Off", false, true);

  Caption(dc, {14, 182, 200, 16}, "Switch rows and check boxes");
  ui::ToggleRow(dc, {14, 200, 210, 24}, "Show prices", true, false);
  ui::ToggleRow(dc, {240, 200, 210, 24}, "Translucent", false, true);
  ui::Checkbox(dc, {14, 230, 140, 20}, "Own store", true, false, false);
  ui::Checkbox(dc, {160, 230, 140, 20}, "Inventory", false, false, true);
  ui::Checkbox(dc, {306, 230, 140, 20}, "Cash shop", true, true, false);

  Caption(dc, {14, 258, 200, 16}, "Icon buttons");
  ui::IconButton(dc, {14, 276, 100, 28}, static_cast<int>(Icon::kPause), t[kPause], "Pause", false, false);
  ui::IconButton(dc, {120, 276, 100, 28}, static_cast<int>(Icon::kPlay), t[kResume], "Resume", false, true);
  ui::IconButton(dc, {226, 276, 100, 28}, static_cast<int>(Icon::kSend), t[kSend], "Send", true, false);

  Caption(dc, {14, 310, 300, 16}, "Steppers");
  ui::Stepper(dc, {200, 328, 30, 26}, "Capture interval", {294, 328, 30, 26}, 500, false, false, true);
  settingsfile::Settings st;
  ui::SizeStepper(dc, {200, 360, 30, 26}, {286, 360, 30, 26}, 2, "Price window", false, st, true, false);
  Caption(dc, {14, 392, 300, 16}, "Sliders");
  ui::StepSlider(dc, {110, 410, 240, 24}, "Icon size", 125, false);
  ui::StepSlider(dc, {110, 438, 240, 24}, "Off a step", 110, false);
  ui::StepSlider(dc, {110, 466, 240, 24}, "Disabled", 150, true);
  ui::AlphaSlider(dc, {14, 494, 24, 24}, 70, Font::kSmall, {44, 494, 300, 24}, {350, 494, 60, 24});

  Caption(dc, {14, 524, 300, 16}, "Side buttons, icons, grip, glow");
  ui::SideButton(dc, {14, 544, 28, 28}, "close", false, false);
  ui::SideButton(dc, {48, 544, 28, 28}, "close", false, true);
  ui::SideButton(dc, {82, 544, 28, 28}, "pin", true, false);
  ui::SideButton(dc, {116, 544, 28, 28}, "pin", false, true);
  ui::CrossIcon(dc, 164, 558, 5, t[kText]);
  ui::PinIcon(dc, 190, 558, t[kText]);
  ui::GlyphCheck glyphs;
  ui::DrawEye(dc, glyphs, {206, 544, 28, 28}, t[kText], false);
  ui::Grip(dc, {240, 544, 28, 28});
  // The community button with its glow behind it.
  if (auto glow = ui::CommunityGlow({300, 540, 30, 30}, s, light))
    Blit(canvas, glow->pix, glow->w, glow->h, glow->x, glow->y, false);
  canvas.Flush();
  return Report(path, canvas.WritePng(path).has_value());
}

// Drawn at scale 1, so the logical boxes of the checkerboard and the device positions Blit takes
// are the same numbers.
int PicturesSheet(const fs::path& path) {
  const Theme& t = ThemeOf(false);
  auto painter = Painter::New(1);
  Canvas canvas(760, 520);
  Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  // A checkerboard shows where the pictures are see-through.
  for (int y = 0; y < 520; y += 10)
    for (int x = 0; x < 760; x += 10)
      dc.Fill({x, y, 10, 10}, ((x + y) / 10) % 2 ? Rgb(0x9CA3AF) : Rgb(0xD1D5DB), 0,
              ((x + y) / 10) % 2 ? Rgb(0x9CA3AF) : Rgb(0xD1D5DB));
  // Eleven to a row, 68 apart: 64 for the picture and 4 for the gap. Number 12 lands in column 1
  // of row 1, at (78, 78). Two rows end at 142; a third would start at 146 and run into the menu
  // pictures at 160, so the space holds 22.
  for (int k = 0; k < kEmojiCount; ++k) {
    const int x = 10 + (k % 11) * 68, y = 10 + (k / 11) * 68;
    Blit(canvas, EmojiPixels(k, 64), 64, 64, x, y, true);
  }
  int i = 0;
  for (std::string_view name : kMenuPictures) {
    auto pic = HeaderPicture(name);
    if (pic) Blit(canvas, SquarePixels(*pic, 64), 64, 64, 10 + (i % 11) * 68, 160 + (i / 11) * 68, true);
    // Counted even when the picture was not found, so its cell stays empty and the later ones keep
    // their places.
    ++i;
  }
  Blit(canvas, BrandPixels(128, false), 128, 128, 10, 310, true);
  Blit(canvas, BrandPixels(128, true), 128, 128, 148, 310, true);
  Blit(canvas, BrandPixels(32, false), 32, 32, 286, 310, true);
  Blit(canvas, CommunityPixels(128), 128, 128, 330, 310, true);
  Blit(canvas, SignInPixels(128), 128, 128, 468, 310, true);
  Blit(canvas, SignInPixels(24), 24, 24, 606, 310, true);
  // Starts at 350 rather than 310 because the small sign-in picture above it reaches down to 334
  // and across to 630, past this one's left edge at 620.
  Blit(canvas, EmojiPixels(15, 128), 128, 128, 620, 350, true);
  canvas.Flush();
  return Report(path, canvas.WritePng(path).has_value());
}

// An encoding error is returned before the path is touched. The permissions amount to mode 0644.
Result<void> WriteImage(const img::Image& im, const fs::path& path) {
  auto png = BD_TRY(img::EncodePNG(im));
  using std::filesystem::perms;
  return WriteFileAtomic(path, png, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
}

// RunOver keeps control until the dialog is answered, so the picture has to be taken from inside
// it. A message posted to the main window beforehand is handled while the dialog is up; its
// handler takes the picture and then closes the dialog.
int DialogShot(bool arabic, const fs::path& path) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  // 144 dpi is 1.5 times the usual 96 and so agrees with the scale s used for painting below.
  sim.SimDesktop().SetMonitors(
      {{platform::Rect::XYWH(0, 0, 900, 560), platform::Rect::XYWH(0, 0, 900, 560), 144, true}});
  sim.SimDesktop().SetBackground({40, 44, 52, 255});
  const double s = 1.5;
  ui::Dialogs dialogs(sim);
  // Stays empty if the handler never runs, which the last line of this function reports as a
  // failure.
  img::Image shot;
  (void)sim.SimWindows().RegisterClass({"Main", [&](const platform::Message& m) -> std::optional<int64_t> {
                                          if (m.id == platform::msg::kApp + 1) {
                                            shot =
                                                sim.SimDesktop().Compose(platform::Rect::XYWH(0, 0, 900, 560), false);
                                            // Pressed only after Compose: the other way round, the
                                            // dialog could be gone from the picture. Without the
                                            // key nothing here would answer the dialog.
                                            sim.SimWindows().KeyDown(platform::key::kEscape);
                                            return 0;
                                          }
                                          return std::nullopt;
                                        }});
  // 600 × 480 pixels is the 400 × 320 widget painted below at scale 1.5.
  const platform::Handle main =
      *sim.SimWindows().Create({"Main", "Brannockdale", platform::Rect::XYWH(150, 40, 600, 480), {.layered = true}});
  auto painter = Painter::New(s);
  const Theme& t = ThemeOf(false);
  // A run in another language asks a question the program asks, so that
  // its table answers for every word.
  const bool translated = !arabic && bd::uishot::RunLanguage() != "en";
  ui::Presenter pr(sim, nullptr);
  (void)pr.PresentWidget(
      main, 400, 320, s,
      [&](const Dc& dc) {
        dc.Fill({0, 0, 400, 320}, t[kBg], 8, t[kLine]);
        dc.Text(translated ? "Brannockdale" : "The control widget", {14, 8, 300, 24}, t[kDim], Font::kBody);
      },
      {}, t, *painter);
  (void)sim.SimWindows().Show(main, platform::ShowCommand::kShow);
  dialogs.SetMain(main);
  (void)sim.SimWindows().Post(main, platform::msg::kApp + 1);
  // Set before the look is built, since the look takes its direction from i18n::RTL(). The main
  // window has been painted by now, so the switch to Arabic concerns the dialog alone.
  i18n::Set(arabic ? "ar" : bd::uishot::RunLanguage());
  ui::DialogLook look{s, painter.get(), &t, i18n::RTL()};
  if (arabic) {
    (void)dialogs.RunOver(look, main, "هل تريد إغلاق البرنامج؟\nسيتوقف قياس الخبرة.", "سيتوقف قياس الخبرة.",
                          {"نعم", "لا"}, 0);
  } else if (translated) {
    (void)dialogs.RunOver(look, main, "Close the Brannockdale client and stop the local server?", "", {"Yes", "No"}, 0);
  } else {
    (void)dialogs.RunOver(look, main,
                          "Reset every setting to its default?\nYour windows, shortcuts and looks go back to how "
                          "they were at the first start.",
                          "", {"Reset", "Export, then reset", "Cancel"}, 2);
  }
  // Undoes the switch to Arabic, so that sheets drawn after this one are back in the run's
  // language.
  i18n::Set(bd::uishot::RunLanguage());
  return Report(path, !shot.Empty() && WriteImage(shot, path).has_value());
}

int LayeredShot(const fs::path& path) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  sim.SimDesktop().SetMonitors(
      {{platform::Rect::XYWH(0, 0, 800, 500), platform::Rect::XYWH(0, 0, 800, 500), 96, true}});
  img::Image board(img::Rect::XYWH(0, 0, 800, 500));
  // Squares of 40 pixels in two strong colours make it plain how much shows through. At (40, 0)
  // the sum is 1, which gives red; at (40, 40) it is 2, which gives the pale colour.
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 800; ++x)
      board.Set(x, y, ((x / 40) + (y / 40)) % 2 ? img::RGBA{220, 60, 60, 255} : img::RGBA{240, 230, 200, 255});
  sim.SimDesktop().AddWindow({.exe = "MapleStory.exe",
                              .title = "MapleStory",
                              .className = "MapleStoryClass",
                              .window = platform::Rect::XYWH(0, 0, 800, 500),
                              .picture = board});
  (void)sim.SimWindows().RegisterClass({"Tool", [](const platform::Message&) { return std::optional<int64_t>(); }});
  const Theme& t = ThemeOf(false);
  auto painter = Painter::New(1);
  ui::Presenter pr(sim, nullptr);
  auto paint = [&](std::string_view title) {
    // The title is captured by value because the returned painter outlives this call's parameter.
    // It is still only a view, so the text behind it must last until Present has painted; the
    // literals passed below do.
    return [&t, title](const Dc& dc) {
      dc.Fill({0, 0, 300, 200}, t[kBg], 12, t[kLine]);
      dc.Fill({1, 1, 298, 30}, t[kPanel], 0, t[kPanel]);
      dc.Text(title, {12, 1, 280, 30}, t[kAccent], Font::kBody);
      dc.Text("EXP per hour", {12, 44, 150, 24}, t[kText], Font::kBody);
      dc.Text("1,234,567", {160, 44, 120, 24}, t[kGreen], Font::kMeter, kAlignRight);
      ui::Button(dc, {12, 150, 120, 32}, "Send now", true, false, false);
    };
  };
  settingsfile::Settings half;
  half.translucent = true;
  half.opacity = 50;
  const platform::Handle a = *sim.SimWindows().Create(
      {"Tool", "fade", platform::Rect::XYWH(60, 60, 300, 200), {.layered = true, .topmost = true}});
  (void)pr.Present({a, 300, 200, 1.0, 255, paint("50 %, whole window")}, half, t, *painter);
  (void)sim.SimWindows().Show(a, platform::ShowCommand::kShowNoActivate);
  // Changed only after the first window was presented, which is why that one is drawn without
  // solid text.
  half.solidText = true;
  const platform::Handle b = *sim.SimWindows().Create(
      {"Tool", "solid", platform::Rect::XYWH(420, 60, 300, 200), {.layered = true, .topmost = true}});
  (void)pr.Present({b, 300, 200, 1.0, 255, paint("50 %, solid text")}, half, t, *painter);
  (void)sim.SimWindows().Show(b, platform::ShowCommand::kShowNoActivate);
  // Only the top 300 of the desktop's 500 rows are kept; both windows end at 260.
  const img::Image shot = sim.SimDesktop().Compose(platform::Rect::XYWH(0, 0, 800, 300), false);
  return Report(path, WriteImage(shot, path).has_value());
}

}  // namespace

// The fake clock stays in place until the return, so drawing that asks the program's clock does
// not depend on the real time. Despite its name, dialog-en.png is drawn in the run's language.
int MoreShots(const fs::path& folder) {
  FakeClock clock;
  ScopedClock clockScope(clock);
  int failed = 0;
  failed |= Controls(false, folder / "controls-dark-1.5x.png");
  failed |= Controls(true, folder / "controls-light-1.5x.png");
  failed |= PicturesSheet(folder / "pictures.png");
  failed |= DialogShot(false, folder / "dialog-en.png");
  failed |= DialogShot(true, folder / "dialog-ar.png");
  failed |= LayeredShot(folder / "layered-50.png");
  return failed;
}

}  // namespace bd::uishot
