/*
 * Runs timed window effects: a fade when a window opens, an accent-coloured band sweeping along a
 * window's top edge, and named steps supplied by callers. Show, SweepOn and AddStep record what is
 * wanted and start one shared timer. Tick works out fades and sweeps from the time passed since
 * their start, so a late tick skips ahead instead of slowing them down. It drops what has finished
 * and stops the timer once nothing is left, and the next request starts it again.
 */
#include "ui/effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/dc.h"

namespace bd::ui {

using namespace std::chrono_literals;

// Cubic ease-out: half the time gives 1 - 0.125 = 0.875 of the way. The clamp holds the result at
// 1 for late times.
double EaseOut(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return 1 - (1 - t) * (1 - t) * (1 - t);
}

// Half way, at 90ms, the share is 255 * 0.875, rounded to 223. Tick takes 255 as the end of the
// fade.
int OpenShare(std::chrono::nanoseconds elapsed) {
  if (elapsed >= 180ms) return 255;
  return gfx::Round(255 * EaseOut(std::chrono::duration<double>(elapsed) / 180ms));
}

SweepState::Frame SweepState::At(MonoTime now) const {
  // An unset done means the work still goes on: nothing shows for the first 150ms, and after 20s
  // the sweep gives up.
  if (done == MonoTime{}) {
    const auto a = now - asked;
    if (a > 20s) return {.finished = true};
    if (a >= 150ms) return {.on = true, .elapsed = a - 150ms, .alpha = 255};
    return {};
  }
  // The work ended before the band ever appeared, so there is nothing to fade out.
  if (done - asked < 150ms) return {.finished = true};
  const auto b = now - done;
  if (b >= 220ms) return {.finished = true};
  // The band keeps moving while it fades; 110ms into the fade its alpha is 255 * 0.125, rounded to
  // 32.
  return {.on = true,
          .elapsed = now - asked - 150ms,
          .alpha = gfx::Round(255 * (1 - EaseOut(std::chrono::duration<double>(b) / 220ms)))};
}

Band SweepBand(std::chrono::nanoseconds elapsed, int width) {
  if (width < 1) return {};
  const auto period = std::chrono::nanoseconds(1100ms);
  const double e = EaseOut(std::chrono::duration<double>(elapsed % period) / period);
  const double len = 0.35 * width;
  // The band starts fully left of the strip and ends fully right of it. At width 100 it is 35 long
  // and x runs from -35 to 100, with the visible part cut to the strip.
  const double x = 1.35 * width * e - len;
  return {std::max(0, gfx::Round(x)), std::min(width, gfx::Round(x + len))};
}

gfx::Pixels SweepPixels(int width, int height, Band band, uint8_t r, uint8_t g, uint8_t b, int alpha) {
  if (width < 1 || height < 1) return {};
  gfx::Pixels out(static_cast<size_t>(width) * height * 4);
  const double track = 40.0 / 255;
  for (int x = 0; x < width; ++x) {
    double f = track;
    // Adding 0.5 samples the sine at the pixel's centre. An empty band fails this test for each x,
    // so the division by its length is not reached.
    if (x >= band.start && x < band.end)
      f = std::max(track, std::sin((x - band.start + 0.5) * std::numbers::pi / (band.end - band.start)));
    // Colours are multiplied by the alpha beforehand, as layered windows expect.
    const double a = f * alpha / 255;
    const uint8_t px[4] = {static_cast<uint8_t>(gfx::Round(b * a)), static_cast<uint8_t>(gfx::Round(g * a)),
                           static_cast<uint8_t>(gfx::Round(r * a)), static_cast<uint8_t>(gfx::Round(255 * a))};
    for (int y = 0; y < height; ++y) std::copy(px, px + 4, &out[(static_cast<size_t>(y) * width + x) * 4]);
  }
  return out;
}

Effects::Effects(platform::Platform& p, std::function<bool()> animationsOn,
                 std::function<double(platform::Handle)> scaleOf, std::function<uint32_t()> accent)
    : p_(p), animationsOn_(std::move(animationsOn)), scaleOf_(std::move(scaleOf)), accent_(std::move(accent)) {}

void Effects::startTimer() {
  if (ticking_ || !timerWindow_) return;
  const platform::Handle h = timerWindow_();
  if (h == platform::Handle::kNone) return;
  // The flag is set only on success, so a later request tries again. The window is kept because
  // the timer must be stopped on the one it was set on.
  if (p_.Windows().SetTimer(h, kTimerEffects, kEffectsFrame)) {
    ticking_ = true;
    ticker_ = h;
  }
}

void Effects::Show(platform::Handle h) {
  if (h != platform::Handle::kNone && animationsOn_()) {
    // The alpha drops to 0 before the window is shown, or it would flash at full strength for a
    // frame.
    opening_[h] = Mono();
    (void)p_.Windows().SetLayeredAlpha(h, 0);
    startTimer();
  }
  (void)p_.Windows().Show(h, platform::ShowCommand::kShowNoActivate);
}

uint8_t Effects::Alpha(platform::Handle h, uint8_t alpha) {
  // Kept for Tick, which scales it by the fade's share: 200 at share 223 becomes 174.
  base_[h] = alpha;
  auto it = opening_.find(h);
  if (it == opening_.end()) return alpha;
  return static_cast<uint8_t>(alpha * OpenShare(Mono() - it->second) / 255);
}

void Effects::SweepOn(platform::Handle h) {
  if (h == platform::Handle::kNone || !animationsOn_()) return;
  Sweep& sw = sweeps_[h];
  // A sweep in progress keeps its start time, so repeated calls do not restart it; one that is
  // fading out begins anew.
  if (sw.st.Idle() || sw.st.done != MonoTime{}) {
    sw.st = {Mono(), MonoTime{}};
    startTimer();
  }
}

void Effects::SweepOff(platform::Handle h) {
  auto it = sweeps_.find(h);
  if (it != sweeps_.end() && !it->second.st.Idle() && it->second.st.done == MonoTime{}) it->second.st.done = Mono();
}

void Effects::AddStep(std::string name, std::function<bool()> step) {
  steps_[std::move(name)] = std::move(step);
  startTimer();
}

platform::Handle Effects::BandWindow(platform::Handle h) const {
  auto it = sweeps_.find(h);
  return it == sweeps_.end() ? platform::Handle::kNone : it->second.band;
}

bool Effects::createBand(platform::Handle owner, Sweep& sw) {
  platform::Windows& w = p_.Windows();
  if (!classMade_) {
    if (!w.RegisterClass({kSweepClass, [](const platform::Message&) { return std::optional<int64_t>(); }})) return false;
    classMade_ = true;
  }
  platform::WindowParams params;
  params.className = kSweepClass;
  params.title = kSweepTitle;
  params.rect = platform::Rect::XYWH(0, 0, 16, 2);
  // Transparent to the mouse and never activated, so the band does not get in the way of the
  // window it lies on.
  params.style = {.transparent = true, .layered = true, .toolWindow = true, .noActivate = true};
  params.owner = owner;
  auto made = w.Create(params);
  if (!made) return false;
  sw.band = *made;
  return true;
}

void Effects::paint(platform::Handle h, Sweep& sw, std::chrono::nanoseconds elapsed, int alpha) {
  // The band window is made for the first frame that needs it and then kept, since Tick only hides
  // it.
  if (sw.band == platform::Handle::kNone && !createBand(h, sw)) return;
  auto info = p_.Desktop().Window(h);
  if (!info) return;
  const double s = scaleOf_ ? scaleOf_(h) : 1.0;
  const int margin = static_cast<int>(10 * s);
  const int width = info->window.Dx() - 2 * margin;
  if (width <= 0) return;
  // At scale 1 this is 2 pixels, at 1.5 it is 3.
  const int height = std::max(2, static_cast<int>(2 * s + 0.5));
  const uint32_t c = accent_ ? accent_() : 0;
  platform::Bitmap bitmap{width, height,
                          SweepPixels(width, height, SweepBand(elapsed, width), static_cast<uint8_t>(c >> 16),
                                      static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), alpha)};
  (void)p_.Windows().UpdateLayered(sw.band, bitmap, 255, platform::Point{info->window.x0 + margin, info->window.y0 + 1});
  if (!sw.shown) {
    (void)p_.Windows().Show(sw.band, platform::ShowCommand::kShowNoActivate);
    sw.shown = true;
  }
}

