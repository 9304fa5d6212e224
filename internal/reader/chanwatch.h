// The channel watch: turns the channel screens' readings into the channel
// and world the character plays on. It takes the Change Channel dialog's
// current channel, takes a channel picked in the dialog when a black screen
// follows within 4 s, keeps the login screen's channel and world until the
// character is settled, reads the world's name by OCR, and forgets both when
// the character changes or the status bar stays away.
//
// Runs on the capture loop's thread; no locks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "channel/channel.h"
#include "img/image.h"
#include "ocr/ocr.h"

namespace bd::reader {

// ChanCheck is what one look at the screen found.
struct ChanCheck {
  bool found = false;      // the Change Channel dialog is open
  channel::Dialog dialog;  // its reading when found
  bool black = false;      // the screen is black
  bool changed = false;    // the channel in force changed
  bool login = false;      // a login or title screen was seen
  bool title = false;      // it was a title screen
};

class ChanWatch {
 public:
  int currentChannel = 0;    // the channel in force, 0 when unknown
  std::string currentWorld;  // the world in force, empty when unknown
  bool dumped = false;       // the one test frame of the dialog was saved this run

  // Check looks at one frame of the whole client. clear: no other program's
  // window lies over the game (a black screen is tested only then); settled:
  // the name gate has settled the character. engine may be null: the channel
  // is read without it, the world is not. serial numbers the frame by content
  // (ClientFrame::Serial): a frame of the same serial as the last check's is
  // not searched again, what was found in it stands; 0 always searches.
  ChanCheck Check(const img::Image& frame, MonoTime now, bool clear, bool settled, ocr::Engine* engine,
                  uint64_t serial = 0);

  // Searches counts the frames searched for the channel screens.
  int Searches() const { return searches_; }

  // Follow gives the watch the character in force and whether the status bar
  // is absent; it tells whether a known channel or world was forgotten (a
  // change of character, or 10 s without the bar while the screen is not
  // black).
  bool Follow(std::string_view name, bool barAbsent, MonoTime now);

  // TakeLogin takes over the login screen's world and channel that wait
  // (call it once the name gate has settled); true when one was taken.
  bool TakeLogin();

  // Black is whether the last check saw a black screen.
  bool Black() const { return black_; }

 private:
  // Sight is what the screen recognisers found in one frame, each asked at
  // most once per frame and only when the check needs it.
  struct Sight {
    uint64_t serial = 0;
    std::optional<bool> login;
    channel::Login loginRead;
    std::optional<bool> title;
    std::optional<bool> found;
    channel::Dialog dialog;
    std::optional<bool> black;
  };

  bool Feed(MonoTime now, bool found, bool black, const channel::Dialog& d);
  void ReadLogin(const img::Image& frame, const channel::Login& login, ocr::Engine* engine);
  bool Forget();

  int picked_ = 0;
  MonoTime seenAt_{};
  std::string char_;
  MonoTime barSince_{};
  bool black_ = false;
  bool worldDue_ = false;
  std::string loginWorld_;
  int loginChannel_ = 0;
  uint64_t loginHash_ = 0;
  Sight sight_;
  int searches_ = 0;
};

// ReadLoginWorld reads the world's name from the login screen's band (dark
// ink on a light band); empty when nothing plausible was read.
std::string ReadLoginWorld(const img::Image& frame, img::Rect band, ocr::Engine& engine);

// ReadWorld reads the world's name from the dialog's band (white text on
// deep blue), left of its middle; empty when nothing plausible was read.
std::string ReadWorld(const img::Image& frame, img::Rect band, ocr::Engine& engine);

// WorldWord picks the world's name out of an OCR text: the longest run of
// letters (the first of equal ones), kept when it is 3 to 20 bytes long.
std::string WorldWord(std::string_view text);

// DialogNote is the test frame's note for the dialog:
// "Change Channel window: {Current:12 Selected:30 World:(x0,y0)-(x1,y1)}\n".
std::string DialogNote(const channel::Dialog& d);

}  // namespace bd::reader
