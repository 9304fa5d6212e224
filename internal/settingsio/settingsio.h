// The settings export file: the widget's settings record and eight client
// preferences in one JSON envelope, written by the widget's export and read
// back by its import, on this PC or another. The envelope's encoding and
// checks are here; export.cpp and import.cpp run the requests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/clock.h"
#include "base/error.h"
#include "base/wire.h"
#include "i18n/text.h"

namespace bd::settingsio {

// The envelope's kind marker and the newest format version this client reads.
inline constexpr std::string_view kSettingsKind = "settings";
inline constexpr int64_t kSettingsVersion = 1;

// A settings file may be at most this large (1 MiB).
inline constexpr size_t kMaxSettingsFile = 1 << 20;

// Prefs are the client preferences a settings file carries; each is absent
// when the file does not set it and means what the "client.json" key of the
// same name means.
struct Prefs {
  std::optional<bool> liveStore;
  std::optional<bool> anonymousSeller;
  std::optional<bool> showPrices;
  std::optional<bool> expInTowns;
  std::optional<int64_t> readAccuracy;  // 1 to 5
  std::optional<std::string> sendMode;  // "auto" or "timer"
  std::optional<int64_t> autoEveryMin;  // 1 to 120
  std::optional<int64_t> timerMin;      // 1 to 120
  friend bool operator==(const Prefs&, const Prefs&) = default;
};
BD_WIRE_RECORD(Prefs);

// SettingsFile is the envelope in memory. widget holds the widget's record
// as parsed JSON, carried unchanged (null when the file has none).
struct SettingsFile {
  std::string kind;
  int64_t version = 0;
  std::string exported;
  wire::Raw widget;
  std::optional<Prefs> client;
};
BD_WIRE_RECORD(SettingsFile);

// EncodeSettings writes the envelope with two-space indentation: the widget's
// record, the export time (UTC, RFC 3339 to the second) and the preferences.
Result<std::string> EncodeSettings(const wire::Json& widget, WallTime exported, const Prefs& prefs);

// DecodedSettings is what decodeSettings read: the file as far as it could be
// read, and the first failed check.
struct DecodedSettings {
  SettingsFile file;
  std::optional<Error> err;
};

// DecodeSettings reads a settings file (a leading UTF-8 byte-order mark is
// skipped) and checks size, kind, version and the preferences' ranges.
DecodedSettings DecodeSettings(std::string_view bytes);

// Changes are keys of "client.json", each with its new value.
using Changes = std::map<std::string, wire::Json>;

// SettingsWidget is what export and import need of the control widget.
// Without one both requests do nothing; the controller has none to pass,
// since no control widget runs yet.
class SettingsWidget {
 public:
  virtual ~SettingsWidget() = default;
  // Settings is a copy of the widget's settings record as JSON.
  virtual wire::Json Settings() const = 0;
  // ImportSettings merges a record into the widget's settings and applies
  // the result on the UI thread; an error leaves them as they were.
  virtual Result<void> ImportSettings(std::string_view record) = 0;
};

// PrefsHost is the running client's side of the preferences, by their keys
// of "client.json": their values now, and how changed values are put in
// force and kept.
class PrefsHost {
 public:
  virtual ~PrefsHost() = default;
  // Current is a key's value as the running client holds it now; null when
  // it holds none.
  virtual wire::Json Current(std::string_view key) const = 0;
  // Apply puts the keys' values in force at once (the EXP send settings as
  // one record) and writes them into "client.json", whose other keys stay as
  // they are; the write's error.
  virtual Result<void> Apply(const Changes& changes) = 0;
};

// CurrentPrefs are the eight preferences as host holds them now.
Prefs CurrentPrefs(const PrefsHost& host);

// SettingsIO is what the export and import requests work with. note sets
// the pending note that the next capture tick shows: an English key with
// its values (the file's name, the error), translated where it is drawn.
struct SettingsIO {
  SettingsWidget* widget = nullptr;  // null: no widget runs
  PrefsHost* prefs = nullptr;
  std::function<void(i18n::Text)> note;
};

// ApplyPrefs changes the present preferences in the running controller and
// writes them to "client.json"; a failed write is logged and returned, and
// the running values stay changed.
Result<void> ApplyPrefs(const SettingsIO& io, const Prefs& p);

// WriteSettingsFile writes bytes through "<path>.tmp" and a rename.
Result<void> WriteSettingsFile(const std::filesystem::path& path, std::string_view bytes);

// ExportSettings writes the settings to path in a one-shot task "export" and
// reports through the note. Without a widget it does nothing and returns an
// empty thread.
[[nodiscard]] std::jthread ExportSettings(const SettingsIO& io, const std::filesystem::path& path);

// ImportSettings reads path in a one-shot task "import", applies what it
// holds and reports through the note. A file that fails a check changes
// nothing; preferences that could not be written to "client.json" are
// reported as a failed import. Without a widget it does nothing and returns an empty thread.
[[nodiscard]] std::jthread ImportSettings(const SettingsIO& io, const std::filesystem::path& path);

// ExportSettingsNow and importSettingsNow are the tasks' work, on the
// calling thread.
void ExportSettingsNow(const SettingsIO& io, const wire::Json& widget, const Prefs& prefs,
                       const std::filesystem::path& path);
void ImportSettingsNow(const SettingsIO& io, const std::filesystem::path& path);

// ShortErr is an error's text as a note shows it: at most 120 bytes, cut on
// a character boundary.
std::string ShortErr(const Error& err);

}  // namespace bd::settingsio
