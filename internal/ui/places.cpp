#include "ui/places.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace bd::ui {
namespace {

using img::Point;
using img::Rect;

bool Inside(Rect r, Rect work) { return r.x0 >= work.x0 && r.y0 >= work.y0 && r.x1 <= work.x1 && r.y1 <= work.y1; }

bool Clear(Rect r, const std::vector<Rect>& obstacles) {
  return std::ranges::none_of(obstacles, [&](Rect o) { return o.Overlaps(r); });
}

// Clamp pushes a place inside the work area, its top-left corner winning
// when it is larger.
Point Clamp(Point at, Point size, Rect work) {
  return {std::max(work.x0, std::min(at.x, work.x1 - size.x)), std::max(work.y0, std::min(at.y, work.y1 - size.y))};
}

// Column tries the places at x from the anchor's top downwards: level with
// the anchor, then just under each obstacle that stands in the column, as
// long as the place starts beside the anchor.
void Column(std::vector<Point>& out, int x, Point size, Rect anchor, const std::vector<Rect>& obstacles, int gap) {
  std::vector<int> ys{anchor.y0};
  for (Rect o : obstacles) {
    const int y = o.y1 + gap;
    if (o.x0 < x + size.x && o.x1 > x && y > anchor.y0 && y < anchor.y1) ys.push_back(y);
  }
  std::ranges::sort(ys);
  for (int y : ys) out.push_back({x, y});
}

// Row tries the places at y from the anchor's left rightwards, the same way.
void Row(std::vector<Point>& out, int y, Point size, Rect anchor, const std::vector<Rect>& obstacles, int gap) {
  std::vector<int> xs{anchor.x0};
  for (Rect o : obstacles) {
    const int x = o.x1 + gap;
    if (o.y0 < y + size.y && o.y1 > y && x > anchor.x0 && x < anchor.x1) xs.push_back(x);
  }
  std::ranges::sort(xs);
  for (int x : xs) out.push_back({x, y});
}

// BarTop is the top of the game's status bar: the highest top of the HUD
// parts that reach the game's bottom edge (the game's bottom without one).
int BarTop(const PlaceScene& sc) {
  int top = sc.game.y1;
  for (Rect h : sc.hud) {
    if (h.y1 >= sc.game.y1 && h.y0 > sc.game.y0 + sc.game.Dy() / 2) top = std::min(top, h.y0);
  }
  return top;
}

// OverGame is a large window's first choice: centred on the game (on the
// work area without one), halves truncated toward zero, moved up to end at
// the status bar's top when it would pass it.
Point OverGame(const PlaceScene& sc, Point size) {
  const Rect around = sc.game.Empty() ? sc.work : sc.game;
  int x = around.x0 + (around.Dx() - size.x) / 2;
  int y = around.y0 + (around.Dy() - size.y) / 2;
  if (!sc.game.Empty()) y = std::min(y, BarTop(sc) - size.y);
  return {x, y};
}

std::vector<Point> Candidates(const PlaceScene& sc, PlaceKind kind, Point size, Rect widget,
                              const std::vector<Rect>& obstacles) {
  const int g = sc.gap;
  std::vector<Point> out;
  switch (kind) {
    case PlaceKind::kWidget:
      if (!sc.game.Empty()) {
        // Beside the game, level with its top: the whole game stays in view.
        out.push_back({sc.game.x0 - g - size.x, sc.game.y0});
        out.push_back({sc.game.x1 + g, sc.game.y0});
      }
      out.push_back({sc.work.x0 + kWidgetCorner, sc.work.y0 + kWidgetCorner});
      // Over the game, next to its HUD rather than on it.
      for (Rect h : sc.hud) {
        out.push_back({h.x0, h.y1 + g});
        out.push_back({h.x1 + g, h.y0});
      }
      break;
    case PlaceKind::kButton:
      Column(out, widget.x1 + g, size, widget, obstacles, g);
      Column(out, widget.x0 - g - size.x, size, widget, obstacles, g);
      Row(out, widget.y1 + g, size, widget, obstacles, g);
      Row(out, widget.y0 - g - size.y, size, widget, obstacles, g);
      break;
    case PlaceKind::kWindow:
      Column(out, widget.x1 + g, size, widget, obstacles, g);
      Column(out, widget.x0 - g - size.x, size, widget, obstacles, g);
      Row(out, widget.y1 + g, size, widget, obstacles, g);
      if (!sc.game.Empty()) out.push_back({sc.game.x1 - g - size.x, sc.game.y0 + g});
      break;
    case PlaceKind::kOverGame:
      out.push_back(OverGame(sc, size));
      break;
  }
  return out;
}

// Elsewhere is the free place nearest to want when none beside the widget
// is: the corners that stand a gap past an edge of the work area or of
// anything in the way are tried, those off the HUD first. Nothing when the
// screen has no free place of that size at all.
std::optional<Point> Elsewhere(const PlaceScene& sc, Point want, Point size, const std::vector<Rect>& ours) {
  // The wanted place's own column and row too: a window pushed up or aside
  // keeps the other coordinate.
  std::vector<int> xs{want.x, sc.work.x0, sc.work.x1 - size.x}, ys{want.y, sc.work.y0, sc.work.y1 - size.y};
  std::vector<Rect> edges = ours;
  edges.insert(edges.end(), sc.hud.begin(), sc.hud.end());
  for (Rect o : edges) {
    xs.push_back(o.x1 + sc.gap);
    xs.push_back(o.x0 - sc.gap - size.x);
    ys.push_back(o.y1 + sc.gap);
    ys.push_back(o.y0 - sc.gap - size.y);
  }
  auto dist = [&](Point at) {
    const int64_t dx = at.x - want.x, dy = at.y - want.y;
    return dx * dx + dy * dy;
  };
  std::optional<Point> best, bestOnHud;
  for (int x : xs) {
    for (int y : ys) {
      const Rect r = Rect::XYWH(x, y, size.x, size.y);
      if (!Inside(r, sc.work) || !Clear(r, ours)) continue;
      std::optional<Point>& slot = Clear(r, sc.hud) ? best : bestOnHud;
      if (!slot || dist({x, y}) < dist(*slot)) slot = Point{x, y};
    }
  }
  return best ? best : bestOnHud;
}

// Choose takes the first candidate inside the work area that keeps clear
// of everything and off the game (but for a window that belongs over the
// game), else of everything; when none does, the free place off the HUD
// nearest to the first candidate; else a candidate clear of our own windows
// alone, else such a place anywhere (the HUD gives way when the screen has
// no room), and only when the screen has none, the first candidate pushed
// inside the work area.
Point Choose(const PlaceScene& sc, PlaceKind kind, const std::vector<Point>& candidates, Point size,
             const std::vector<Rect>& ours) {
  auto rect = [&](Point at) { return Rect::XYWH(at.x, at.y, size.x, size.y); };
  auto inside = [&](Point at) { return Inside(rect(at), sc.work) && Clear(rect(at), ours); };
  auto offHud = [&](Point at) { return Clear(rect(at), sc.hud); };
  auto offGame = [&](Point at) { return kind == PlaceKind::kOverGame || !rect(at).Overlaps(sc.game); };
  for (Point at : candidates) {
    if (inside(at) && offHud(at) && offGame(at)) return at;
  }
  for (Point at : candidates) {
    if (inside(at) && offHud(at)) return at;
  }
  const Point first = Clamp(candidates.empty() ? Point{sc.work.x0, sc.work.y0} : candidates.front(), size, sc.work);
  const std::optional<Point> free = Elsewhere(sc, first, size, ours);
  if (free && offHud(*free)) return *free;
  for (Point at : candidates) {
    if (inside(at)) return at;
  }
  return free.value_or(first);
}

}  // namespace

