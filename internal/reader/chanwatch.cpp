/*
 * Sorts each frame into login screen, title screen, Change Channel dialog or none of these, in
 * that order, and moves the watch's state on from the result. What the recognisers found stays in
 * sight_ while the serial is unchanged, but picks, time limits and the pending world read advance
 * apart from it. Login values wait in their own fields until TakeLogin copies them into the public
 * ones, which Feed and the dialog's world read also write and Forget clears. An empty OCR result
 * never replaces a known world.
 */
#include "reader/chanwatch.h"

#include <fmt/format.h>

#include "roi/roi.h"

namespace bd::reader {
namespace {

using namespace std::chrono_literals;

// A picked channel counts when the black screen of the change follows the
// dialog within this time.
constexpr auto kPickConfirm = 4s;
// A dialog unseen for longer than this has just appeared (its world is read).
constexpr auto kDialogFresh = 1s;
// Without the status bar for this long, the character has left the game.
constexpr auto kBarGone = 10s;

// Only ASCII letters count, so digits, blanks and the bytes of accented letters end a run.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// An OCR error gives the same empty answer as an unreadable picture; callers then keep the world
// they had.
std::string ReadWord(const img::Gray& pic, ocr::Engine& engine) {
  if (pic.Empty()) return {};
  Result<std::string> text = engine.Read(pic, ocr::Mode::kLine);
  if (!text) return {};
  return WorldWord(*text);
}

}  // namespace

std::string WorldWord(std::string_view text) {
  std::string_view best;
  size_t i = 0;
  while (i < text.size()) {
    if (!IsLetter(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && IsLetter(text[j])) ++j;
    if (j - i > best.size()) best = text.substr(i, j - i);
    i = j;
  }
  // The length is judged after the longest run is chosen, so a run of 21 letters empties the
  // result even when a shorter, fitting word stands beside it.
  if (best.size() < 3 || best.size() > 20) return {};
  return std::string(best);
}

std::string ReadLoginWorld(const img::Image& frame, img::Rect band, ocr::Engine& engine) {
  band = band.Intersect(frame.Bounds());
  if (band.Empty()) return {};
  img::Gray pic(band, 255);
  for (int y = band.y0; y < band.y1; ++y) {
    for (int x = band.x0; x < band.x1; ++x) {
      img::RGBA p = frame.At(x, y);
      // Only pixels with red up to 169 and green up to 119 become ink; blue is ignored, so (150,
      // 100, 255) turns black.
      pic.Set(x, y, (p.r > 169 || p.g > 119) ? 255 : 0);
    }
  }
  return ReadWord(pic, engine);
}

// The left cut is 21/20 of the band's height: a band 200 wide and 20 high at x 0 is read from x 21
// up to 100.
std::string ReadWorld(const img::Image& frame, img::Rect band, ocr::Engine& engine) {
  // The world's name sits right of the band's emblem, in its left half.
  const img::Rect crop =
      img::Rect{band.x0 + band.Dy() * 21 / 20, band.y0, band.x0 + band.Dx() / 2, band.y1}.Intersect(frame.Bounds());
  if (crop.Empty()) return {};
  img::Gray pic(crop, 255);
  for (int y = crop.y0; y < crop.y1; ++y) {
    for (int x = crop.x0; x < crop.x1; ++x) {
      img::RGBA p = frame.At(x, y);
      // White text is turned into black on white, the same polarity ReadLoginWorld hands to the
      // engine.
      pic.Set(x, y, (p.r >= 200 && p.g >= 200 && p.b >= 200) ? 0 : 255);
    }
  }
  return ReadWord(pic, engine);
}

std::string DialogNote(const channel::Dialog& d) {
  return fmt::format("Change Channel window: {{Current:{} Selected:{} World:({},{})-({},{})}}\n", d.current, d.selected,
                     d.world.x0, d.world.y0, d.world.x1, d.world.y1);
}

ChanCheck ChanWatch::Check(const img::Image& frame, MonoTime now, bool clear, bool settled, ocr::Engine* engine,
                           uint64_t serial) {
  // The recognisers are pure functions of the frame: on the same picture as
  // last time their answers stand, and only the watch's own state moves on.
  if (serial == 0 || serial != sight_.serial) {
    sight_ = Sight{};
    sight_.serial = serial;
    ++searches_;
  }
  Sight& s = sight_;
  ChanCheck r;
  if (!s.login) s.login = channel::FindLogin(frame, s.loginRead);
  if (*s.login) {
    // Feed is not reached from here, so the black flag must be cleared by hand; a waiting pick
    // stays as it was.
    black_ = false;
    ReadLogin(frame, s.loginRead, engine);
    r.login = true;
    return r;
  }
  if (!s.title) s.title = channel::IsTitle(frame);
  if (*s.title) {
    black_ = false;
    r.login = r.title = true;
    return r;
  }
  if (!s.found) s.found = channel::Find(frame, s.dialog);
  r.found = *s.found;
  r.dialog = s.dialog;
  const auto age = now - seenAt_;
  if (!r.found && clear) {
    if (!s.black) s.black = channel::Black(frame);
    r.black = *s.black;
  }
  // The dialog's age was taken before this call because Feed sets seenAt_ to now; measured
  // afterwards, a reopened dialog would never look fresh.
  r.changed = Feed(now, r.found, r.black, r.dialog);
  if (!r.found) {
    worldDue_ = false;
  } else if (age > kDialogFresh) {
    worldDue_ = true;
  }
  if (worldDue_ && settled) {
    // Cleared before the attempt, so a failed read or a null engine is not retried until the
    // dialog appears anew.
    worldDue_ = false;
    if (!r.dialog.world.Empty() && engine != nullptr) {
      if (std::string w = ReadWorld(frame, r.dialog.world, *engine); !w.empty()) currentWorld = w;
    }
  }
  return r;
}

bool ChanWatch::Feed(MonoTime now, bool found, bool black, const channel::Dialog& d) {
  const int before = currentChannel;
  black_ = black;
  if (found) {
    if (d.current > 0) currentChannel = d.current;
    // Selecting the current channel, or none, withdraws an earlier pick.
    picked_ = (d.selected > 0 && d.selected != d.current) ? d.selected : 0;
    seenAt_ = now;
  } else if (picked_ == 0 || now - seenAt_ > kPickConfirm) {
    picked_ = 0;
  } else if (black) {
    // The black screen of the change: the picked channel is now in force.
    currentChannel = picked_;
    // The pick is used up, so further black frames change nothing.
    picked_ = 0;
  }
  return currentChannel != before;
}

void ChanWatch::ReadLogin(const img::Image& frame, const channel::Login& login, ocr::Engine* engine) {
  if (login.channel > 0) loginChannel_ = login.channel;
  const uint64_t hash = roi::Hash(frame.View(login.world));
  if (hash != loginHash_ && engine != nullptr) {
    // The hash is stored before the read, so a band that failed is not read again on every frame;
    // without an engine it is not stored, and the read stays open.
    loginHash_ = hash;
    if (std::string w = ReadLoginWorld(frame, login.world, *engine); !w.empty()) loginWorld_ = w;
  }
}

bool ChanWatch::TakeLogin() {
  if (loginWorld_.empty() && loginChannel_ <= 0) return false;
  if (!loginWorld_.empty()) currentWorld = loginWorld_;
  if (loginChannel_ > 0) currentChannel = loginChannel_;
  loginWorld_.clear();
  loginChannel_ = 0;
  return true;
}

bool ChanWatch::Follow(std::string_view name, bool barAbsent, MonoTime now) {
  bool forgot = false;
  if (!name.empty() && name != char_) {
    // The first name seen is only adopted; forgetting needs an earlier, different one.
    if (!char_.empty()) forgot = Forget();
    char_ = name;
  }
  if (!barAbsent || black_) {
    barSince_ = MonoTime{};
    return forgot;
  }
  if (barSince_ == MonoTime{}) barSince_ = now;
  // Forget stands first so that a true forgot cannot short-circuit it away.
  if (now - barSince_ >= kBarGone) forgot = Forget() || forgot;
  return forgot;
}

bool ChanWatch::Forget() {
  const bool known = currentChannel != 0 || !currentWorld.empty();
  currentChannel = 0;
  currentWorld.clear();
  picked_ = 0;
  worldDue_ = false;
  return known;
}

}  // namespace bd::reader
