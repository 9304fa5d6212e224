// tryframes draws the frames of the try-out's moving game: the frame of
// testdata/standin/game.png (Lv. 38 Hermit Tamsin on Victoria Road /
// Henesys) with the EXP line rising, one frame per step, each amount and
// per cent agreeing with the EXP table for level 38. The try-out's desktop
// (testdata/standin/desktop.json) shows them in turn, so the meter gains,
// shows a rate and a time to level, and a run is worth sending. Some of the
// steps also show what the game shows a window of ours beside: -quests
// FROM-TO lays the game's quest window, open on "Harbour Lights" with its
// row selected in the list beside it, over those frames (the quest tip's
// pictures); -skills FROM-TO draws a skill's tooltip beside the try-out's
// cursor on those (the skill pop-up's picture): the assassin's Haste at
// level 12, which the hermit's job line names. With -skill alone it writes
// the one frame of game.png with that tooltip instead
// (testdata/standin/desktop-skill.json shows it).
// With -item the frames show an item's tooltip under the cursor, all of
// them (testdata/standin/desktop-item.json shows them): a Red Potion, an
// item the stand-in's market lists, so the Prices window shows its prices.
// It writes the frame before the first gain too (game-item.png: the EXP
// line 38,810[16.14%] of game.png), which its desktop shows first. With
// -store FROM-TO it writes those frames with the player's own store open
// where the client finds it (testdata/standin/desktop-store.json shows the
// plain frames before them, so that the meter measures before the store
// holds it), its goods items of the stand-in's catalogue
// (testdata/standin/items.json), so that what the client reads of them is
// what the stand-in knows.
//
//   tryframes [-count N] [-gain EXP] [-quests FROM-TO] [-skills FROM-TO] folder
//                                             (writes folder/game-exp-NN.png)
//   tryframes -skill folder                   (writes folder/game-skill.png)
//   tryframes [-count N] [-gain EXP] -item folder
//                              (writes folder/game-item.png, game-item-NN.png)
//   tryframes [-count N] [-gain EXP] -store FROM-TO folder
//                                  (writes folder/game-store-NN.png, FROM to TO)
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "img/codec.h"
#include "measure/exptable.h"
#include "testkit/frame.h"
#include "testkit/frame_questwin.h"