std::vector<Point> PlaceAll(const PlaceScene& scene, const std::vector<PlaceAsk>& asks) {
  std::vector<Rect> ours = scene.taken;
  Rect widget = scene.widget;
  const bool widgetAsked = std::ranges::any_of(asks, [](const PlaceAsk& a) { return a.kind == PlaceKind::kWidget; });
  if (!widgetAsked && !widget.Empty()) ours.push_back(widget);
  std::vector<Point> out;
  for (const PlaceAsk& a : asks) {
    // The candidates step past the HUD as past our windows.
    std::vector<Rect> all = ours;
    all.insert(all.end(), scene.hud.begin(), scene.hud.end());
    std::vector<Point> candidates;
    if (a.at) candidates.push_back(*a.at);
    if (!a.fixed || !a.at) {
      const std::vector<Point> more = Candidates(scene, a.kind, a.size, widget, all);
      candidates.insert(candidates.end(), more.begin(), more.end());
    }
    const Point at = a.fixed && a.at ? *a.at : Choose(scene, a.kind, candidates, a.size, ours);
    const Rect r = Rect::XYWH(at.x, at.y, a.size.x, a.size.y);
    if (a.kind == PlaceKind::kWidget) widget = r;
    ours.push_back(r);
    out.push_back(at);
  }
  return out;
}

