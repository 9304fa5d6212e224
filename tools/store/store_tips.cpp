// store_tips finds the item tooltips in a frame picture, picks the one under
// the cursor when a cursor point is given, reads it (or every tooltip) with
// Tesseract and prints the dots and each reading as JSON. It writes an
// overlay picture that marks the dots (red), the name areas (green) and the
// stat lines behind their bullets (orange), so that a person can check the
// tooltip readers on a picture. With -windows it also prints the game windows
// it finds (kind and rectangle; a store window's owner, an NPC shop's
// highlighted sell row as read) and outlines them on the overlay: inventory
// cyan, equipment blue, NPC shop yellow with its highlighted row white, store
// magenta with its caption white; a frame showing the cash shop is framed in
// purple.
//
//   store_tips [-cx X -cy Y] [-scale S] [-tessdata DIR] [-out OVERLAY.png] [-windows] FRAME.png
//
// S is the interface scale (default 1); the overlay goes beside the frame as
// FRAME-tips.png unless -out names it.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "base/wire_codec.h"
#include "img/codec.h"
#include "ocr/ocr.h"
#include "roi/roi.h"
#include "tooltips/itemwin.h"
#include "tooltips/tipfind.h"
#include "tooltips/tipread.h"
#include "tooltips/winfind.h"

namespace {

constexpr std::string_view kUsage =
    "usage: store_tips [-cx X -cy Y] [-scale S] [-tessdata DIR] [-out OVERLAY.png] [-windows] FRAME.png\n";

// The tooltip's form where it is kept: field names as keys, a stat's bonus
// left out when it is 0.
bd::wire::Json TipJSON(const bd::tooltips::Tooltip& t) {
  bd::wire::Json stats = bd::wire::Json::array(), props = bd::wire::Json::array();
  for (const auto& s : t.stats) {
    bd::wire::Json j{{"name", s.name}, {"total", s.total}, {"base", s.base}};
    if (s.bonus != 0) j["bonus"] = s.bonus;
    stats.push_back(j);
  }
  for (const auto& p : t.props) props.push_back({{"Name", p.name}, {"Value", p.value}});
  return {{"At", {{"X", t.at.x}, {"Y", t.at.y}}}, {"Name", t.name}, {"Stats", stats}, {"Props", props}, {"Lines", t.lines}};
}

std::string RectText(bd::img::Rect r) { return fmt::format("({}, {})-({}, {})", r.x0, r.y0, r.x1, r.y1); }

// The engine, made at its first use.
class LazyEngine {
 public:
  explicit LazyEngine(std::string tessdata) : tessdata_(std::move(tessdata)) {}
  bd::Result<bd::ocr::Engine*> Get() {
    if (!engine_) engine_ = BD_TRY(bd::ocr::New(tessdata_));
    return engine_.get();
  }

