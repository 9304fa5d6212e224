#include "mappanel_shots.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "forest.h"
#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "mappanel/controller.h"
#include "mappanel/model.h"
#include "mappanel/rows.h"
#include "ui/window_helpers.h"
#include "write.h"

namespace {

using namespace bd;
using namespace bd::gfx;

constexpr double kScale = 1.5;
constexpr int kRow = mappanel::kLineH;
constexpr int kCardW = 300;

// A panel-like box of width w at (x, y) holding rows lines, with a heading
// above it.
void Box(const Dc& dc, int x, int y, int w, int rows, std::string_view heading) {
  const Theme& t = dc.theme();
  dc.Text(heading, {x, y, w, 20}, t[kDim], Font::kSmall);
  dc.Fill({x, y + 22, w, rows * kRow + 8}, t[kPanel], 8, t[kLine]);
}

// Summary draws a monster's summary wrapped to width as the panel does.
int Summary(const Dc& dc, int x, int y, int width, const mappanel::WorldPanelMonster& m) {
  const ui::TextMeasure measure = [&](std::string_view s) { return ui::TextW(dc, s, Font::kSmall); };
  const auto lines = mappanel::WrapSegs(mappanel::MonsterSummarySegs(m), width - 28, measure);
  Box(dc, x, y, width, static_cast<int>(lines.size()), fmt::format("{} px wide", width));
  for (size_t i = 0; i < lines.size(); ++i) {
    mappanel::DrawPanelSegs(dc, lines[i], {x + 14, y + 26 + static_cast<int>(i) * kRow, width - 28, kRow});
  }
  return y + 22 + static_cast<int>(lines.size()) * kRow + 8 + 16;
}

// Card draws item rows with their card as the panel's list does.
int Card(const Dc& dc, int x, int y, const mappanel::PanelRows& rows, std::string_view heading) {
  const Theme& t = dc.theme();
  Box(dc, x, y, kCardW, static_cast<int>(rows.size()), heading);
  int ry = y + 26;
  for (const mappanel::PanelRow& r : rows) {
    const Rect line{x + 14, ry, kCardW - 28, kRow};
    if (r.item) {
      dc.Fill({x + 4, ry + 2, kCardW - 8, kRow - 4}, t[kHover], 6, t[kHover]);
      dc.Text(r.name, line, t[kText], Font::kBody);
      dc.Text(mappanel::PanelRowSub(r), line, t[kDim], Font::kSmall, kAlignRight);
    } else if (!r.search.empty()) {
      dc.Text("🔍 Search", line, t[kAccent], Font::kSmall);
    } else if (!r.more.empty() || !r.link.empty()) {
      dc.Text(r.label, {line.x + 12, line.y, line.w - 12, line.h}, t[kAccent], Font::kSmall);
    } else if (r.text) {
      dc.Text(r.label, line, SegColour(t, r.kind), Font::kSmall);
    } else {
      dc.Text(r.label, line, t[kDim], Font::kSmall);
      dc.Text(r.value, line, SegColour(t, r.kind), Font::kSmall, kAlignRight);
    }
    ry += kRow;
  }
  return ry + 8 + 16;
}

int Write(bool light, const protocol::VistrelView& view, const std::filesystem::path& out) {
  auto painter = Painter::New(kScale);
  const Theme& t = ThemeOf(light);
  mappanel::WorldPanel panel = mappanel::WorldPanelFrom(view.mapId, "", view);
  // The monster with the most numbers, and its rarest drop as the card's item.
  const auto& m = *std::ranges::max_element(panel.monsters, {}, [](const mappanel::WorldPanelMonster& x) {
    return mappanel::MonsterSummarySegs(x).size() * 100000 + static_cast<size_t>(x.mesoMax);
  });
  mappanel::WorldPanel one = panel;
  one.monsters = {m};
  const mappanel::PanelRows items = mappanel::ItemRowsFolded(m.id, "", true, "", true, {}, one);
  if (items.empty()) {
    std::fprintf(stderr, "uishot: the fixture map's monster has no drops\n");
    return 1;
  }
  const mappanel::PanelRow& item = items.front();
  auto records = std::make_shared<std::map<std::string, protocol::VistrelDrop>>();
  if (panel.items) *records = *panel.items;
  protocol::VistrelDrop& full = (*records)[item.id];
  full.id = item.id;
  full.name = item.name;
  full.elsewhere.clear();
  for (const auto& o : panel.monsters) {
    if (o.id != m.id && full.elsewhere.size() < 8) full.elsewhere.push_back(o.name);
  }
  for (const char* extra : {"Thicket Wisp", "Moss Golem", "Fern Lurker", "Bark Beetle", "Hollow Owl", "Root Crawler",
                            "Dew Sprite", "Briar Boar"}) {
    if (full.elsewhere.size() < 8) full.elsewhere.push_back(extra);
  }
  full.elsewhereN = 12;
  one.items = records;
  const std::string key = mappanel::ItemCardKey(item);
  const mappanel::PanelRows top{item};

  Canvas probe(1, 1);
  const Dc pdc(probe, *painter, t);
  const ui::TextMeasure measure = [&](std::string_view s) { return ui::TextW(pdc, s, Font::kSmall); };
  const mappanel::PanelRows folded = mappanel::WithItemCardFull(top, key, kCardW - 28, measure, false, one);
  const mappanel::PanelRows open = mappanel::WithItemCardFull(top, key, kCardW - 28, measure, true, one);

  const int w = 24 + 300 + 24 + kCardW + 24 + kCardW + 24;
  const int h = 24 + 22 + static_cast<int>(open.size()) * kRow + 8 + 24;
  Canvas canvas(Round(w * kScale), Round(h * kScale));
  const Dc dc(canvas, *painter, t);
  dc.Fill({0, 0, w, h}, t[kBg], 0, t[kBg]);
  int y = 24;
  for (int width : {300, 200, 140}) y = Summary(dc, 24, y, width, m);
  // Not wrapped: the last run that reaches the edge is cut.
  Box(dc, 24, y, 170, 1, "170 px, one line, cut");
  mappanel::DrawPanelSegs(dc, mappanel::MonsterSummarySegs(m), {24 + 14, y + 26, 170 - 28, kRow});
  Card(dc, 24 + 300 + 24, 24, folded, "Item card, droppers folded");
  Card(dc, 24 + 300 + 24 + kCardW + 24, 24, open, "Item card, droppers open");
  return bd::uishot::WriteShot(canvas, out);
}

}  // namespace

int MapPanelShots(const std::filesystem::path& folder) {
  const std::optional<protocol::VistrelView> view = bd::uishot::DeepThicketView();
  if (!view) {
    std::fprintf(stderr, "uishot: the fixture map cannot be read\n");
    return 1;
  }
  int failed = 0;
  failed |= Write(false, *view, folder / "mappanel-rows-dark.png");
  failed |= Write(true, *view, folder / "mappanel-rows-light.png");
  return failed;
}
