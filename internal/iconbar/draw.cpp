#include "iconbar/draw.h"

#include <cmath>
#include <cstring>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "iconbar/buttons.h"

namespace bd::iconbar {

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

bool Highlighted(int id, const BarState& st) {
  const FeatureButton* b = FeatureButtonOf(id);
  return b && b->lit && b->lit(st.settings);
}

bool Struck(int id, const BarState& st) {
  const FeatureButton* b = FeatureButtonOf(id);
  return b && b->struck && b->struck(st.settings);
}

// The bar's own buttons wear the features' badge: a rounded slate tile
// of the pictures' size with a white figure, so the bar shows one style.
constexpr gfx::Colour kTile{0x47, 0x55, 0x69};
constexpr gfx::Colour kTileEdge{0x6F, 0x7A, 0x8A};  // the badges' light rim

// TileOf is where a button's badge goes: the 22-pixel square of the
// pictures, less their margin.
gfx::Rect TileOf(gfx::Rect r) { return {r.x + (r.w - 22) / 2 + 1, r.y + (r.h - 22) / 2 + 1, 20, 20}; }

// Paints the pill and each button's background, and the bar's own buttons'
// badges with their figures (onTile draws the figures in the dark theme's
// colours, white on the slate); the features' pictures are laid on the
// pixels afterwards.
void Paint(const gfx::Dc& dc, const gfx::Dc& onTile, const Geometry& g, const Layout& l, const BarState& st) {
  const gfx::Theme& t = dc.theme();
  if (auto panel = g.Panel(l.width, l.height)) dc.Fill(*panel, t[gfx::kPanel], 12, t[gfx::kLine]);
  for (const Placed& b : l.buttons) {
    const gfx::Rect r = b.rect;
    const int corner = r.h / 2;
    const bool through = b.control == control::kClickThrough && st.settings.clickThrough;
    if (st.hover == b.control && b.control == control::kQuit) {
      dc.Fill(r, t[gfx::kBad], corner, t[gfx::kBad]);
    } else if (st.hover == b.control) {
      dc.Fill(r, t[gfx::kHover], corner, t[gfx::kHover]);
    } else if (through || Highlighted(b.control, st)) {
      dc.Fill(r, t[gfx::kHover], corner, t[gfx::kAccent]);
    }
    const gfx::Rect tile = TileOf(r);
    const gfx::Colour white = onTile.theme()[gfx::kText];
    auto badge = [&](gfx::Colour fill) { dc.Fill(tile, fill, 5, kTileEdge); };
    switch (b.control) {
      case control::kMinimize:
        badge(kTile);
        onTile.Text("\u2013", tile, white, gfx::Font::kSymbol, gfx::kAlignCenter);
        break;
      case control::kQuit:
        badge(kTile);
        onTile.Text("\u2715", tile, white, gfx::Font::kSymbol, gfx::kAlignCenter);
        break;
      case control::kFullWidget:
        badge(kTile);
        onTile.Text("\u25B4", tile, white, gfx::Font::kSymbol, gfx::kAlignCenter);
        break;
      case control::kClickThrough:
        // On, the badge takes the accent, as the switch it stands for.
        badge(through ? t[gfx::kAccent] : kTile);
        onTile.DrawIcon(static_cast<int>(gfx::Icon::kPointer), tile.x + (tile.w - 14) / 2 + 1,
                        tile.y + (tile.h - 14) / 2, white);
        break;
      case control::kTheme:
        badge(kTile);
        onTile.ThemeIcon(tile, !st.settings.light, kTile);
        break;
      default:
        break;
    }
  }
}

// The picture of a button and where it goes, in logical pixels.
struct Face {
  std::string name;
  gfx::Rect box;
  bool wide = false;
  bool grey = false;
};

std::optional<Face> FaceOf(const Placed& b, const BarState& st) {
  const gfx::Rect r = b.rect;
  auto centred = [&](std::string name) {
    return Face{std::move(name), {r.x + (r.w - 22) / 2, r.y + (r.h - 22) / 2, 22, 22}};
  };
  switch (b.control) {
    case control::kNotifications:
      return centred(st.unread > 0 ? "menu_bell_alert" : "menu_bell");
    case control::kExpMeter:
      return Face{
          "menu_exp", {r.x + 2, r.y + (r.h - 13) / 2, r.w - 4, 13}, true, st.settings.expWinOff || st.settings.expOff};
    default:
      break;
  }
  const FeatureButton* feature = FeatureButtonOf(b.control);
  if (!feature || feature->picture.empty()) return std::nullopt;
  return centred(feature->picture);
}

}  // namespace

int DevicePixels(int logical, double s) { return std::max(1, static_cast<int>(logical * s)); }

const gfx::Pixels& BarLogo::At(int px, bool light) {
  if (pixels_.empty() || px != px_ || light != light_) {
    pixels_ = gfx::BrandPixels(px, light);
    px_ = px;
    light_ = light;
  }
  return pixels_;
}

gfx::Pixels RenderBar(const Geometry& g, const Layout& l, int out, const BarState& st, double s,
                      const gfx::Painter& painter, WideCache& wide, BarLogo& logo) {
  const int w = DevicePixels(l.width, s), h = DevicePixels(l.height, s);
  gfx::Canvas canvas(w, h);
  gfx::Dc dc(canvas, painter, gfx::ThemeOf(st.settings.light));
  const gfx::Dc onTile(canvas, painter, gfx::ThemeOf(false));
  Paint(dc, onTile, g, l, st);
  canvas.Flush();
  gfx::Pixels px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    std::memcpy(&px[static_cast<size_t>(y) * w * 4], canvas.Data() + y * canvas.Stride(), static_cast<size_t>(w) * 4);
  }
  Surface surface{px, w, h};
  for (const Placed& b : l.buttons) {
    auto face = FaceOf(b, st);
    if (!face) continue;
    if (face->wide) {
      DrawWide(surface, wide, face->name, face->box, face->grey, s);
      continue;
    }
    auto picture = gfx::HeaderPicture(face->name);
    if (!picture) continue;
    const int side = Round(face->box.w * s);
    if (side < 1) continue;
    LayOver(surface, gfx::SquarePixels(*picture, side), side, side, Round(face->box.x * s), Round(face->box.y * s));
  }
  // A switched-off feature's strike goes over its picture.
  for (const Placed& b : l.buttons) {
    if (!Struck(b.control, st)) continue;
    const gfx::Rect r = b.rect;
    gfx::Canvas strike(w, h);
    gfx::Dc over(strike, painter, gfx::ThemeOf(st.settings.light));
    const gfx::Point stroke[] = {{r.x + 5, r.y + r.h - 5}, {r.x + r.w - 5, r.y + 5}};
    over.Polyline(stroke, 2, over.theme()[gfx::kBad]);
    strike.Flush();
    gfx::Pixels line(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const gfx::Pixel p = strike.At(x, y);
        uint8_t* q = &line[(static_cast<size_t>(y) * w + x) * 4];
        q[0] = p.b, q[1] = p.g, q[2] = p.r, q[3] = p.a;
      }
    }
    LayOver(surface, line, w, h, 0, 0);
  }
  const int logoSide = Round(44 * s);
  LogoPost(surface, out, logo.At(logoSide, st.settings.light), s, logoSide, g);
  if (st.paused) PausedPost(surface, s, g);
  return px;
}

}  // namespace bd::iconbar
