// The interface's typefaces: four embedded TrueType families made known to
// fontconfig (so Pango finds them) once per process, and the faces that
// stand in for the Windows fonts the windows were drawn with.
#pragma once

#include <string>

namespace bd::gfx {

// Faces names the family of each role. A role whose file could not be
// registered keeps the interface face (kUiFace's stand-in).
struct Faces {
  std::string title;     // "Titan One"
  std::string body;      // "Sniglet"
  std::string number;    // "Rounded Mplus 1c Bold" (M PLUS Rounded 1c)
  std::string wordmark;  // "Michroma"
  std::string ui;        // where a window asks for Segoe UI
  std::string symbol;    // where a window asks for Segoe UI Symbol or the glyph font
};

// RegisterFonts makes the embedded fonts (resources "fonts/*.ttf") known to
// fontconfig from memory, once per process whoever calls first; safe from
// any thread. It returns the faces to use. A file that fails to register
// leaves its role on the interface face; nothing is reported, since every
// window still draws.
const Faces& RegisterFonts();

// StandIn is the installed family that takes the place of a Windows face
// missing here: Open Sans for "Segoe UI", Symbola for "Segoe UI Symbol" and
// "Segoe MDL2 Assets", chosen once; any other name is returned as it is.
std::string StandIn(const std::string& windowsFace);

}  // namespace bd::gfx
