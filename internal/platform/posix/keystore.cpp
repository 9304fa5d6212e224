#include "platform/posix/keystore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>

#include <nlohmann/json.hpp>

#include "base/ascii.h"
#include "base/format.h"
#include "platform/errors.h"
#include "platform/posix/folders.h"

namespace bd::platform::posix {
namespace fs = std::filesystem;
using nlohmann::json;
namespace {

constexpr std::string_view kStoreFile = "keys.json";
// The store holds a few short texts; anything larger is not ours.
constexpr size_t kMaxStoreBytes = 1 << 20;

std::mutex g_storeMu;  // one change at a time within the process

bool SameName(std::string_view a, std::string_view b) {
  return EqualFoldAscii(a, b);
}

Result<fs::path> StorePath() {
  fs::path dir = BD_TRY(PrivateFolder());
  return dir / kStoreFile;
}

// Load reads the store; ErrNoValue when there is none. A store that exists
// but cannot be read or decoded is an error, never taken as empty.
Result<json> Load(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return Fail(ErrNoValue());
    return Fail(Errno(fmt::format("key store {}", Quote(path.string()))));
  }
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0 && text.size() <= kMaxStoreBytes) text.append(buf, static_cast<size_t>(n));
  int err = errno;
  ::close(fd);
  if (n < 0) return Fail(Errno(fmt::format("key store {}", Quote(path.string())), err));
  if (text.size() > kMaxStoreBytes) return Failf("key store {}: too large", Quote(path.string()));
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    return Failf("key store {}: not a JSON object", Quote(path.string()));
  }
  for (const auto& [k, v] : doc.items()) {
    if (!v.is_string()) return Failf("key store {}: value {} is not a text", Quote(path.string()), Quote(k));
  }
  return doc;
}

// WritePrivate replaces the store whole: a temporary sibling with mode 0600,
// flushed, then renamed over it, so a failed write leaves the old store.
Result<void> WritePrivate(const fs::path& path, std::string_view text) {
  fs::path tmp = path;
  tmp += fmt::format(".{}.tmp", ::getpid());
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Fail(Errno(fmt::format("key store {}", Quote(tmp.string()))));
  bool ok = true;
  for (std::string_view rest = text; ok && !rest.empty();) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    ok = n > 0;
    if (ok) rest.remove_prefix(static_cast<size_t>(n));
  }
  ok = ok && ::fsync(fd) == 0;
  int err = errno;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    ::unlink(tmp.c_str());
    return Fail(Errno(fmt::format("key store {}", Quote(path.string())), err));
  }
  return Ok();
}

}  // namespace

Result<std::string> ReadUserValue(std::string_view name) {
  fs::path path = BD_TRYF(StorePath(), "key store: {}");
  std::lock_guard lock(g_storeMu);
  json doc = BD_TRY(Load(path));
  for (const auto& [k, v] : doc.items()) {
    if (SameName(k, name)) return v.get<std::string>();
  }
  return Fail(Errorf("key store: value {}: {}", Quote(name), ErrNoValue()));
}

Result<void> WriteUserValue(std::string_view name, std::string_view value) {
  if (name.empty()) return Failf("key store: empty value name");
  fs::path path = BD_TRYF(StorePath(), "key store: {}");
  std::lock_guard lock(g_storeMu);
  auto loaded = Load(path);
  if (!loaded && !loaded.error().Is(ErrNoValue())) return Fail(loaded.error());
  json doc = loaded ? std::move(*loaded) : json::object();
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (SameName(it.key(), name)) {
      doc.erase(it);
      break;
    }
  }
  doc[std::string(name)] = std::string(value);
  return WritePrivate(path, doc.dump(2) + "\n");
}

}  // namespace bd::platform::posix
