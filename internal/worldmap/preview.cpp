/*
 * Computes where everything in the map preview goes and runs the window that draws it. OpenAt
 * stores a spot and region, then Sync checks them against fresh world map data, lays out, creates
 * the window if needed, places it, paints and shows it. Mouse moves and wheel turns reach Proc,
 * which changes the hover, hot button or first row and calls Sync again, so drawing always starts
 * from the members. Layout and hit test share the same logical coordinates; the scale enters only
 * at placement, painting and cursor conversion.
 */
#include "worldmap/preview.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "applog/log.h"
#include "gfx/blit.h"
#include "gfx/palette.h"
#include "i18n/i18n.h"
#include "ui/routes.h"
#include "worldmap/cursors.h"
#include "worldmap/look.h"
#include "worldmap/tips.h"
#include "worldmap/window_keys.h"

namespace bd::worldmap {

using mapkit::ShowCursor;

namespace {

namespace msg = platform::msg;
// Proc answers this for a message it has dealt with; an empty optional means it did not take the
// message.
constexpr int64_t kHandled = 0;

using gfx::Colour;
using gfx::Font;
using gfx::Round;

constexpr Colour kPortalRim{16, 16, 16};
constexpr Colour kPortalBlue{40, 140, 255};
constexpr Colour kPortalHidden{140, 210, 255};

}  // namespace

// The height follows the rows: 3 maps give a list from 240 to 312, the open button at 318 and a
// window 352 high. No maps still reserve one row. PreviewHitAt, Sync and RowOf repeat the 240 and
// the row height, so a change here must be made there too.
PreviewLayout LayoutPreview(int n, int w, int h) {
  PreviewLayout l;
  l.rows = std::clamp(n, 1, kPreviewRowsMax);
  l.w = 380;
  l.h = l.rows * kPreviewRowH + 280;
  l.close = {344, 10, 26, 22};
  l.title = {10, 10, 324, 34};
  l.area = {10, 44, 360, 190};
  l.list = {10, 240, 360, l.rows * kPreviewRowH};
  l.open = {250, l.rows * kPreviewRowH + 246, 120, 24};
  l.picture = l.area;
  if (w > 0 && h > 0) {
    // The picture keeps its proportions, fits 360 × 190 and grows at most twofold. A 500 × 100
    // picture gets s = min(2, 0.72, 1.9) = 0.72, so 360 × 72, centred at y = 44 + (190 - 72) / 2 =
    // 103.
    const double s = std::min({2.0, 360.0 / w, 190.0 / h});
    const int pw = Round(w * s), ph = Round(h * s);
    l.picture = {10 + (360 - pw) / 2, 44 + (190 - ph) / 2, pw, ph};
  }
  return l;
}

// The picture size can be passed as 0 × 0 because it moves only the picture rectangle, which is
// not tested here.
PreviewHit PreviewHitAt(int n, int first, int x, int y) {
  const PreviewLayout l = LayoutPreview(n, 0, 0);
  if (Inside(l.close, x, y)) return {kPreviewClose, -1};
  if (Inside(l.open, x, y)) return {kPreviewOpen, -1};
  if (Inside(l.area, x, y)) return {kPreviewPicture, -1};
  if (Inside(l.list, x, y)) {
    // With first = 2 and y = 290 this gives 2 + 50 / 24 = 4. The test against n rejects the single
    // reserved row of a point without maps.
    const int row = first + (y - 240) / kPreviewRowH;
    if (row < n) return {kPreviewRow, row};
  }
  return {};
}

// A hover outside the list, such as the -1 set by OpenAt, falls through to the next choice. The
// result is therefore a valid index whenever there are maps, and callers need to check only for
// -1.
int PreviewShown(const protocol::WorldSpot& spot, int hover, std::string_view here) {
  const int n = static_cast<int>(spot.maps.size());
  if (n == 0) return -1;
  if (hover >= 0 && hover < n) return hover;
  for (int i = 0; i < n; ++i) {
    if (!here.empty() && spot.maps[static_cast<size_t>(i)].id == here) return i;
  }
  return 0;
}

std::string PreviewTitle(const protocol::WorldSpot& spot) {
  if (!spot.title.empty()) return spot.title;
  if (!spot.maps.empty()) return spot.maps[0].name;
  return i18n::T("Unmapped location");
}

std::string PreviewMeta(const protocol::WorldSpot& spot) {
  std::string level;
  if (spot.type != 0 && spot.type != 4 && !spot.town && spot.levelMin > 0 && spot.levelMax > 0) {
    const std::string low = std::to_string(spot.levelMin), high = std::to_string(spot.levelMax);
    level = spot.levelMax == spot.levelMin ? i18n::F("Lv {level}", {"level", low})
                                           : i18n::F("Lv {min}–{max}", {"min", low, "max", high});
  }
  // The larger count wins, so a point that states 5 maps but lists 3 reads "5 maps".
  const int64_t m = std::max<int64_t>(spot.mapCount, static_cast<int64_t>(spot.maps.size()));
  if (m < 2) return level;
  return level + (level.empty() ? "" : " \u00b7 ") + i18n::N("{n} map", "{n} maps", m, std::to_string(m));
}

// With w = 380 and a work area ending at 1920, a marker ending at 1520 needs 1912 and the preview
// stays right, at 1532. A marker from 1520 to 1540 needs 1932, so it goes left, to 1128. Clamping
// to the left and top edges comes last: a preview larger than the work area keeps its top left
// corner visible.
img::Point PreviewPlace(img::Rect marker, int w, int h, img::Rect work) {
  int x = marker.x1 + 12;
  if (marker.x1 + w + 12 > work.x1) x = marker.x0 - w - 12;
  x = std::max(std::min(x, work.x1 - w), work.x0);
  int y = marker.y0 - h / 3;
  y = std::max(std::min(y, work.y1 - h), work.y0);
  return {x, y};
}

// For 8 maps the result stays within 0 to 2. With 6 maps or fewer the upper limit is zero or
// negative, and the outer max holds the list at 0.
int PreviewWheel(int first, int n, int delta) {
  return std::max(std::min(first + (delta < 0 ? 1 : -1), n - kPreviewRowsMax), 0);
}

bool PicAsks::Due(const std::string& name, MonoTime now) const {
  auto it = asks_.find(name);
  if (it == asks_.end()) return true;
  return it->second.count < kMax && now - it->second.last >= kEvery;
}

// The first mark creates the entry with a zero count. Entries are not removed, so closing and
// reopening the preview does not restart the pacing.
void PicAsks::Mark(const std::string& name, MonoTime now) {
  Ask& a = asks_[name];
  ++a.count;
  a.last = now;
}

// The last ask also gets its full 30 seconds before the picture is given up. With asks at 0, 30,
// 60, 90 and 120 seconds, this turns true at 150.
bool PicAsks::Gone(const std::string& name, MonoTime now) const {
  auto it = asks_.find(name);
  return it != asks_.end() && it->second.count >= kMax && now - it->second.last >= kEvery;
}

int PicAsks::Count(const std::string& name) const {
  auto it = asks_.find(name);
  return it == asks_.end() ? 0 : it->second.count;
}

PreviewWindow::PreviewWindow(platform::Platform& p, Options o) : p_(p), o_(std::move(o)), ownPresenter_(p, nullptr) {}

// The window's message handler captures this object, so the window has to go before the members
// do.
PreviewWindow::~PreviewWindow() { Destroy(); }

// The result is always above zero, which hitAtCursor relies on when it divides by it. An empty
// slot, zero or a negative value counts as 1.
double PreviewWindow::scale() const {
  const double s = o_.scale ? o_.scale() : 1;
  return s > 0 ? s : 1;
}

// Only after a true result may callers index info by region_ and spot_. Info is the caller's own
// copy, so references taken into it last as long as that variable. On the first early return it is
// left untouched.
bool PreviewWindow::valid(WorldMapInfo& info) const {
  if (spot_ < 0 || !o_.shows || !o_.shows(region_)) return false;
  info = o_.info ? o_.info() : WorldMapInfo{};
  return region_ >= 0 && region_ < static_cast<int>(info.regions.size()) &&
         spot_ < static_cast<int>(info.regions[static_cast<size_t>(region_)].spots.size());
}

// With all set, every map's missing picture is considered; otherwise only that of the map shown.
// The names that are due go out in one call, and no call is made when there are none.
void PreviewWindow::askMissing(const protocol::WorldSpot& spot, bool all) {
  if (!o_.ask) return;
  const MonoTime now = Mono();
  std::vector<std::string> names;
  const int shown = PreviewShown(spot, hover_, o_.info ? o_.info().here : "");
  for (size_t i = 0; i < spot.maps.size(); ++i) {
    const protocol::WorldEntry& e = spot.maps[i];
    if (e.image.empty() || e.kind != 1) continue;
    if (!all && static_cast<int>(i) != shown) continue;
    if (o_.picture && o_.picture(e.image)) continue;
    if (!asks_.Due(e.image, now)) continue;
    if (std::ranges::find(names, e.image) != names.end()) continue;
    // Marking inside the loop also makes a second map with the same picture not due in this pass,
    // as no time has gone by since the mark.
    asks_.Mark(e.image, now);
    names.push_back(e.image);
  }
  if (!names.empty()) o_.ask(names);
}

// Hover and scroll are reset because they are indexes into the previous point's maps. Pictures for
// the whole list are asked at once, so that hovering other rows can find them there; Sync then
// repeats the ask only when one is due again. A spot that is not valid ends in Close.
void PreviewWindow::OpenAt(int spot) {
  const int region = o_.region ? o_.region() : 0;
  applog::Debugf("widget: world map: point {} of island {}", spot, region);
  spot_ = spot;
  region_ = region;
  hover_ = -1;
  first_ = 0;
  WorldMapInfo info;
  if (valid(info)) askMissing(info.regions[static_cast<size_t>(region_)].spots[static_cast<size_t>(spot_)], true);
  Sync();
}

// The window itself is kept for the next OpenAt. The negative spot makes valid fail, so a later
// Sync cannot bring the preview back by itself.
void PreviewWindow::Close() {
  spot_ = -1;
  if (shown_ && hwnd_ != platform::Handle::kNone) {
    (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kHide);
  }
  shown_ = false;
}

// The tips are dropped while the handle still names a window. Clearing the handle last makes a
// second call harmless, and lets a later OpenAt create a new window.
void PreviewWindow::Destroy() {
  Close();
  if (hwnd_ == platform::Handle::kNone) return;
  if (o_.tips) {
    if (ui::Tips* tips = o_.tips()) tips->Forget(hwnd_);
  }
  ui::DestroyRouted(p_, hwnd_);
  hwnd_ = platform::Handle::kNone;
}

bool PreviewWindow::create() {
  const platform::Handle owner = o_.owner ? o_.owner() : platform::Handle::kNone;
  // The 16 × 16 size is a placeholder; Sync sets the real place and size before showing the
  // window.
  platform::WindowParams params{std::string(kPreviewClass), std::string(kPreviewTitle), img::Rect::XYWH(0, 0, 16, 16),
                                {}, owner};
  params.style.layered = true;
  params.style.toolWindow = true;
  params.style.noActivate = true;
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return Proc(m); });
  if (!made) {
    // Tried again at the next sync.
    applog::Debugf("widget: world map: the preview could not be made: {}", made.error());
    return false;
  }
  hwnd_ = *made;
  return true;
}

