#include "applog/log.h"
#include "glyph/glyph.h"
#include "scanner/scanner.h"

namespace bd::scanner {

Scanner Scanner::New(ocr::Engine& eng, int scale, Regions regs) {
  const bd::Result<glyph::Reader>& hud = glyph::HUD();
  if (!hud) {
    applog::Errorf("scanner: glyph reader off: {}", hud.error());
    return Scanner(eng, scale, std::move(regs));
  }
  // The shared reader lives for the whole run and is only read.
  const glyph::Reader* reader = &*hud;
  return Scanner(eng, scale, std::move(regs), [reader](const img::Gray& pic) { return reader->Read(pic); });
}

}  // namespace bd::scanner
