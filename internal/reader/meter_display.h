// The meter's part of what the control widget and the EXP meter window show,
// and the texts and the estimate of the time to the next level behind it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "i18n/i18n.h"
#include "i18n/text.h"

namespace bd::reader {

// MeterDisplay is the meter part of the client information. The controller
// copies it out of the widget's record before the meter fills it and back
// after, so what the meter leaves alone keeps what the tick put there. Field
// names follow the widget's record.
struct MeterDisplay {
  bool active = false;  // capture is reading; the meter only reads it

  // The reading shown.
  int level = 0;
  int64_t exp = 0;
  double percent = 0;
  bool expOK = false;   // a reading is shown
  std::string expNote;  // shown instead of or beside the EXP
  i18n::Text note;      // the meter's note line, translated where drawn

  std::string sendMode;
  int sendMinutes = 0;
  int64_t sendLeftSeconds = 0;  // seconds to the next automatic send; -1: none

  bool measuring = false;  // a run is shown
  bool frozen = false;     // the summary of the timer's send is shown

  double durationSeconds = 0;  // the run's active seconds
  int64_t gain = 0;
  double percentGain = 0;      // percent of a level gained
  double averagePerMinute = 0;
  double perHour = 0;
  int64_t maxPerMinute = 0;  // best full minute
  int64_t minPerMinute = 0;  // worst full minute
  int64_t fullMinutes = 0;
  double percentPerMinute = 0;

  int64_t etaSeconds = 0;  // seconds to the next level
  bool etaOK = false;      // etaSeconds and etaClock are known
  std::string etaClock;    // the local time then, "14:05"

  friend bool operator==(const MeterDisplay&, const MeterDisplay&) = default;
};

// The meter's own texts, shown on the meter line or beside the EXP; English
// keys, translated where drawn.
inline constexpr std::string_view kNoteMapUnknown = i18n::Key("Map not recognised · not saved");
inline constexpr std::string_view kNoteTaken =
    i18n::Key("Character linked to another Brannockdale account · nothing is sent");
inline constexpr std::string_view kNoteChangeChannel = i18n::Key("Open Change Channel in the game to save EXP");
inline constexpr std::string_view kNoteReadingExp = i18n::Key("Reading EXP…");
inline constexpr std::string_view kNoteBarMissing = i18n::Key("Status bar not seen yet");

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
