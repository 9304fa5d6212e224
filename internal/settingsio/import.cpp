#include <system_error>

#include "applog/log.h"
#include "applog/task.h"
#include "base/files.h"
#include "settingsio/settingsio.h"

namespace bd::settingsio {
namespace fs = std::filesystem;

Prefs CurrentPrefs(const PrefsHost& host) {
  Prefs p;
  auto flag = [&host](std::string_view key) -> std::optional<bool> {
    const wire::Json v = host.Current(key);
    return v.is_boolean() ? std::optional(v.get<bool>()) : std::optional<bool>(false);
  };
  auto number = [&host](std::string_view key) -> std::optional<int64_t> {
    const wire::Json v = host.Current(key);
    return v.is_number_integer() ? std::optional(v.get<int64_t>()) : std::nullopt;
  };
  p.liveStore = flag("liveStore");
  p.anonymousSeller = flag("anonymousSeller");
  p.showPrices = flag("showPrices");
  p.expInTowns = flag("expInTowns");
  p.readAccuracy = number("readAccuracy");
  if (const wire::Json mode = host.Current("sendMode"); mode.is_string()) p.sendMode = mode.get<std::string>();
  p.autoEveryMin = number("autoEveryMin");
  p.timerMin = number("timerMin");
  return p;
}

Result<void> ApplyPrefs(const SettingsIO& io, const Prefs& p) {
  PrefsHost& host = *io.prefs;
  Changes changes;
  if (p.liveStore) changes["liveStore"] = *p.liveStore;
  if (p.anonymousSeller) changes["anonymousSeller"] = *p.anonymousSeller;
  if (p.showPrices) changes["showPrices"] = *p.showPrices;
  if (p.expInTowns) changes["expInTowns"] = *p.expInTowns;
  if (p.readAccuracy) changes["readAccuracy"] = *p.readAccuracy;
  if (p.sendMode || p.autoEveryMin || p.timerMin) {
    // The send settings change as one record, so all three keys are written
    // with the new record's values.
    const Prefs now = CurrentPrefs(host);
    changes["sendMode"] = p.sendMode.value_or(now.sendMode.value_or(""));
    changes["autoEveryMin"] = p.autoEveryMin.value_or(now.autoEveryMin.value_or(0));
    changes["timerMin"] = p.timerMin.value_or(now.timerMin.value_or(0));
  }
  if (changes.empty()) return Ok();
  if (auto r = host.Apply(changes); !r) {
    applog::Errorf("client: save imported preferences: {}", r.error());
    return r;
  }
  return Ok();
}

void ImportSettingsNow(const SettingsIO& io, const fs::path& path) {
  DecodedSettings d;
  // A file far too large is refused by its size before it is read whole.
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (!ec && size > kMaxSettingsFile) {
    d.err = Errorf("the file is too large to be a settings file");
  } else {
    auto bytes = ReadFile(path, kMaxSettingsFile + 1);
    if (!bytes) {
      io.note(i18n::Text("Import failed: {error}", {{"error", ShortErr(bytes.error())}}));
      return;
    }
    d = DecodeSettings(*bytes);
  }
  std::optional<Error> err = d.err;
  if (!err && !d.file.widget.is_null()) {
    if (auto r = io.widget->ImportSettings(d.file.widget.dump()); !r) err = r.error();
  }
  if (err) {
    applog::Errorf("client: import settings: {}", *err);
    io.note(i18n::Text("Import failed: {error}", {{"error", ShortErr(*err)}}));
    return;
  }
  // A preference that could not be kept in "client.json" would be lost at
  // the next start: the import is then reported as failed, not as done.
  if (d.file.client) {
    if (auto r = ApplyPrefs(io, *d.file.client); !r) {
      io.note(i18n::Text("Import failed: {error}", {{"error", ShortErr(r.error())}}));
      return;
    }
  }
  io.note(i18n::Text("Settings imported from {file}", {{"file", path.filename().string()}}));
}

std::jthread ImportSettings(const SettingsIO& io, const fs::path& path) {
  if (io.widget == nullptr) return {};
  return applog::Go("import", [io, path](std::stop_token) { ImportSettingsNow(io, path); });
}

}  // namespace bd::settingsio
