// The settings file "widget.json": encoding, loading with its fallbacks,
// saving, the first-run settings, merging an import, and the list of
// changes between two records.
//
// Reading: one JSON object (a leading UTF-8 byte-order mark skipped) decoded
// over a starting record: keys match their fields and the features' declared
// keys without regard to case, any other key is kept as it was read (a newer
// client's or another feature's), a repeated key's later value wins, null
// keeps a value (but empties colW and tableSort). A key whose
// value has the wrong type or cannot be held (a fraction or an out-of-range
// number for an integer) falls back to its value in the fallback record and
// is reported as a problem naming the key; every other key is still read.
// Values are brought within the bounds of bounds.h as they are read, each
// cut logged once per key: positions and sizes clipped, tables, columns and
// names beyond their counts left out, long texts cut; a value kept as JSON
// beyond its bound is a problem like a wrong type. A table with no widths
// is removed and a map with no table is none, so that what is written reads
// back as the same record.
//
// Writing: two-space indentation, no final newline, the keys in the order the
// file was read in and then the others; the always-written keys and every
// object-valued key are written also when empty, any other key only when it
// is not false, 0 or empty.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "settingsfile/settings.h"

namespace bd::settingsfile {

// EncodeSettings writes s as the file holds it; compact (one line, no
// spaces) when indent is false.
std::string EncodeSettings(const Settings& s, bool indent = true);

// DecodeSettings reads the JSON object in bytes over s. A key that cannot be
// read takes its value from fallback and adds "key: reason" to the returned
// problems. An error, and s unchanged, when bytes are not one JSON object.
Result<std::vector<std::string>> DecodeSettings(std::string_view bytes, Settings& s, const Settings& fallback);

// Loaded is what LoadSettings found.
struct Loaded {
  Settings settings;
  // The file exists but could not be read (no access, an I/O error): the
  // defaults are in use and the file must not be replaced by a save.
  bool unreadable = false;
  // The keys that fell back to their defaults, "key: reason" each.
  std::vector<std::string> problems;
};

// LoadSettings reads the file at path over the defaults and normalises it.
// A missing file gives the defaults as they are (not normalised); a file
// that is not a JSON object gives the defaults and is kept beside as
// "<name>.bad" before anything can overwrite it. Each problem is logged as
// a warning naming the key. Never fails.
Loaded LoadSettings(const std::filesystem::path& path);

// SaveSettings writes s whole to path with ".tmp" appended, readable by the
// user only (0600), and renames it over path. "no settings path" for an
// empty path. Two saves of one path at once must not run: Saver orders them.
Result<void> SaveSettings(const std::filesystem::path& path, const Settings& s);

// FirstRunSettings builds the settings of a first start from a defaults
// file: the defaults overlaid with bytes, normalised, the places moved from
// the file's screen onto the primary screen, placesOn set to the virtual
// screen and the debug log off. An error when bytes are not a JSON object;
// a key that cannot be read keeps its default (and is logged).
Result<Settings> FirstRunSettings(std::string_view bytes, const ScreenRect& primary, const ScreenRect& virtualScreen);

// MergeSettings overlays an imported object on current and normalises the
// result: exactly the keys it holds change (a key that cannot be read keeps
// its current value and is logged). An error, with nothing changed, when
// bytes are not a JSON object.
Result<Settings> MergeSettings(std::string_view bytes, const Settings& current);

// SettingsChanges lists what differs between two records, one
// "key: old -> new" text per key in byte order of the keys; a side that
// does not write the key reads "(none)", a value longer than 80 bytes is cut
// to 77 and "...".
std::vector<std::string> SettingsChanges(const Settings& before, const Settings& after);

}  // namespace bd::settingsfile
