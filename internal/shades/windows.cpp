/*
 * Keeps two layered windows in step with the settings, the gate and the pointer. Sync and the two
 * window procedures change the shared hover, press and drag state, then run syncButton and
 * syncDrawer to bring the screen in line with it. Sync settles the button first, because the
 * drawer needs btnShown_ and the button's window rectangle. In turn the button glows while the
 * drawer is open, so showing or hiding the drawer runs syncButton again. Hiding after the pointer
 * leaves goes through a timer on the owner window, whose handler has to call GraceDue.
 */
#include "shades/windows.h"

#include <cstring>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "gfx/pictures.h"
#include "shades/darkness.h"
#include "shades/keys.h"

namespace bd::shades {
using platform::Handle;
using platform::Message;
namespace msg = platform::msg;

namespace {
// The drag passes a rectangle of zero width and height, so noSize is what keeps the button's size.
constexpr platform::PositionFlags kMoveOnly{.noSize = true, .noZOrder = true, .noActivate = true};
constexpr platform::PositionFlags kPlace{.noZOrder = true, .noActivate = true};

platform::Bitmap ToBitmap(const gfx::Pixels& px, int w, int h) {
  return {w, h, px};
}

// Grey turns premultiplied pixels to a dim grey of their lightness.
void Grey(gfx::Pixels& px) {
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    // The weights add up to 256, so the shift by 8 keeps the lightness within a byte: colour bytes
    // 0, 0, 255 give 76, and three fifths of that is 45. The alpha byte is left alone, and the
    // grey cannot exceed it, as premultiplied colours do not.
    const int l = (px[i] * 29 + px[i + 1] * 150 + px[i + 2] * 77) >> 8;
    px[i] = px[i + 1] = px[i + 2] = static_cast<uint8_t>(l * 3 / 5);
  }
}
}  // namespace

ShadesWindows::ShadesWindows(platform::Platform& p, Handle owner, double scale, WindowsHooks hooks)
    : p_(p), owner_(owner), scale_(scale), h_(std::move(hooks)) {}

ShadesWindows::~ShadesWindows() {
  if (drawer_ != Handle::kNone) (void)p_.Windows().Destroy(drawer_);
  if (btn_ != Handle::kNone) (void)p_.Windows().Destroy(btn_);
}

// The first call registers both classes, so whichever window is made first prepares for the other.
// On failure h keeps the kNone both callers come with, and a later sync tries again.
bool ShadesWindows::create(Handle& h, const char* cls, const char* title) {
  auto& w = p_.Windows();
  if (!classes_) {
    platform::WindowClass b{kButtonClass, [this](const Message& m) { return buttonProc(m); }};
    platform::WindowClass d{kDrawerClass, [this](const Message& m) { return drawerProc(m); }};
    if (!w.RegisterClass(b) || !w.RegisterClass(d)) return false;
    classes_ = true;
  }
  platform::WindowParams params;
  params.className = cls;
  params.title = title;
  // A placeholder size: the button takes its real one from the picture given to UpdateLayered, the
  // drawer from SetPosition.
  params.rect = img::Rect::XYWH(0, 0, 16, 16);
  params.style = {.layered = true, .toolWindow = true, .noActivate = true};
  params.owner = owner_;
  auto made = w.Create(params);
  if (!made) return false;
  h = *made;
  return true;
}

img::Point ShadesWindows::cursor() {
  auto at = p_.Desktop().CursorPos();
  return at ? *at : img::Point{};
}

void ShadesWindows::Sync(const ButtonGate& gate) {
  gate_ = gate;
  syncButton();
  syncDrawer();
}

