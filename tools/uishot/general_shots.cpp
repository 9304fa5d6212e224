/*
 * Draws the widget on its General tab into PNG files, one for each look in a short table. Draw
 * turns a table entry into a GeneralLook, measures it, then paints it; both steps go through a
 * GeneralScene, which plugs the General section into a widget frame. The two scene functions also
 * stand alone for callers that have a look and a Dc of their own.
 */
#include "general_shots.h"
#include "run_language.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "follow/general.h"
#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "hotkeys/hotkey.h"
#include "i18n/i18n.h"
#include "widget/controls.h"
#include "widget/language.h"
#include "widget/render.h"
#include "widget/view.h"

namespace {

using namespace bd;
using namespace bd::gfx;

struct Shot {
  std::string name;
  bool light = false;
  std::string lang = "en";
  // Changes the prepared look for one picture; may be empty, in which case the look is drawn as
  // prepared.
  std::function<void(follow::GeneralLook&)> state;
};

int Draw(const Shot& s, const std::filesystem::path& out) {
  const std::string lang = bd::uishot::StateLanguage(s.lang);
  i18n::SetSource({});
  i18n::Set(lang);
  follow::GeneralLook look;
  look.settings.light = s.light;
  look.settings.tab = follow::kTabGeneral;
  look.settings.language = lang;
  look.hideLabel = "Hide other windows";
  // Runs after the basic settings, so it can override them, and before the language label and the
  // height, which are worked out from the result.
  if (s.state) s.state(look);
  look.languageLabel = widget::LanguageLabel({}, look.settings);
  const int height = bd::uishot::GeneralWidgetHeight(look);
  auto painter = Painter::New(1.5);
  // The 1.5 scale in whole numbers: 600 is a logical width of 400, and the height grows by the
  // same 3 / 2.
  Canvas canvas(600, height * 3 / 2);
  const Dc dc(canvas, *painter, ThemeOf(s.light), widget::Mirrored(lang, false));
  bd::uishot::DrawGeneralWidget(dc, look);
  auto written = canvas.WritePng(out);
  // Puts the run's language back before the result is checked, so a failed write restores it too.
  i18n::Set(bd::uishot::RunLanguage());
  i18n::SetSource({});
  if (!written) {
    std::fprintf(stderr, "uishot: %s\n", written.error().Message().c_str());
    return 1;
  }
  std::printf("uishot: %s\n", out.string().c_str());
  return 0;
}

}  // namespace

namespace bd::uishot {

namespace {

// GeneralScene is the widget on its General tab with a look: its sections
// and its frame.
struct GeneralScene {
  // The frame points at plugs in this same object, and the section's paint keeps a reference to
  // the look: don't copy or move a scene, and keep the look alive as long as it.
  widget::Plugs plugs;
  widget::Frame f;

  explicit GeneralScene(const follow::GeneralLook& look) {
    plugs.Claim("widget", widget::FrameControls());
    widget::Section section = follow::GeneralSection();
    section.paint = [&look](const Dc& d, widget::Rect, const widget::View& v) {
      follow::DrawGeneral(d, widget::Layout(v), look);
    };
    widget::SetSectionLayout(follow::kTabGeneral, follow::GeneralLayout);
    (void)plugs.AddSection(std::move(section));
    f.data.settings = look.settings;
    f.data.server = {.local = true, .seen = true, .reachable = true};
    f.version = "1.4.2";
    f.hover = look.hover;
    f.plugs = &plugs;
    f.view = widget::ViewOf(f.data.settings, f.data.server, f.data.client, {});
    // Comes last, because ViewOf replaces the whole view and the tabs are filled from the sections
    // already added.
    widget::FillTabs(f.view, plugs);
  }
};

}  // namespace

// Builds a scene just to measure it, so a caller can size the canvas before drawing the same look.
int GeneralWidgetHeight(const follow::GeneralLook& look) {
  const GeneralScene scene(look);
  return widget::ShownHeight(scene.f.view, {});
}

// The frame and plugs handed to then belong to a local scene, so it must not keep references to
// them after it returns.
void DrawGeneralWidget(const gfx::Dc& dc, const follow::GeneralLook& look,
                       const std::function<void(const widget::Frame&, const widget::Plugs&)>& then) {
  const GeneralScene scene(look);
  widget::Render(dc, scene.f, widget::ShownHeight(scene.f.view, {}));
  if (then) then(scene.f, scene.plugs);
}

}  // namespace bd::uishot

int GeneralShots(const std::filesystem::path& folder) {
  const std::vector<Shot> shots = {
      {"general-dark", false, "en", [](follow::GeneralLook& l) { l.hover = follow::general::kHideOthers; }},
      {"general-light", true, "en",
       [](follow::GeneralLook& l) {
         l.settings.translucent = true;
         l.settings.opacity = 70;
         l.settings.uiScalePct = 120;
         l.settings.iconSize = 150;
         l.settings.iconSlide = "up";
         l.settings.uiHidden = true;
         l.capturing = true;
         l.hideNote = hotkeys::Taken({bd::settingsfile::kModCtrl | bd::settingsfile::kModShift, 34});
       }},
      {"general-ar", false, "ar", [](follow::GeneralLook& l) { l.settings.iconLeft = true; }},
  };
  int failed = 0;
  for (const Shot& s : shots) failed |= Draw(s, folder / (s.name + ".png"));
  return failed;
}
