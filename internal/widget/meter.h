// The EXP meter's texts: one tick's client record turned into coloured runs
// (the level line and the five labelled cells), the send-mode row, and the
// small formatters they share. The minimal widget, the EXP tab and the EXP
// Meter's window all draw their meter from these, so they show the same
// figures. Everything here is pure: it reads its arguments only.
//
// The texts are English translation keys; the drawing translates every run
// when it draws it, so a run that is a number passes through unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "feature/shown.h"
#include "gfx/palette.h"

namespace bd::widget {

// The meter's colour kinds (gfx::SegColour turns them into colours).
inline constexpr int kMeterPlain = gfx::kSegDim;      // words, separators, notes, dashes
inline constexpr int kMeterTotal = gfx::kSegText;     // the EXP total, the party, the send mode
inline constexpr int kMeterLevel = gfx::kSegLevel;    // the level number
inline constexpr int kMeterPercent = gfx::kSegPercent;
inline constexpr int kMeterGain = gfx::kSegExp;       // gained EXP, members on the map
inline constexpr int kMeterTime = gfx::kSegInfo;      // times and the countdown
inline constexpr int kMeterRate = gfx::kSegAccent;    // EXP and per cent per minute

// MeterCell is one labelled row: its label in a column of its own, its
// main runs from the left and its side runs aligned right.
struct MeterCell {
  std::string label;
  std::vector<gfx::Seg> value;
  std::vector<gfx::Seg> side;
  friend bool operator==(const MeterCell&, const MeterCell&) = default;
};

// The cells' places in MeterLines::cells, the kinds of the meter's rows.
enum MeterRow : int { kRowGained = 0, kRowTime = 1, kRowRate = 2, kRowLevelUp = 3, kRowParty = 4 };

// MeterLines are the meter's texts: the first line's left part (level and
// per cent) and right part (the EXP total, or why it is not shown; may be
// empty), and the five cells "Gained", "Time", "Rate", "Lv↑", "Party".
struct MeterLines {
  std::vector<gfx::Seg> level;
  std::vector<gfx::Seg> total;
  std::array<MeterCell, 5> cells;
  friend bool operator==(const MeterLines&, const MeterLines&) = default;
};

// ExpMeter is the meter of c. Minimal is the compact meter, which shows no
// "Lv↑" row: the time to the next level moves into the Time cell then.
MeterLines ExpMeter(bool minimal, const feature::ClientInfo& c);

// ShownRows are the cells a meter draws, in order: Gained, Time, Rate, Lv↑
// (not minimal) and Party (only in a party).
std::vector<MeterRow> ShownRows(bool minimal, bool party);

// SendSegs is the send-mode row's text: "Auto" or "Timer", then what the
// mode does now (the countdown to the next send, done, or sent).
std::vector<gfx::Seg> SendSegs(const feature::ClientInfo& c);

// PctRate is a per cent per minute without its unit, with more decimals the
// smaller it is: one from 10, two from 1, three from 0.1, else four.
std::string PctRate(double x);

// Compact is a short EXP amount: "1.25M" from a million, "12.3k" from a
// thousand, else the whole number. Ties round to the even digit, so 1,250
// reads "1.2k" (the statistics' own Compact rounds it up).
std::string Compact(double x);

// Uptime is "3h 05m", or under an hour "12m 09s"; hours never become days.
// A negative time reads as none.
std::string Uptime(int64_t seconds);

// ReadAccuracyShown is the read accuracy a client record shows: 3 while it
// is not known yet (0), else held to 1..5.
int ReadAccuracyShown(int accuracy);

// TwoDigits writes n with a leading "0" below 10.
std::string TwoDigits(int64_t n);

}  // namespace bd::widget
