/*
 * Turns the open store into a JSON record and back, holds it in a file through a keeper, and has
 * the watcher write it while the store is open and resume from it after a restart. takeUp tries to
 * load once, clears a record that does not fit and marks what it resumed as unverified. keptSeen
 * then weighs looks at the screen against it and either confirms the store or starts a new one.
 * The watcher remembers the version, time and whereabouts of the last record, so that keep can
 * skip writes that would change nothing.
 */
#include "shop/keptstore.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/files.h"
#include "base/format.h"
#include "base/timefmt.h"
#include "base/wire.h"
#include "shop/watcher.h"

namespace bd::shop {

namespace {

constexpr auto kKeptFor = std::chrono::hours(12);
constexpr auto kKeptAhead = std::chrono::seconds(60);
// Each rewrite moves the record's time forward. Without it, a store left open and unchanged for
// over 12 hours would be refused by KeptFits after a restart.
constexpr auto kKeepEvery = std::chrono::seconds(300);
constexpr int64_t kMaxAreaPixels = 1 << 20;
// A kept file larger than this is not a store.
constexpr std::size_t kMaxKeptBytes = 4 << 20;

std::string Num(double v) { return fmt::format("{}", v); }

}  // namespace

std::string EncodeKept(const KeptStore& k) {
  wire::Json j = wire::Json::object();
  j["character"] = k.character;
  j["mapId"] = k.mapID;
  // Keys are left out while they hold their default; DecodeKept leaves the default in place for an
  // absent key, so the record comes back equal.
  if (!k.placeMap.empty()) j["placeMap"] = k.placeMap;
  if (k.channel != 0) j["channel"] = k.channel;
  // The saved store's keys lie flat beside the others, not nested, which is why DecodeKept can
  // hand the same whole text to DecodeSavedStore.
  const wire::Json saved = wire::Encode(k.saved);
  for (auto& [key, value] : saved.items()) j[key] = value;
  if (k.place) j["place"] = wire::Json::array({(*k.place)[0], (*k.place)[1]});
  j["area"] = wire::Json::array({k.area[0], k.area[1], k.area[2], k.area[3]});
  j["at"] = FormatRFC3339(k.at, false);
  // dump throws on invalid UTF-8 by default; with replace, a bad byte in a name becomes U+FFFD and
  // the record is still written.
  return j.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

Result<KeptStore> DecodeKept(std::string_view text) {
  wire::Json j = BD_TRY(wire::ParseJSON(text));
  if (!j.is_object()) return Failf("kept store: not an object");
  KeptStore k;
  // An absent or null key leaves the field as it was; only a value of another type is an error.
  auto text_of = [&](const char* key, std::string& out) -> Result<void> {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return {};
    if (!it->is_string()) return Failf("kept store: {} is not a text", key);
    out = it->get<std::string>();
    return {};
  };
  BD_TRY(text_of("character", k.character));
  BD_TRY(text_of("mapId", k.mapID));
  BD_TRY(text_of("placeMap", k.placeMap));
  if (auto it = j.find("channel"); it != j.end() && !it->is_null()) {
    if (!it->is_number_integer()) return Failf("kept store: channel is not a whole number");
    k.channel = it->get<int64_t>();
  }
  k.saved = BD_TRY(DecodeSavedStore(text));
  if (auto it = j.find("place"); it != j.end() && !it->is_null()) {
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
      return Failf("kept store: place is not two numbers");
    // Shares of the map's picture: held to 0..1, as the place editor sets them.
    k.place = std::array<double, 2>{std::clamp((*it)[0].get<double>(), 0.0, 1.0),
                                    std::clamp((*it)[1].get<double>(), 0.0, 1.0)};
  }
  if (auto it = j.find("area"); it != j.end() && !it->is_null()) {
    if (!it->is_array() || it->size() != 4) return Failf("kept store: area is not four numbers");
    for (std::size_t i = 0; i < 4; ++i) {
      if (!(*it)[i].is_number_integer()) return Failf("kept store: area is not four whole numbers");
      // Frame pixels: held far within what sums of them can carry.
      k.area[i] = std::clamp<int64_t>((*it)[i].get<int64_t>(), -kMaxAreaPixels, kMaxAreaPixels);
    }
  }
  // A record without a time still decodes, but its default time makes KeptFits refuse it.
  std::string at;
  BD_TRY(text_of("at", at));
  if (!at.empty()) k.at = BD_TRYF(ParseRFC3339(at), "kept store: at: {}");
  // A time near the clock's limits overflowed the age checks made from it.
  if (!at.empty() && !PlausibleTime(k.at)) return Failf("kept store: at: {} is no plausible time", Clip{at});
  return k;
}

bool KeptFits(const KeptStore& k, WallTime now) {
  return !k.character.empty() && !k.mapID.empty() && !k.saved.items.empty() && k.at >= now - kKeptFor &&
         k.at <= now + kKeptAhead;
}

FileKeeper::FileKeeper(std::filesystem::path path, std::function<void(std::string_view)> log)
    : path_(std::move(path)), log_(std::move(log)) {}

// A read error or a text that does not decode leaves the file in place; takeUp clears only a
// record that was read and does not fit.
std::optional<KeptStore> FileKeeper::Load() {
  Result<std::string> text = ReadFile(path_, kMaxKeptBytes);
  if (!text) {
    if (!text.error().Is(ErrNotExist())) log_(fmt::format("the kept store: {}", text.error()));
    return std::nullopt;
  }
  Result<KeptStore> k = DecodeKept(*text);
  if (!k) {
    log_(fmt::format("the kept store does not read: {}", k.error()));
    return std::nullopt;
  }
  return std::move(*k);
}

void FileKeeper::Save(const KeptStore& k) {
  Result<void> r = WriteFileAtomic(path_, EncodeKept(k), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write);
  if (!r) log_(fmt::format("keeping the open store: {}", r.error()));
}

void FileKeeper::Clear() {
  std::error_code ec;
  // Removing a file that does not exist sets no error, so clearing twice logs nothing.
  std::filesystem::remove(path_, ec);
  if (ec) log_(fmt::format("dropping the kept store: {}", ec.message()));
}

std::unique_ptr<StoreKeeper> KeeperBeside(const std::filesystem::path& configPath,
                                          std::function<void(std::string_view)> log) {
  if (configPath.empty()) return nullptr;
  return std::make_unique<FileKeeper>(configPath.parent_path() / "store-kept.json", std::move(log));
}

// --- the watcher's share ---

std::string StoreWatch::where() const {
  // For example "910000001|3|910000002|0.25,0.5". A new map, channel or place does not go through
  // live_, so its version alone would not show that the record is out of date.
  std::string s = beatMap_ + "|" + std::to_string(channel_) + "|" + placeMap_;
  if (place_) s += "|" + Num(place_->x) + "," + Num(place_->y);
  return s;
}

void StoreWatch::keep(const std::vector<Sale>& sales, WallTime now, bool force) {
  if (!keep_ || live_.GetState() != tooltips::State::kOwnOpen || character_.empty() || beatMap_.empty() ||
      beatMap_ == "unknown")
    return;
  const std::string w = where();
  // All of these must hold to skip the write. Sales handed in force one each time, since they are
  // not otherwise covered by the version check.
  if (!force && sales.empty() && live_.Version() == keptVer_ && w == keptWhere_ && keptAt_ != WallTime{} &&
      now - keptAt_ < kKeepEvery)
    return;
  KeptStore k;
  k.character = character_;
  k.mapID = beatMap_;
  k.placeMap = placeMap_;
  k.channel = channel_;
  k.saved = live_.Saved();
  for (const Sale& s : sales) k.saved.sales.push_back({s.slot, s.qty, s.id, s.seenAt, s.recovered, s.item});
  if (place_) k.place = std::array<double, 2>{place_->x, place_->y};
  if (area_) k.area = {area_->x0, area_->y0, area_->x1, area_->y1};
  k.at = now;
  keep_->Save(k);
  keptVer_ = live_.Version();
  keptAt_ = now;
  keptWhere_ = w;
}

void StoreWatch::takeUp(WallTime now) {
  if (!keep_ || tookUp_) return;
  // Set before loading, so a missing or refused record is not tried again.
  tookUp_ = true;
  std::optional<KeptStore> k = keep_->Load();
  if (!k) return;
  if (!KeptFits(*k, now)) {
    keep_->Clear();
    return;
  }
  const SavedStore& s = k->saved;
  live_.ResumeSaved(s.title, s.items, s.removed, s.blocked, s.slotTop, s.sales, s.partMesos);
  live_.SoldBy(k->at);
  earned_ = {};
  character_ = k->character;
  keptMap_ = k->mapID;
  beatMap_ = k->mapID;
  placeMap_ = k->placeMap;
  place_.reset();
  if (k->place) place_ = MapPlace{(*k->place)[0], (*k->place)[1]};
  channel_ = static_cast<int>(k->channel);
  const auto& a = k->area;
  // Clamped before narrowing to int, as a record may come from a keeper that does not pass through
  // DecodeKept.
  auto px = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -(1 << 20), 1 << 20)); };
  // The corners may be kept in either order: {700, 600, 200, 150} becomes 200, 150, 700, 600.
  area_ = img::Rect{px(std::min(a[0], a[2])), px(std::min(a[1], a[3])), px(std::max(a[0], a[2])),
                    px(std::max(a[1], a[3]))};
  found_ = true;
  goneAt_ = {};
  unverified_ = true;
  keptLive_ = true;
  keptLooks_ = keptDiffer_ = 0;
  // Dated a minute back so that the store counts as unseen from the start, until a look shows it.
  unseenAt_ = now - std::chrono::seconds(60);
  beatAt_ = {};
  // Taken after the store, map, channel and place are set, so that an unchanged store is not
  // written at once. A record 30 s old is next due in 270 s.
  keptVer_ = live_.Version();
  keptAt_ = k->at;
  keptWhere_ = where();
  resent_ = live_.Pending();
  infof("store: took up the open store kept before the restart ({}, {} items, saved {} ago)", k->character,
        s.items.size(), Dur{std::chrono::round<std::chrono::seconds>(now - k->at)});
}