namespace {

// Steps is a span of frame numbers, both ends counted.
struct Steps {
  int from = 0, to = -1;
  bool Has(int k) const { return k >= from && k <= to; }
};

std::optional<Steps> ParseSteps(std::string_view s) {
  const size_t dash = s.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  try {
    Steps r{std::stoi(std::string(s.substr(0, dash))), std::stoi(std::string(s.substr(dash + 1)))};
    if (r.from < 1 || r.to < r.from) return std::nullopt;
    return r;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The try-out's cursor stands at (900, 500) on its desktop, 692 and 369
// pixels into the game's client area; the tooltip's dot lies up and to the
// left of it, as the game puts a skill's tooltip beside the pointer.
void AddSkillTooltip(bd::testkit::FrameLook& fs) {
  fs.skillTooltips.push_back({480, 330,
                              {.name = "Haste",
                               .description = {"The party runs faster and jumps higher."},
                               .level = "Current Level: 12",
                               .next = "Next Level: 13"}});
}

// LayQuestWindow puts the game's quest window and its quest list over
// game, where the quest desktop shows them; the rest of the frame stays as
// the game drew it.
bool LayQuestWindow(bd::img::Image& game) {
  bd::testkit::QuestWindowLook look = bd::testkit::HarbourLights();
  look.width = game.Width();
  look.height = game.Height();
  look.x = 560;
  look.y = 150;
  auto drawn = bd::testkit::DrawQuestWindow(look);
  if (!drawn) {
    fmt::print(stderr, "tryframes: {}\n", drawn.error());
    return false;
  }
  const auto at = [&](double dx, double dy, double w, double h) {
    const auto u = [](double v) { return static_cast<int>(std::lround(v)); };
    return bd::img::Rect::XYWH(drawn->corner.x + u(dx), drawn->corner.y + u(dy), u(w), u(h));
  };
  for (const bd::img::Rect r : {at(0, 0, look.windowWidth, 360), at(-232, 10, 224, 340)}) {
    const bd::img::Rect c = r.Intersect(game.Bounds());
    for (int yy = c.y0; yy < c.y1; ++yy) {
      for (int xx = c.x0; xx < c.x1; ++xx) game.Set(xx, yy, drawn->image.At(xx, yy));
    }
  }
  return true;
}

bool Write(const std::filesystem::path& out, const bd::img::Image& image) {
  if (auto w = bd::img::WritePNG(out, image); !w) {
    fmt::print(stderr, "tryframes: {}\n", w.error());
    return false;
  }
  return true;
}

int SkillFrame(const std::filesystem::path& folder) {
  bd::testkit::FrameLook fs;
  fs.statusBar->exp = 38810;
  fs.statusBar->expPercent = 16.14;
  AddSkillTooltip(fs);
  auto f = bd::testkit::DrawFrame(fs);
  if (!f) {
    fmt::print(stderr, "tryframes: {}\n", f.error());
    return 1;
  }
  const std::filesystem::path out = folder / "game-skill.png";
  if (!Write(out, f->image)) return 1;
  fmt::print("{}: Haste at level 12 beside the cursor\n", out.string());
  return 0;
}

// The item's tooltip has its dot just below and right of the cursor, as the
// game draws an item's tooltip under the pointer.
void AddItemTooltip(bd::testkit::FrameLook& fs) { fs.tooltips.push_back({697, 374, {.name = "Red Potion", .lines = {}}}); }

// AddStore opens the player's own store in the game, where the client finds
// it; every row an item the stand-in's catalogue lists.
void AddStore(bd::testkit::FrameLook& fs) {
  bd::testkit::StoreWindowLook s;
  s.title = "Cheap potions and gloves";
  s.owner = "Tamsin";
  using bd::testkit::StoreRowLook;
  using bd::testkit::StoreShade;
  s.rows = {StoreRowLook{"Red Potion", 1, 50, 250, StoreShade::kNormal},
            StoreRowLook{"Work Gloves", 1, 1500000, 0, StoreShade::kNormal},
            StoreRowLook{"Snail Shell", 100, 9000, 2000, StoreShade::kHovered},
            StoreRowLook{"Blue Potion", 10, 1200, 40, StoreShade::kSold},
            std::nullopt,
            std::nullopt};
  s.mesos = 1234567;
  s.findable = true;
  fs.store = s;
}
int Run(std::vector<std::string_view> args) {
  int count = 20;
  int64_t gain = 650;
  std::filesystem::path folder;
  bool skill = false, item = false, store = false, bad = false;
  Steps quests, skills, stores;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-count" && i + 1 < args.size()) {
      count = std::stoi(std::string(args[++i]));
    } else if (args[i] == "-gain" && i + 1 < args.size()) {
      gain = std::stoll(std::string(args[++i]));
    } else if ((args[i] == "-quests" || args[i] == "-skills" || args[i] == "-store") && i + 1 < args.size()) {
      const std::optional<Steps> s = ParseSteps(args[i + 1]);
      if (!s) bad = true;
      (args[i] == "-quests" ? quests : args[i] == "-skills" ? skills : stores) = s.value_or(Steps{});
      store = store || args[i] == "-store";
      ++i;
    } else if (args[i] == "-skill") {
      skill = true;
    } else if (args[i] == "-item") {
      item = true;
    } else {
      folder = args[i];
    }
  }
  if (bad || folder.empty() || count < 1 || gain < 1 || (item && store)) {
    fmt::print(stderr,
               "usage: tryframes [-count N] [-gain EXP] [-quests FROM-TO] [-skills FROM-TO] folder | "
               "tryframes -skill folder | tryframes [-count N] [-gain EXP] -item|-store FROM-TO folder\n");
    return 2;
  }
  if (skill) return SkillFrame(folder);
  // The item's frames start from game.png's own EXP line.
  const std::string prefix = item ? "game-item" : store ? "game-store" : "game-exp";
  constexpr int kLevel = 38;
  const int64_t need = bd::measure::Requirement(kLevel);
  for (int k = item ? 0 : 1; k <= count; ++k) {
    if (store && !stores.Has(k)) continue;
    bd::testkit::FrameLook fs;
    const int64_t exp = 38810 + gain * k;
    // The bar writes the per cent to two decimals; game.png's own line is
    // the one the EXP table proves for its level.
    const double pct =
        k == 0 ? 16.14 : std::round(static_cast<double>(exp) * 10000.0 / static_cast<double>(need)) / 100.0;
    if (exp >= need || !bd::measure::Fits(kLevel, exp, pct)) {
      fmt::print(stderr, "tryframes: {} EXP at {:.2f}% does not fit level {}\n", exp, pct, kLevel);
      return 1;
    }
    fs.statusBar->exp = exp;
    fs.statusBar->expPercent = pct;
    if (skills.Has(k)) AddSkillTooltip(fs);
    if (item) AddItemTooltip(fs);
    if (store) AddStore(fs);
    auto f = bd::testkit::DrawFrame(fs);
    if (!f) {
      fmt::print(stderr, "tryframes: {}\n", f.error());
      return 1;
    }
    if (quests.Has(k) && !LayQuestWindow(f->image)) return 1;
    const std::filesystem::path out =
        folder / (k == 0 ? prefix + ".png" : fmt::format("{}-{:02}.png", prefix, k));
    if (!Write(out, f->image)) return 1;
    fmt::print("{}: {} EXP [{:.2f}%]{}{}{}{}\n", out.string(), exp, pct, quests.Has(k) ? ", the quest window" : "",
               skills.Has(k) ? ", a skill's tooltip" : "", item ? ", a Red Potion's tooltip" : "",
               store ? ", the player's store" : "");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return Run(std::vector<std::string_view>(argv + 1, argv + argc)); }
