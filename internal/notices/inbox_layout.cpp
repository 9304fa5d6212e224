/*
 * Computes where the inbox's parts lie, what a point hits, where the window goes on the screen,
 * and the title and age texts. MakeInboxLayout builds the row rectangles from the list size and
 * scroll index, and At tests points against those same rectangles, so a hit carries an index into
 * the full list. InboxPlace works in screen pixels instead: it searches for a spot that covers
 * none of the windows to keep clear, and falls back to a plain placement clamped into the work
 * area.
 */
#include "notices/inbox_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "i18n/i18n.h"

namespace bd::notices {

bool Contains(gfx::Rect r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

InboxHit InboxLayout::At(int x, int y) const {
  struct Fixed {
    const gfx::Rect& r;
    HitKind kind;
  };
  for (const Fixed& f : {Fixed{close, HitKind::kClose}, Fixed{mute, HitKind::kMute}, Fixed{all, HitKind::kAll},
                         Fixed{markRead, HitKind::kMarkRead}, Fixed{markUnread, HitKind::kMarkUnread},
                         Fixed{remove, HitKind::kRemove}}) {
    if (Contains(f.r, x, y)) return {f.kind, 0};
  }
  for (const auto& row : rows) {
    if (Contains(row.check, x, y)) return {HitKind::kRowCheck, row.index};
    if (Contains(row.del, x, y)) return {HitKind::kRowDelete, row.index};
    if (Contains(row.body, x, y)) return {HitKind::kRowBody, row.index};
  }
  return {};
}

int InboxRows(int n) { return std::clamp(n, 1, kMaxRows); }

// The 86 is 60 above the first row and 26 below the last, where the 22-pixel note has 2 pixels on
// either side. Three rows give 248.
int InboxHeight(int n) { return InboxRows(n) * kRowHeight + 86; }

InboxLayout MakeInboxLayout(int n, int first) {
  InboxLayout l;
  const int r = InboxRows(n);
  // With n = 9 and first = 6 only rows 6, 7 and 8 are made, yet the note stays below six places at
  // y = 386. first must not be negative, as it becomes a list index.
  for (int i = 0; i < r && first + i < n; i++) {
    const int dy = kRowHeight * i;
    l.rows.push_back({.line = {4, 60 + dy, 332, 54},
                      .check = {10, 75 + dy, 20, 22},
                      .body = {36, 62 + dy, 264, 50},
                      .del = {304, 74 + dy, 26, 24},
                      .index = first + i});
  }
  l.note = {10, 62 + kRowHeight * r, 320, 22};
  return l;
}

namespace {

// Checks room only in the direction of the side; the other axis is left to the caller. A name
// other than up, left or right is checked as down.
bool Fits(std::string_view side, ScreenRect a, int w, int h, int g, ScreenRect work) {
  if (side == "up") return a.top - g - h >= work.top;
  if (side == "left") return a.left - g - w >= work.left;
  if (side == "right") return a.right + w + g <= work.right;
  return a.bottom + h + g <= work.bottom;
}

std::string_view Opposite(std::string_view side) {
  if (side == "left") return "right";
  if (side == "right") return "left";
  if (side == "up") return "down";
  if (side == "down") return "up";
  return {};
}

}  // namespace

Placement InboxPlace(ScreenRect a, int w, int h, std::string_view side, int g, ScreenRect work,
                     const std::vector<ScreenRect>& keepClear) {
  if (!keepClear.empty()) {
    // Each side in turn, level with the anchor or along either of its edges.
    const std::string_view wanted = side.empty() ? "left" : side;
    const std::string_view across = (wanted == "left" || wanted == "right") ? "up" : "left";
    auto hit = [&](int x, int y) {
      return std::ranges::find_if(keepClear, [&](const ScreenRect& r) {
        return x < r.right && r.left < x + w && y < r.bottom && r.top < y + h;
      });
    };
    auto clear = [&](int x, int y) {
      // The places tried along an anchor's edge are not clamped, so the work area has to be
      // checked here too.
      return x >= work.left && y >= work.top && x + w <= work.right && y + h <= work.bottom &&
             hit(x, y) == keepClear.end();
    };
    const std::string_view sides[] = {wanted, Opposite(wanted), across, Opposite(across)};
    // Beside the bell on any side first: the inbox belongs next to it.
    for (std::string_view each : sides) {
      if (!Fits(each, a, w, h, g, work)) continue;
      // Called without keepClear, this skips the search and returns the plain place, so the
      // recursion is one level deep.
      const Placement p = InboxPlace(a, w, h, each, g, work);
      const bool upDown = each == "up" || each == "down";
      // For a bell spanning x 348 to 393 and a width of 340, a place below is tried at x = 200
      // (centred), 348 (left edges level) and 53 (right edges level).
      const int slides[] = {upDown ? p.x : p.y, upDown ? a.left : a.top, upDown ? a.right - w : a.bottom - h};
      for (int along : slides) {
        const int x = upDown ? along : p.x;
        const int y = upDown ? p.y : along;
        if (clear(x, y)) return {x, y, std::string(each)};
      }
    }
    // Or just past the window in the way, further out on a side: the
    // nearest such place to the bell (a button beside it in the way must
    // not send the inbox past a whole window on another side).
    std::optional<Placement> nearest;
    int64_t best = 0;
    auto distance = [&](int x, int y) {
      const int64_t dx = std::max({0, a.left - (x + w), x - a.right});
      const int64_t dy = std::max({0, a.top - (y + h), y - a.bottom});
      return dx * dx + dy * dy;
    };
    for (std::string_view each : sides) {
      if (!Fits(each, a, w, h, g, work)) continue;
      const Placement p = InboxPlace(a, w, h, each, g, work);
      const bool upDown = each == "up" || each == "down";
      const int slides[] = {upDown ? p.x : p.y, upDown ? a.left : a.top, upDown ? a.right - w : a.bottom - h};
      for (int along : slides) {
        const int x = upDown ? along : p.x;
        const int y = upDown ? p.y : along;
        const auto in = hit(x, y);
        if (in == keepClear.end()) continue;
        // Moves outwards only, past the first window hit, and only once; a spot that then covers
        // another window is dropped. With g = 6, a window ending at y = 454 moves a place below
        // the bell to y = 460.
        const int px = each == "left" ? in->left - g - w : each == "right" ? in->right + g : x;
        const int py = each == "up" ? in->top - g - h : each == "down" ? in->bottom + g : y;
        if (!clear(px, py)) continue;
        const int64_t d = distance(px, py);
        // The strict comparison lets the earlier side win a tie, so the wanted side keeps its
        // preference.
        if (!nearest || d < best) {
          nearest = Placement{px, py, std::string(each)};
          best = d;
        }
      }
    }
    if (nearest) return *nearest;
  }
  std::string taken(side.empty() ? "left" : side);
  const std::string_view other = Opposite(taken);
  // When neither side has room the wanted one stays, and the clamp below may then push the window
  // over the anchor.
  if (!Fits(taken, a, w, h, g, work) && !other.empty() && Fits(other, a, w, h, g, work)) taken = other;
  int x = 0;
  int y = 0;
  if (taken == "left") {
    x = a.left - g - w;
    y = a.top;
  } else if (taken == "right") {
    x = a.right + g;
    y = a.top;
  } else if (taken == "up") {
    x = (a.left + a.right - w) / 2;  // C++ division truncates toward zero
    y = a.top - g - h;
  } else {
    x = (a.left + a.right - w) / 2;
    y = a.bottom + g;
  }
  // The work area's left and top edges are applied last, so they win when the window is larger
  // than the area.
  x = std::max(work.left, std::min(x, work.right - w));
  y = std::max(work.top, std::min(y, work.bottom - h));
  return {x, y, taken};
}

std::string InboxTitle(int selected, int64_t unread) {
  if (selected > 0) return i18n::N("{n} selected", "{n} selected", selected, std::to_string(selected));
  if (unread <= 0) return "Notifications";
  return i18n::N("Notifications · {n} unread", "Notifications · {n} unread", unread, std::to_string(unread));
}

std::string NoticeAge(int64_t at, WallTime now) {
  // Fractions of a second are kept, so 59.999 s is still "just now"; a time in the future counts
  // as age 0. "yesterday" means 24 to 48 hours ago, not the previous calendar day.
  double age = static_cast<double>(UnixMillis(now) - at) / 1000.0;
  if (age < 0) age = 0;
  const auto n = [&](double unit) { return static_cast<int64_t>(age / unit); };
  if (age < 60) return "just now";
  if (age < 3600) return i18n::N("{n} min ago", "{n} min ago", n(60), std::to_string(n(60)));
  if (age < 86400) return i18n::N("{n} h ago", "{n} h ago", n(3600), std::to_string(n(3600)));
  if (age < 172800) return "yesterday";
  return i18n::N("{n} day ago", "{n} days ago", n(86400), std::to_string(n(86400)));
}

}  // namespace bd::notices
