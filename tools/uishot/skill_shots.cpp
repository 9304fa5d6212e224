/*
 * Draws the skill pop-up and the control widget's Skills tab onto canvases and hands them to
 * WriteShot. SkillShots first fetches three skills from the built-in list and returns before any
 * picture is written if one is missing. Paint turns a Popup into a canvas of fitting size; Plain
 * writes that canvas as it is, while Beside lays it over a synthetic game frame. The section
 * layout and the language are state shared with the rest of the program, so Section and SkillShots
 * put them back after use.
 */
#include "skill_shots.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "i18n/i18n.h"
#include "skilldetail/check.h"
#include "skilldetail/draw.h"
#include "skilldetail/keys.h"
#include "skilldetail/tab.h"
#include "skills/list.h"
#include "testkit/frame.h"
#include "widget/render.h"
#include "widget/view.h"
#include "capture_line.h"
#include "write.h"
#include "run_language.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;
using skilldetail::SkillInfo;

// The credit line is made where each picture is drawn, as the window makes
// it: made once before the run's language was set, it stayed English.
constexpr std::string_view kCreditHost = "127.0.0.1";

// Looks a name up within the skill line of the given job. The seed is local, so the skill is
// returned as a copy; a seed that does not load and a name that is not found both print the reason
// and give nullopt.
std::optional<skills::Skill> SeedSkill(std::string_view name, std::string_view job) {
  auto seed = skills::Seed();
  if (!seed) {
    std::fprintf(stderr, "uishot: %s\n", seed.error().Message().c_str());
    return std::nullopt;
  }
  auto i = skills::Find(seed->skills, name, skills::JobLine(job));
  if (!i) {
    std::fprintf(stderr, "uishot: the built-in list has no %s\n", std::string(name).c_str());
    return std::nullopt;
  }
  return seed->skills[*i];
}

// What one pop-up picture varies. Sizes are worked out in layout units and multiplied by scale at
// the end; rtl mirrors the picture even when the run itself is not mirrored.
struct Popup {
  SkillInfo info;
  int64_t shift = 0;
  bool pinned = false;
  bool light = false;
  double scale = 1;
  bool rtl = false;
};

// Paint draws the pop-up on a canvas of its own size.
std::unique_ptr<gfx::Canvas> Paint(const Popup& p) {
  auto painter = gfx::Painter::New(p.scale);
  const gfx::Theme& t = gfx::ThemeOf(p.light);
  // The canvas's height depends on the number of lines, and PopupLines needs a Dc to make them. A
  // canvas of one pixel breaks that circle: it serves the measuring and is then dropped.
  const gfx::Canvas probe(1, 1);
  const gfx::Dc measure(probe, *painter, t, bd::uishot::RunMirrored());
  const std::vector<skilldetail::SkillLine> lines = skilldetail::PopupLines(measure, p.info, p.shift,
                                                                              skilldetail::Credit(std::string(kCreditHost)));
  const int height = skilldetail::PopupHeight(lines.size());
  // Rounded, not cut, to whole pixels: a height of 101 units at scale 1.5 is 151.5 and becomes
  // 152.
  auto canvas = std::make_unique<gfx::Canvas>(static_cast<int>(std::lround(skilldetail::kPopupW * p.scale)),
                                              static_cast<int>(std::lround(height * p.scale)));
  const gfx::Dc dc(*canvas, *painter, t, p.rtl || bd::uishot::RunMirrored());
  skilldetail::DrawSkill(dc, lines, skilldetail::kPopupW, height, p.pinned, p.info);
  return canvas;
}

int Plain(const fs::path& out, const Popup& p) { return WriteShot(*Paint(p), out); }

