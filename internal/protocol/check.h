// Checks of records before they are used or sent: whether a map can be
// measured, whether an EXP run is sane, whether the server's settings and the
// web pages' commands may be taken. Pure functions, safe from any task.
#pragma once

#include <string>
#include <string_view>

#include "protocol/measurement.h"
#include "protocol/status.h"

namespace bd::protocol {

// FreeMarket tells whether a map name is a Free Market room (any letter case).
bool FreeMarket(std::string_view mapName);

// Measurable tells whether EXP can be measured on a map: it needs a known map
// id (not empty, not "unknown", not a "?" guess) and is never a Free Market.
bool Measurable(std::string_view mapId, std::string_view mapName);

// Problem names the first thing wrong with an EXP run, or "" when the run may
// be sent.
std::string Problem(const Measurement& m);

// ValidLanguage tells whether code is one of the interface languages (exact,
// lower case).
bool ValidLanguage(std::string_view code);

// Valid tells whether a status's settings may be taken: sane intervals and
// an empty or known language.
bool Valid(const Settings& s);

// ValidMeterCommand and ValidStoreCommand tell whether a web page's command
// may be carried out; an invalid one is skipped and not marked done.
bool ValidMeterCommand(const MeterCommand& c);
bool ValidStoreCommand(const LiveStoreCommand& c);

}  // namespace bd::protocol
