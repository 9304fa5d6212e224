#include <system_error>

#include "applog/log.h"
#include "applog/task.h"
#include "base/files.h"
#include "settingsio/settingsio.h"

namespace bd::settingsio {
namespace fs = std::filesystem;

// The export file holds no secret: it may be written readable by others.
constexpr auto kExportMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read;

Result<void> WriteSettingsFile(const fs::path& path, std::string_view bytes) {
  return WriteFileAtomic(path, bytes, kExportMode, TempName::Suffix);
}

void ExportSettingsNow(const SettingsIO& io, const wire::Json& widget, const Prefs& prefs, const fs::path& path) {
  auto bytes = EncodeSettings(widget, Now(), prefs);
  Result<void> written = bytes ? WriteSettingsFile(path, *bytes) : Fail(bytes.error());
  if (!written) {
    applog::Errorf("client: export settings: {}", written.error());
    io.note(i18n::Text("Export failed: {error}", {{"error", ShortErr(written.error())}}));
    return;
  }
  io.note(i18n::Text("Settings exported to {file}", {{"file", path.filename().string()}}));
}

std::jthread ExportSettings(const SettingsIO& io, const fs::path& path) {
  if (io.widget == nullptr) return {};
  // Both copies are taken on the calling thread, so the file shows the
  // settings as they were when the user asked.
  wire::Json widget = io.widget->Settings();
  Prefs prefs = CurrentPrefs(*io.prefs);
  return applog::Go("export", [io, widget = std::move(widget), prefs, path](std::stop_token) {
    ExportSettingsNow(io, widget, prefs, path);
  });
}

}  // namespace bd::settingsio
