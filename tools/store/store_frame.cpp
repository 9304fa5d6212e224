// store_frame draws a synthetic game frame with the store window (the one the
// store readers' tests use) and writes it as PNG, for store_read and for a
// person to look at.
//
//   store_frame [-size WxH] [-setup] [-tip] [-windows] out.png
//
// It prints the anchor and scale to hand to store_read. With -tip the frame
// also shows the item tooltip of the hovered row beside the cursor's place,
// and a second tooltip further right, for store_tips; it prints the dots.
// With -windows the store moves right and draws what the window finder looks
// for, an NPC shop with a highlighted sell row stands left of it and the
// inventory right of it (no sales panel), for store_tips -windows.
// The try-out's frames with the player's store open are tools/tryframes'
// (-store).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "img/codec.h"
#include "testkit/frame.h"

namespace {

int Run(std::vector<std::string_view> args) {
  int width = 1366, height = 768;
  bool setup = false, tip = false, windows = false;
  std::string out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-size" && i + 1 < args.size()) {
      if (std::sscanf(std::string(args[++i]).c_str(), "%dx%d", &width, &height) != 2) return 2;
    } else if (args[i] == "-setup") {
      setup = true;
    } else if (args[i] == "-tip") {
      tip = true;
    } else if (args[i] == "-windows") {
      windows = true;
    } else {
      out = args[i];
    }
  }
  if (out.empty()) {
    fmt::print(stderr, "usage: store_frame [-size WxH] [-setup] [-tip] [-windows] out.png\n");
    return 2;
  }
  bd::testkit::FrameLook fs;
  fs.width = width;
  fs.height = height;
  bd::testkit::StoreWindowLook s;
  s.setup = setup;
  s.title = "Cheap potions and gloves";
  s.owner = "Tamsin";
  using bd::testkit::StoreShade;
  s.rows = {bd::testkit::StoreRowLook{"Red Potion", 1, 50, 250, StoreShade::kNormal},
            bd::testkit::StoreRowLook{"Work Gloves", 1, 1500000, 0, StoreShade::kNormal},
            bd::testkit::StoreRowLook{"Arrow for Bow", 1000, 9000, 2000, StoreShade::kHovered},
            bd::testkit::StoreRowLook{"Blue Potion", 10, 1200, 40, StoreShade::kSold},
            std::nullopt,
            std::nullopt};
  s.mesos = 1234567;
  s.soldPanel = bd::testkit::SoldPanelLook{1000000, 950000};
  if (windows) {
    s.findable = true;
    s.x = 640;
    s.soldPanel.reset();
    bd::testkit::VendorLook shop;
    shop.x = 20;
    shop.y = 160;
    shop.goods = {{"Red Potion", 50}, {"Blue Potion", 200}, {"Arrow for Bow", 1}};
    shop.sell = {{"Work Gloves", 1250}, {"Red Hat", 300}, {"Leather Cap", 12000}};
    shop.highlighted = {1};
    fs.vendor = shop;
    fs.tabbed = {{bd::testkit::TabbedKind::kInventory, 1120, 160}};
  }
  fs.store = s;
  if (tip) {
    fs.tooltips.push_back({470, 420, {"Arrow for Bow", {"Type: Arrow", "Weapon Attack : +1"}}});
    fs.tooltips.push_back({880, 120, {"Work Gloves (+2)", {"Type: Gloves", "STR : +3 (1 + 2)", "Weapon Def. : 7", "Remaining Enhancements : 3"}}});
  }
  auto f = bd::testkit::DrawFrame(fs);
  if (!f) {
    fmt::print(stderr, "store_frame: {}\n", f.error());
    return 1;
  }
  if (auto w = bd::img::WritePNG(out, f->image); !w) {
    fmt::print(stderr, "store_frame: {}\n", w.error());
    return 1;
  }
  fmt::print("{}: anchor {} {}, scale {}\n", out, f->geometry.store->anchor.x, f->geometry.store->anchor.y,
             f->geometry.store->scale);
  for (const auto& t : f->geometry.tooltips) fmt::print("tooltip dot {} {}\n", t.dot.x, t.dot.y);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return Run(std::vector<std::string_view>(argv + 1, argv + argc)); }