// Returns true once the question is settled, either way, and false while another look is needed.
bool StoreWatch::keptSeen() {
  KeptMatchResult m = live_.KeptMatch(st_);
  const std::string envMap = env_.MapID();
  if (!envMap.empty() && placeMap_.empty() && !keptMap_.empty() && envMap != keptMap_) m = {false, true};
  ++keptLooks_;
  if (!m.differs) {
    // An unclear look breaks a run of differing ones, but keptLooks_ counts them all: differing,
    // unclear, unclear confirms the store on the third look.
    if (!m.matches && keptLooks_ < 3) {
      keptDiffer_ = 0;
      return false;
    }
    unverified_ = false;
    keptDiffer_ = 0;
    return true;
  }
  // One differing look may be a misread, so it takes two in a row to give the kept store up.
  if (++keptDiffer_ < 2) return false;
  infof("store: the store shown is not the one kept before the restart: it starts as a new store");
  live_.Reset();
  seenStore_ = false;
  forgetKept();
  place_.reset();
  placeMap_.clear();
  earned_ = {};
  fresh_ = true;
  return true;
}

void StoreWatch::forgetKept() {
  // A set keptAt_ means a record was written or taken up. It must be tested before it is reset
  // below.
  if (keep_ && keptAt_ != WallTime{}) keep_->Clear();
  keptVer_ = 0;
  keptAt_ = {};
  keptWhere_.clear();
  channel_ = 0;
  beatMap_.clear();
  keptMap_.clear();
  unverified_ = false;
  keptLive_ = false;
  resent_ = 0;
  ++gen_;
}

}  // namespace bd::shop
