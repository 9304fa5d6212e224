#include "news/button.h"

#include "news/keys.h"
#include "winbuttons/winbuttons.h"

namespace bd::news {

namespace {

// The button's window, place and size as the kit knows them: its place in
// fixed keys, no wait after What's New hid (the button shows while the
// window is closed, which the hidden hook says), no right click.
const winbuttons::Floating kFloating{
    .log = "news: the News button",
    .windowClass = kButtonClass,
    .title = kButtonTitle,
    .besideOffset = 240,
    .corner = {.x = &kNewsX, .y = &kNewsY, .placed = &kNewsPlaced, .pin = &kNewsPin},
    .size = winbuttons::StepSize<kNewsSize, 68, 68>,
    .radius = winbuttons::StepRadius<kNewsSize>,
    .picture = [] { return gfx::HeaderPicture("menu_news"); },
    .clickEndsHover = true,
};

uint32_t Colour(const NewsGlow& g) { return uint32_t{g.r} << 16 | uint32_t{g.g} << 8 | g.b; }

}  // namespace

double NewsButtonScale(const settingsfile::Settings& s, double widgetScale) {
  return winbuttons::StepFactor<kNewsSize>(s, widgetScale);
}

int NewsButtonSide(const settingsfile::Settings& s, double widgetScale) {
  return winbuttons::StepSize<kNewsSize, 68, 68>(s, widgetScale).x;
}

NewsGlow NewsGlowOf(bool hot, bool unread, double s) {
  const int radius = static_cast<int>(7 * s);
  if (unread) return {229, 83, 75, radius, hot ? 1.0 : 0.85};
  if (hot) return {214, 218, 222, radius, 0.9};
  return {};
}

gfx::Pixels NewsButtonPixels(int w, int h, bool hot, bool unread, double s) {
  const NewsGlow glow = NewsGlowOf(hot, unread, s);
  return winbuttons::GlowPixels(kFloating.picture().get(), {w, h}, static_cast<int>(7 * s),
                                {Colour(glow), glow.strength});
}

std::string_view NewsButtonTip(bool unread) {
  return unread ? "What's New: something you have not read yet (it glows red until you do). Click to open; drag to "
                  "move it."
                : "What's New: Brannockdale's updates and Nexon's news. Click to open; drag to move it.";
}

namespace {

winbuttons::ButtonHooks KitHooks(const NewsButtonHooks& n) {
  winbuttons::ButtonHooks h;
  h.settings = n.settings ? n.settings : [] { return settingsfile::Settings{}; };
  h.keep = n.keep;
  h.scale = n.scale;
  // Switched off, What's New open or the windows off stage: no button, as
  // when the widget's states hide them all.
  if (n.hidden) h.hidden = [hidden = n.hidden] { return winbuttons::Hidden{.away = hidden()}; };
  h.tips = n.tips;
  h.stack = n.stack;
  h.beside = n.beside;
  h.glow = [unread = n.unread](bool hover) {
    const NewsGlow g = NewsGlowOf(hover, unread && unread(), 1.0);
    return winbuttons::Glow{Colour(g), g.strength};
  };
  h.tip = [unread = n.unread] { return std::string(NewsButtonTip(unread && unread())); };
  return h;
}

}  // namespace

NewsButton::NewsButton(platform::Platform& p, platform::Handle owner, NewsButtonHooks hooks)
    : button_(p, owner, kFloating, KitHooks(hooks), winbuttons::Acts{.click = hooks.click, .pressed = hooks.pressed}) {}

}  // namespace bd::news