// Safe to call repeatedly: it rebuilds the whole state from the members and the option slots. The
// order matters, since the picture's size feeds the layout, the layout the window size, and the
// size the placement.
void PreviewWindow::Sync() {
  WorldMapInfo info;
  if (!valid(info)) {
    Close();
    return;
  }
  // The paint function below captures spot, map and other locals by reference, so it must run
  // before Sync returns.
  const protocol::WorldSpot& spot = info.regions[static_cast<size_t>(region_)].spots[static_cast<size_t>(spot_)];
  const int n = static_cast<int>(spot.maps.size());
  const int shown = PreviewShown(spot, hover_, info.here);
  const protocol::WorldEntry* map = shown >= 0 ? &spot.maps[static_cast<size_t>(shown)] : nullptr;
  // A picture still missing is asked again now and then while it shows.
  if (map != nullptr) askMissing(spot, false);
  const std::shared_ptr<const img::Image> picture =
      map != nullptr && !map->image.empty() && o_.picture ? o_.picture(map->image) : nullptr;
  const int pw = picture ? picture->Width() : 0, ph = picture ? picture->Height() : 0;
  layout_ = LayoutPreview(n, pw, ph);
  if (hwnd_ == platform::Handle::kNone && !create()) return;

  const double s = scale();
  // Painter and icon cache are made for one scale and replaced together when it changes. The
  // stored scale starts at 0, which scale never returns, so the first Sync makes them.
  if (!painter_ || painterScale_ != s) {
    painter_ = gfx::Painter::New(s);
    icons_ = std::make_unique<ui::IconCache>(s);
    painterScale_ = s;
  }
  const int W = static_cast<int>(layout_.w * s), H = static_cast<int>(layout_.h * s);
  const img::Rect marker = o_.marker ? o_.marker(spot) : img::Rect{};
  const img::Rect work = o_.work ? o_.work() : img::Rect::XYWH(0, 0, 1920, 1080);
  // Kept as a member because hitAtCursor falls back to it when the window's rectangle cannot be
  // read.
  at_ = PreviewPlace(marker, W, H, work);
  (void)p_.Windows().SetPosition(hwnd_, {}, img::Rect::XYWH(at_.x, at_.y, W, H), {.noZOrder = true, .noActivate = true});

  const settingsfile::Settings set = o_.settings ? o_.settings() : settingsfile::Settings{};
  const gfx::Theme& theme = gfx::ThemeOf(set.light);
  const std::string target = o_.navTarget ? o_.navTarget() : "";
  const MonoTime now = Mono();
  ui::Presenter* given = o_.presenter ? o_.presenter() : nullptr;
  ui::Presenter& presenter = given ? *given : ownPresenter_;
  ui::Layered job;
  job.window = hwnd_;
  job.width = layout_.w;
  job.height = layout_.h;
  job.scale = s;
  job.paint = [&](const gfx::Dc& dc) {
    auto hold = icons_->HoldForPaint();
    const gfx::Theme& t = dc.theme();
    // The card's own look: the player's background with inks that read on
    // it, else the theme's.
    const PreviewColours look = PreviewColoursOf(set, t);
    const Colour bg = look.bg, ink = look.ink.ink, dim = look.ink.muted;
    const PreviewLayout& l = layout_;
    dc.Fill({0, 0, l.w, l.h}, bg, 12, t[gfx::kAccent]);
    {
      // A name, or texts made in the player's language (before the verbatim
      // scope, which holds T itself back).
      const std::string title = PreviewTitle(spot), meta = PreviewMeta(spot);
      const i18n::Verbatim asIs;
      dc.Text(title, {10, 10, 324, 22}, ink, Font::kBody);
      dc.Text(meta, {10, 30, 324, 16}, dim, Font::kSmall);
    }
    dc.Fill(l.close, t[gfx::kPanel], 8, t[gfx::kLine]);
    dc.Text("\u00d7", l.close, t[gfx::kText], Font::kSymbol, gfx::kAlignCenter);
    dc.Fill(l.area, t[gfx::kPanel], 8, t[gfx::kLine]);
    if (map != nullptr) {
      if (picture && map->kind == 1) {
        // The icon is sized and blitted in device pixels, unlike the logical coordinates around
        // it. When no icon comes back, the portals are still drawn.
        if (const ui::Icon icon = icons_->Sized(picture, dc.Device(l.picture.w), dc.Device(l.picture.h))) {
          gfx::Blit(dc, icon->bgra, icon->width, icon->height, dc.Device(l.picture.x), dc.Device(l.picture.y));
        }
        for (const std::vector<double>& portal : map->portals) {
          // A portal is a position in percent of the picture, with an optional third value of 1
          // for hidden. At x = 25 in a picture 360 wide starting at 10, the dot lands at 10 + 90 =
          // 100.
          if (portal.size() < 2) continue;
          const int x = l.picture.x + static_cast<int>(l.picture.w * portal[0] / 100);
          const int y = l.picture.y + static_cast<int>(l.picture.h * portal[1] / 100);
          const bool hidden = portal.size() >= 3 && portal[2] == 1;
          dc.Circle(x, y, 4, kPortalRim);
          dc.Circle(x, y, 3, hidden ? kPortalHidden : kPortalBlue);
        }
      } else {
        const std::string_view text = map->kind != 1                 ? kNoMinimap
                                      : asks_.Gone(map->image, now) ? kPictureGone
                                                                    : kPictureComing;
        dc.Text(text, l.area, t[gfx::kDim], Font::kSmall, gfx::kAlignCenter);
      }
      const i18n::Verbatim asIs;  // the map's own name
      dc.Text(map->name, {16, 214, 348, 18}, t[gfx::kAccent], Font::kSmall, gfx::kAlignRight);
    }
    const int visible = std::min(l.rows, n);
    // The list can have become shorter since the last scroll, so the first row is brought back in
    // range before it is used as an index.
    first_ = std::clamp(first_, 0, std::max(0, n - visible));
    for (int i = 0; i < visible; ++i) {
      const int k = first_ + i;
      const protocol::WorldEntry& e = spot.maps[static_cast<size_t>(k)];
      const int y = 240 + kPreviewRowH * i;
      if (k == shown) dc.Fill({10, y, 360, kPreviewRowH}, t[gfx::kPanel], 6, t[gfx::kPanel]);
      Colour c = k == shown ? t[gfx::kText] : e.kind == 1 ? ink : dim;
      // Later choices override earlier ones: the navigation target beats the shown row, and the
      // player's own map beats both.
      if (!target.empty() && e.id == target) c = t[gfx::kPurple];
      if (!info.here.empty() && e.id == info.here) {
        // The accent may not read on a background the player chose, so the ink replaces it there.
        // The shown row lies on the panel colour instead and keeps the accent.
        c = k != shown && ColourContrast(t[gfx::kAccent], bg) < kReadable ? ink : t[gfx::kAccent];
      }
      const i18n::Verbatim asIs;  // the map's own name
      // Text starts at 28, which leaves free the square from 10 to 26 that RowOf reports.
      dc.Text(e.name, {28, y, 338, kPreviewRowH}, c, Font::kSmall);
    }
    // For 12 maps the track is 140 and the thumb 140 * 6 / 12 = 70; with first_ = 3 it sits at 242
    // + 3 * 70 / 6 = 277. The condition also keeps both divisors above zero.
    if (n > visible && visible > 0) {
      const int track = visible * kPreviewRowH - 4;
      dc.Fill({366, 242, 3, track}, t[gfx::kLine], 1, t[gfx::kLine]);
      const int th = std::max(8, track * visible / n);
      const int ty = 242 + first_ * (track - th) / (n - visible);
      dc.Fill({366, ty, 3, th}, t[gfx::kDim], 1, t[gfx::kDim]);
    }
    dc.Fill(l.open, t[gfx::kAccent], 8, t[gfx::kAccent]);
    dc.Text("Open map \u2192", l.open, t[gfx::kOnAccent], Font::kSmall, gfx::kAlignCenter);
    DrawHalo(presenter, hot_, s, halos_);
  };
  if (auto done = presenter.Present(job, PreviewLook(set), theme, *painter_); !done) {
    applog::Debugf("widget: world map: the preview not presented: {}", done.error());
  }
  if (ui::Tips* tips = o_.tips ? o_.tips() : nullptr) {
    std::vector<ui::Hint> hints;
    if (TravelTipsOn(set.tipsOff)) {
      hints = {{layout_.close, "Close the preview"},
               {layout_.area, "The map's minimap: the one under the mouse in the list, else yours or the first"},
               {layout_.list, "The point's maps: hover one to see it above, click it to open it"},
               {layout_.open, "Open the map shown above"}};
    }
    // Called with an empty list when the tips are off, so that switching them off reaches a window
    // that already had some.
    tips->SyncWindow(hints_, hwnd_, hints, s);
  }
  // Shown last, so the window is placed and its drawing attempted before it first appears.
  if (!shown_) {
    (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kShowNoActivate);
    shown_ = true;
  }
}

