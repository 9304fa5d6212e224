#include "testkit/frame.h"

#include <algorithm>
#include <cstdint>

#include "img/codec.h"
#include "testkit/draw_canvas.h"

namespace bd::testkit {
namespace {

// The scene behind the interface: sky down to a ground line, ground below it
// (units from the virtual screen's bottom-left corner). Its colours are none
// that the recognition looks for, and never black, so that only letterbox
// bars read as bars.
constexpr double kGroundY = -168, kGroundEdge = 4;
constexpr img::RGBA kSkyTop{112, 160, 214, 255}, kSkyBottom{176, 206, 232, 255};
constexpr img::RGBA kGroundEdgeColour{72, 112, 52, 255};
constexpr img::RGBA kGroundTop{100, 146, 76, 255}, kGroundBottom{84, 116, 62, 255};
constexpr img::RGBA kBarBlack{0, 0, 0, 255};

void DrawScene(Canvas& c, const VirtualScreen& vs) {
  const UnitMap m = vs.BottomLeft();
  const img::Rect game = vs.game;
  int ground = std::clamp(m.Y(kGroundY), game.y0, game.y1);
  c.FillRows({game.x0, game.y0, game.x1, ground}, kSkyTop, kSkyBottom);
  c.FillRows({game.x0, ground, game.x1, game.y1}, kGroundTop, kGroundBottom);
  img::Rect edge = m.Place(0, kGroundY, 0, kGroundEdge);
  c.Fill({game.x0, edge.y0, game.x1, edge.y1}, kGroundEdgeColour);
}

}  // namespace

Result<Frame> DrawFrame(const FrameLook& frameLook) {
  if (frameLook.width < 1 || frameLook.height < 1 ||
      int64_t{frameLook.width} * frameLook.height > img::kDefaultMaxPixels) {
    return Failf("testkit: bad client size {}x{}", frameLook.width, frameLook.height);
  }
  const img::Rect client =
      img::Rect::XYWH(frameLook.origin.x, frameLook.origin.y, frameLook.width, frameLook.height);
  FrameGeometry g;
  g.screen = BD_TRY(PlaceVirtualScreen(client, frameLook.scale, frameLook.letterbox));
  Canvas c = BD_TRY(Canvas::Make(client));

  DrawScene(c, g.screen);
  if (frameLook.statusBar) g.statusBar = BD_TRY(DrawStatusBar(c, g.screen, *frameLook.statusBar));
  g.minimap = BD_TRY(DrawMinimap(c, g.screen, frameLook.minimap));
  if (frameLook.minimapBand) {
    g.minimapBand = BD_TRY(DrawMinimapBand(c, g.minimap.view, *frameLook.minimapBand));
  }
  if (frameLook.party) g.party = BD_TRY(DrawParty(c, g.screen, *frameLook.party));
  if (frameLook.statWindow) g.statWindow = BD_TRY(DrawStatWindow(c, g.screen, *frameLook.statWindow));
  for (const TabbedWindowLook& t : frameLook.tabbed) g.tabbed.push_back(BD_TRY(DrawTabbedWindow(c, g.screen, t)));
  if (frameLook.vendor) g.vendor = BD_TRY(DrawVendor(c, g.screen, *frameLook.vendor));
  if (frameLook.store) g.store = BD_TRY(DrawStoreWindow(c, g.screen, *frameLook.store));
  if (frameLook.changeChannel) {
    g.changeChannel = BD_TRY(DrawChangeChannel(c, g.screen, *frameLook.changeChannel));
  }
  for (const FrameLook::Tooltip& t : frameLook.tooltips) {
    const UnitMap at = g.screen.GameTopLeft();
    g.tooltips.push_back(BD_TRY(DrawItemTooltip(c, {at.X(t.u), at.Y(t.v)}, g.screen.scale, t.drawn)));
  }
  for (const FrameLook::SkillTooltip& t : frameLook.skillTooltips) {
    const UnitMap at = g.screen.GameTopLeft();
    g.skillTooltips.push_back(BD_TRY(DrawSkillTooltip(c, {at.X(t.u), at.Y(t.v)}, g.screen.scale, t.drawn)));
  }

  // The cash shop is the whole game picture: nothing of the field shows.
  if (frameLook.cashShop) g.cashShop = BD_TRY(DrawCashShop(c, g.screen));

  // The bars go on last: the game draws nothing beside its picture.
  for (img::Rect bar : {img::Rect{client.x0, client.y0, g.screen.game.x0, client.y1},
                        img::Rect{g.screen.game.x1, client.y0, client.x1, client.y1}}) {
    if (bar.Empty()) continue;
    c.Fill(bar, kBarBlack);
    g.bars.push_back(bar);
  }
  // The login and black screens are the whole window, bars included.
  if (frameLook.login) g.login = BD_TRY(DrawLogin(c, *frameLook.login));
  if (frameLook.black) c.Fill(client, kBarBlack);
  return Frame{c.ToImage(), std::move(g)};
}

}  // namespace bd::testkit