void Effects::Tick() {
  const MonoTime now = Mono();
  for (auto it = opening_.begin(); it != opening_.end();) {
    const int share = OpenShare(now - it->second);
    const auto b = base_.find(it->first);
    const int wanted = b == base_.end() ? 255 : b->second;
    (void)p_.Windows().SetLayeredAlpha(it->first, static_cast<uint8_t>(wanted * share / 255));
    it = share == 255 ? opening_.erase(it) : std::next(it);
  }
  for (auto& [h, sw] : sweeps_) {
    const SweepState::Frame f = sw.st.At(now);
    auto info = p_.Desktop().Window(h);
    const bool visible = info && info->visible;
    if (visible && f.on && !f.finished) {
      paint(h, sw, f.elapsed, f.alpha);
      continue;
    }
    if (sw.shown) {
      (void)p_.Windows().Show(sw.band, platform::ShowCommand::kHide);
      sw.shown = false;
    }
    // Back to idle, but the entry stays in the map with its band window, ready for the next
    // SweepOn.
    if (f.finished) sw.st = {};
  }
  // A step stays as long as it returns true.
  for (auto it = steps_.begin(); it != steps_.end();) it = it->second() ? std::next(it) : steps_.erase(it);
  // A sweep still in its first 150ms counts as waiting; if the timer stopped now, its band would
  // not appear.
  const bool waiting = std::any_of(sweeps_.begin(), sweeps_.end(), [](const auto& e) { return !e.second.st.Idle(); });
  if (opening_.empty() && !waiting && steps_.empty() && ticking_) {
    (void)p_.Windows().KillTimer(ticker_, kTimerEffects);
    ticking_ = false;
  }
}

}  // namespace bd::ui