// Coordinates match the rows painted by Sync. A map scrolled out of view gives none, and of two
// rows with the same id the upper one is taken.
std::optional<Rect> PreviewWindow::RowOf(const std::string& id) const {
  if (id.empty() || !shown_ || spot_ < 0) return std::nullopt;
  WorldMapInfo info;
  if (!valid(info)) return std::nullopt;
  const protocol::WorldSpot& spot = info.regions[static_cast<size_t>(region_)].spots[static_cast<size_t>(spot_)];
  const int n = static_cast<int>(spot.maps.size());
  const int visible = std::min(layout_.rows, n);
  for (int i = 0; i < visible; ++i) {
    if (first_ + i < n && spot.maps[static_cast<size_t>(first_ + i)].id == id) {
      return Rect{10, 240 + kPreviewRowH * i, 16, kPreviewRowH};
    }
  }
  return std::nullopt;
}

PreviewHit PreviewWindow::hitAtCursor(const platform::Message& m) const {
  auto info = p_.Desktop().Window(hwnd_);
  const img::Point corner = info ? img::Point{info->window.x0, info->window.y0} : at_;
  platform::Point c{m.point.x + corner.x, m.point.y + corner.y};
  // The live cursor position is preferred over the message's point, which is relative to the
  // window. With a corner at 1532, 200 and scale 1.25, a cursor at 1657, 550 becomes 100, 280,
  // which is the second visible row.
  if (auto cur = p_.Desktop().CursorPos()) c = *cur;
  const double s = scale();
  const int x = static_cast<int>((c.x - corner.x) / s), y = static_cast<int>((c.y - corner.y) / s);
  WorldMapInfo world;
  if (!valid(world)) return {};
  const int n = static_cast<int>(world.regions[static_cast<size_t>(region_)].spots[static_cast<size_t>(spot_)].maps.size());
  return PreviewHitAt(n, first_, x, y);
}

