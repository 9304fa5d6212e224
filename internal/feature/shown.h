// What the control widget shows of the controller: the client information of
// each tick and the server information of each poll.
#pragma once

#include <cstdint>
#include <string>

#include "feature/text.h"

namespace bd::feature {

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
  std::string note;     // the meter's note line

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

// ClientInfo is what the widget shows of one tick: the meter's part plus the
// capture and sign-in state.
struct ClientInfo : MeterDisplay {
  std::string link;  // the sender's link state text
  int readAccuracy = 0;
  bool meterPaused = false;
  bool gameFound = false;
  bool signIn = false;
  std::string user;
  bool staySignedIn = false;
  bool paused = false;      // paused by the user
  bool autoPaused = false;  // paused because the game cannot be looked at
  Text capture;             // the capture line
  bool safeMap = false;
  std::string map;  // the server's map name
  int partyOnMap = 0;
  int partyTotal = 0;
  bool outsideMap = false;
  friend bool operator==(const ClientInfo&, const ClientInfo&) = default;
};

// ServerInfo is what the control widget shows of the server after a poll.
struct ServerInfo {
  bool local = false;      // the server runs on this PC
  bool seen = false;       // the poll reached it since the poll task started
  bool reachable = false;  // the last poll reached it
  bool paused = false;
  bool closed = false;
  std::string mapId{};
  std::string map{};
  int64_t uptimeSec = 0;
  int64_t mapRuns = 0;    // EXP runs stored for the map
  double mapPerHour = 0;  // the map's EXP per hour
  int64_t captureMs = 0;
  int64_t uiRefreshMs = 0;

  bool operator==(const ServerInfo&) const = default;
};

}  // namespace bd::feature
