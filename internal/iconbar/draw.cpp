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

// Paints the pill and each button's background and glyph; returns nothing
// for the pictures, which are laid on the pixels afterwards.
void Paint(const gfx::Dc& dc, const Geometry& g, const Layout& l, const BarState& st) {
  const gfx::Theme& t = dc.theme();
  if (auto panel = g.Panel(l.width, l.height)) dc.Fill(*panel, t[gfx::kPanel], 12, t[gfx::kLine]);
  for (const Placed& b : l.buttons) {
    const gfx::Rect r = b.rect;
    const int corner = r.h / 2;
    gfx::Colour back = t[gfx::kPanel];
    if (b.control == control::kClickThrough && st.settings.clickThrough) {
      back = t[gfx::kAccent];
      dc.Fill(r, back, corner, back);
    } else if (st.hover == b.control && b.control == control::kQuit) {
      back = t[gfx::kBad];
      dc.Fill(r, back, corner, back);
    } else if (st.hover == b.control) {
      back = t[gfx::kHover];
      dc.Fill(r, back, corner, back);
    } else if (Highlighted(b.control, st)) {
      back = t[gfx::kHover];
      dc.Fill(r, back, corner, t[gfx::kAccent]);
    }
    switch (b.control) {
      case control::kMinimize:
        dc.Text("\u2013", r, t[gfx::kText], gfx::Font::kSymbol, gfx::kAlignCenter);
        break;
      case control::kQuit:
        dc.Text("\u2715", r, t[gfx::kText], gfx::Font::kSymbol, gfx::kAlignCenter);
        break;
      case control::kFullWidget:
        dc.Text("\u25B4", r, t[gfx::kText], gfx::Font::kSymbol, gfx::kAlignCenter);
        break;
      case control::kClickThrough:
        dc.DrawIcon(static_cast<int>(gfx::Icon::kPointer), r.x + (r.w - 14) / 2 + 1, r.y + (r.h - 14) / 2,
                    st.settings.clickThrough ? t[gfx::kOnAccent] : t[gfx::kText]);
        break;
      case control::kTheme:
        dc.ThemeIcon(r, !st.settings.light, back);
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
  if (feature->large) return Face{feature->picture, {r.x + 2, r.y + (r.h - (r.w - 4)) / 2, r.w - 4, r.w - 4}};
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
  Paint(dc, g, l, st);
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
