// The kept map views, "map-views.json", as a start reads them: the file is
// loaded, every map in it is looked at, used and checked for being due, the
// views' pictures are named, and what is saved loads again with the same
// maps.
#include <filesystem>
#include "base/proc.h"

#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "base/files.h"
#include "base/wire.h"
#include "harness.h"
#include "worldmap/views.h"

namespace {

namespace w = bd::worldmap;

const bd::WallTime kViewsNow = bd::FromUnixMillis(1772716029000);

const std::filesystem::path& File() {
  static const std::filesystem::path file = bd::fuzz::Scratch("mapviews", bd::ProcessId()) / w::kViewsFile;
  return file;
}

// Ids are the map ids the file names, read on their own.
std::vector<std::string> Ids(std::string_view text) {
  std::vector<std::string> ids;
  auto j = bd::wire::ParseJSON(text);
  if (!j || !j->is_object()) return ids;
  auto views = j->find("views");
  if (views == j->end() || !views->is_object()) return ids;
  for (const auto& [id, _] : views->items()) ids.push_back(id);
  return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = bd::fuzz::Bytes(data, size);
  const bd::applog::ScopedLogCapture quiet;
  if (!bd::WriteFileAtomic(File(), text, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)) {
    return 0;
  }
  const std::vector<std::string> ids = Ids(text);
  size_t kept = 0;
  {
    w::MapViews views(File(), [] { return std::string("stamp-1"); }, nullptr);
    views.Load();
    FUZZ_CHECK(views.Ready());
    for (const std::string& id : ids) {
      if (auto k = views.Peek(id)) {
        if (!k->unknown) (void)w::ViewPictures(k->view);
      }
      (void)views.PictureOf(id, kViewsNow);
      (void)views.View(id, kViewsNow);
      (void)views.TryView(id, kViewsNow);
    }
    // No server: only the due check runs.
    FUZZ_CHECK(views.Refresh(nullptr, ids, true, kViewsNow).has_value());
    FUZZ_CHECK(views.Refresh(nullptr, ids, false, bd::WallTime{}).has_value());
    views.Save();
    kept = views.Size();
    FUZZ_CHECK(kept <= std::max(ids.size(), w::kMaxViews));
  }
  w::MapViews again(File(), [] { return std::string("stamp-1"); }, nullptr);
  FUZZ_CHECK(again.Size() == kept);
  (void)again.FollowDataRev("rev-2");
  return 0;
}
