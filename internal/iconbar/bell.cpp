/*
 * Keeps the bell's unread count and its ring and shake deadlines, and turns them into a glow, an
 * offset and pixels. SetCount notes a rise and sets the deadlines; Sync converts them into
 * remaining times, which are the kind of input AlertAt takes to choose the look and the time of
 * the next redraw. The counts and deadlines in Bell are guarded by one mutex, while the drawing
 * and timing functions work from their arguments alone. Settings pass through the "Now" functions,
 * which replace values out of range.
 */
#include "iconbar/bell.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/resources.h"
#include "iconbar/keys.h"

namespace bd::iconbar {

using namespace std::chrono_literals;

namespace {

constexpr gfx::GlowLook::Rgb kGold{0xF5, 0xC5, 0x18};
constexpr gfx::GlowLook::Rgb kRed{0xEB, 0x40, 0x34};

double Seconds(Nanos d) { return std::chrono::duration<double>(d).count(); }

gfx::GlowLook Glow(gfx::GlowLook::Rgb c, int px, double strength) {
  gfx::GlowLook g;
  g.r = c.r, g.g = c.g, g.b = c.b, g.a = 255;
  g.blur = px;
  g.strength = strength;
  return g;
}

}  // namespace

// A size that is not one of the seven steps reads as 100. That includes 0, which SavedBellSize
// stores for 100.
int64_t BellSizeNow(const settingsfile::Settings& s) {
  switch (s.Get(kBellSize)) {
    case 50:
    case 75:
    case 100:
    case 125:
    case 150:
    case 175:
    case 200:
      return s.Get(kBellSize);
    default:
      return 100;
  }
}

std::string BellShakeNow(const settingsfile::Settings& s) {
  if (s.Get(kBellShake) == "arrive" || s.Get(kBellShake) == "every") return s.Get(kBellShake);
  return "";
}

int64_t BellShakeSecNow(const settingsfile::Settings& s) {
  // Zero or less means the default of 30 seconds; other values are held to the range, so 3 becomes
  // 5 and 900 becomes 600.
  if (s.Get(kBellShakeSec) <= 0) return 30;
  return std::clamp<int64_t>(s.Get(kBellShakeSec), 5, 600);
}

int64_t SavedBellSize(int64_t size) { return size == 100 ? 0 : size; }

int64_t BellSizeAt(int x, int trackX, int trackWidth) {
  // A track under 2 pixels counts as 1 wide, which avoids dividing by zero.
  const double width = trackWidth < 2 ? 1 : trackWidth;
  // Rounds to the nearest of seven stops: 45 pixels along a track of 120 give 2.25, so index 2 and
  // size 100. Positions beyond either end take the end stop.
  const int index = std::clamp(static_cast<int>(std::lround((x - trackX) / width * 6)), 0, 6);
  return 50 + 25 * index;
}

int ShakeDX(Nanos left) {
  if (left <= 0ns) return 0;
  const double t = Seconds(left);
  // A swing every 0.08 s whose reach shrinks from 4 pixels to none over 0.6 s. With 0.1 s left the
  // sine is at its peak and 4 * 0.1 / 0.6 = 0.67 rounds to 1 pixel.
  return static_cast<int>(std::lround(std::sin(2 * std::numbers::pi * (0.6 - t) / 0.08) * 4 * t / 0.6));
}

double UnreadPulse(Nanos pulseTime) {
  // Swings between 0.3 and 0.85 and repeats every 1.4 s; the peak comes at 0.7 s.
  return 0.3 + 0.55 * std::abs(std::sin(std::numbers::pi * Seconds(pulseTime) / 1.4));
}

Alert AlertAt(int unread, bool mute, bool glowUnread, bool hover, Nanos ringLeft, Nanos shakeLeft, Nanos nextShakeIn,
              bool every, Nanos pulseTime, int glowPx) {
  Alert a;
  // The first case that holds sets the glow: ringing, then hover, then unread. Hover is steady and
  // asks for no wake, and muting leaves it as the one glow.
  if (ringLeft > 0ns && !mute) {
    a.glow = Glow(kGold, glowPx, 0.45 + 0.5 * std::abs(std::sin(std::numbers::pi * Seconds(kRing - ringLeft) / 0.3)));
    a.wake = kAnimationTick;
  } else if (hover) {
    a.glow = Glow(kGold, glowPx, 0.95);
  } else if (glowUnread && unread >= 1 && !mute) {
    a.glow = Glow(kRed, glowPx, UnreadPulse(pulseTime));
    a.wake = kAnimationTick;
  }
  // Without a shake to consider, the glow and wake chosen above stand as they are.
  if (mute || unread < 1) return a;
  if (shakeLeft > 0ns) {
    a.dx = ShakeDX(shakeLeft);
    // A running glow keeps its animation tick. Otherwise the wake is the time to the next shake,
    // but at least one tick, so an overdue shake gives no zero or negative wait.
    a.wake = kAnimationTick;
  } else if (every && (a.wake <= 0ns || nextShakeIn < a.wake)) {
    a.wake = std::max(nextShakeIn, Nanos(kAnimationTick));
  }
  return a;
}

void PaintMuteMark(gfx::Pixels& bgra, int w, int h, int pad) {
  // A buffer of another size is left untouched, as the indexing below relies on four bytes for
  // each pixel.
  if (bgra.size() != static_cast<size_t>(w) * h * 4) return;
  const int r = std::max(4, (w - 2 * pad) / 5);
  const int t = std::max(1, r / 4);
  // The disc sits in the lower left corner inside the padding. For 60 by 60 with padding 7, r is
  // 9, t is 2 and the centre is (16, 44).
  const int cx = pad + r, cy = h - pad - r;
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      const double dist = std::sqrt(double(dx * dx + dy * dy));
      if (dist > r) continue;
      const int x = cx + dx, y = cy + dy;
      if (x < 0 || x >= w || y < 0 || y >= h) continue;
      uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
      // Red are the rim, t wide, and a diagonal from upper left to lower right; with t of 2 the
      // diagonal takes pixels whose dx and dy differ by at most 2.
      const bool red = dist > r - t || std::abs(dx - dy) / std::numbers::sqrt2 <= t / 1.4;
      if (red) {
        // The bytes are in the order blue, green, red, which makes this the same colour as kRed.
        p[0] = 52, p[1] = 64, p[2] = 235;
      } else {
        p[0] = p[1] = p[2] = 24;
      }
      p[3] = 255;
    }
  }
}