// Beside paints a synthetic skill tooltip of the game and the pop-up where
// the program puts it: right of the tooltip's box by 8 pixels at its scale.
int Beside(const fs::path& out, const Popup& p) {
  testkit::FrameLook look;
  // A 16:9 game window whose height follows the scale: at 1.5 it is 1152 high and 2048 wide, at 1
  // it is 768 high and 1365 wide, the division dropping the fraction.
  look.height = static_cast<int>(768 * p.scale);
  look.width = look.height * 16 / 9;
  look.scale = p.scale;
  // As wide as the box the program takes a tooltip for, 425 units.
  look.skillTooltips.push_back({300, 60,
                                {.name = p.info.skill.name,
                                 .description = {"Builds up combo orbs around the warrior."},
                                 .level = "Current Level: " + std::to_string(p.info.level),
                                 .next = "Next Level: " + std::to_string(p.info.level + 1),
                                 .width = 420}});
  auto frame = testkit::DrawFrame(look);
  // The tooltip's dot is read from the frame's geometry below, so a frame without a skill tooltip
  // counts as a failure too.
  if (!frame || frame->geometry.skillTooltips.empty()) {
    std::fprintf(stderr, "uishot: %s: no frame\n", out.string().c_str());
    return 1;
  }
  const img::Point dot = frame->geometry.skillTooltips[0].dot;
  const img::Rect anchor = skilldetail::TipAnchor(dot, p.scale);
  const std::unique_ptr<gfx::Canvas> popup = Paint(p);
  // The picture is a cut of the game frame whose corner lies 30 units left of and above the dot,
  // 45 pixels at scale 1.5. x0, y0, px and py are in the frame's pixels; subtracting x0 and y0
  // turns a place into one on the canvas.
  const int x0 = dot.x - static_cast<int>(30 * p.scale), y0 = dot.y - static_cast<int>(30 * p.scale);
  const int px = anchor.x1 + static_cast<int>(8 * p.scale), py = anchor.y0;
  // The cut ends 20 units beyond the pop-up's right and lower edges, which leaves a margin of 30
  // pixels there at scale 1.5.
  const int w = px + popup->Width() + static_cast<int>(20 * p.scale) - x0;
  const int h = py + popup->Height() + static_cast<int>(20 * p.scale) - y0;
  gfx::Canvas canvas(w, h);
  // The game's picture under it, as premultiplied pixels (it is opaque).
  const img::Image& pic = frame->image;
  const img::Rect b = pic.Bounds();
  cairo_surface_t* game = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // Cairo chooses the row length and may pad it, so rows are stepped by the stride and not by 4 *
  // w.
  const int stride = cairo_image_surface_get_stride(game);
  uint8_t* data = cairo_image_surface_get_data(game);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const img::Point at{x0 + x, y0 + y};
      // The cut may reach past the frame's edge, as the pop-up's place does not depend on the
      // frame's size; such pixels become opaque black.
      const img::RGBA c = b.Contains(at) ? pic.At(at.x, at.y) : img::RGBA{0, 0, 0, 255};
      uint8_t* px4 = data + y * stride + 4 * x;
      // ARGB32 is one 32-bit word in the machine's byte order, so on a little-endian machine the
      // bytes run blue, green, red, alpha.
      px4[0] = c.b;
      px4[1] = c.g;
      px4[2] = c.r;
      px4[3] = 255;
    }
  }
  // Cairo has to be told that the pixels were changed behind its back, or it may go on using what
  // it had kept of the surface.
  cairo_surface_mark_dirty(game);
  cairo_t* cr = canvas.Context();
  cairo_set_source_surface(cr, game, 0, 0);
  cairo_paint(cr);
  // The context holds its own reference to its source, so the surface can be released here.
  cairo_surface_destroy(game);
  cairo_set_source_surface(cr, cairo_get_target(popup->Context()), px - x0, py - y0);
  cairo_paint(cr);
  return WriteShot(canvas, out);
}

