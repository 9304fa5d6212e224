// The game screens that tell the character's channel (1 to 40) and world:
// the Change Channel dialog, the login screen's channel grid, the title
// screens (logged out) and the black screen that follows a channel change.
// Each recogniser is a pure function of one frame of the whole game client,
// working from colours and geometry only; none reports an error: a frame that
// fits none of the screens simply gives nothing. Any thread.
#pragma once

#include <cstdint>
#include <span>

#include "img/image.h"

namespace bd::channel {

// Dialog is a reading of the Change Channel dialog.
struct Dialog {
  int current = 0;   // the current channel, 1 to 40
  int selected = 0;  // a different channel picked in the grid, else 0
  img::Rect world;   // the world band above the grid, frame coordinates

  friend bool operator==(const Dialog&, const Dialog&) = default;
};

// Find reads the Change Channel dialog: a grid of eight buttons per row (at
// most five rows) with the current channel dark grey and the picked one blue,
// a deep blue world band above it and a blue and an orange button below.
bool Find(const img::Image& frame, Dialog& out);

// Black tells whether the frame is black (at least 97 % of 64 × 36 sample
// points darker than 24 in every channel). An empty frame is not black.
bool Black(const img::Image& frame);

// Login is a reading of the login screen's channel grid.
struct Login {
  int channel = 0;  // the chosen (red-marked) channel, 0 when none
  img::Rect world;  // the world band, frame coordinates
  friend bool operator==(const Login&, const Login&) = default;
};

// FindLogin reads the login screen's grid of 40 orange buttons; false when
// fewer than 32 buttons are seen.
bool FindLogin(const img::Image& frame, Login& out);

// IsTitle tells whether the frame shows a title screen (the ID and password
// screen or the character select), by reference points of the title artwork.
bool IsTitle(const img::Image& frame);

// TitlePoint is one reference point of the title artwork: an offset from the
// frame's centre column and a row from its top, in units of a 2160-row
// screen, and the colour expected there.
struct TitlePoint {
  int16_t dx = 0;
  int16_t row = 0;
  uint8_t r = 0, g = 0, b = 0;
};

namespace detail {
// MatchTitle is IsTitle over a given table: at least 80 points inside the
// frame and at least 80 % of those within 24 of their colour.
bool MatchTitle(const img::Image& frame, std::span<const TitlePoint> table);
// The reference points known so far.
std::span<const TitlePoint> TitleTable();
}  // namespace detail

}  // namespace bd::channel
