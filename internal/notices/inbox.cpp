/*
 * Runs the inbox's slide, placement and clicks without touching a window itself. InboxMotion keeps
 * a slide's start time and direction, and Step turns the time elapsed since then into an offset
 * and a fade through SlideAt. Inbox keeps the scroll position and the selected ids, and Click
 * rebuilds the layout from that position to learn what was pressed. Requests leave through the
 * host's callbacks; the list comes from the caller and is not changed here.
 */
#include "notices/inbox.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace bd::notices {

// Screen y grows downwards, so the offset points towards the anchor: an inbox above it starts 18
// pixels lower at scale 1 and rises into place.
gfx::Point SlideOffset(std::string_view side, double scale) {
  const int d = static_cast<int>(kSlideDistance * scale);
  if (side == "up") return {0, d};
  if (side == "down") return {0, -d};
  if (side == "right") return {-d, 0};
  return {d, 0};
}

SlideFrame SlideAt(std::chrono::nanoseconds elapsed, bool closing, gfx::Point start) {
  const double t = std::chrono::duration<double, std::milli>(elapsed).count() / kSlideTime.count();
  if (t >= 1)
    return {.offset = closing ? start : gfx::Point{}, .fade = static_cast<uint8_t>(closing ? 0 : 255), .done = true};
  const double c = std::clamp(t, 0.0, 1.0);
  // Halfway through opening, t = 0.5 gives p = 0.875, so the fade is 223 and an 18-pixel offset is
  // down to 2. Closing flips p to 0.125: fade 31, offset 15.
  double p = 1 - (1 - c) * (1 - c) * (1 - c);
  if (closing) p = 1 - p;
  return {.offset = {static_cast<int>(start.x * (1 - p)), static_cast<int>(start.y * (1 - p))},
          .fade = static_cast<uint8_t>(p * 255),
          .done = false};
}

uint8_t WindowAlpha(uint8_t fade, bool translucent, bool solidText, int opacityPercent) {
  int g = 255;
  if (translucent && !solidText) g = std::clamp(opacityPercent, 20, 100) * 255 / 100;
  return static_cast<uint8_t>(g * fade / 255);
}

gfx::Point InboxMotion::Show(MonoTime now, bool animationsOn, gfx::Point offset) {
  // A closing window still counts as shown, so reopening during its slide needs End first; without
  // it this call changes nothing and the closing slide goes on.
  if (shown_) return {};
  shown_ = true;
  if (!animationsOn) {
    fade_ = 255;
    return {};
  }
  animating_ = true;
  closing_ = false;
  start_ = now;
  offset_ = offset;
  fade_ = 0;
  return offset;
}

bool InboxMotion::Close(MonoTime now, bool animationsOn, bool gameAway) {
  if (!shown_) return false;
  if (!animationsOn || gameAway) {
    End(false);
    return false;
  }
  animating_ = true;
  closing_ = true;
  start_ = now;
  return true;
}

SlideFrame InboxMotion::Step(MonoTime now) {
  if (!animating_) return {.offset = {}, .fade = fade_, .done = true};
  SlideFrame f = SlideAt(now - start_, closing_, offset_);
  fade_ = f.fade;
  // End resets fade_ to 255, so the last closing frame's fade of 0 is found only in the returned
  // f.
  if (f.done) End(!closing_);
  return f;
}

void InboxMotion::End(bool open) {
  const bool closed = closing_ || !open;
  animating_ = false;
  closing_ = false;
  fade_ = 255;
  if (closed) shown_ = false;
}

Placement PlaceInbox(const InboxAnchors& anchors, std::string_view bellDir, double scale, int n, ScreenRect work) {
  ScreenRect a = anchors.iconBell ? *anchors.iconBell : anchors.bellButton ? *anchors.bellButton : anchors.widget;
  if (a.left > a.right) std::swap(a.left, a.right);
  if (a.top > a.bottom) std::swap(a.top, a.bottom);
  // InboxPlace would put an unknown side below the anchor, so such a value goes in as empty. Three
  // notices at scale 1.5 give 510 × 372 with a gap of 9.
  const bool known = bellDir == "left" || bellDir == "right" || bellDir == "up" || bellDir == "down";
  const int w = static_cast<int>(kInboxWidth * scale);
  const int h = static_cast<int>(InboxHeight(n) * scale);
  return InboxPlace(a, w, h, known ? bellDir : std::string_view(), static_cast<int>(6 * scale), work,
                    anchors.keepClear);
}

