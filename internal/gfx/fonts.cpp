#include "gfx/fonts.h"

#include <mutex>
#include <string_view>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <fmt/format.h>

#include "base/bytefile.h"
#include "base/resources.h"

namespace bd::gfx {
namespace {

// Installed is whether fontconfig knows a family by exactly that name.
bool Installed(const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  const bool found = set != nullptr && set->nfont > 0;
  if (set != nullptr) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

// AddFromMemory hands fontconfig one embedded file through a file that
// stays readable for the life of the process: fontconfig, cairo and HarfBuzz
// all open fonts by path, lazily.
bool AddFromMemory(std::string_view name, std::string_view bytes) {
  auto path = FileOfBytes(name, bytes);
  return path && FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path->c_str()));
}

// The embedded files of each role, by name prefix; a role is registered
// when its first file is.
struct Role {
  std::string_view prefix;
  std::string_view family;
  std::string Faces::*face;
};
constexpr Role kRoles[] = {
    {"titan-one-", "Titan One", &Faces::title},
    {"sniglet-", "Sniglet", &Faces::body},
    {"m-plus-rounded-1c-", "Rounded Mplus 1c Bold", &Faces::number},
    {"michroma-", "Michroma", &Faces::wordmark},
};

Faces Register() {
  FcInit();
  Faces faces;
  faces.ui = StandIn("Segoe UI");
  faces.symbol = StandIn("Segoe UI Symbol");
  faces.title = faces.body = faces.number = faces.wordmark = faces.ui;
  for (const Role& role : kRoles) {
    bool any = false;
    for (const std::string& file : res::List("fonts")) {
      if (!file.starts_with(role.prefix) || !file.ends_with(".ttf")) continue;
      auto bytes = res::Open("fonts/" + file);
      if (bytes && AddFromMemory(file, *bytes)) any = true;
    }
    if (any) faces.*role.face = std::string(role.family);
  }
  // Pango keeps what it found of the fonts; let it look again.
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
  return faces;
}

}  // namespace

const Faces& RegisterFonts() {
  static const Faces kFaces = Register();
  return kFaces;
}

std::string StandIn(const std::string& windowsFace) {
  if (windowsFace == "Segoe UI") {
    static const std::string kUi = Installed("Segoe UI") ? "Segoe UI" : "Open Sans";
    return kUi;
  }
  if (windowsFace == "Segoe UI Symbol" || windowsFace == "Segoe MDL2 Assets") {
    static const std::string kSymbol = Installed(windowsFace) ? windowsFace : "Symbola";
    return kSymbol;
  }
  return windowsFace;
}

}  // namespace bd::gfx

// fontconfig keeps its parsed configuration and font sets until the process
// ends, and LeakSanitizer would report them at exit in every program that
// draws text. The runtime asks for this list by name; without the sanitizer
// nothing calls it. Weak, so that a program which also links the test kit's
// copy of the same list builds.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
