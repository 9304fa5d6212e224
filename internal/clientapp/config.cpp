#include "clientapp/config.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "applog/log.h"
#include "base/files.h"
#include "clientapp/config_parse.h"
#include "protocol/status.h"

namespace bd::clientapp {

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
               BD_FIELD(expInTowns, "expInTowns"));

namespace {

// Files written with region defaults older than this get the current ones.
constexpr int64_t kRegionsVersion = 2;

// The largest enlargement the scanner's preparation is given: it enlarges a
// crop by up to three times this, and a crop of a large client at a higher
// value makes pictures of hundreds of megapixels.
constexpr int64_t kMaxOcrScale = 8;

// The virtual screen the regions are measured on.
constexpr int64_t kVirtualWidth = 1366;
constexpr int64_t kVirtualHeight = 768;

// Bound returns v within lo..hi; a value it moves is logged with its key and
// the value kept (the file keeps what it had).
int64_t Bound(std::string_view key, int64_t v, int64_t lo, int64_t hi) {
  const int64_t kept = std::clamp(v, lo, hi);
  if (kept != v) applog::Logf("config: {} {} is outside {}..{}; using {}", key, v, lo, hi, kept);
  return kept;
}

// Minutes of a send setting: 0 (never set by hand) means 5, the rest is kept
// within two hours.
int64_t NormaliseMinutes(std::string_view key, int64_t v) { return v == 0 ? 5 : Bound(key, v, 1, 120); }

// Normalise brings hand-edited values back into range, in memory only.
void Normalise(Config& c) {
  c.intervalMs = Bound("intervalMs", c.intervalMs, protocol::kMinCaptureMs, protocol::kMaxCaptureMs);
  if (c.sendMode != "timer") c.sendMode = "auto";
  c.autoEveryMin = NormaliseMinutes("autoEveryMin", c.autoEveryMin);
  c.timerMin = NormaliseMinutes("timerMin", c.timerMin);
  c.readAccuracy = c.readAccuracy == 0 ? 3 : Bound("readAccuracy", c.readAccuracy, 1, 5);
  // 0 and below leave the choice to the readers (the scanner takes 3).
  c.ocrScale = Bound("ocrScale", c.ocrScale, 0, kMaxOcrScale);
}

// ClipRegion keeps a region on the virtual screen, so that no size or offset
// in the file can make a capture or a mask larger than the game's window.
void ClipRegion(std::string_view name, Region& r) {
  auto bound = [&](std::string_view key, int& v, int64_t lo, int64_t hi) {
    v = static_cast<int>(Bound(fmt::format("regions.{}.{}", name, key), v, lo, hi));
  };
  bound("x", r.x, -kVirtualWidth, kVirtualWidth);
  bound("y", r.y, -kVirtualHeight, kVirtualHeight);
  bound("w", r.w, 0, kVirtualWidth);
  bound("h", r.h, 0, kVirtualHeight);
  bound("maskLeft", r.maskLeft, 0, r.w);
}

void ClipRegions(Regions& r) {
  ClipRegion("mapExpanded", r.mapExpanded);
  ClipRegion("mapMinimized", r.mapMinimized);
  ClipRegion("level", r.level);
  ClipRegion("exp", r.exp);
  ClipRegion("job", r.job);
  ClipRegion("name", r.name);
}

// DuplicateKeys returns the names of keys written more than once in one object
// of text (nested ones as "regions.exp.w"), in the order found. The parser
// keeps only the last of them, so a later empty "token" silently replaces a
// hand-set one; the log must say so. Text that does not parse gives what was
// found before the fault.
std::vector<std::string> DuplicateKeys(std::string_view text) {
  struct Level {
    bool object = false;
    std::set<std::string, std::less<>> keys;
    std::string last;  // the key whose value is being read
  };
  std::vector<Level> levels;
  std::vector<std::string> found;
  auto name = [&](const std::string& key) {
    std::string n;
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
      if (levels[i].object) n += levels[i].last + ".";
    }
    return n + key;
  };
  using Event = nlohmann::json::parse_event_t;
  auto watch = [&](int, Event event, nlohmann::json& parsed) {
    switch (event) {
      case Event::object_start: levels.push_back({true, {}, {}}); break;
      case Event::array_start: levels.push_back({false, {}, {}}); break;
      case Event::object_end:
      case Event::array_end:
        if (!levels.empty()) levels.pop_back();
        break;
      case Event::key:
        if (!levels.empty() && parsed.is_string()) {
          Level& level = levels.back();
          level.last = parsed.get<std::string>();
          if (!level.keys.insert(level.last).second) found.push_back(name(level.last));
        }
        break;
      case Event::value: break;
    }
    return true;
  };
  [[maybe_unused]] const nlohmann::json parsed = nlohmann::json::parse(text, watch, /*allow_exceptions=*/false);
  return found;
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

// KeepOriginal writes text to path + ".bak" (0600: it may hold a token) unless
// that file exists: the first original is the one worth keeping.
Result<void> KeepOriginal(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::path bak = path;
  bak += ".bak";
  std::error_code ec;
  if (std::filesystem::exists(bak, ec)) return Ok();
  if (ec) return Failf("{}: {}", bak.string(), ec.message());
  BD_TRY(WriteFileAtomic(bak, text, kPrivateFile, TempName::Suffix));
  applog::Logf("config: kept {} as it was in {} before rewriting it", path.filename().string(), bak.filename().string());
  return Ok();
}

// MakePrivate sets a file that holds a token to 0600 when others may read it
// (a file written by hand gets the umask's 0644).
void MakePrivate(const std::filesystem::path& path, const Config& c) {
  if (c.token.empty() && c.deviceToken.empty()) return;
  // On Windows no mode bit lets others read it, and setting "0600" there
  // would only have claimed so in the log at every start.
  if (!OthersMayAccess(path)) return;
  std::error_code ec;
  std::filesystem::permissions(path, kPrivateFile, std::filesystem::perm_options::replace, ec);
  if (ec) {
    applog::Errorf("config: {} holds a token and others may read it; cannot make it private: {}",
                   path.filename().string(), ec.message());
    return;
  }
  applog::Logf("config: {} holds a token and others could read it; it is now readable by its owner only (0600)",
               path.filename().string());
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

Regions DefaultRegions() { return scanner::DefaultRegions(); }

Config DefaultConfig() {
  Config c;
  c.serverUrl = std::string(kLocalServer);
  c.tokenFile = "data/token";
  c.exeNames = {"MapleStory.exe"};
  c.titleContains = "MapleStory";
  c.backend = "auto";
  c.intervalMs = protocol::kDefaultCaptureMs;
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
  MakePrivate(path, c);
  for (const std::string& key : DuplicateKeys(*text)) {
    applog::Warnf("config: {} has the key {} more than once; the last one counts", path.filename().string(), key);
  }
  Normalise(c);
  if (c.regionsVersion < kRegionsVersion) {
    c.regions = DefaultRegions();
    c.regionsVersion = kRegionsVersion;
    // The rewrite keeps one value per key; the file as the user left it is
    // kept beside it first, and without that copy the file is not touched.
    if (auto kept = KeepOriginal(path, *text); !kept) {
      applog::Errorf("config: regions replaced for this run only: {}", kept.error());
    } else {
      BD_TRY(SaveFields(path, {{"regions", wire::Encode(c.regions)}, {"regionsVersion", c.regionsVersion}}));
    }
  }
  ClipRegions(c.regions);
  return c;
}

}  // namespace bd::clientapp