 private:
  std::string tessdata_;
  std::unique_ptr<bd::ocr::Engine> engine_;
};

// Windows finds, prints and outlines the game windows in the frame.
bd::Result<void> Windows(const bd::img::Image& frame, const bd::img::Image& overlay, double scale, LazyEngine& engine) {
  if (auto r = bd::tooltips::FindInventoryIn(frame, {}, scale)) {
    fmt::print("window inventory {}\n", RectText(*r));
    bd::roi::Outline(overlay, *r, {0, 255, 255, 255});
  }
  if (auto r = bd::tooltips::FindEquipIn(frame, {}, scale)) {
    fmt::print("window equipment {}\n", RectText(*r));
    bd::roi::Outline(overlay, *r, {0, 80, 255, 255});
  }
  if (auto v = bd::tooltips::FindVendor(frame, scale)) {
    fmt::print("window npc-shop {} sell bar at ({}, {})", RectText(v->area), v->sellX, v->barTop);
    bd::roi::Outline(overlay, v->area, {255, 230, 0, 255});
    if (auto row = v->HoveredSell(frame)) {
      bd::ocr::Engine* e = BD_TRY(engine.Get());
      const bd::tooltips::SellRow sell = BD_TRY(bd::tooltips::ReadSellRow(frame, *v, *row, *e));
      fmt::print(", hovered row {}: {:?} for {}", *row, sell.name, sell.price);
      const int top = v->barTop + bd::tooltips::UnitPx(40 * *row + 8.7, scale);
      bd::roi::Outline(
          overlay,
          {v->sellX, top, v->sellX + bd::tooltips::UnitPx(226.3, scale), top + bd::tooltips::UnitPx(38, scale)},
          {255, 255, 255, 255});
    }
    fmt::print("\n");
  }
  if (bd::tooltips::FindCashShop(frame, scale)) {
    fmt::print("window cash-shop {}\n", RectText(frame.Bounds()));
    bd::roi::Outline(overlay, frame.Bounds(), {160, 0, 255, 255});
  }
  if (auto w = bd::tooltips::FindWindow(frame, scale)) {
    bd::ocr::Engine* e = BD_TRY(engine.Get());
    const bd::tooltips::State owner = BD_TRY(bd::tooltips::ReadOwner(frame, *w, *e));
    fmt::print("window store {} anchor ({}, {}) owner {}\n", RectText(w->WholeArea().Intersect(frame.Bounds())),
               w->anchor.x, w->anchor.y, bd::tooltips::StateText(owner));
    bd::roi::Outline(overlay, w->WholeArea().Intersect(frame.Bounds()), {255, 0, 255, 255});
    bd::roi::Outline(overlay, w->CaptionArea(), {255, 255, 255, 255});
  }
  return {};
}

int Run(std::vector<std::string_view> args) {
  double scale = 1;
  std::optional<int> cx, cy;
  bool windows = false;
  std::string tessdata, out, path;
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr) tessdata = env;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= args.size()) return "";
      return std::string(args[++i]);
    };
    if (a == "-cx") {
      cx = std::atoi(next().c_str());
    } else if (a == "-cy") {
      cy = std::atoi(next().c_str());
    } else if (a == "-scale") {
      scale = std::atof(next().c_str());
    } else if (a == "-tessdata") {
      tessdata = next();
    } else if (a == "-out") {
      out = next();
    } else if (a == "-windows") {
      windows = true;
    } else if (path.empty() && !a.starts_with("-")) {
      path = a;
    } else {
      fmt::print(stderr, "{}", kUsage);
      return 2;
    }
  }
  if (path.empty() || !(scale > 0) || cx.has_value() != cy.has_value()) {
    fmt::print(stderr, "{}", kUsage);
    return 2;
  }
  if (out.empty()) out = (path.ends_with(".png") ? path.substr(0, path.size() - 4) : path) + "-tips.png";
  auto frame = bd::img::DecodeFile(path);
  if (!frame) {
    fmt::print(stderr, "store_tips: {}\n", frame.error());
    return 1;
  }

  const std::vector<bd::img::Point> dots = bd::tooltips::FindTooltips(*frame, scale);
  fmt::print("dots:");
  for (bd::img::Point d : dots) fmt::print(" ({}, {})", d.x, d.y);
  fmt::print("\n");
  std::vector<bd::img::Point> read = dots;
  if (cx) {
    const auto hovered = bd::tooltips::HoveredTooltip(dots, *cx, *cy, scale);
    if (hovered) {
      fmt::print("hovered: ({}, {})\n", hovered->x, hovered->y);
      read = {*hovered};
    } else {
      fmt::print("hovered: none\n");
      read.clear();
    }
  }

  const bd::img::Image overlay = frame->Clone();
  for (bd::img::Point d : dots) {
    bd::roi::Outline(overlay, {d.x - 4, d.y - 4, d.x + 5, d.y + 5}, {255, 0, 0, 255});
    bd::roi::Outline(overlay, bd::tooltips::NameArea(*frame, d, scale), {0, 255, 0, 255});
    for (int row : bd::tooltips::Bullets(*frame, d.x, d.y, scale)) {
      bd::roi::Outline(overlay, bd::tooltips::LineRect(*frame, d, row, scale), {255, 150, 0, 255});
    }
  }
  if (cx) bd::roi::Outline(overlay, {*cx - 2, *cy - 2, *cx + 3, *cy + 3}, {255, 0, 255, 255});
  LazyEngine lazy(tessdata);
  if (windows) {
    if (auto w = Windows(*frame, overlay, scale, lazy); !w) {
      fmt::print(stderr, "store_tips: windows: {}\n", w.error());
      return 1;
    }
  }
  if (auto w = bd::img::WritePNG(out, overlay); !w) {
    fmt::print(stderr, "store_tips: {}\n", w.error());
    return 1;
  }
  fmt::print("overlay: {}\n", out);

  if (read.empty()) return 0;
  auto engine = lazy.Get();
  if (!engine) {
    fmt::print(stderr, "store_tips: {}\n", engine.error());
    return 1;
  }
  for (bd::img::Point d : read) {
    auto tip = bd::tooltips::ReadTooltipWith(*frame, d, **engine, scale, {});
    if (!tip) {
      fmt::print(stderr, "store_tips: tooltip at ({}, {}): {}\n", d.x, d.y, tip.error());
      return 1;
    }
    fmt::print("{}\n", TipJSON(*tip).dump());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return Run(std::vector<std::string_view>(argv + 1, argv + argc)); }
