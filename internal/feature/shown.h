// What the control widget shows of the controller: the client information of
// each tick and the server information of each poll.
#pragma once

#include <cstdint>
#include <string>

#include "feature/text.h"
#include "reader/meter_display.h"

namespace bd::feature {

// MeterDisplay is the meter's part of the client information, the record
// the EXP meter fills (reader/meter_display.h).
using MeterDisplay = reader::MeterDisplay;

// ClientInfo is what the widget shows of one tick: the meter's part plus the
// capture and sign-in state.
struct ClientInfo : MeterDisplay {
  std::string link;  // the sender's link state text
  int readAccuracy = 0;
  bool expInTowns = false;  // the meter measures in towns too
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
