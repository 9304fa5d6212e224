// The client configuration file "client.json": the connection to the server,
// the token sources, how the game is found and read, how EXP runs are sent,
// and a few switches. It is loaded once per process; every later change goes
// through saveFields with exactly the keys it changes, so keys the program
// does not know survive every save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "base/wire.h"
#include "roi/layout.h"
#include "scanner/scanner.h"

namespace bd::clientapp {

// The status-bar regions as the file keeps them: the scanner's record.
using Region = roi::Region;
using Regions = scanner::Regions;

// Config is the file's record, one member per key, in the file's key order.
struct Config {
  std::string serverUrl;      // the server's base address
  std::string token;          // a token given by hand or by the installer
  std::string tokenFile;      // a file whose trimmed content is the token
  std::string deviceToken;    // the sealed device token
  std::string deviceServer;   // the server the device token was issued for
  std::vector<std::string> exeNames;  // executable names of the game client
  std::string titleContains;  // a part of the game window's title
  std::string backend;        // capture backend: "auto", "dxgi" or "gdi"
  int64_t intervalMs = 0;     // capture interval
  bool autoSendOnMapChange = false;
  std::string sendMode;       // "auto" or "timer"
  int64_t autoEveryMin = 0;   // minutes between automatic sends
  int64_t timerMin = 0;       // minutes of a timed run
  bool autoStartServer = false;
  bool staySignedIn = false;
  std::string tessdata;       // OCR language data folder
  int64_t ocrScale = 0;       // the scanner's enlargement factor
  int64_t readAccuracy = 0;   // reading accuracy level, 1 to 5
  Regions regions;
  int64_t regionsVersion = 0;  // version of the region defaults; 2 in every file written
  bool expInTowns = false;

  // Whether the defaults file fixes the server for this run; never in the file.
  bool fixedServer = false;
};
BD_WIRE_RECORD(Config);

// Changes are the keys a save sets, each with its new value.
using Changes = std::map<std::string, wire::Json>;

// Every write of the file uses this mode: it may hold the server token.
inline constexpr auto kPrivateFile = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// The address of the local server a new configuration points at.
inline constexpr std::string_view kLocalServer = "http://127.0.0.1:8765";

// The hosted server's former and present addresses: a device token issued
// under the former one stays valid when the defaults file fixes the present one.
inline constexpr std::string_view kFormerFixedServer = "https://brannockdale.net";
inline constexpr std::string_view kFixedServer = "https://app.brannockdale.net";

// DefaultConfig returns the record of a new file.
Config DefaultConfig();

// DefaultRegions returns the status-bar regions of the current defaults.
Regions DefaultRegions();

// LoadConfig reads the file at path. A missing file is created (mode 0600)
// from the first readable seed, or from the defaults when none can be read.
// Loaded values are normalised in memory; old region defaults are replaced
// in the file too.
Result<Config> LoadConfig(const std::filesystem::path& path, std::span<const std::filesystem::path> seeds);

// SaveFields sets the given keys in the file and leaves every other key as it
// is. A file that exists but cannot be read or is not valid JSON is left
// untouched and the save fails. Saves are made one at a time.
Result<void> SaveFields(const std::filesystem::path& path, const Changes& changes);

// ApplyFixedServer returns cfg with the server fixed by the defaults file at
// defaultsPath when that file says so; the configuration file is not written.
Config ApplyFixedServer(const std::filesystem::path& defaultsPath, Config cfg);

// ApplyInstallerConnection stores the server address and token the installer
// left in the user's key store (see mergeConnection).
Config ApplyInstallerConnection(const std::filesystem::path& path, Config cfg);

// MergeConnection makes address and token the configured connection, in cfg
// and in the file at path. An empty address changes nothing; an invalid one
// is logged and changes nothing.
Config MergeConnection(const std::filesystem::path& path, std::string_view address, std::string_view token,
                       Config cfg);

// DeviceTokenOpener opens a sealed device token.
using DeviceTokenOpener = std::function<Result<std::string>(std::string_view sealed)>;

// ClientToken chooses the token the client sends: the device token when it
// was issued for the configured server and opens, else "token", else the
// token file.
Result<std::string> ClientToken(const Config& cfg, const DeviceTokenOpener& openSealed);

// ReadToken returns the trimmed content of a token file; "token file is
// empty" when nothing is left.
Result<std::string> ReadToken(const std::filesystem::path& file);

// RemoteServer tells whether address names a host other than this machine:
// false for "localhost", loopback addresses and addresses that do not parse.
bool RemoteServer(std::string_view address);

// ConfigForLog returns cfg as compact JSON with sorted keys and the token
// keys masked, for the log.
std::string ConfigForLog(const Config& cfg);

// LogValue returns how a key's raw JSON value appears in the log: token keys
// as "(empty)" or "(set)"; others as the JSON text, cut after 77 bytes with
// "..." when longer than 80, or "(none)" when absent.
std::string LogValue(std::string_view key, const std::optional<std::string>& raw);

}  // namespace bd::clientapp