void ShadesWindows::syncButton() {
  auto& w = p_.Windows();
  auto s = h_.settings();
  auto picture = gfx::HeaderPicture("menu_shades");
  // A missing picture hides the button just as the setting or the gate does. btnShown_ turns false
  // here, before Sync goes on to syncDrawer, so that DrawerWanted sees the button gone.
  if (s.Get(kShadesButtonOff) || gate_.away || gate_.uiHidden || gate_.tucked || !picture) {
    if (btn_ != Handle::kNone && btnShown_) (void)w.Show(btn_, platform::ShowCommand::kHide);
    btnShown_ = false;
    return;
  }
  if (btn_ == Handle::kNone && !create(btn_, kButtonClass, "Brannockdale Shades button")) return;
  img::Point size = ButtonSize(s.Get(kShadesSize), scale_);
  img::Point at{};
  bool saved = false;
  if (s.Get(kShadesPlaced)) {
    auto r = img::Rect::XYWH(static_cast<int>(s.Get(kShadesX)), static_cast<int>(s.Get(kShadesY)), size.x, size.y);
    // A saved place counts while the button there would touch some monitor. With one monitor
    // ending at x 1920, a button saved at x 2000 falls back to the beside hook, but its saved
    // place stays in the settings for when that monitor returns.
    for (const auto& m : p_.Desktop().Monitors()) saved = saved || m.bounds.Overlaps(r);
    at = {r.x0, r.y0};
  }
  if (!saved) at = h_.beside ? h_.beside(size) : img::Point{};
  double r = ButtonFactor(s.Get(kShadesSize), scale_);
  int radius = static_cast<int>(7 * r);
  // While a drag runs, the place is left out of the look, so moving the button does not redraw it.
  // Once the drag is over the real place differs from the blank one, and the next sync draws and
  // places the button again.
  const Look look{.size = size,
                  .at = moving_ ? img::Point{} : at,
                  .glow = hover_.button || drawerShown_,
                  .on = s.Get(kShadesOn),
                  .unavailable = h_.veilShows && !h_.veilShows()};
  if (look != btnLook_ || !btnShown_) {
    gfx::GlowLook glow;
    if (look.glow) {
      glow = look.on ? gfx::GlowLook{.r = 255, .g = 255, .b = 255, .blur = radius, .strength = 0.95}
                     : gfx::GlowLook{.r = 150,
                                     .g = 70,
                                     .b = 235,
                                     .blur = radius,
                                     .strength = 0.95,
                                     .r2 = 12,
                                     .g2 = 8,
                                     .b2 = 20,
                                     .gradient = true};
    }
    auto px = gfx::GlowPicture(picture.get(), size.x, size.y, radius, false, glow);
    // Without anything to compose the screen no veil can show: the button
    // stands greyed, as a control that cannot act.
    if (look.unavailable) Grey(px);
    // During a drag no position is passed, or a redraw would throw the button back to its last
    // saved place.
    if (!moving_) (void)w.UpdateLayered(btn_, ToBitmap(px, size.x, size.y), 255, at);
    else (void)w.UpdateLayered(btn_, ToBitmap(px, size.x, size.y), 255);
    btnLook_ = look;
  }
  if (!btnShown_) {
    // Stacked while still hidden, so it does not appear at the wrong depth first.
    if (h_.stack) h_.stack(btn_);
    (void)w.Show(btn_, platform::ShowCommand::kShowNoActivate);
    btnShown_ = true;
  }
}

void ShadesWindows::hideDrawer() {
  (void)p_.Windows().KillTimer(owner_, kGraceTimer);
  // Remembered before the flag is cleared: syncButton works out the glow from drawerShown_, so it
  // has to run after the change, and is needed just when the drawer was really open.
  bool was = drawerShown_;
  if (drawer_ != Handle::kNone && drawerShown_) (void)p_.Windows().Show(drawer_, platform::ShowCommand::kHide);
  drawerShown_ = false;
  hover_.drawer = false;
  hover_.drag = false;
  if (was) syncButton();
}

