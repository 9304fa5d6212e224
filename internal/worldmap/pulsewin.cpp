/*
 * Keeps one small layered window per pulse slot in step with the points it is given. Sync sets
 * each slot's look, makes its window on first need, then sizes, places, paints and shows it.
 * Animate repaints the shown slots from the sizes and flags Sync stored, so it does nothing before
 * a Sync. Hide takes the windows off the screen and clears the frames, while the destructor
 * destroys the windows.
 */
#include "worldmap/pulsewin.h"

#include "applog/log.h"
#include "ui/routes.h"

namespace bd::worldmap {

// An arrow overlaps its point by 9 * s pixels, cut to an integer. At s = 1, with a 40 by 30 box
// and the point (100, 100), a right arrow spans x 69 to 109 and a down arrow spans y 79 to 109.
platform::Rect PulseRect(const PulseUI& p, platform::Point point, double s) {
  const int nine = static_cast<int>(9 * s);
  if (p.ring > 0) return platform::Rect::XYWH(point.x - p.pw / 2, point.y - p.pw / 2, p.pw, p.pw);
  if (p.right) return platform::Rect::XYWH(point.x + nine - p.pw, point.y - p.ph / 2, p.pw, p.ph);
  return platform::Rect::XYWH(point.x - p.pw / 2, point.y + nine - p.ph, p.pw, p.ph);
}

PulseWindows::~PulseWindows() {
  for (PulseUI& slot : slots_) {
    if (slot.hwnd != platform::Handle::kNone) ui::DestroyRouted(p_, slot.hwnd);
  }
}

bool PulseWindows::create(PulseUI& slot, platform::Handle owner) {
  platform::WindowParams params{std::string(kPulseClass), std::string(kPulseTitle), platform::Rect::XYWH(0, 0, 16, 16),
                                {}, owner};
  // Click-through: a press falls to the map or the game beneath.
  params.style.layered = true;
  params.style.transparent = true;
  params.style.toolWindow = true;
  params.style.noActivate = true;
  auto made = ui::CreateRouted(p_, params, [](const platform::Message& m) -> std::optional<int64_t> {
    if (m.id == platform::msg::kNcHitTest) return static_cast<int64_t>(platform::HitArea::kTransparent);
    if (m.id == platform::msg::kMouseActivate) return platform::kNoActivate;
    return std::nullopt;
  });
  if (!made) {
    // Tried again at the next sync.
    applog::Debugf("widget: world map: a pulse window could not be made: {}", made.error());
    return false;
  }
  slot.hwnd = *made;
  return true;
}

void PulseWindows::draw(const PulseUI& slot, std::chrono::nanoseconds sinceOpen, double s) {
  platform::Bitmap b{slot.pw, slot.ph, {}};
  b.bgra = frames_.Frame(slot.pw, slot.ph, slot.right, slot.purple, slot.ring, sinceOpen, s);
  // A frame whose byte count does not fit the slot is not handed over; the window keeps what it
  // had.
  if (b.bgra.size() != static_cast<size_t>(slot.pw) * slot.ph * 4) return;
  (void)p_.Windows().UpdateLayered(slot.hwnd, b, 255, std::nullopt);
}

bool PulseWindows::Sync(platform::Handle owner, const PulsePoints& points, double ring, double s,
                        std::chrono::nanoseconds sinceOpen) {
  bool any = false;
  for (int i = 0; i < kPulseSlots; ++i) {
    PulseUI& slot = slots_[static_cast<size_t>(i)];
    slot.right = i == kPulseHereLine || i == kPulseTargetLine;
    // Slots 2, 3 and 4 pass, so the ring is purple too.
    slot.purple = i >= kPulseTarget;
    slot.ring = i == kPulseRing ? ring : 0;
    const std::optional<platform::Point>& point = points[static_cast<size_t>(i)];
    // The ring needs a positive size as well as a point, since a ring of 0 means an arrow.
    if (!point || (i == kPulseRing && ring <= 0)) {
      if (slot.shown) (void)p_.Windows().Show(slot.hwnd, platform::ShowCommand::kHide);
      slot.shown = false;
      continue;
    }
    if (slot.hwnd == platform::Handle::kNone && !create(slot, owner)) continue;
    const PulseBox box = PulseSize(slot.right, slot.ring, s);
    slot.pw = box.w, slot.ph = box.h;
    const platform::Rect r = PulseRect(slot, *point, s);
    slot.at = {r.x0, r.y0};
    (void)p_.Windows().SetPosition(slot.hwnd, {}, r, {.noZOrder = true, .noActivate = true});
    draw(slot, sinceOpen, s);
    // Shown only after placing and painting, and only on the change from hidden.
    if (!slot.shown) (void)p_.Windows().Show(slot.hwnd, platform::ShowCommand::kShowNoActivate);
    slot.shown = true;
    any = true;
  }
  return any;
}

bool PulseWindows::Animate(std::chrono::nanoseconds sinceOpen, double s) {
  bool any = false;
  for (const PulseUI& slot : slots_) {
    if (!slot.shown) continue;
    draw(slot, sinceOpen, s);
    any = true;
  }
  return any;
}

void PulseWindows::Hide() {
  for (PulseUI& slot : slots_) {
    if (slot.shown) (void)p_.Windows().Show(slot.hwnd, platform::ShowCommand::kHide);
    slot.shown = false;
  }
  frames_.Clear();
}

}  // namespace bd::worldmap
