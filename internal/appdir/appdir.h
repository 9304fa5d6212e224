// appdir: where the client keeps its data. A portable client keeps it in the
// working folder; an installed one (the installer leaves the marker
// "brannockdale.installed" beside the program) in a per-user data folder,
// which is prepared and becomes the working folder. Either way the logs start
// in the data folder's "logs" (or in the folder that BD_LOG_DIR names).
#pragma once

#include <filesystem>
#include <string_view>

#include "base/error.h"

namespace bd::appdir {

// Info is the data folder set-up's result, kept for the whole run.
struct Info {
  bool installed = false;        // the data folder is an installed client's per-user folder
  std::filesystem::path exeDir;  // the program folder ("defaults", "tessdata", "server.exe" ...)
  std::filesystem::path home;    // the data folder, also the working folder
};

// Setup chooses and prepares the data folder, makes it the working folder of
// an installed client and starts the logs of the component (none for an
// empty one). An error when the program's path is unknown or an installed
// client's data folder cannot be prepared or entered; the entry then ends.
Result<Info> Setup(std::string_view comp);

// Prepare makes "data", "data/maps" and "logs" in home and copies the
// defaults' "kb.json" into "data" unless it is there already.
Result<void> Prepare(const std::filesystem::path& exeDir, const std::filesystem::path& home);

namespace detail {

// CopyIfMissing copies src to dst as a kept file (written whole through
// "<dst>.tmp" and a rename); nothing when dst exists or src does not.
Result<void> CopyIfMissing(const std::filesystem::path& src, const std::filesystem::path& dst);

// StartLogs starts the component's logs in dir, or in the folder BD_LOG_DIR
// names; falls back to the console when they cannot be opened.
void StartLogs(const std::filesystem::path& dir, std::string_view comp);

}  // namespace detail
}  // namespace bd::appdir
