#include "worldmap/views.h"

#include <algorithm>
#include <utility>

#include "applog/log.h"
#include "base/files.h"
#include "base/format.h"
#include "base/timefmt.h"
#include "base/wire.h"
#include "ctl/ctl.h"
#include "piclib/names.h"

namespace bd::worldmap {

// The file's shape: times as RFC 3339 text, the zero time as the first
// midnight of the year 1, as the server's own language writes it.
struct ViewDisk {
  std::optional<protocol::VistrelView> view;
  std::string v;
  std::string checked;
  std::string used;
  bool unknown = false;
};
BD_WIRE_RECORD(ViewDisk);
BD_WIRE_FIELDS(ViewDisk, BD_FIELD(view, "view"), BD_FIELD(v, "v"), BD_FIELD(checked, "checked"),
               BD_FIELD(used, "used"), BD_FIELD(unknown, "unknown", wire::OmitEmpty));

struct ViewsDisk {
  std::string stamp;
  std::string dataRev;
  std::map<std::string, std::optional<ViewDisk>> views;
};
BD_WIRE_RECORD(ViewsDisk);
BD_WIRE_FIELDS(ViewsDisk, BD_FIELD(stamp, "stamp"), BD_FIELD(dataRev, "dataRev", wire::OmitEmpty),
               BD_FIELD(views, "views"));

namespace {

// The file holds at most kMaxViews views of at most kMaxViewBytes each: a
// larger file is none of ours (a 188 MB file once took 2.9 GB to read), and
// its keys stay within what such a file can hold.
constexpr std::size_t kMaxFileBytes = 32 << 20;
constexpr std::size_t kMaxFileKeys = 2'000'000;

// TimeOf reads a kept time; one that is no time or lies outside what a kept
// time can be (near the clock's limits, where ages overflow) is none.
WallTime TimeOf(std::string_view s) {
  auto t = ParseRFC3339(s);
  return t && PlausibleTime(*t) ? *t : WallTime{};
}

// Fits tells whether a view is within kMaxViewBytes as the file writes it.
bool Fits(const protocol::VistrelView& view) { return wire::Marshal(view).size() <= kMaxViewBytes; }

void Add(std::map<std::string, std::string>& out, const std::string& path, const std::string& ver) {
  // A view's picture is a path of the server's picture store kept under its
  // own file name; anything else is never asked for nor kept.
  if (piclib::Fetchable(path) && piclib::SafeName(piclib::NameOf(path))) out[path] = ver;
}

}  // namespace

const Error& ErrNoBulk() {
  static const Error e = Error::Sentinel("the server has no bulk request");
  return e;
}

std::map<std::string, std::string> ViewPictures(const protocol::VistrelView& view) {
  std::map<std::string, std::string> out;
  for (const protocol::VistrelMonster& m : view.monsters) {
    Add(out, m.imageUrl, m.imageVer);
    for (const protocol::VistrelDrop& d : m.drops) Add(out, d.iconUrl, d.iconVer);
  }
  for (const protocol::VistrelDrop& d : view.items) Add(out, d.iconUrl, d.iconVer);
  Add(out, view.picture, view.pictureVer);
  for (const protocol::MapNPC& n : view.npcs) Add(out, n.picture, n.pictureVer);
  return out;
}

MapViews::MapViews(std::filesystem::path file, std::function<std::string()> stamp, Fetch fetch)
    : file_(std::move(file)), stamp_(std::move(stamp)), fetch_(std::move(fetch)) {}

void MapViews::Load() {
  std::call_once(once_, [this] {
    std::lock_guard lock(mu_);
    LoadLocked();
    ready_ = true;
  });
}

void MapViews::LoadLocked() {
  if (!file_.empty()) {
    if (auto text = ReadFile(file_, kMaxFileBytes)) {
      auto disk = wire::Unmarshal<ViewsDisk>(*text, wire::kMaxKeys, kMaxFileKeys);
      if (!disk) {
        applog::Logf("client: map views: {}: {}", file_.string(), disk.error());
      } else {
        stampKept_ = std::move(disk->stamp);
        dataRev_ = std::move(disk->dataRev);
        std::size_t large = 0;
        for (auto& [id, entry] : disk->views) {
          // A null entry, or a known map without its view, is no view at all.
          if (!entry || (!entry->unknown && !entry->view)) continue;
          if (!entry->unknown && !Fits(*entry->view)) {
            ++large;
            continue;
          }
          KeptView k{.view = entry->view.value_or(protocol::VistrelView{}),
                     .ver = std::move(entry->v),
                     .checked = TimeOf(entry->checked),
                     .used = TimeOf(entry->used),
                     .unknown = entry->unknown};
          if (k.unknown) k.view = {};
          views_.emplace(id, std::move(k));
        }
        if (large > 0) {
          applog::Logf("client: map views: {} views larger than {} bytes are dropped", large, kMaxViewBytes);
          dirty_ = true;
        }
      }
    }
  }
  const std::string stamp = stamp_ ? stamp_() : std::string();
  if (stamp == stampKept_) return;
  // A new install checks every map again as it is used.
  for (auto& [id, k] : views_) k.checked = WallTime{};
  stampKept_ = stamp;
  dirty_ = true;
}

bool MapViews::DueOf(const KeptView* k, WallTime now) { return k == nullptr || now - k->checked >= kViewAge; }

std::optional<protocol::VistrelView> MapViews::View(std::string_view id, WallTime now) {
  Load();
  std::lock_guard lock(mu_);
  auto it = views_.find(id);
  if (it == views_.end() || it->second.unknown) return std::nullopt;
  it->second.used = now;
  touched_ = true;
  return it->second.view;
}

std::optional<protocol::VistrelView> MapViews::TryView(std::string_view id, WallTime now) {
  if (!ready_) return std::nullopt;
  std::unique_lock lock(mu_, std::try_to_lock);
  if (!lock.owns_lock()) return std::nullopt;
  auto it = views_.find(id);
  if (it == views_.end() || it->second.unknown) return std::nullopt;
  it->second.used = now;
  touched_ = true;
  return it->second.view;
}

std::string MapViews::PictureOf(std::string_view id, WallTime now) {
  Load();
  std::lock_guard lock(mu_);
  auto it = views_.find(id);
  if (it == views_.end() || it->second.unknown) return {};
  it->second.used = now;
  touched_ = true;
  return it->second.view.picture;
}

std::optional<KeptView> MapViews::Peek(std::string_view id) {
  Load();
  std::lock_guard lock(mu_);
  auto it = views_.find(id);
  if (it == views_.end()) return std::nullopt;
  return it->second;
}

std::size_t MapViews::Size() {
  Load();
  std::lock_guard lock(mu_);
  return views_.size();
}

void MapViews::Put(std::string id, KeptView kept) {
  Load();
  std::lock_guard lock(mu_);
  views_[std::move(id)] = std::move(kept);
  dirty_ = true;
}

bool MapViews::FollowDataRev(std::string_view rev) {
  Load();
  std::lock_guard lock(mu_);
  if (rev.empty() || rev == dataRev_) return false;
  for (auto& [id, k] : views_) k.checked = WallTime{};
  dataRev_ = rev;
  dirty_ = true;
  SaveLocked();
  return true;
}

Result<void> MapViews::Refresh(const ctl::Client* client, const std::vector<std::string>& ids, bool near,
                               WallTime now) {
  Load();
  std::vector<protocol::BulkHave> ask;
  {
    std::lock_guard lock(mu_);
    std::set<std::string, std::less<>> maps;
    for (const std::string& id : ids) {
      if (id.empty()) continue;
      maps.insert(id);
      if (!near) continue;
      auto it = views_.find(id);
      if (it == views_.end() || it->second.unknown) continue;
      for (const std::string& n : it->second.view.near) {
        if (!n.empty()) maps.insert(n);
      }
    }
    bool due = false;
    for (const std::string& id : maps) {
      if (busy_.contains(id)) continue;
      auto it = views_.find(id);
      const KeptView* k = it == views_.end() ? nullptr : &it->second;
      due = due || DueOf(k, now);
      ask.push_back({.id = id, .v = k == nullptr ? std::string() : k->ver});
    }
    if (!due || client == nullptr) return Ok();
    // The set keeps them in byte order already.
    for (const protocol::BulkHave& h : ask) busy_.insert(h.id);
  }
  // Every way out from here clears the busy marks and saves.
  struct Release {
    MapViews* self;
    const std::vector<protocol::BulkHave>& ask;
    ~Release() {
      std::lock_guard lock(self->mu_);
      for (const protocol::BulkHave& h : ask) self->busy_.erase(h.id);
      self->SaveLocked();
    }
  } release{this, ask};

  auto answer = client->Bulk(ask, near, std::nullopt, {});
  if (!answer) {
    if (ctl::Unsupported(answer.error())) return std::unexpected(ErrNoBulk());
    return std::unexpected(answer.error());
  }
  std::map<std::string, std::string> wanted;
  {
    std::lock_guard lock(mu_);
    for (const protocol::BulkMap& m : answer->maps) {
      if (m.id.empty()) continue;
      auto it = views_.find(m.id);
      const KeptView* k = it == views_.end() ? nullptr : &it->second;
      // The pictures of a map answered unknown are those of the view it
      // had before: copy them out before the entry is replaced.
      std::map<std::string, std::string> before;
      if (k != nullptr && !k->unknown) before = ViewPictures(k->view);
      if (m.unknown) {
        views_[m.id] = KeptView{.view = {}, .ver = {}, .checked = now, .used = now, .unknown = true};
      } else if (m.same && k != nullptr) {
        it->second.checked = now;
      } else if (m.view && !Fits(*m.view)) {
        applog::Logf("client: map views: the view of {} is larger than {} bytes and is not kept", QClip{m.id},
                     kMaxViewBytes);
        continue;
      } else if (m.view) {
        views_[m.id] = KeptView{.view = *m.view, .ver = m.v, .checked = now, .used = now};
        before = ViewPictures(*m.view);
      } else {
        continue;
      }
      for (auto& [path, ver] : before) wanted[path] = ver;
    }
    dirty_ = true;
  }
  if (fetch_ && !wanted.empty()) {
    std::vector<piclib::Want> wants;
    for (auto& [path, ver] : wanted) wants.push_back({path, ver});
    fetch_(*client, wants, now);
  }
  return Ok();
}

void MapViews::Save() {
  // Views never loaded have nothing to save: loading them only to write
  // them back made the stop wait for a whole file.
  if (!ready_) return;
  // A refresh holding the views saves them itself when it ends; the stop
  // does not wait for it longer than a moment.
  std::unique_lock lock(mu_, std::defer_lock);
  if (!lock.try_lock_for(kSaveWait)) {
    applog::Logf("client: map views: a refresh holds them; it saves them as it ends");
    return;
  }
  SaveLocked();
}

void MapViews::SaveLocked() {
  if (!dirty_ && !touched_) return;
  if (views_.size() > kMaxViews) {
    std::vector<std::pair<WallTime, std::string>> order;
    for (const auto& [id, k] : views_) order.emplace_back(k.used, id);
    std::ranges::sort(order, std::greater<>{});
    for (std::size_t i = kMaxViews; i < order.size(); ++i) views_.erase(order[i].second);
  }
  if (file_.empty()) {
    dirty_ = touched_ = false;
    return;
  }
  ViewsDisk disk{.stamp = stampKept_, .dataRev = dataRev_, .views = {}};
  for (const auto& [id, k] : views_) {
    ViewDisk d{.view = std::nullopt, .v = k.ver, .checked = FormatKeptTime(k.checked), .used = FormatKeptTime(k.used),
               .unknown = k.unknown};
    if (!k.unknown) d.view = k.view;
    disk.views.emplace(id, std::move(d));
  }
  if (auto dir = MakeDirs(file_.parent_path()); !dir) {
    applog::Logf("client: map views: {}", dir.error());
    return;
  }
  auto w = WriteFileAtomic(file_, wire::Marshal(disk),
                           std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  if (!w) {
    applog::Logf("client: map views: {}", w.error());
    return;
  }
  applog::Logf("client: map views: {} kept in {}", views_.size(), file_.filename().string());
  dirty_ = touched_ = false;
}

}  // namespace bd::worldmap