std::optional<std::vector<Point>> PackAll(const PlaceScene& scene, const std::vector<Point>& sizes,
                                          const std::vector<Rect>& fixed) {
  // One way of packing: the sizes in the order given, each at the first
  // free corner row by row (byRows) or column by column.
  auto pack = [&](const std::vector<size_t>& order, bool offHud, bool byRows) -> std::optional<std::vector<Point>> {
    std::vector<Rect> ours = fixed;
    std::vector<Point> out(sizes.size());
    for (size_t i : order) {
      const Point size = sizes[i];
      std::vector<Rect> edges = ours;
      if (offHud) edges.insert(edges.end(), scene.hud.begin(), scene.hud.end());
      std::vector<int> xs{scene.work.x0, scene.work.x1 - size.x}, ys{scene.work.y0, scene.work.y1 - size.y};
      for (Rect o : edges) {
        xs.push_back(o.x1 + scene.gap);
        xs.push_back(o.x0 - scene.gap - size.x);
        ys.push_back(o.y1 + scene.gap);
        ys.push_back(o.y0 - scene.gap - size.y);
      }
      std::ranges::sort(xs);
      std::ranges::sort(ys);
      const std::vector<int>& outer = byRows ? ys : xs;
      const std::vector<int>& inner = byRows ? xs : ys;
      std::optional<Point> found;
      for (size_t a = 0; a < outer.size() && !found; ++a) {
        for (int b : inner) {
          const Point at = byRows ? Point{b, outer[a]} : Point{outer[a], b};
          const Rect r = Rect::XYWH(at.x, at.y, size.x, size.y);
          if (Inside(r, scene.work) && Clear(r, edges)) {
            found = at;
            break;
          }
        }
      }
      if (!found) return std::nullopt;
      ours.push_back(Rect::XYWH(found->x, found->y, size.x, size.y));
      out[i] = *found;
    }
    return out;
  };
  // The order given (the windows as they opened), then the largest first;
  // by rows, then by columns; all of them off the HUD before any with the
  // HUD giving way.
  std::vector<size_t> given(sizes.size());
  for (size_t i = 0; i < given.size(); ++i) given[i] = i;
  std::vector<size_t> largest = given;
  std::ranges::stable_sort(largest, [&](size_t a, size_t b) {
    return int64_t{sizes[a].x} * sizes[a].y > int64_t{sizes[b].x} * sizes[b].y;
  });
  for (bool offHud : {true, false}) {
    for (const std::vector<size_t>* order : {&given, &largest}) {
      for (bool byRows : {true, false}) {
        if (auto packed = pack(*order, offHud, byRows)) return packed;
      }
    }
  }
  return std::nullopt;
}

std::optional<img::Point> ClearBeside(img::Rect anchor, img::Point size, int gap, img::Rect work,
                                      const std::vector<img::Rect>& keepClear) {
  if (size.x <= 0 || size.y <= 0 || size.x > work.Dx() || size.y > work.Dy()) return std::nullopt;
  const auto clear = [&](int x, int y) {
    const img::Rect r = img::Rect::XYWH(x, y, size.x, size.y);
    if (r.Intersect(work) != r) return false;
    return std::ranges::none_of(keepClear, [&](const img::Rect& k) { return r.Overlaps(k); });
  };
  // Level with the anchor's top first (held inside the work area), then
  // just above or below each window in the way, nearest first.
  std::vector<int> ys{std::clamp(anchor.y0, work.y0, work.y1 - size.y)};
  for (const img::Rect& k : keepClear) {
    ys.push_back(k.y0 - gap - size.y);
    ys.push_back(k.y1 + gap);
  }
  std::stable_sort(ys.begin() + 1, ys.end(),
                   [&](int a, int b) { return std::abs(a - anchor.y0) < std::abs(b - anchor.y0); });
  for (const int x : {anchor.x1 + gap, anchor.x0 - gap - size.x}) {
    for (const int y : ys) {
      if (clear(x, y)) return img::Point{x, y};
    }
  }
  return std::nullopt;
}

}  // namespace bd::ui
