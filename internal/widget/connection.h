// The connection editor's saving: the typed address and token cleaned, the
// address checked by the program's one rule, and the change handed to the
// controller. The token is never logged.
#pragma once

#include <string>
#include <string_view>

#include "feature/callbacks.h"

namespace bd::widget {

// The refusal of an address the rule does not take.
inline constexpr std::string_view kAddressRefused =
    "Enter the server address as http://host:port, for example http://192.168.1.20:8765";

// CleanAddress trims white space at both ends, then every "/" at the end.
std::string CleanAddress(std::string_view typed);
// CleanToken trims white space at both ends.
std::string CleanToken(std::string_view typed);

// SaveOutcome is what saving the editor's fields came to: saved, or the
// text to tell the user (the editor then stays open).
struct SaveOutcome {
  bool saved = false;
  std::string alert;
  feature::Connection connection;  // the cleaned values, when saved
};

// SaveConnection cleans and checks the typed fields and hands them to
// onServerChange; without that slot nothing is saved and nothing is said.
SaveOutcome SaveConnection(std::string_view address, std::string_view token, const feature::Callbacks& cb);

}  // namespace bd::widget
