/*
 * Turns the leading arguments of a command line into a Flags value and builds the help text. One
 * table drives both: an entry points at the Flags member it sets, so neither the parser nor the
 * usage text has code for a single flag. ParseFlags goes left to right over the defaults, so a
 * repeated flag keeps its last value, and the first error ends it. A help request also comes back
 * as an error, the ErrHelp sentinel, which the caller tells apart with Is.
 */
#include "clientapp/entry_flags.h"

#include <array>
#include <optional>

#include <fmt/format.h>

#include "base/format.h"

namespace bd::clientapp {
namespace {

// One of the two member pointers must be set. Readers test on first and otherwise go through text
// unchecked.
struct FlagDef {
  std::string_view name;
  std::string Flags::*text;  // a text flag's member, or nullptr for the switch
  bool Flags::*on;           // the switch's member
  std::string_view usage;
};

constexpr std::array<FlagDef, 4> kFlags{{
    {"config", &Flags::config, nullptr, "config file (created with defaults if missing)"},
    {"image", &Flags::image, nullptr, "screenshot of the game client area (ocr command)"},
    {"nogui", nullptr, &Flags::nogui, "run without the control widget (run command)"},
    {"out", &Flags::out, nullptr, "output directory (calibrate command)"},
}};

const FlagDef* Lookup(std::string_view name) {
  for (const FlagDef& f : kFlags) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// ParseSwitch reads the usual spellings of true and false.
Result<bool> ParseSwitch(std::string_view name, std::string_view v) {
  for (std::string_view t : {"1", "t", "T", "true", "TRUE", "True"}) {
    if (v == t) return true;
  }
  for (std::string_view f : {"0", "f", "F", "false", "FALSE", "False"}) {
    if (v == f) return false;
  }
  return Failf("invalid value {} for flag -{}: want true or false", Quote(v), name);
}

}  // namespace

const Error& ErrHelp() {
  static const Error e = Error::Sentinel("flag: help requested");
  return e;
}

Result<Flags> ParseFlags(std::span<const std::string> args) {
  Flags flags;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a.size() < 2 || a[0] != '-') break;  // the first argument that is not a flag
    std::string_view name = a.substr(1);
    if (name[0] == '-') {
      if (name.size() == 1) break;  // "--" ends the flags
      name.remove_prefix(1);
    }
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      return Failf("bad flag syntax: {}", a);
    }
    std::optional<std::string_view> value;
    // Only the first "=" splits: "-out=x=y" gives out the value "x=y", and "-config=" gives an
    // empty value, which differs from none.
    if (size_t eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const FlagDef* def = Lookup(name);
    if (!def) {
      // Asked after the table, so a flag defined as h or help would win.
      if (name == "h" || name == "help") return Fail(ErrHelp());
      return Failf("flag provided but not defined: -{}", name);
    }
    if (def->on) {
      flags.*def->on = value ? BD_TRY(ParseSwitch(name, *value)) : true;
      continue;
    }
    if (!value) {
      if (i + 1 >= args.size()) return Failf("flag needs an argument: -{}", name);
      // Stepping i keeps the value from being read as a flag.
      value = args[++i];
    }
    flags.*def->text = std::string(*value);
  }
  return flags;
}

std::string FlagUsage(std::string_view command) {
  const Flags defaults;
  std::string out = fmt::format("Usage of {}:\n", command);
  for (const FlagDef& f : kFlags) {
    if (f.on) {
      out += fmt::format("  -{}\n    \t{}\n", f.name, f.usage);
      continue;
    }
    out += fmt::format("  -{} text\n    \t{}", f.name, f.usage);
    const std::string& def = defaults.*f.text;
    if (!def.empty()) out += fmt::format(" (default {})", Quote(def));
    out += '\n';
  }
  return out;
}

}  // namespace bd::clientapp
