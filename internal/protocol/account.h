// Account bodies: the account settings the client changes and the device
// token exchange of the PC sign-in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/wire.h"

namespace bd::protocol {

// The account setting bodies, one key each, always written. The client always
// sets the optional ones; an absent value would be written as null.
struct LanguageBody {
  std::string language;

  bool operator==(const LanguageBody&) const = default;
};
BD_WIRE_RECORD(LanguageBody);

struct PriceSourceBody {
  std::optional<int64_t> source;

  bool operator==(const PriceSourceBody&) const = default;
};
BD_WIRE_RECORD(PriceSourceBody);

struct JoinPhasesBody {
  std::optional<bool> joinPhases;

  bool operator==(const JoinPhasesBody&) const = default;
};
BD_WIRE_RECORD(JoinPhasesBody);

struct MapPhaseGroupsBody {
  std::optional<bool> closed;

  bool operator==(const MapPhaseGroupsBody&) const = default;
};
BD_WIRE_RECORD(MapPhaseGroupsBody);

// DeviceTokenRequest is the body of the device token exchange.
struct DeviceTokenRequest {
  std::string code;      // the browser sign-in code
  std::string name;      // the PC's name
  std::string verifier;  // the proof verifier

  bool operator==(const DeviceTokenRequest&) const = default;
};
BD_WIRE_RECORD(DeviceTokenRequest);

// DeviceTokenAnswer is the token exchange's answer. The server's record has no
// JSON names of its own, so its keys are the field names "Token" and "Email";
// the answer's "token" and "email" reach them by the case-blind match.
struct DeviceTokenAnswer {
  std::string token;
  std::string email;

  bool operator==(const DeviceTokenAnswer&) const = default;
};
BD_WIRE_RECORD(DeviceTokenAnswer);

}  // namespace bd::protocol
