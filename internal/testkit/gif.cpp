/*
 * Encodes test animations in memory with giflib, which hands its output piece by piece to a
 * callback that appends it to a string. A failed step clears a flag that skips the later writes,
 * and the error is thrown only after the encoder and the palette are released.
 */
#include "testkit/gif.h"

#include <gif_lib.h>

#include <stdexcept>

namespace bd::testkit {
namespace {

int Append(GifFileType* gif, const GifByteType* data, int n) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), n);
  // giflib takes a count other than n as a failed write.
  return n;
}

}  // namespace

std::string WriteGif(int w, int h, const std::vector<GifFrame>& frames) {
  std::string out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, Append, &err);
  if (gif == nullptr) throw std::runtime_error("testkit: giflib cannot open an encoder");
  // Selects GIF89a, the version that has the control extension carrying delay and disposal.
  EGifSetGifVersion(gif, true);
  GifColorType colours[4];
  for (int i = 0; i < 4; i++) colours[i] = {kGifPalette[i].r, kGifPalette[i].g, kGifPalette[i].b};
  ColorMapObject* palette = GifMakeMapObject(4, colours);
  bool ok = EGifPutScreenDesc(gif, w, h, 2, 0, palette) == GIF_OK;
  for (const GifFrame& f : frames) {
    GraphicsControlBlock gcb{f.disposal, false, f.delay, NO_TRANSPARENT_COLOR};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, f.area.x0, f.area.y0, f.area.Dx(), f.area.Dy(), false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(f.area.Dx(), static_cast<GifPixelType>(f.colour));
    for (int y = 0; ok && y < f.area.Dy(); y++) ok = EGifPutLine(gif, row.data(), f.area.Dx()) == GIF_OK;
  }
  // Closing comes first in the condition, so it runs even after a failed write.
  ok = EGifCloseFile(gif, &err) == GIF_OK && ok;
  GifFreeMapObject(palette);
  if (!ok) throw std::runtime_error("testkit: giflib cannot write the test GIF");
  return out;
}

}  // namespace bd::testkit
