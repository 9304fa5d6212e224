/*
 * Packs the log folder, the settings files and a report into one zip, written under a temporary
 * name and renamed once complete. ZipLogs drives the work in a fixed order: logs, settings, then
 * the report, which has to name the logs left out. libzip only records sources while entries are
 * added and writes them in zip_close, so buffers and log files must last until then. SaveLogsNow
 * adds logging and the user's question, and SaveLogs runs it as a task.
 */
#include "logbundle/logbundle.h"

#include <algorithm>
#include <ctime>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <zip.h>

#include "applog/log.h"
#include "applog/task.h"
#include "base/files.h"
#include "base/systime.h"
#include "ctl/http.h"
#include "platform/platform.h"

namespace bd::logbundle {
namespace fs = std::filesystem;
namespace {

// Stored in place of text that does not parse to an object, so that none of that text, which may
// hold a token, reaches the zip.
constexpr std::string_view kNotJSONNote = R"({"note": "client.json is not valid JSON; left out"})";

std::tm Local(WallTime t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  LocalTm(tt, tm);
  return tm;
}

// The result must fit in 64 bytes with its terminating zero; strftime leaves the buffer's contents
// undefined otherwise.
std::string Stamp(WallTime t, const char* fmtText) {
  std::tm tm = Local(t);
  char buf[64];
  std::strftime(buf, sizeof buf, fmtText, &tm);
  return buf;
}

// SavedAt is the report's save time: local, with the zone offset "+01:00".
std::string SavedAt(WallTime t) {
  std::tm tm = Local(t);
  // The sign is taken off before dividing, so that both parts come out positive: -12600 s is -210
  // min, then 210 / 60 and 210 % 60 give "-03:30".
  long off = tm.tm_gmtoff / 60;
  char sign = off < 0 ? '-' : '+';
  off = off < 0 ? -off : off;
  return fmt::format("{} {}{:02}:{:02}", Stamp(t, "%Y-%m-%d %H:%M:%S"), sign, off / 60, off % 60);
}

// A snapshot from the listing: size is both what the limits are checked against and the length
// packed, so the two agree when the file grows meanwhile.
struct LogFile {
  fs::path path;
  std::string rel;  // below "logs", "/"-separated
  int64_t size = 0;
  fs::file_time_type mtime;
};

std::string ZipError(zip_t* z) { return zip_strerror(z); }

// kDosFirstDay is 1980-01-01 as a zip (DOS) date: day 1, month 1, year 0.
constexpr zip_uint16_t kDosFirstDay = (1 << 5) | 1;

// AddBytes adds an entry made by the bundle itself. Such an entry carries no
// modification time: its zip date is the earliest a zip can hold, 1980-01-01
// 00:00, instead of the moment the bundle was saved.
Result<void> AddBytes(zip_t* z, const std::string& name, std::string data) {
  // libzip keeps the buffer until the archive is written.
  char* copy = static_cast<char*>(std::malloc(std::max<size_t>(data.size(), 1)));
  // At least one byte is asked for, because malloc(0) may return null and an empty file would then
  // look like a lack of memory.
  if (copy == nullptr) return Failf("zip {}: out of memory", name);
  std::memcpy(copy, data.data(), data.size());
  // The last argument hands the buffer to the source, which releases it with free(), hence malloc
  // above. If no source is made, the buffer is still ours to free.
  zip_source_t* src = zip_source_buffer(z, copy, data.size(), 1);
  if (src == nullptr) {
    std::free(copy);
    return Failf("zip {}: {}", name, ZipError(z));
  }
  // The archive takes over the source only on success. On failure it is freed here, and the buffer
  // goes with it.
  zip_int64_t idx = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (idx < 0) {
    zip_source_free(src);
    return Failf("zip {}: {}", name, ZipError(z));
  }
  zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 0);
  if (zip_file_set_dostime(z, static_cast<zip_uint64_t>(idx), 0, kDosFirstDay, 0) != 0) {
    return Failf("zip {}: {}", name, ZipError(z));
  }
  return Ok();
}

// ZipFile adds a log file up to the size it had when it was listed: the
// logger may still be appending to it.
Result<void> ZipFile(zip_t* z, const LogFile& f) {
  {
    // zip_source_file does not open the file itself, so an unreadable one would fail the whole
    // archive in zip_close. Found here, it costs only its own entry.
    std::ifstream probe(f.path, std::ios::binary);
    if (!probe) return Failf("open: {}", std::strerror(errno));
  }
  zip_source_t* src = zip_source_file(z, f.path.c_str(), 0, f.size);
  if (src == nullptr) return Failf("{}", ZipError(z));
  std::string name = "logs/" + f.rel;
  zip_int64_t idx = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (idx < 0) {
    zip_source_free(src);
    return Failf("{}", ZipError(z));
  }
  zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 0);
  // The file clock may count from another epoch than time_t, so the time goes through the system
  // clock first.
  auto sys =
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(fs::file_time_type::clock::to_sys(f.mtime));
  zip_file_set_mtime(z, static_cast<zip_uint64_t>(idx), std::chrono::system_clock::to_time_t(sys), 0);
  return Ok();
}

