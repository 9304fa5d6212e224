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

Result<Frame> DrawFrame(const FrameSpec& frameSpec) {
  if (frameSpec.width < 1 || frameSpec.height < 1 ||
      int64_t{frameSpec.width} * frameSpec.height > img::kDefaultMaxPixels) {
    return Failf("testkit: bad client size {}x{}", frameSpec.width, frameSpec.height);
  }
  const img::Rect client =
      img::Rect::XYWH(frameSpec.origin.x, frameSpec.origin.y, frameSpec.width, frameSpec.height);
  FrameGeometry g;
  g.screen = BD_TRY(PlaceVirtualScreen(client, frameSpec.scale, frameSpec.letterbox));
  Canvas c = BD_TRY(Canvas::Make(client));

  DrawScene(c, g.screen);
  if (frameSpec.statusBar) g.statusBar = BD_TRY(DrawStatusBar(c, g.screen, *frameSpec.statusBar));
  g.minimap = BD_TRY(DrawMinimap(c, g.screen, frameSpec.minimap));
  if (frameSpec.minimapBand) {
    g.minimapBand = BD_TRY(DrawMinimapBand(c, g.minimap.view, *frameSpec.minimapBand));
  }
  if (frameSpec.party) g.party = BD_TRY(DrawParty(c, g.screen, *frameSpec.party));
  if (frameSpec.statWindow) g.statWindow = BD_TRY(DrawStatWindow(c, g.screen, *frameSpec.statWindow));
  for (const TabbedWindowSpec& t : frameSpec.tabbed) g.tabbed.push_back(BD_TRY(DrawTabbedWindow(c, g.screen, t)));
  if (frameSpec.vendor) g.vendor = BD_TRY(DrawVendor(c, g.screen, *frameSpec.vendor));
  if (frameSpec.store) g.store = BD_TRY(DrawStoreWindow(c, g.screen, *frameSpec.store));
  if (frameSpec.changeChannel) {
    g.changeChannel = BD_TRY(DrawChangeChannel(c, g.screen, *frameSpec.changeChannel));
  }
  for (const FrameSpec::Tooltip& t : frameSpec.tooltips) {
    const UnitMap at = g.screen.GameTopLeft();
    g.tooltips.push_back(BD_TRY(DrawItemTooltip(c, {at.X(t.u), at.Y(t.v)}, g.screen.scale, t.drawn)));
  }
  for (const FrameSpec::SkillTooltip& t : frameSpec.skillTooltips) {
    const UnitMap at = g.screen.GameTopLeft();
    g.skillTooltips.push_back(BD_TRY(DrawSkillTooltip(c, {at.X(t.u), at.Y(t.v)}, g.screen.scale, t.drawn)));
  }

  // The cash shop is the whole game picture: nothing of the field shows.
  if (frameSpec.cashShop) g.cashShop = BD_TRY(DrawCashShop(c, g.screen));

  // The bars go on last: the game draws nothing beside its picture.
  for (img::Rect bar : {img::Rect{client.x0, client.y0, g.screen.game.x0, client.y1},
                        img::Rect{g.screen.game.x1, client.y0, client.x1, client.y1}}) {
    if (bar.Empty()) continue;
    c.Fill(bar, kBarBlack);
    g.bars.push_back(bar);
  }
  // The login and black screens are the whole window, bars included.
  if (frameSpec.login) g.login = BD_TRY(DrawLogin(c, *frameSpec.login));
  if (frameSpec.black) c.Fill(client, kBarBlack);
  return Frame{c.ToImage(), std::move(g)};
}

}  // namespace bd::testkit
