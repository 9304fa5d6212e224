/*
 * Encrypts and authenticates secrets with a key that depends on both the user's key file and the
 * machine id. Seal makes the key file if there is none, reads it back and hands it with the
 * machine id to SealWith. Unseal mirrors this through UnsealWith but makes no key, so it fails
 * where none exists. Both ends derive the box key through BoxKey, so a change to either input, or
 * to how they are combined, makes existing sealed data unreadable.
 */
#include "platform/posix/seal.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "base/format.h"
#include "platform/posix/folders.h"

namespace bd::platform::posix {
namespace fs = std::filesystem;
namespace {

// Sealed data: this tag, the nonce, then the secretbox (MAC and cipher text).
constexpr std::string_view kTag = "BDS1";
constexpr std::string_view kKeyFile = "seal.key";
constexpr std::string_view kContext = "brannockdale seal v1";

Result<void> InitSodium() {
  // The static runs sodium_init once, even when threads race to the first call. It returns 1 if
  // the library was already started, so only a negative result is a failure.
  static const int rc = sodium_init();
  if (rc < 0) return Failf("seal: libsodium failed to start");
  return Ok();
}

// BoxKey mixes the key file with the machine id.
std::array<uint8_t, crypto_secretbox_KEYBYTES> BoxKey(const SealKey& key, std::string_view machine) {
  // The key file's bytes key the hash and this text is its message, so another machine id gives an
  // unrelated box key.
  std::string msg = fmt::format("{}\n{}", kContext, machine);
  std::array<uint8_t, crypto_secretbox_KEYBYTES> out{};
  crypto_generichash(out.data(), out.size(), reinterpret_cast<const uint8_t*>(msg.data()), msg.size(),
                     key.data(), key.size());
  return out;
}

std::string MachineId() {
  // The order matters: if the two files differ, the first one with a non-empty line decides the
  // key.
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    if (std::getline(in, id) && !id.empty()) return id;
  }
  // Without a machine id the key file alone binds the secret; it never
  // leaves this machine unless the user copies it.
  return "";
}

// ReadKey reads the key file, refusing one that others could read.
Result<SealKey> ReadKey(const fs::path& path) {
  // The checks below use the open descriptor, not the path, so the file examined is the file read.
  // O_NOFOLLOW refuses a symbolic link in the key's place.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return Fail(Errno(fmt::format("seal key {}", Quote(path.string()))));
  SealKey key{};
  struct stat st{};
  bool statOk = ::fstat(fd, &st) == 0;
  ssize_t n = statOk ? ::read(fd, key.data(), key.size()) : -1;
  ::close(fd);
  if (!statOk || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    return Failf("seal key {}: not a private file of this user", Quote(path.string()));
  }
  // The size is checked too, because read stops after 32 bytes and would accept a longer file.
  if (n != static_cast<ssize_t>(key.size()) || st.st_size != static_cast<off_t>(key.size())) {
    return Failf("seal key {}: damaged", Quote(path.string()));
  }
  return key;
}

// MakeKey writes a new random key beside path and links it into place, so a
// second process making one at the same time never sees half a key.
Result<void> MakeKey(const fs::path& path) {
  SealKey key{};
  randombytes_buf(key.data(), key.size());
  fs::path tmp = path;
  tmp += fmt::format(".{}.tmp", ::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Fail(Errno(fmt::format("seal key {}", Quote(tmp.string()))));
  // Synced before the link, so that the final name doesn't appear ahead of the key's content.
  // errno is saved next because close may change it.
  bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  int err = errno;
  ::close(fd);
  sodium_memzero(key.data(), key.size());
  // link never replaces an existing file. EEXIST means another process was first; its key stands,
  // and Seal then reads that one.
  if (ok && ::link(tmp.c_str(), path.c_str()) != 0 && errno != EEXIST) ok = false, err = errno;
  ::unlink(tmp.c_str());
  if (!ok) return Fail(Errno(fmt::format("seal key {}", Quote(path.string())), err));
  return Ok();
}

Result<fs::path> KeyPath() {
  fs::path dir = BD_TRY(PrivateFolder());
  return dir / kKeyFile;
}

}  // namespace

Result<std::string> SealWith(const SealKey& key, std::string_view machine, std::string_view plain) {
  BD_TRY(InitSodium());
  auto box = BoxKey(key, machine);
  std::string out(kTag);
  // Tag, nonce and MAC add 4 + 24 + 16 = 44 bytes, so "token" seals to 49.
  out.resize(kTag.size() + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  auto* nonce = reinterpret_cast<uint8_t*>(out.data() + kTag.size());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const uint8_t*>(plain.data()),
                        plain.size(), nonce, box.data());
  sodium_memzero(box.data(), box.size());
  return out;
}

Result<std::string> UnsealWith(const SealKey& key, std::string_view machine, std::string_view sealed) {
  BD_TRY(InitSodium());
  constexpr size_t kHead = kTag.size() + crypto_secretbox_NONCEBYTES;
  // The length check must come first: below 44 bytes the subtraction that sizes plain would wrap
  // around. Exactly 44 is a sealed empty secret.
  if (sealed.size() < kHead + crypto_secretbox_MACBYTES || !sealed.starts_with(kTag)) {
    return Failf("unseal: not a sealed secret");
  }
  auto box = BoxKey(key, machine);
  const auto* nonce = reinterpret_cast<const uint8_t*>(sealed.data() + kTag.size());
  std::string plain(sealed.size() - kHead - crypto_secretbox_MACBYTES, '\0');
  int rc = crypto_secretbox_open_easy(reinterpret_cast<uint8_t*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                      sealed.size() - kHead, nonce, box.data());
  sodium_memzero(box.data(), box.size());
  // A failed MAC looks the same for a wrong key, a wrong machine and damage, so one message covers
  // them.
  if (rc != 0) return Failf("unseal: sealed by another user or on another machine, or damaged");
  return plain;
}

Result<std::string> Seal(std::string_view plain) {
  // Needed here as well as in SealWith, since MakeKey draws random bytes before SealWith runs.
  BD_TRY(InitSodium());
  fs::path path = BD_TRYF(KeyPath(), "seal: {}");
  if (::access(path.c_str(), F_OK) != 0) BD_TRYF(MakeKey(path), "seal: {}");
  SealKey key = BD_TRYF(ReadKey(path), "seal: {}");
  auto out = SealWith(key, MachineId(), plain);
  sodium_memzero(key.data(), key.size());
  return out;
}

Result<std::string> Unseal(std::string_view sealed) {
  fs::path path = BD_TRYF(KeyPath(), "unseal: {}");
  SealKey key = BD_TRYF(ReadKey(path), "unseal: {}");
  auto out = UnsealWith(key, MachineId(), sealed);
  sodium_memzero(key.data(), key.size());
  return out;
}

}  // namespace bd::platform::posix
