/*
 * Works out what the view shows from the stored panel, the chosen map and the window's view state.
 * ShownPanel picks the panel, ViewOffersFor decides the buttons, and MapViewNow turns both into a
 * layout, writing zoom and pan back into the state. ViewPicture then cuts and scales the part of
 * the picture that this layout leaves visible, keeping the result in the caller's icon until
 * something it depends on changes.
 */
#include "mapview/viewstate.h"

#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "ui/icons.h"

namespace bd::mapview {

using gfx::Round;

void ResetViewZoom(MapViewUI& ui) {
  ui.hover = {};
  ui.zoom = 0;
  ui.panX = ui.panY = 0;
  ui.navHover = false;
}

ViewPanel ShownPanel(const ViewPanel& stored, const std::string& chosen) {
  // The check for an empty choice keeps a stored panel without an id from passing as a match when
  // no map is chosen.
  if (!chosen.empty() && stored.mapId == chosen) return stored;
  ViewPanel p;
  p.mapId = chosen;
  return p;
}

ViewOffers ViewOffersFor(const ViewPanel& panel, const std::string& chosen, const std::string& here, bool statsShown,
                         bool favourites, bool canShare) {
  const bool picture = panel.picture && !panel.picture->Empty();
  ViewOffers o;
  o.nav = !chosen.empty() && chosen != here && picture;
  o.stats = picture && statsShown;
  // Without a picture neither is drawn, so neither takes a press.
  o.star = picture && favourites;
  o.share = picture && canShare;
  return o;
}

MapViewLayout MapViewNow(Rect stage, const ViewPanel& panel, int64_t marks, ViewOffers offers, MapViewUI& ui) {
  const PictureDims d = PictureSize(panel.picture);
  MapViewLayout l = offers.nav || offers.stats ? LayoutMapViewBar(stage.x, stage.y, stage.w, stage.h, d.w, d.h)
                                               : LayoutMapView(stage.x, stage.y, stage.w, stage.h, d.w, d.h);
  l.marks = marks;
  // A fresh view fills its body with the picture once the picture is
  // known; until then it lays out at 1.
  if (!(ui.zoom > 0) && d.w > 0 && d.h > 0) ui.zoom = FillZoom(l);
  const ZoomedLayout z = WithZoom(l, ui.panX, ui.panY, ui.zoom > 0 ? ui.zoom : kViewZoomMin);
  ui.panX = z.panX;
  ui.panY = z.panY;
  l = z.layout;
  // Buttons are placed last because their positions are taken from the zoomed and panned layout.
  if (offers.nav) l.nav = ViewNavAt(l);
  if (offers.stats) l.stats = ViewStatsAt(l);
  if (offers.star) l.star = ViewStarAt(l);
  if (offers.share) l.share = ViewShareAt(l);
  return l;
}

// Scales the visible edges by picture size over shown size. A picture 800 wide shown 400 wide from
// x -100, with 0 to 200 visible, gives source columns 200 to 600. The products are 64-bit against
// overflow, and the divisor is at least 1.
img::Rect ViewSource(img::Rect b, Rect pic, Rect v) {
  const int64_t bw = b.Dx(), bh = b.Dy();
  const int64_t pw = std::max(1, pic.w), ph = std::max(1, pic.h);
  return {b.x0 + static_cast<int>((v.x - pic.x) * bw / pw), b.y0 + static_cast<int>((v.y - pic.y) * bh / ph),
          b.x0 + static_cast<int>((v.x + v.w - pic.x) * bw / pw), b.y0 + static_cast<int>((v.y + v.h - pic.y) * bh / ph)};
}

ViewPart ViewPicture(const std::shared_ptr<const img::Image>& picture, double scale, const MapViewLayout& l,
                     ViewIcon& icon) {
  const Rect v = Visible(l);
  if (!picture || picture->Empty() || v.w <= 0 || v.h <= 0 || l.pic.w <= 0 || l.pic.h <= 0) return {};
  const img::Rect b = picture->Bounds();
  const img::Rect src = ViewSource(b, l.pic, v).Intersect(b);
  const int W = Round(v.w * scale), H = Round(v.h * scale);
  if (src.Empty() || W < 1 || H < 1) return {};
  // A missing icon also leads here, so a failed attempt is tried again at the next call.
  if (!icon.icon || icon.picture != picture || icon.src != src || icon.w != W || icon.h != H) {
    // The old icon goes first: at most one of the view lives.
    icon.icon = nullptr;
    const img::Image part = src == b ? *picture : picture->View(src);
    if (auto made = ui::IconFromBGRAWH(ui::ScaledBGRA(part, W, H), W, H)) {
      icon.icon = std::make_shared<const platform::Bitmap>(std::move(*made));
    }
    icon.picture = picture;
    icon.src = src;
    icon.w = W;
    icon.h = H;
    ++icon.made;
  }
  if (!icon.icon) return {};
  return {icon.icon, v};
}

// A fill zoom of 1.27 steps forward to 1.4, since the sum 1.37 is rounded to tenths. A delta of 0
// counts as forward.
double ViewZoomStep(double zoom, int delta) {
  const double z = zoom > 0 ? zoom : 1;
  // Tenths, so that ten notches in and ten out come back to where they began.
  const double next = std::round((z + (delta < 0 ? -0.1 : 0.1)) * 10) / 10;
  return std::clamp(next, kViewZoomMin, kViewZoomMax);
}

// The first obstacle found gives the text, so a game that is not running hides the other reasons.
// An empty name means the map's data has not come yet.
NavButton NavButtonFor(std::string_view chosen, std::string_view name, bool onIt, bool gameRuns) {
  if (!gameRuns) return {false, "The game is not running"};
  if (chosen.empty()) return {false, "Choose a map to go to"};
  if (onIt) return {false, "You are on this map"};
  if (name.empty()) return {false, std::string(kLoadingMap)};
  return {true, i18n::F("To {map}", {"map", CrumbName(name)})};
}

int ListWheel(int scroll, int rows, int lines, int delta) {
  const int shown = std::max(0, std::min(rows, lines));
  // With 10 lines and 4 rows the last first row is 6; a list shorter than its rows stays at 0.
  return std::clamp(scroll + (delta < 0 ? 1 : -1), 0, std::max(0, lines - shown));
}

}  // namespace bd::mapview