std::optional<int64_t> PreviewWindow::Proc(const platform::Message& m) {
  if (m.window != hwnd_ || hwnd_ == platform::Handle::kNone) return std::nullopt;
  if ((m.id == msg::kMouseMove || m.id == msg::kLeftDown || m.id == msg::kLeftUp) && o_.tips) {
    if (ui::Tips* tips = o_.tips()) tips->Relay(m);
  }
  switch (m.id) {
    case msg::kMouseActivate:
      return platform::kNoActivate;
    case msg::kMouseMove: {
      // Leave tracking is requested once and again only after a leave message; a failed request is
      // retried on the next move.
      if (!tracking_ && p_.Input().TrackLeave(hwnd_)) tracking_ = true;
      const PreviewHit hit = hitAtCursor(m);
      (void)ShowCursor(p_.Input(), PreviewCursor(hit.code));
      // Only another row changes the hover. Moving off the list keeps the last map shown, so the
      // pointer can travel to the open button and open that map.
      if (hit.code == kPreviewRow && hit.row != hover_) {
        hover_ = hit.row;
        Sync();
        if (o_.pulses) o_.pulses();
      }
      HotSpot hot{};
      if (hit.code == kPreviewClose) hot.r = layout_.close;
      if (hit.code == kPreviewOpen) hot.r = layout_.open;
      // Redraws only when the pointer enters or leaves a button, not on each move.
      if (hot != hot_) {
        hot_ = hot;
        Sync();
      }
      return kHandled;
    }
    case msg::kLeftDown: {
      if (o_.pressed) o_.pressed();
      const PreviewHit hit = hitAtCursor(m);
      if (hit.code == kPreviewClose) {
        Close();
        if (o_.pulses) o_.pulses();
        return kHandled;
      }
      if (hit.code == kPreviewNone) return kHandled;
      WorldMapInfo info;
      if (!valid(info)) return kHandled;
      const protocol::WorldSpot& spot = info.regions[static_cast<size_t>(region_)].spots[static_cast<size_t>(spot_)];
      // A row opens its own map; the picture and the open button open whichever map is shown.
      const int i = hit.code == kPreviewRow ? hit.row : PreviewShown(spot, hover_, info.here);
      if (i < 0 || i >= static_cast<int>(spot.maps.size())) return kHandled;
      const std::string id = spot.maps[static_cast<size_t>(i)].id;
      if (id.empty()) return kHandled;
      // Closing first means that a Sync caused by the open callback finds no point and leaves the
      // preview hidden.
      Close();
      if (o_.open) o_.open(id);
      return kHandled;
    }
    case msg::kWheel: {
      WorldMapInfo info;
      if (!valid(info)) return kHandled;
      const int n = static_cast<int>(info.regions[static_cast<size_t>(region_)].spots[static_cast<size_t>(spot_)].maps.size());
      // The hover stays on its map while the rows scroll beneath the pointer; the next mouse move
      // updates it.
      first_ = PreviewWheel(first_, n, static_cast<int>(static_cast<int64_t>(m.wParam)));
      Sync();
      if (o_.pulses) o_.pulses();
      return kHandled;
    }
    // Removes the button halo but leaves the hover, so the preview goes on showing the map last
    // pointed at.
    case msg::kMouseLeave:
      tracking_ = false;
      if (hot_ != HotSpot{}) {
        hot_ = {};
        Sync();
      }
      return kHandled;
    default:
      return std::nullopt;
  }
}

}  // namespace bd::worldmap