// equivalent compares the files themselves, not the spelling of their paths, so another path to an
// excluded file matches too. An excluded path that does not exist matches nothing.
bool Excluded(const fs::path& p, const std::vector<fs::path>& exclude) {
  std::error_code ec;
  for (const auto& x : exclude) {
    if (!x.empty() && fs::equivalent(p, x, ec)) return true;
  }
  return false;
}

struct Added {
  int count = 0;
  std::vector<std::string> leftOut;
};

// ListLogs lists every file under logs whose details can be read. A folder
// that cannot be opened or read to its end is passed over and the walk goes
// on: one unreadable folder must not hide the other logs.
std::vector<LogFile> ListLogs(const fs::path& logs, const std::vector<fs::path>& exclude) {
  std::vector<LogFile> files;
  // Folders still to be read. With a stack of its own instead of a recursive iterator, an error
  // ends the walk of one folder only.
  std::vector<fs::path> folders{logs};
  while (!folders.empty()) {
    fs::path folder = std::move(folders.back());
    folders.pop_back();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code e2;
      // A link to a folder is neither walked (it may loop) nor packed.
      if (it->is_directory(e2)) {
        // is_directory follows links, so is_symlink has to be asked as well.
        if (!it->is_symlink(e2) && !e2) folders.push_back(it->path());
        continue;
      }
      LogFile f;
      f.path = it->path();
      auto size = it->file_size(e2);
      if (e2) continue;
      f.mtime = it->last_write_time(e2);
      if (e2) continue;
      if (Excluded(f.path, exclude)) continue;
      f.size = static_cast<int64_t>(size);
      f.rel = f.path.lexically_relative(logs).generic_string();
      files.push_back(std::move(f));
    }
  }
  return files;
}

Added AddLogs(zip_t* z, const fs::path& logs, const std::vector<fs::path>& exclude) {
  std::vector<LogFile> files = ListLogs(logs, exclude);
  // Newest first, so that the older logs are the ones to give way when the total runs out.
  std::ranges::stable_sort(files, [](const LogFile& a, const LogFile& b) { return a.mtime > b.mtime; });
  Added out;
  int64_t total = 0;
  for (const LogFile& f : files) {
    // The loop goes on after a refusal, since a smaller, older file may still fit: with 120 MiB
    // stored, 20 MiB more is refused but 5 MiB is taken. A file of exactly 32 MiB passes the
    // per-file limit.
    if (f.size > kBundleFileLimit || total + f.size > kBundleTotalLimit) {
      out.leftOut.push_back(fmt::format("{} ({} MB)", f.rel, f.size >> 20));
      continue;
    }
    // A file that fails to be added is named with its error and uses up nothing of the total.
    if (auto r = ZipFile(z, f); !r) {
      out.leftOut.push_back(fmt::format("{} ({})", f.rel, r.error()));
      continue;
    }
    total += f.size;
    out.count++;
  }
  return out;
}

Result<void> AddSettings(zip_t* z, const fs::path& configDir) {
  // A settings file that cannot be read gets no entry and is not an error.
  if (auto w = ReadFile(configDir / "widget.json")) BD_TRY(AddBytes(z, "widget.json", std::move(*w)));
  if (auto c = ReadFile(configDir / "client.json")) BD_TRY(AddBytes(z, "client.json", RedactConfig(*c)));
  return Ok();
}

std::string Report(WallTime t, const std::vector<std::string>& leftOut) {
  std::string r = fmt::format("Brannockdale client {}, {}/{}, {}\nSaved {}\n", ctl::kVersion, "windows", "amd64",
                              "gcc " __VERSION__, SavedAt(t));
  if (!leftOut.empty()) {
    std::string items;
    for (size_t i = 0; i < leftOut.size(); i++) items += (i ? "\n  " : "") + leftOut[i];
    r += fmt::format("\nLeft out (too large, or the zip's total reached):\n  {}\n", items);
  }
  return r;
}

// Six random bytes as twelve hex digits. sodium_init must have succeeded before, which ZipLogs
// sees to.
std::string RandomPart() {
  unsigned char b[6];
  randombytes_buf(b, sizeof b);
  std::string s;
  for (unsigned char c : b) s += fmt::format("{:02x}", c);
  return s;
}

}  // namespace

