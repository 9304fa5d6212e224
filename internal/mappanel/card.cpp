/*
 * Places, draws and shows the monster card beside a hovered line. Show skips a card already up,
 * makes the window on first need, works out height, scale and corner, then hands a paint callback
 * to a presenter and reveals the window. Hiding keeps the window for reuse and clears the
 * remembered id, so the next Show draws again.
 */
#include "mappanel/card.h"

#include <algorithm>

#include "applog/log.h"
#include "cards/board.h"
#include "cards/paint.h"
#include "ui/routes.h"

namespace bd::mappanel {

int CardHeight(const cards::Hints& highlight) {
  for (const std::string& h : highlight) {
    // These two hints highlight no part, so they do not make room for the note.
    if (h != cards::kNoStatsRead && h != cards::kShowDamage) return kCardHNote;
  }
  return kCardH;
}

img::Point CardPlace(img::Rect line, img::Rect work, double s, int height) {
  const int gap = static_cast<int>(kCardGap * s), w = static_cast<int>(kCardW * s);
  // At scale 1 the card needs 8 + 494 pixels. A line spanning 700 to 900 in a work area ending at
  // 1280 would reach 1402, so the card goes left, to 700 - 502 = 198.
  int x = work.x1 < line.x1 + gap + w ? line.x0 - gap - w : line.x1 + gap;
  x = std::max(x, work.x0);
  int y = std::min(line.y0, work.y1 - static_cast<int>(height * s));
  // Comes after the bottom limit so that the top wins when the card is taller than the work area.
  y = std::max(y, work.y0);
  return {x, y};
}

PanelCard::PanelCard(platform::Platform& p, Options o) : p_(p), o_(std::move(o)), ownPresenter_(p, nullptr) {}

PanelCard::~PanelCard() {
  if (hwnd_ != platform::Handle::kNone) ui::DestroyRouted(p_, hwnd_);
}

bool PanelCard::create() {
  platform::WindowParams params{std::string(kCardClass), "Brannockdale monster card",
                                platform::Rect::XYWH(0, 0, 16, 16), {},
                                o_.owner ? o_.owner() : platform::Handle::kNone};
  // Click-through: the card never stands between the pointer and the lines.
  params.style.layered = true;
  // Works together with the hit-test answer below, which passes the pointer through.
  params.style.transparent = true;
  params.style.toolWindow = true;
  params.style.noActivate = true;
  auto made = ui::CreateRouted(p_, params, [](const platform::Message& m) -> std::optional<int64_t> {
    if (m.id == platform::msg::kNcHitTest) return static_cast<int64_t>(platform::HitArea::kTransparent);
    if (m.id == platform::msg::kMouseActivate) return platform::kNoActivate;
    return std::nullopt;
  });
  if (!made) {
    applog::Debugf("widget: world map: the monster card could not be made: {}", made.error());
    // hwnd_ stays kNone, so the next Show tries again.
    return false;
  }
  hwnd_ = *made;
  return true;
}

void PanelCard::Show(std::string_view src, const std::string& id, const Pic& picture, int64_t level,
                     const cards::Hints& highlight, const protocol::VistrelMonster& card, img::Rect line) {
  // Only id and source are compared; a changed level or highlight alone does not redraw the card.
  if (hwnd_ != platform::Handle::kNone && id == id_ && src == src_) return;
  if (hwnd_ == platform::Handle::kNone && !create()) return;
  id_ = id;
  src_ = std::string(src);
  const double s = o_.scale ? std::max(0.1, o_.scale()) : 1;
  const int height = CardHeight(highlight);
  const std::string note = height == kCardHNote ? std::string(kCardNote) : std::string();
  const img::Rect work = o_.work ? o_.work(line) : line;
  const img::Point at = CardPlace(line, work, s, height);
  const settingsfile::Settings set = o_.settings ? o_.settings() : settingsfile::Settings{};
  if (o_.follow) o_.follow(hwnd_);
  // A painter is built for one scale, so a new scale needs a new one.
  if (!painter_ || painterScale_ != s) {
    painter_ = gfx::Painter::New(s);
    painterScale_ = s;
  }
  ui::Presenter& presenter = o_.presenter ? *o_.presenter : ownPresenter_;
  ui::Layered job;
  job.window = hwnd_;
  job.width = kCardW;
  job.height = height;
  job.scale = s;
  // Captures by reference, so Present has to run before Show returns.
  job.paint = [&](const gfx::Dc& dc) { DrawPanelCard(dc, picture, level, highlight, note, card, height); };
  presenter.MoveNext({at.x, at.y});
  // Counts attempts, including those Present then fails.
  ++draws_;
  // The widget's own look, never the map's, at a constant alpha of 255:
  // a translucent look makes only the card's surfaces see-through.
  settingsfile::Settings solid = set;
  solid.solidText = true;
  if (auto done = presenter.Present(job, solid, gfx::ThemeOf(set.light), *painter_); !done) {
    applog::Debugf("widget: world map: the monster card was not presented: {}", done.error());
  }
  (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kShowNoActivate);
}

void PanelCard::HideOf(std::string_view src) {
  // A late hide from the panel must not take down a card the search has since shown.
  if (src != src_) return;
  Hide();
}

void PanelCard::Hide() {
  id_.clear();
  if (hwnd_ != platform::Handle::kNone) (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kHide);
}

void DrawPanelCard(const gfx::Dc& dc, const Pic& picture, int64_t level, const cards::Hints& highlight,
                   std::string_view note, const protocol::VistrelMonster& card, int height) {
  const gfx::Theme& t = dc.theme();
  dc.Fill({0, 0, kCardW, height}, t[gfx::kBg], 12, t[gfx::kLine]);
  dc.Fill({8, 8, 478, 114}, t[gfx::kPanel], 8, t[gfx::kLine]);
  cards::Hints hints = highlight;
  // Added after the height was chosen, which is harmless because CardHeight ignores this hint.
  if (!card.combat) hints.insert(std::string(cards::kNoStatsRead));
  const cards::Board b(dc, dc.Context());
  // A missing and an empty picture both reach the card painter as null.
  const img::Image* pic = picture && !picture->Bounds().Empty() ? picture.get() : nullptr;
  cards::DrawCard(b, {8, 8, 478, 114}, pic, true, level, card, hints);
  if (!note.empty()) dc.Text(note, {12, 126, kCardW - 24, 26}, t[gfx::kDim], gfx::Font::kScTiny);
}

}  // namespace bd::mappanel
