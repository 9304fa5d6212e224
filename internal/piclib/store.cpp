/*
 * Finds game pictures in a folder, in the installed pack or on the server, and decides when a
 * cached one is stale. Read compares the folder's indexed version with the pack's and falls back
 * from one to the other. Fetch asks in batches, decodes each answer, and only then writes the file
 * and records its version; Load does the same for one path but leaves the index to its caller.
 * Failed fetches come back as pictures with a time and no image, which Needed and Due use to space
 * out retries.
 */
#include "piclib/store.h"

#include <chrono>
#include <mutex>
#include <set>

#include <fmt/format.h>

#include "applog/log.h"
#include "base/files.h"
#include "base/format.h"
#include "ctl/ctl.h"
#include "piclib/index.h"
#include "piclib/names.h"
#include "piclib/version.h"
#include "platform/platform.h"

namespace bd::piclib {
namespace {

// A kept picture is at most as large as one entry of a bulk answer.
constexpr size_t kMaxFileBytes = ctl::kMaxBulkBytes;

// RefuseOnce logs a refused picture path once per run.
void RefuseOnce(std::string_view path, std::string_view why) {
  static std::mutex mu;
  static std::set<std::string, std::less<>> told;
  {
    // The lock covers only the set; the log line is written after it is released, by the one
    // caller whose insert was new.
    std::lock_guard lock(mu);
    if (!told.insert(std::string(path)).second) return;
  }
  applog::Logf("client: picture {} refused: {}", Quote(path), why);
}

// DayOf is now's date in UTC as the server's day parameter: 2026-03-05.
std::string DayOf(WallTime now) {
  // Flooring to whole days drops the time of day, so every call within one UTC day sends the same
  // parameter.
  const std::chrono::year_month_day d{std::chrono::floor<std::chrono::days>(now)};
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                     static_cast<unsigned>(d.day()));
}

// An imageless picture stamped with the attempt's time. The stamp matters: a zero time means never
// tried, and Needed and Due would ask again at once instead of after kRetryAfter.
Picture Tried(WallTime now) {
  Picture p;
  p.at = now;
  return p;
}

}  // namespace

// The pack is borrowed, not owned, so it must outlive the store.
Store::Store(std::filesystem::path folder, const Library* pack) : folder_(std::move(folder)), pack_(pack) {}

Picture Store::ReadLibrary(std::string_view path) const {
  if (pack_ == nullptr || !path.starts_with('/')) return {};
  PictureFound found = pack_->Picture(path);
  if (!found.found) return {};
  auto decoded = DecodePicture(found.bytes);
  if (!decoded) return {};
  Picture p;
  p.img = std::move(decoded->img);
  p.anim = std::move(decoded->anim);
  p.at = Now();
  p.ver = std::move(found.version);
  p.fromLibrary = true;
  return p;
}

Picture Store::Read(std::string_view path) const {
  const std::string name = NameOf(path);
  if (!SafeName(name)) return {};
  if (folder_.empty()) return ReadLibrary(path);
  const std::filesystem::path file = folder_ / name;
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) {
    const std::string kept = IndexFor(folder_)->Get(name);
    const std::string packed = pack_ != nullptr ? pack_->Ver(path) : std::string();
    // The pack wins only when strictly later: kept "mob-1" (1 second) loses to packed "mob-z"
    // (35), while equal times keep the folder's file. A kept version without a readable time
    // counts as zero and loses to any later one.
    if (!packed.empty() && (kept.empty() || VerTime(packed) > VerTime(kept))) {
      // A pack copy that does not decode falls through to the older file in the folder.
      if (Picture p = ReadLibrary(path); p.HasImage()) return p;
    }
    if (auto bytes = ReadFile(file, kMaxFileBytes)) {
      if (auto decoded = DecodePicture(*bytes)) {
        Picture p;
        p.img = std::move(decoded->img);
        p.anim = std::move(decoded->anim);
        // If the file's time cannot be read, the zero time makes an unversioned picture count as
        // old, so it is fetched again.
        p.at = ModTime(file).value_or(WallTime{});
        p.ver = kept;
        return p;
      }
    }
  }
  // Reached when the folder has no such file, or the file cannot be read within the size limit or
  // decoded.
  return ReadLibrary(path);
}

bool Store::keepFile(std::string_view path, std::string_view bytes) const {
  const std::string name = NameOf(path);
  if (!SafeName(name)) {
    RefuseOnce(path, "not a safe file name");
    return false;
  }
  if (folder_.empty()) return false;
  auto made = MakeDirs(folder_);
  if (made) made = WriteFileAtomic(folder_ / name, bytes, std::filesystem::perms(0644));
  if (!made) {
    applog::Logf("client: vistrel pictures: {}", made.error());
    return false;
  }
  return true;
}

Picture Store::Load(const ctl::Client& client, std::string_view path, WallTime now) const {
  Picture p = Tried(now);
  if (!Fetchable(path)) {
    RefuseOnce(path, "not a picture path of the server");
    return p;
  }
  auto bytes = client.Picture(path, DayOf(now));
  if (!bytes) {
    applog::Logf("client: vistrel picture: {}", bytes.error());
    return p;
  }
  auto decoded = DecodePicture(*bytes);
  if (!decoded) {
    applog::Logf("client: vistrel picture {}: {}", Quote(path), decoded.error());
    return p;
  }
  // Written only after decoding succeeded, so undecodable bytes do not replace a kept file. The
  // result is ignored because the picture can be shown even when it could not be saved.
  keepFile(path, *bytes);
  p.img = std::move(decoded->img);
  p.anim = std::move(decoded->anim);
  return p;
}

