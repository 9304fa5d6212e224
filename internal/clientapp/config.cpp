#include "clientapp/config.h"

#include <algorithm>

#include "base/files.h"
#include "clientapp/config_parse.h"

namespace bd::clientapp {

BD_WIRE_FIELDS(Region,
               BD_FIELD(anchor, "anchor"),
               BD_FIELD(x, "x"),
               BD_FIELD(y, "y"),
               BD_FIELD(w, "w"),
               BD_FIELD(h, "h"),
               BD_FIELD(maskLeft, "maskLeft", wire::OmitEmpty));

BD_WIRE_FIELDS(Regions,
               BD_FIELD(mapExpanded, "mapExpanded"),
               BD_FIELD(mapMinimized, "mapMinimized"),
               BD_FIELD(level, "level"),
               BD_FIELD(exp, "exp"),
               BD_FIELD(job, "job"),
               BD_FIELD(name, "name"));

// The file's keys in the order a new file is written. fixedServer is not one.
BD_WIRE_FIELDS(Config,
               BD_FIELD(serverUrl, "serverUrl"),
               BD_FIELD(token, "token", wire::OmitEmpty),
               BD_FIELD(tokenFile, "tokenFile"),
               BD_FIELD(deviceToken, "deviceToken", wire::OmitEmpty),
               BD_FIELD(deviceServer, "deviceServer", wire::OmitEmpty),
               BD_FIELD(exeNames, "exeNames"),
               BD_FIELD(titleContains, "titleContains"),
               BD_FIELD(backend, "backend"),
               BD_FIELD(intervalMs, "intervalMs"),
               BD_FIELD(autoSendOnMapChange, "autoSendOnMapChange"),
               BD_FIELD(sendMode, "sendMode"),
               BD_FIELD(autoEveryMin, "autoEveryMin"),
               BD_FIELD(timerMin, "timerMin"),
               BD_FIELD(autoStartServer, "autoStartServer"),
               BD_FIELD(staySignedIn, "staySignedIn"),
               BD_FIELD(tessdata, "tessdata"),
               BD_FIELD(ocrScale, "ocrScale"),
               BD_FIELD(readAccuracy, "readAccuracy"),
               BD_FIELD(regions, "regions"),
               BD_FIELD(regionsVersion, "regionsVersion"),
               BD_FIELD(liveStore, "liveStore"),
               BD_FIELD(anonymousSeller, "anonymousSeller"),
               BD_FIELD(showPrices, "showPrices"),
               BD_FIELD(expInTowns, "expInTowns"),
               BD_FIELD(newsSeenVersion, "newsSeenVersion", wire::OmitEmpty),
               BD_FIELD(newsSeenNexon, "newsSeenNexon", wire::OmitEmpty));

namespace {

// Files written with region defaults older than this get the current ones.
constexpr int64_t kRegionsVersion = 2;

// Minutes of a send setting: 0 (never set by hand) means 5, the rest is kept
// within two hours.
int64_t NormaliseMinutes(int64_t v) { return v == 0 ? 5 : std::clamp<int64_t>(v, 1, 120); }

// Normalise brings hand-edited values back into range, in memory only.
void Normalise(Config& c) {
  c.intervalMs = std::max<int64_t>(c.intervalMs, 100);
  if (c.sendMode != "timer") c.sendMode = "auto";
  c.autoEveryMin = NormaliseMinutes(c.autoEveryMin);
  c.timerMin = NormaliseMinutes(c.timerMin);
  c.readAccuracy = c.readAccuracy == 0 ? 3 : std::clamp<int64_t>(c.readAccuracy, 1, 5);
}

Result<void> DecodeOver(std::string_view text, Config& c) {
  auto doc = BD_TRY(detail::ParseConfigJSON(text));
  return wire::Decode(doc, c);
}

// CreateFile makes a new configuration file from the first seed that can be
// read, else from the defaults.
Result<Config> CreateFile(const std::filesystem::path& path, std::span<const std::filesystem::path> seeds) {
  Config c = DefaultConfig();
  for (const auto& seed : seeds) {
    auto text = ReadFile(seed);
    if (!text) continue;  // missing or unreadable seeds are skipped
    if (auto decoded = DecodeOver(*text, c); !decoded) {
      return Failf("seed {}: {}", seed.string(), decoded.error());
    }
    break;
  }
  // The seed is kept as it came; the next start normalises it.
  c.regionsVersion = kRegionsVersion;
  // The file may come to hold a token, so it is private from the start.
  BD_TRY(WriteFileAtomic(path, wire::MarshalIndent(wire::Encode(c), 2), kPrivateFile, TempName::Suffix));
  return c;
}

}  // namespace

namespace detail {

Result<wire::Json> ParseConfigJSON(std::string_view text) {
  auto doc = wire::ParseJSON(text);
  if (doc) return doc;
  // The parser's reason ends with the text it last read, which may be part of
  // a token; the position before it is enough to find the fault.
  const std::string& reason = doc.error().Message();
  const std::size_t quote = reason.find("; last read: ");
  if (quote == std::string::npos) return doc;
  return Fail(Error(reason.substr(0, quote)));
}

}  // namespace detail

Regions DefaultRegions() {
  return Regions{
      .mapExpanded = {"tl", 46, 26, 210, 32, 0},
      .mapMinimized = {"tl", 0, 1, 360, 18, 40},
      .level = {"bl", 322, -28, 40, 22, 0},
      .exp = {"bl", 748, -34, 100, 16, 0},
      .job = {"bl", 366, -34, 96, 15, 0},
      .name = {"bl", 366, -19, 96, 16, 0},
  };
}

Config DefaultConfig() {
  Config c;
  c.serverUrl = std::string(kLocalServer);
  c.tokenFile = "data/token";
  c.exeNames = {"MapleStory.exe"};
  c.titleContains = "MapleStory";
  c.backend = "auto";
  c.intervalMs = 500;
  c.autoSendOnMapChange = true;
  c.sendMode = "auto";
  c.autoEveryMin = 5;
  c.timerMin = 10;
  c.autoStartServer = true;
  c.staySignedIn = true;
  c.tessdata = "bin/tessdata";
  c.ocrScale = 3;
  c.readAccuracy = 3;
  c.regions = DefaultRegions();
  return c;
}

Result<Config> LoadConfig(const std::filesystem::path& path, std::span<const std::filesystem::path> seeds) {
  auto text = ReadFile(path);
  if (!text) {
    if (text.error().Is(ErrNotExist())) return CreateFile(path, seeds);
    return Fail(text.error());
  }
  Config c = DefaultConfig();
  BD_TRY(DecodeOver(*text, c));
  Normalise(c);
  if (c.regionsVersion < kRegionsVersion) {
    c.regions = DefaultRegions();
    c.regionsVersion = kRegionsVersion;
    BD_TRY(SaveFields(path, {{"regions", wire::Encode(c.regions)}, {"regionsVersion", c.regionsVersion}}));
  }
  return c;
}

}  // namespace bd::clientapp
