// The log bundle: the log files, the two settings files ("client.json" with
// its tokens masked) and a short report packed into one zip on the Desktop,
// for the user to send with a problem report.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "feature/text.h"

namespace bd::logbundle {

// Limits of the bundle's log files: per file, and for all of them together.
inline constexpr int64_t kBundleFileLimit = 32LL << 20;
inline constexpr int64_t kBundleTotalLimit = 128LL << 20;

// Bundle is a written bundle.
struct Bundle {
  std::filesystem::path path;
  int files = 0;  // log files stored, plus the three settings and report entries
};

// BundleName is the bundle's file name for time t: "Brannockdale-logs-" and
// the local date, or the local date and time when a file of the date-only
// name exists in dest.
std::string BundleName(const std::filesystem::path& dest, WallTime t);

// RedactConfig returns "client.json" as stored in the bundle: "token" and
// "deviceToken" replaced by "(empty)" or "(set)", sorted keys, two-space
// indentation; a note in place of a file that is not a JSON object.
std::string RedactConfig(std::string_view clientJson);

// ZipLogs writes the bundle into dest from the folder of the configuration
// file: its "logs" (newest first, within the limits; never a file listed in
// exclude), "widget.json", the masked "client.json" and the report. Nothing
// is left in dest on failure.
Result<Bundle> ZipLogs(const std::filesystem::path& dest, const std::filesystem::path& configDir, WallTime t,
                       const std::vector<std::filesystem::path>& exclude = {});

// DesktopDir is the user's Desktop, or fallback when it is unknown.
std::filesystem::path DesktopDir(const std::filesystem::path& fallback);

// Ask shows a question with buttons and returns the chosen button's index
// (-1 when it could not be shown); the texts are English and the widget
// translates them. An empty Ask only logs the outcome.
using Ask = std::function<int(const feature::Text& text, const std::vector<feature::Text>& buttons)>;

// SaveLogsNow writes the bundle for the configuration file at configPath,
// logs the outcome and tells the user through ask; "Show the file" shows the
// bundle in the file browser. exclude names files never packed (the token file).
void SaveLogsNow(const std::filesystem::path& configPath, const Ask& ask,
                 const std::vector<std::filesystem::path>& exclude = {});

// SaveLogs runs SaveLogsNow in a one-shot task "save logs".
[[nodiscard]] std::jthread SaveLogs(const std::filesystem::path& configPath, Ask ask,
                                    std::vector<std::filesystem::path> exclude = {});

}  // namespace bd::logbundle