void ShadesWindows::syncDrawer() {
  auto s = h_.settings();
  if (!DrawerWanted(s, btnShown_, hover_)) {
    hideDrawer();
    return;
  }
  if (drawer_ == Handle::kNone && !create(drawer_, kDrawerClass, "Brannockdale Shades drawer")) return;
  // Read from the desktop rather than from the settings, so the drawer opens from where the button
  // really stands.
  auto info = p_.Desktop().Window(btn_);
  if (!info) return;
  // The way asked for, or the other way where that one leaves the screen.
  img::Rect work;
  if (auto m = p_.Desktop().MonitorOf(btn_)) work = m->work;
  // way_ and drawerAt_ are kept because setFromPointer later turns pointer positions into darkness
  // with the same geometry.
  way_ = DrawerWayOn(info->window, s.Get(kShadesSlide), s.Get(kShadesLeft), scale_, work);
  drawerAt_ = DrawerRect(info->window, way_.slide, way_.left, scale_);
  auto& w = p_.Windows();
  (void)w.SetPosition(drawer_, {}, drawerAt_, kPlace);
  // Drawing is done in unscaled units while the canvas holds real pixels: at scale 1.5 a drawer
  // 255 pixels wide is drawn as 170.
  int lw = static_cast<int>(drawerAt_.Dx() / scale_), lh = static_cast<int>(drawerAt_.Dy() / scale_);
  auto painter = gfx::Painter::New(scale_);
  gfx::Canvas canvas(drawerAt_.Dx(), drawerAt_.Dy());
  {
    gfx::Dc dc(canvas, *painter, gfx::ThemeOf(s.light));
    DrawDrawer(dc, lw, lh, way_.slide, way_.left, s.Get(kShadesOpacity));
  }
  canvas.Flush();
  gfx::Pixels px(static_cast<size_t>(drawerAt_.Dx()) * drawerAt_.Dy() * 4);
  // Copied row by row, since the canvas stride may be longer than the width times four, while px
  // is tightly packed.
  for (int y = 0; y < drawerAt_.Dy(); ++y) {
    std::memcpy(px.data() + static_cast<size_t>(y) * drawerAt_.Dx() * 4, canvas.Data() + y * canvas.Stride(),
                static_cast<size_t>(drawerAt_.Dx()) * 4);
  }
  (void)w.UpdateLayered(drawer_, ToBitmap(px, drawerAt_.Dx(), drawerAt_.Dy()), 255,
                        img::Point{drawerAt_.x0, drawerAt_.y0});
  if (!drawerShown_) {
    (void)w.Show(drawer_, platform::ShowCommand::kShowNoActivate);
    drawerShown_ = true;
    // Runs after drawerShown_ is set, so the button keeps its glow when the pointer moves on to
    // the drawer.
    syncButton();
  }
}

void ShadesWindows::GraceDue() {
  if (hover_.Any()) return;
  hideDrawer();
}

std::optional<int64_t> ShadesWindows::buttonProc(const Message& m) {
  auto& in = p_.Input();
  switch (m.id) {
    case msg::kMouseActivate:
      return platform::kNoActivate;
    case msg::kMouseMove: {
      // One leave request stays in force until kMouseLeave clears the flag; a failed request
      // leaves it false, and the next move asks again.
      if (!tracking_) tracking_ = in.TrackLeave(btn_).has_value();
      if (!hover_.button) {
        hover_.button = true;
        syncButton();
        syncDrawer();
      }
      auto now = cursor();
      bool pinned = h_.settings().Get(kShadesPin);
      if (press_ && !moving_ && !pinned) {
        int dx = static_cast<int>((now.x - pressAt_.x) / scale_), dy = static_cast<int>((now.y - pressAt_.y) / scale_);
        // The distance is measured in unscaled units, cut to whole numbers: 3 across gives 9 and
        // is still a click, 4 gives 16 and starts a drag. At scale 2 a move of 7 pixels is cut to
        // 3, so it stays a click.
        if (dx * dx + dy * dy > 15) {
          // Set before hideDrawer, whose syncButton must already leave the position alone.
          moving_ = true;
          hideDrawer();
        }
      }
      // Uses the screen position, because the message's point is relative to the window being
      // moved.
      if (moving_) {
        (void)p_.Windows().SetPosition(btn_, {}, img::Rect::XYWH(now.x - grabOffset_.x, now.y - grabOffset_.y, 0, 0),
                                       kMoveOnly);
      }
      return 0;
    }
    case msg::kLeftDown: {
      // Where the press was, not where the pointer is by now.
      auto info = p_.Desktop().Window(btn_);
      grabOffset_ = m.point;
      pressAt_ = info ? img::Point{info->window.x0 + m.point.x, info->window.y0 + m.point.y} : cursor();
      press_ = true;
      (void)in.SetCapture(btn_);
      return 0;
    }
    case msg::kLeftUp: {
      if (!press_) return 0;
      // Cleared before the capture is released, so a release that arrives without a press neither
      // toggles nor saves.
      press_ = false;
      in.ReleaseCapture();
      if (moving_) {
        moving_ = false;
        // Saves where the window ended up, not where the pointer is. If the window cannot be read,
        // the settings stay unchanged.
        if (auto info = p_.Desktop().Window(btn_)) {
          h_.update([&](settingsfile::Settings& s) {
            s.Set(kShadesX, info->window.x0);
            s.Set(kShadesY, info->window.y0);
            s.Set(kShadesPlaced, true);
          });
          if (h_.save) h_.save();
        }
        return 0;
      }
      if (h_.toggle) h_.toggle();
      return 0;
    }
    case msg::kCaptureLost:
      press_ = false;
      return 0;
    case msg::kMouseLeave:
      tracking_ = false;
      hover_.button = false;
      // The glow goes out here unless the drawer is open; then it lasts until hideDrawer.
      syncButton();
      (void)p_.Windows().SetTimer(owner_, kGraceTimer, std::chrono::milliseconds(kGraceMs));
      return 0;
    default:
      return std::nullopt;
  }
}

