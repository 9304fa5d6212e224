// Synthetic game frames: a picture of the game's client area drawn from the
// geometry, colours and texts that the recognition expects, because we have
// no screenshots of the game. The frames are honest stand-ins: recognition
// that passes on them proves the pipeline, not its accuracy on the real game.
//
// A frame is built from a FrameLook (client size and place, interface scale,
// what the interface shows) and comes with its FrameGeometry: where each
// element landed in screen pixels, for tests to assert against.
#pragma once

#include <optional>
#include <vector>

#include "base/error.h"
#include "img/image.h"
#include "testkit/frame_channel.h"
#include "testkit/frame_itemwin.h"
#include "testkit/frame_layout.h"
#include "testkit/frame_login.h"
#include "testkit/frame_minimap.h"
#include "testkit/frame_minimapband.h"
#include "testkit/frame_party.h"
#include "testkit/frame_stats.h"
#include "testkit/frame_statusbar.h"
#include "testkit/frame_store.h"
#include "testkit/frame_tooltip.h"

namespace bd::testkit {

// What a frame shows.
struct FrameLook {
  int width = 1366;   // the client area, pixels
  int height = 768;
  img::Point origin;  // the client area's top-left corner on the screen
  double scale = 0;   // interface scale; 0: the game's default for the client height
  bool letterbox = true;  // black bars beside the game picture where it is narrower
  std::optional<StatusBarLook> statusBar = StatusBarLook{};  // none: no status bar
  MinimapLook minimap;
  std::optional<MinimapBandLook> minimapBand;  // a map band in the expanded minimap
  std::optional<PartyLook> party;  // none: no party window
  std::optional<ChangeChannelLook> changeChannel;  // none: no Change Channel dialog
  std::optional<StatWindowLook> statWindow;  // none: no character stat window
  std::optional<StoreWindowLook> store;  // none: no store window
  std::vector<TabbedWindowLook> tabbed;   // inventory and equipment windows
  std::optional<VendorLook> vendor;       // none: no NPC shop
  bool cashShop = false;                  // the cash shop over the whole game picture, HUD included
  // Item tooltips, drawn over the windows; each dot is placed at (u, v)
  // units from the game picture's top-left corner.
  struct Tooltip {
    double u = 0, v = 0;
    ItemTooltipLook drawn;
  };
  std::vector<Tooltip> tooltips;
  // Skill tooltips, placed the same way.
  struct SkillTooltip {
    double u = 0, v = 0;
    SkillTooltipLook drawn;
  };
  std::vector<SkillTooltip> skillTooltips;
  // Whole-client screens drawn instead of the game picture: the login screen,
  // or the black screen of a channel change.
  std::optional<LoginLook> login;
  bool black = false;
};

// Where a frame's elements landed, in screen pixels.
struct FrameGeometry {
  VirtualScreen screen;          // the interface's placement
  std::vector<img::Rect> bars;   // black letterbox bars, left before right
  std::optional<StatusBarGeometry> statusBar;
  MinimapGeometry minimap;
  std::optional<MinimapBandGeometry> minimapBand;
  std::optional<PartyGeometry> party;
  std::optional<ChangeChannelGeometry> changeChannel;
  std::optional<StatWindowGeometry> statWindow;
  std::optional<StoreWindowGeometry> store;
  std::vector<TabbedWindowGeometry> tabbed;
  std::optional<VendorGeometry> vendor;
  std::optional<CashShopGeometry> cashShop;
  std::vector<ItemTooltipGeometry> tooltips;
  std::vector<SkillTooltipGeometry> skillTooltips;
  std::optional<LoginGeometry> login;
};

struct Frame {
  img::Image image;  // bounds: the client area at its screen origin
  FrameGeometry geometry;
};

// DrawFrame draws the client area of frameLook. The same frameLook always gives the
// same pixels. Fails for a client area that is empty or above 40 megapixels,
// a bad scale, values the interface cannot show, or a missing font.
Result<Frame> DrawFrame(const FrameLook& frameLook);

}  // namespace bd::testkit
