// The notifications bell: how the unread count rings it (a gold pulse for
// 2 s, the sound, a sideways shake of 0.6 s, again at an interval in the
// "every" mode), the unread pulse, the mute mark and the bell's sizes. The
// window that shows it reads these; the controller's poll thread hands the
// counts in.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "base/clock.h"
#include "gfx/pictures.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"

namespace bd::iconbar {

using Nanos = std::chrono::nanoseconds;

inline constexpr Nanos kRing = std::chrono::seconds(2);
inline constexpr Nanos kShake = std::chrono::milliseconds(600);
inline constexpr Nanos kAnimationTick = std::chrono::milliseconds(60);

// The effective bell settings.
int64_t BellSizeNow(const settingsfile::Settings& s);       // 50..200 in steps of 25, else 100
std::string BellShakeNow(const settingsfile::Settings& s);  // "", "arrive" or "every"
int64_t BellShakeSecNow(const settingsfile::Settings& s);   // 30 for 0 or less, else 5..600
// SavedBellSize is what BellSize stores for a size: 100 is stored as 0.
int64_t SavedBellSize(int64_t size);
// BellSizeAt is the size step nearest to x on a slider track at trackX,
// trackWidth wide (a width under 2 counts as 1).
int64_t BellSizeAt(int x, int trackX, int trackWidth);

// Alert is how the bell looks at one moment: its glow, its sideways offset in
// logical pixels and when it wants to be drawn again (0: not at all).
struct Alert {
  gfx::GlowLook glow;
  int dx = 0;
  Nanos wake{0};
};

// AlertAt is the look for the bell's state: ringLeft, shakeLeft and
// nextShakeIn are the times left until the ring and shake end and the next
// periodic shake is due; pulseTime the time since the bell first showed.
Alert AlertAt(int unread, bool mute, bool glowUnread, bool hover, Nanos ringLeft, Nanos shakeLeft, Nanos nextShakeIn,
              bool every, Nanos pulseTime, int glowPx);

// ShakeDX is the sideways swing with t left of the shake: 80 ms a period,
// its amplitude falling from 4 logical pixels to 0.
int ShakeDX(Nanos left);
// UnreadPulse is the red glow's strength, one swell every 1.4 s, 0.3..0.85.
double UnreadPulse(Nanos pulseTime);

// PaintMuteMark paints a red prohibition sign in the lower-left corner of a
// w × h premultiplied picture inside pad.
void PaintMuteMark(gfx::Pixels& bgra, int w, int h, int pad);

// BellSide is the bell window's side in pixels at f = BellSizeNow × widget
// scale / 100; BellPad the room left around the picture for the glow.
int BellSide(double f);
int BellPad(double f);
// BellPixels is the bell's picture (the alert picture while notices are
// unread) in its glow, with the mute mark when muted: premultiplied, BellSide
// square; empty when the picture is missing.
gfx::Pixels BellPixels(int unread, bool mute, const gfx::GlowLook& glow, double f);

// BellSound is the embedded bell sound (a WAV file); empty when missing.
std::string_view BellSound();
// PlayBell starts the bell sound and returns at once; a sound that cannot be
// played is ignored.
void PlayBell(platform::Platform& p);

// Bell is the count the bell shows and its ring and shake times. Its
// operations are safe from any thread.
class Bell {
 public:
  // CountResult tells the caller what a new count asks for.
  struct CountResult {
    bool sound = false;    // play the bell sound (after letting go of everything)
    bool changed = false;  // the count or the revision changed: redraw
  };
  // SetCount takes the unread count and revision of a server status. The
  // first count after start only makes the count known; a rise rings.
  CountResult SetCount(int unread, int64_t rev, const settingsfile::Settings& s);
  // SetList takes the unread count of a loaded list; it never rings.
  void SetList(int unread, bool loaded);

  // Times is a copy of the state for drawing at now; in the "every" mode a
  // periodic shake starts here when it is due and no shake runs.
  struct Times {
    int unread = 0;
    bool every = false;
    Nanos ringLeft{0}, shakeLeft{0}, nextShakeIn{0}, pulseTime{0};
  };
  Times Sync(const settingsfile::Settings& s);

  // ShakeNow starts a shake of kShake now: the Notices tab's sample of the
  // mode just chosen. Like every shake it shows only while notices are
  // unread and the bell is not muted.
  void ShakeNow();
  // ShakeAgainIn makes the next periodic shake of the "every" mode due in.
  void ShakeAgainIn(Nanos in);

  int Unread() const;
  bool Known() const;

 private:
  mutable std::mutex mu_;
  int unread_ = 0;
  int64_t rev_ = 0;
  bool known_ = false;
  MonoTime ringUntil_{}, shakeUntil_{}, nextShake_{}, animStart_{};
};

// CountAndRing is what a status poll does with the bell block: the count
// goes in, the sound plays from the caller's thread without any lock held,
// and changed is returned so that the caller posts the redraw.
bool CountAndRing(platform::Platform& p, Bell& bell, int unread, int64_t rev, const settingsfile::Settings& s);

}  // namespace bd::iconbar
