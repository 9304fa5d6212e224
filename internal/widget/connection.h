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

// The line under the address field for plain http beyond this PC: a
// warning on the local network, the refusal for any other host.
inline constexpr std::string_view kPlainHttpWarning = "The token travels unencrypted on this network";
inline constexpr std::string_view kHttpsNeeded = "Beyond your network: use https://";
// What saving says for plain http beyond the local network (nothing is saved).
inline constexpr std::string_view kHttpsRefused =
    "This server is beyond your network: enter its address with https://. The token is never sent unencrypted "
    "over the internet.";

// AddressNote is the line under the address field for what is typed there:
// empty for https, this PC or an address saving refuses anyway; refused
// when saving will refuse it for want of https.
struct AddressNote {
  std::string text;
  bool refused = false;
  friend bool operator==(const AddressNote&, const AddressNote&) = default;
};
AddressNote NoteForAddress(std::string_view typed);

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

// SaveConnection cleans and checks the typed fields (the address by the
// program's rule, and over plain http only on this PC or the local
// network, as the network layer sends the token) and hands them to
// onServerChange; without that slot nothing is saved and nothing is said.
SaveOutcome SaveConnection(std::string_view address, std::string_view token, const feature::Callbacks& cb);

}  // namespace bd::widget
