/*
 * Detects runs that ended without a clean exit by means of a small JSON file per component.
 * StartRun first looks for a marker left by the previous run and reports it, then overwrites it
 * with the current run's details. Done deletes the file on an orderly exit, so a marker found at
 * the next start means that Done did not complete.
 */
#include <optional>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "applog/detail.h"
#include "applog/hang.h"
#include "applog/log.h"
#include "base/files.h"
#include "base/timefmt.h"
#include "platform/platform.h"

namespace bd::applog {
namespace {

// What a marker says of the run that wrote it.
struct PreviousRun {
  std::string version;
  std::optional<WallTime> started;  // absent: the key was missing
  int64_t pid = 0;
};

// DecodeMarker reads a marker; nullopt when it is not a marker (not JSON, not
// an object, a key of the wrong type, an unreadable start time).
std::optional<PreviousRun> DecodeMarker(const std::string& data) {
  nlohmann::json j = nlohmann::json::parse(data, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  PreviousRun r;
  // A missing key is tolerated and leaves the default, but a key of the wrong type rejects the
  // whole marker.
  if (auto it = j.find("version"); it != j.end()) {
    if (!it->is_string()) return std::nullopt;
    r.version = it->get<std::string>();
  }
  if (auto it = j.find("started"); it != j.end()) {
    if (!it->is_string()) return std::nullopt;
    auto t = ParseRFC3339(it->get_ref<const std::string&>());
    if (!t) return std::nullopt;
    r.started = *t;
  }
  if (auto it = j.find("pid"); it != j.end()) {
    // A number with a fraction part, such as 12.0, is not an integer to the JSON library and is
    // rejected too.
    if (!it->is_number_integer()) return std::nullopt;
    r.pid = it->get<int64_t>();
  }
  return r;
}

}  // namespace

RunMarker StartRun(const std::filesystem::path& dir, std::string_view comp, std::string_view version,
                   WallTime started) {
  std::filesystem::path path = dir / fmt::format("run-{}.json", comp);

  if (auto data = ReadFile(path)) {
    // The old marker must be read before the write below replaces it. Without a usable start time
    // nothing is reported, since the hang lookup and the message both need it.
    if (auto prev = DecodeMarker(*data); prev && prev->started && *prev->started != WallTime{}) {
      std::string hang = detail::LastHang(dir, comp, *prev->started);
      std::string tail = hang.empty() ? "" : "; it had stopped answering before that, its stacks are in " + hang;
      Errorf(
          "the previous run ({} {}, started {}, pid {}) ended without a clean exit: a crash Windows did not "
          "report, the process ended from outside, or the PC lost power; its last log lines above are its last "
          "sign of life{}",
          comp, prev->version, detail::LocalText(*prev->started, "%Y-%m-%d %H:%M:%S"), prev->pid, tail);
    }
  }

  nlohmann::ordered_json j;
  j["version"] = std::string(version);
  j["started"] = FormatRFC3339(started, /*utc=*/false);
  j["pid"] = platform::Get().System().ProcessId();
  // Failure here only costs the next start its report; the run goes on, and the returned marker
  // can still be finished with Done.
  if (auto written = WriteFileAtomic(path, j.dump(), std::filesystem::perms(0644), TempName::Suffix); !written) {
    Warnf("applog: run marker: {}", written.error());
  }
  return RunMarker(std::move(path));
}

void RunMarker::Done(std::string_view reason) {
  // The path is cleared at the end, so a second call neither logs another exit nor touches the
  // file.
  if (path_.empty()) return;
  Notef("exit: {}", reason);
  std::error_code ec;
  std::filesystem::remove(path_, ec);
  path_.clear();
}

}  // namespace bd::applog