void ShadesWindows::setFromPointer() {
  auto s = h_.settings();
  int next = DarknessAtPointer(drawerAt_, cursor(), way_.slide, way_.left, scale_);
  // Moves that give the same darkness stop here, sparing the hook and a redraw. Otherwise the
  // setting is written first, so darknessSet and syncDrawer both work from the new value.
  if (next == Darkness(s.Get(kShadesOpacity))) return;
  h_.update([&](settingsfile::Settings& live) { live.Set(kShadesOpacity, next); });
  if (h_.darknessSet) h_.darknessSet();
  syncDrawer();
}

std::optional<int64_t> ShadesWindows::drawerProc(const Message& m) {
  auto& in = p_.Input();
  switch (m.id) {
    case msg::kMouseActivate:
      return platform::kNoActivate;
    case msg::kMouseMove:
      if (!drawerTracking_) drawerTracking_ = in.TrackLeave(drawer_).has_value();
      // While the knob is dragged the drawer has the mouse captured and sees
      // moves outside itself too: only a pointer over it is hovering.
      hover_.drawer = m.point.x >= 0 && m.point.y >= 0 && m.point.x < drawerAt_.Dx() && m.point.y < drawerAt_.Dy();
      if (hover_.drag) setFromPointer();
      return 0;
    case msg::kLeftDown:
      hover_.drag = true;
      (void)in.SetCapture(drawer_);
      // A press anywhere on the drawer sets the darkness at once, without waiting for a move.
      setFromPointer();
      return 0;
    case msg::kLeftUp:
    case msg::kCaptureLost:
      if (hover_.drag) {
        // Cleared before ReleaseCapture, so a kCaptureLost that follows from it finds no drag and
        // does not save a second time.
        hover_.drag = false;
        if (m.id == msg::kLeftUp) in.ReleaseCapture();
        if (h_.save) h_.save();  // saving waits for the end of the drag
        // The capture may have eaten the leave notice: a drag that ends
        // off the drawer starts the grace time, or the drawer would stay.
        const img::Point at = cursor();
        hover_.drawer = drawerAt_.Contains(at);
        // Leave tracking is asked for again if the pointer is still over the drawer; elsewhere the
        // flag is cleared so that the next entry asks.
        drawerTracking_ = hover_.drawer && in.TrackLeave(drawer_).has_value();
        (void)p_.Windows().SetTimer(owner_, kGraceTimer, std::chrono::milliseconds(kGraceMs));
      }
      return 0;
    case msg::kMouseLeave:
      hover_.drawer = false;
      drawerTracking_ = false;
      (void)p_.Windows().SetTimer(owner_, kGraceTimer, std::chrono::milliseconds(kGraceMs));
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace bd::shades