void Inbox::Open(bool buttonDown) {
  open_ = true;
  first_ = 0;
  sel_.clear();
  hover_ = {};
  wasDown_ = buttonDown;
  if (host_.onUse) host_.onUse("client:bell");
  if (host_.onBell) host_.onBell({.op = "list"});
}

void Inbox::Close() { open_ = false; }

// An empty list still has one row place, so n - InboxRows(n) is -1 there and the outer max brings
// it back to 0. With nine notices first_ stops at 3.
void Inbox::ClampFirst(int n) { first_ = std::max(0, std::min(first_, n - InboxRows(n))); }

void Inbox::Wheel(int delta, int n) {
  first_ += delta < 0 ? 1 : -1;
  ClampFirst(n);
}

bool Inbox::SetHover(InboxHit hit) {
  if (hit == hover_) return false;
  hover_ = hit;
  return true;
}

bool Inbox::Poll(bool buttonDown, bool pointerOverOurs) {
  if (!open_) return false;
  const bool pressed = buttonDown && !wasDown_;
  // Stored before the early return, so a press that began on one of our windows is not taken for a
  // new one when the held button moves off it.
  wasDown_ = buttonDown;
  if (!pressed || pointerOverOurs) return false;
  Close();
  return true;
}

int Inbox::SelectedListed(const BellInfo& info) const {
  return static_cast<int>(std::ranges::count_if(info.items, [&](const Notice& n) { return sel_.contains(n.id); }));
}

AfterClick Inbox::Click(int x, int y, const BellInfo& info, bool questsOff) {
  const int n = static_cast<int>(info.items.size());
  const InboxHit hit = MakeInboxLayout(n, first_).At(x, y);
  // Only notices still listed count as selected, in list order.
  std::vector<int64_t> chosen;
  for (const auto& item : info.items) {
    if (sel_.contains(item.id)) chosen.push_back(item.id);
  }
  std::optional<std::vector<int64_t>> ids;
  if (!chosen.empty()) ids = chosen;
  const auto bell = [&](const BellOp& op) {
    if (host_.onBell) host_.onBell(op);
  };
  // The layout only names listed rows, so row is a valid index here.
  const auto row = [&]() -> const Notice& { return info.items[static_cast<size_t>(hit.row)]; };

  switch (hit.kind) {
    case HitKind::kNothing:
      return AfterClick::kNothing;
    case HitKind::kClose:
      Close();
      return AfterClick::kClosed;
    case HitKind::kAll:
      if (static_cast<int>(chosen.size()) == n) {
        sel_.clear();
      } else {
        for (const auto& item : info.items) sel_.insert(item.id);
      }
      break;
    case HitKind::kMarkRead:
    case HitKind::kMarkUnread:
      bell({.op = "mark", .ids = ids, .read = hit.kind == HitKind::kMarkRead});
      break;
    case HitKind::kRemove:
      bell({.op = "clear", .ids = ids});
      sel_.clear();
      break;
    case HitKind::kRowCheck:
      if (!sel_.erase(row().id)) sel_.insert(row().id);
      break;
    case HitKind::kRowBody: {
      // item refers into info, so that list must stay unchanged through the callbacks below, which
      // still read its ids.
      const Notice& item = row();
      if (item.Unread()) bell({.op = "open", .id = item.id});
      if (item.kind == "map-share" && !item.mapId.empty()) {
        Close();
        if (host_.openWorldMapAt) host_.openWorldMapAt(item.mapId);
        return AfterClick::kClosed;
      }
      if (item.kind == "quest-share" && !item.questId.empty() && !questsOff) {
        Close();
        if (host_.openQuests) host_.openQuests(item.questId);
        return AfterClick::kClosed;
      }
      break;
    }
    case HitKind::kRowDelete:
      sel_.erase(row().id);
      bell({.op = "delete", .id = row().id});
      break;
    case HitKind::kMute:
      if (host_.toggleMute) host_.toggleMute();
      break;
  }
  return AfterClick::kRedraw;
}

}  // namespace bd::notices
