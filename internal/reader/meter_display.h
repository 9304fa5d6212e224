// The meter's part of what the control widget and the EXP meter window show,
// and the texts and the estimate of the time to the next level behind it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "feature/shown.h"

namespace bd::reader {

// MeterDisplay is the meter part of the client information, a plain record
// of the feature layer's (feature/shown.h) that the meter fills.
using MeterDisplay = feature::MeterDisplay;

// The meter's own texts, shown on the meter line or beside the EXP.
inline constexpr std::string_view kNoteMapUnknown = "Map not recognised · not saved";
inline constexpr std::string_view kNoteTaken =
    "Character linked to another Brannockdale account · nothing is sent";
inline constexpr std::string_view kNoteChangeChannel = "Open Change Channel in the game to save EXP";
inline constexpr std::string_view kNoteReadingExp = "Reading EXP…";
inline constexpr std::string_view kNoteBarMissing = "Status bar not seen yet";

// TrackingNote turns the server's tracking state of the character into the
// text that tells the player why nothing is saved; empty for an empty state.
std::string_view TrackingNote(std::string_view tracking);

// Thousands writes an integer with its digits grouped in threes by ","
// (1234567 → "1,234,567", -1234 → "-1,234").
std::string Thousands(int64_t n);

// ClockText writes the local time of t as two-digit 24-hour hours and
// minutes ("14:05"); empty when t cannot be written as a local time.
std::string ClockText(WallTime t);

// EtaBasis is what the estimate of the time to the next level rests on.
struct EtaBasis {
  std::optional<double> requirement;  // the run's requirement of the shown level
  double sampledSec = 0;     // the run's active seconds up to its latest reading
  double pctGain = 0;        // the run's percent of a level gained, unrounded
  double lastPerMin = 0;     // EXP per minute of the last run sent
  double lastPctPerMin = 0;  // percent of a level per minute of the last run sent
};

// FillEta sets PctPerMin and, when the rate and the shown reading allow it,
// EtaSec, EtaOK and EtaClock. The EXP rate of the last run sent stands in
// until the run has a minute of its own; the estimate counts the EXP still
// missing to the level's requirement, or without one the percent still missing.
void FillEta(MeterDisplay& d, const EtaBasis& basis, WallTime now);

}  // namespace bd::reader