// Section draws the whole control widget on its Skills tab.
int Section(const fs::path& out, bool light, double scale) {
  widget::Plugs plugs;
  // The layout is registered outside this function and outlives it, so it is taken back at the
  // end. It has to be in place before ViewOf, FillTabs and ShownHeight work out the view.
  widget::SetSectionLayout(skilldetail::kTabSkills, skilldetail::TabLayout);
  widget::Section section = skilldetail::TabSection();
  settingsfile::Settings s;
  s.light = light;
  s.tab = skilldetail::kTabSkills;
  s.Set(skilldetail::kSkillsOn, true);
  s.Set(skilldetail::kSkillsHold, true);
  // A key of its own: Ctrl+Q is the Quests window's.
  s.Set(skilldetail::kSkillKey, settingsfile::Hotkey{settingsfile::kModCtrl, 'K'});
  s.Set(skilldetail::kSkillsSize, 125);
  // The lambda keeps its own copy of the settings, taken here, so the values it draws with must be
  // set above this line. The hover value draws the tab with the pointer on its key field.
  section.paint = [s](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    skilldetail::DrawTab(dc, widget::Layout(v), s, {.hover = skilldetail::tab::kKey});
  };
  (void)plugs.AddSection(std::move(section));
  widget::Frame f;
  widget::ViewFlags flags;
  f.data.settings = s;
  f.data.server = {.local = true, .seen = true, .reachable = true, .map = "Henesys"};
  f.data.client.active = true;
  f.data.client.capture = bd::uishot::CaptureLine();
  f.data.client.link = "connected";
  f.version = "1.4.2";
  // The frame points at plugs without owning it; plugs lives until the function returns, after
  // Render.
  f.plugs = &plugs;
  f.view = widget::ViewOf(f.data.settings, f.data.server, f.data.client, flags);
  widget::FillTabs(f.view, plugs);
  // The height is asked for once FillTabs has put the plugged section's tab into the view, and it
  // sizes the canvas, so this order matters.
  const int height = widget::ShownHeight(f.view, flags);
  auto painter = gfx::Painter::New(scale);
  gfx::Canvas canvas(static_cast<int>(std::lround(400 * scale)), static_cast<int>(std::lround(height * scale)));
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(light), bd::uishot::RunMirrored());
  widget::Render(dc, f, height);
  // The result is held back so that the layout is removed whether or not the writing worked.
  const int failed = WriteShot(canvas, out);
  widget::SetSectionLayout(skilldetail::kTabSkills, nullptr);
  return failed;
}

}  // namespace

int SkillShots(const fs::path& folder) {
  // The character of the try-out's game: a level 45 hermit, and a crusader.
  const std::optional<skills::Skill> strike = SeedSkill("Power Strike", "Hermit");
  const std::optional<skills::Skill> combo = SeedSkill("Combo Attack", "Crusader");
  const std::optional<skills::Skill> haste = SeedSkill("Haste", "Hermit");
  if (!strike || !combo || !haste) return 1;
  // Results are joined with |=, so a picture that fails does not keep the later ones from being
  // drawn.
  int failed = 0;
  failed |= Plain(folder / "skill-popup-dark.png",
                  {.info = {.show = true, .skill = *strike, .level = 5, .playerLevel = 45}, .scale = 1});
  failed |= Beside(folder / "skill-popup-30-light.png",
                   {.info = {.show = true, .skill = *combo, .level = 10, .playerLevel = 75}, .light = true, .scale = 1.5});
  failed |= Plain(folder / "skill-popup-pinned.png",
                  {.info = {.show = true, .skill = *haste, .level = 0, .playerLevel = 45}, .shift = 2, .pinned = true,
                   .scale = 1.5});
  failed |= Section(folder / "skills-section.png", false, 1.5);
  // Mirrored for a right-to-left language: the places turn, the glyphs and
  // the numbers' order within a line do not.
  i18n::Set("ar");
  failed |= Plain(folder / "skill-popup-ar.png",
                  {.info = {.show = true, .skill = *strike, .level = 20, .playerLevel = 200}, .pinned = true, .scale = 1,
                   .rtl = true});
  // Gives the run's language back to the pictures drawn after these.
  i18n::Set(bd::uishot::RunLanguage());
  return failed;
}

}  // namespace bd::uishot