std::string BundleName(const fs::path& dest, WallTime t) {
  std::string name = "Brannockdale-logs-" + Stamp(t, "%Y-%m-%d") + ".zip";
  std::error_code ec;
  if (fs::exists(dest / name, ec)) name = "Brannockdale-logs-" + Stamp(t, "%Y-%m-%d-%H%M%S") + ".zip";
  return name;
}

std::string RedactConfig(std::string_view clientJson) {
  // With exceptions turned off, broken text comes back as a discarded value.
  nlohmann::json j = nlohmann::json::parse(clientJson, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::string(kNotJSONNote);
  // Only keys at the top level are masked, and an absent one stays absent. Null and "" become
  // "(empty)"; any other value, even a number, becomes "(set)".
  for (const char* key : {"token", "deviceToken"}) {
    auto it = j.find(key);
    if (it == j.end()) continue;
    bool empty = it->is_null() || (it->is_string() && it->get_ref<const std::string&>().empty());
    *it = empty ? "(empty)" : "(set)";
  }
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

Result<Bundle> ZipLogs(const fs::path& dest, const fs::path& configDir, WallTime t,
                       const std::vector<fs::path>& exclude) {
  // A negative result alone is a failure; later calls return 1, so saving again is fine.
  if (sodium_init() < 0) return Failf("save logs: the random source could not start");
  std::string name = BundleName(dest, t);
  // The temporary file is in dest itself, so the final rename stays within one folder.
  fs::path tmp = dest / (".Brannockdale-logs-" + RandomPart() + ".zip");
  // Removes the temporary file on every return. After a successful rename the name is gone and
  // there is nothing to remove.
  struct Remove {
    fs::path p;
    ~Remove() {
      std::error_code ec;
      fs::remove(p, ec);
    }
  } cleanup{tmp};

  int code = 0;
  zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (z == nullptr) {
    // Without an archive handle the message has to be made from the code. It is copied into e
    // before zip_error_fini releases it.
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    Error e = Errorf("create {}: {}", tmp.filename().string(), zip_error_strerror(&err));
    zip_error_fini(&err);
    return Fail(e);
  }
  Added added = AddLogs(z, configDir / "logs", exclude);
  Result<void> r = AddSettings(z, configDir);
  if (r) r = AddBytes(z, "report.txt", Report(t, added.leftOut));
  if (!r) {
    zip_discard(z);
    return Fail(r.error());
  }
  // The compressing and writing happen here. A failed close leaves z open, so its error is read
  // first and zip_discard then frees it.
  if (zip_close(z) != 0) {
    Error e = Errorf("write {}: {}", tmp.filename().string(), ZipError(z));
    zip_discard(z);
    return Fail(e);
  }
  std::error_code ec;
  fs::rename(tmp, dest / name, ec);
  if (ec) return Failf("rename {}: {}", tmp.filename().string(), ec.message());
  return Bundle{dest / name, added.count + 3};
}

fs::path DesktopDir(const fs::path& fallback) {
  auto d = platform::Get().System().DesktopFolder();
  if (!d || d->empty()) return fallback;
  return *d;
}

void SaveLogsNow(const fs::path& configPath, const Ask& ask, const std::vector<fs::path>& exclude) {
  fs::path configDir = configPath.parent_path();
  // A bare file name such as "client.json" has an empty parent path, which means the current
  // folder.
  if (configDir.empty()) configDir = ".";
  auto bundle = ZipLogs(DesktopDir(configDir), configDir, Now(), exclude);
  if (!bundle) {
    applog::Errorf("client: save logs: {}", bundle.error());
    if (ask) ask(feature::Text("The logs could not be saved.\n\n{error}", {{"error", bundle.error().Message()}}), {"OK"});
    return;
  }
  applog::Logf("client: logs saved to {} ({} files)", bundle->path.string(), bundle->files);
  if (!ask) return;
  std::string file = bundle->path.filename().string();
  int answer = ask(feature::Text("Your logs are saved on the Desktop as {file}.\n\nSend this file with your problem report.",
                                 {{"file", file}}),
                   {"Show the file", "OK"});
  // 0 is the first button, "Show the file"; "OK" and -1 need nothing more.
  if (answer == 0) {
    // A failure to open the file browser is not worth a second question.
    (void)platform::Get().System().RevealFile(bundle->path);
  }
}

std::jthread SaveLogs(const fs::path& configPath, Ask ask, std::vector<fs::path> exclude) {
  // The task owns copies of its arguments, as it may outlive the caller's. It ignores the stop
  // token, so destroying the returned jthread waits for the save and for the user's answer.
  return applog::Go("save logs", [configPath, ask = std::move(ask), exclude = std::move(exclude)](std::stop_token) {
    SaveLogsNow(configPath, ask, exclude);
  });
}

}  // namespace bd::logbundle
