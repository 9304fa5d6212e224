// The command line's flags. One small set serves every command; a command
// reads only its own flags.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/error.h"

namespace bd::clientapp {

// Flags holds the flags' values after parsing, defaults where not given.
struct Flags {
  std::string config = "client.json";  // the configuration file
  std::string image;                   // the screenshot for the ocr command
  std::string out = "calibration";     // the output folder of the calibrate command
  bool nogui = false;                  // Run without the control widget
};

// ErrHelp: the arguments ask for the flag list (-h, -help, --help).
const Error& ErrHelp();

// ParseFlags reads flags from the front of args. A flag has one or two leading
// dashes; a text flag takes its value after "=" or as the next argument, the
// switch only after "=" (a true/false spelling) or alone for on. Parsing stops
// at the first argument that is not a flag ("-" alone included) and after
// "--"; the rest is ignored. ErrHelp for a help request, another error for an
// unknown flag, a missing value or a bad switch value.
Result<Flags> ParseFlags(std::span<const std::string> args);

// FlagUsage lists the flags with their defaults and usage texts, headed by
// the command's name.
std::string FlagUsage(std::string_view command);

}  // namespace bd::clientapp