int BellSide(double f) { return static_cast<int>(60 * f); }
int BellPad(double f) { return static_cast<int>(7 * f); }

gfx::Pixels BellPixels(int unread, bool mute, const gfx::GlowLook& glow, double f) {
  auto picture = gfx::HeaderPicture(unread > 0 ? "menu_bell_alert" : "menu_bell");
  const int side = BellSide(f);
  if (!picture || side < 1) return {};
  gfx::Pixels px = gfx::GlowPicture(picture.get(), side, side, BellPad(f), false, glow);
  // Painted last, so that the mark lies over the glow.
  if (mute) PaintMuteMark(px, side, side, BellPad(f));
  return px;
}

std::string_view BellSound() { return res::Open("sounds/bell.wav").value_or(std::string_view{}); }

void PlayBell(platform::Platform& p) {
  const std::string_view wav = BellSound();
  if (wav.empty()) return;
  (void)p.Shell().PlaySound(std::vector<uint8_t>(wav.begin(), wav.end()));
}

Bell::CountResult Bell::SetCount(int unread, int64_t rev, const settingsfile::Settings& s) {
  const MonoTime now = Mono();
  std::lock_guard lock(mu_);
  // The first count is no rise, so items already unread at the start do not ring. After that 3 to
  // 5 rings and 5 to 3 does not.
  const bool rise = known_ && unread > unread_;
  CountResult out;
  out.changed = !known_ || unread != unread_ || rev != rev_;
  unread_ = unread;
  rev_ = rev;
  known_ = true;
  if (!rise) return out;
  ringUntil_ = now + kRing;
  out.sound = !s.Get(kBellSoundOff) && !s.Get(kBellMute);
  const std::string shake = BellShakeNow(s);
  if (!s.Get(kBellMute) && !shake.empty()) {
    shakeUntil_ = now + kShake;
    // A shake on arrival also restarts the interval, so the next repeated one comes a full
    // interval later.
    nextShake_ = now + std::chrono::seconds(BellShakeSecNow(s));
  }
  return out;
}

// Takes over the count without ringing. A list that is not loaded does not make the count known.
void Bell::SetList(int unread, bool loaded) {
  std::lock_guard lock(mu_);
  unread_ = unread;
  if (loaded) known_ = true;
}

Bell::Times Bell::Sync(const settingsfile::Settings& s) {
  const MonoTime now = Mono();
  std::lock_guard lock(mu_);
  Times t;
  t.unread = unread_;
  t.every = BellShakeNow(s) == "every" && unread_ > 0 && !s.Get(kBellMute);
  // A repeat that falls due during a running shake waits until that one has ended.
  if (t.every && nextShake_ <= now && shakeUntil_ <= now) {
    shakeUntil_ = now + kShake;
    nextShake_ = now + std::chrono::seconds(BellShakeSecNow(s));
  }
  // Set once, at the first call, so that the pulse runs on without jumping between calls.
  if (animStart_ == MonoTime{}) animStart_ = now;
  // The times left turn negative once a deadline has passed; AlertAt and ShakeDX take zero or less
  // as over.
  t.ringLeft = ringUntil_ - now;
  t.shakeLeft = shakeUntil_ - now;
  t.nextShakeIn = nextShake_ - now;
  t.pulseTime = now - animStart_;
  return t;
}

void Bell::ShakeNow() {
  const MonoTime now = Mono();
  std::lock_guard lock(mu_);
  // The time of the next repeated shake is not moved.
  shakeUntil_ = now + kShake;
}

void Bell::ShakeAgainIn(Nanos in) {
  const MonoTime now = Mono();
  std::lock_guard lock(mu_);
  nextShake_ = now + in;
}

int Bell::Unread() const {
  std::lock_guard lock(mu_);
  return unread_;
}

bool Bell::Known() const {
  std::lock_guard lock(mu_);
  return known_;
}

bool CountAndRing(platform::Platform& p, Bell& bell, int unread, int64_t rev, const settingsfile::Settings& s) {
  const Bell::CountResult r = bell.SetCount(unread, rev, s);
  // Played after SetCount has returned, so the bell's mutex is not held meanwhile.
  if (r.sound) PlayBell(p);
  return r.changed;
}

}  // namespace bd::iconbar