Pictures Store::Fetch(const ctl::Client& client, const std::vector<Want>& wants, WallTime now,
                      const std::stop_token& stop) const {
  // Without a folder nothing is kept: the index lives in memory for the run.
  std::shared_ptr<Index> index = folder_.empty() ? std::make_shared<Index>(folder_) : IndexFor(folder_);
  // The destructor saves the index however the function is left, so versions recorded before a
  // stop are kept.
  struct SaveOnExit {
    Index& index;
    ~SaveOnExit() { index.Save(); }
  } save{*index};

  Pictures out;
  // 4500 wants become the ranges 0–1999, 2000–3999 and 4000–4499.
  for (size_t first = 0; first < wants.size() && !stop.stop_requested(); first += kBulkBatch) {
    const size_t end = std::min(wants.size(), first + kBulkBatch);
    std::vector<std::string> batch;
    std::map<std::string, std::string, std::less<>> asked;  // path → wanted version
    for (size_t i = first; i < end; i++) {
      batch.push_back(wants[i].path);
      asked.emplace(wants[i].path, wants[i].ver);
    }
    auto answer = client.Bulk({}, false, std::nullopt, batch);
    if (!answer && ctl::Unsupported(answer.error())) {
      for (size_t i = first; i < end && !stop.stop_requested(); i++) {
        Picture p = Load(client, wants[i].path, now);
        // The server named this version when it was asked for: kept with it,
        // the picture is not fetched again on every load.
        if (p.HasImage() && !wants[i].ver.empty()) {
          p.ver = wants[i].ver;
          const std::string name = NameOf(wants[i].path);
          // Load does not report whether it wrote the file, so the version is recorded only when a
          // file of that name exists.
          if (SafeName(name) && std::filesystem::exists(folder_ / name)) index->Set(name, p.ver);
        }
        out.insert_or_assign(wants[i].path, std::move(p));
      }
      continue;
    }
    if (!answer) {
      applog::Logf("client: pictures: {}", answer.error());
      // Only this batch is marked as tried; the loop goes on with the next one.
      for (const std::string& path : batch) out.insert_or_assign(path, Tried(now));
      continue;
    }
    for (const protocol::BulkPicture& got : answer->pictures) {
      if (stop.stop_requested()) break;
      // Checked before decoding or writing, so an answer can only touch files for paths in this
      // batch.
      if (!asked.contains(got.path)) {
        RefuseOnce(got.path, "answered but not asked for");
        continue;
      }
      auto entry = answer->entries.find(got.file);
      if (got.missing || got.later || entry == answer->entries.end()) {
        out.insert_or_assign(got.path, Tried(now));
        continue;
      }
      auto decoded = DecodePicture(entry->second);
      if (!decoded) {
        applog::Logf("client: picture {}: {}", Quote(got.path), decoded.error());
        out.insert_or_assign(got.path, Tried(now));
        continue;
      }
      Picture p;
      p.img = std::move(decoded->img);
      p.anim = std::move(decoded->anim);
      p.at = now;
      p.ver = got.v;
      // The version is recorded only after the write succeeded; otherwise the index could name a
      // version whose bytes are not in the folder.
      if (keepFile(got.path, entry->second)) index->Set(NameOf(got.path), got.v);
      out.insert_or_assign(got.path, std::move(p));
    }
  }
  return out;
}

bool Needed(const Picture* p, std::string_view serverVersion, WallTime now) {
  if (p == nullptr) return true;
  if (p->HasImage()) {
    if (!serverVersion.empty()) {
      if (serverVersion == p->ver) return false;
      if (p->ver.empty()) return true;
      // With "v-10" (36 seconds) cached, a server version "v-z" (35) is older and not fetched. A
      // different version of equal time is fetched, which also covers two versions that both lack
      // a readable time.
      return !(VerTime(serverVersion) < VerTime(p->ver));
    }
    // Without a server version to compare, pack pictures and versioned ones do not age; only
    // unversioned ones expire.
    if (p->fromLibrary || !p->ver.empty()) return false;
    return now - p->at >= kUnversionedAge;
  }
  return p->at == WallTime{} || now - p->at >= kRetryAfter;
}

bool Due(const Picture* p, WallTime now) {
  if (p == nullptr || p->at == WallTime{}) return true;
  // Unlike Needed, this goes by age alone and ignores versions and the pack.
  return now - p->at >= (p->HasImage() ? kUnversionedAge : kRetryAfter);
}

const Library* InstalledLibrary() {
  // The static runs its initializer once, even with concurrent first calls. A null result is
  // remembered too, so a pack added later is noticed only after a restart.
  static const std::unique_ptr<Library> pack = []() -> std::unique_ptr<Library> {
    auto exe = platform::Get().System().ExecutablePath();
    if (!exe) return nullptr;
    const std::filesystem::path file = exe->parent_path() / kPackFile;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto opened = Library::Open(file);
    if (!opened) {
      applog::Logf("client: picture library: {}", opened.error());
      return nullptr;
    }
    return std::move(*opened);
  }();
  return pack.get();
}

}  // namespace bd::piclib
