#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <sodium.h>

#include "base/files.h"
#include "base/url.h"
#include "update/detail.h"
#include "update/update.h"

namespace bd::update {
namespace fs = std::filesystem;
namespace {

// How much is written (and reported) per step.
constexpr size_t kChunk = 64 << 10;

std::string Hex(const unsigned char* p, size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; i++) {
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
  return out;
}

// WritePart writes body into the ".part" file while hashing it; the returned
// error is the write's, else the close's, else the size or digest check's.
Result<void> WritePart(const fs::path& part, std::string_view body, const Offer& offer, const Progress& progress) {
  std::FILE* f = std::fopen(PathUtf8(part).c_str(), "wb");
  if (f == nullptr) return Failf("update: create {}: {}", part.filename().string(), std::strerror(errno));
  crypto_hash_sha256_state st;
  crypto_hash_sha256_init(&st);
  int64_t done = 0;
  Result<void> result = Ok();
  for (size_t at = 0; at < body.size(); at += kChunk) {
    std::string_view chunk = body.substr(at, kChunk);
    if (std::fwrite(chunk.data(), 1, chunk.size(), f) != chunk.size()) {
      result = Failf("update: write {}: {}", part.filename().string(), std::strerror(errno));
      break;
    }
    crypto_hash_sha256_update(&st, reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size());
    done += static_cast<int64_t>(chunk.size());
    if (progress) progress(done, offer.size);
  }
  if (std::fclose(f) != 0 && result) {
    result = Failf("update: close {}: {}", part.filename().string(), std::strerror(errno));
  }
  if (!result) return result;
  if (done != offer.size) return Failf("update: got {} bytes, want {}", done, offer.size);
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&st, digest);
  if (Hex(digest, sizeof digest) != offer.sha256) return Failf("update: the download's SHA-256 does not match");
  return Ok();
}

}  // namespace

std::string Sha256Hex(std::string_view data) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  return Hex(digest, sizeof digest);
}

Result<fs::path> Download(const ctl::HTTP& http, std::string_view base, const fs::path& dir,
                          const Progress& progress, const Offer& offer) {
  // The name joins a path and a URL: only a name of the installer pattern
  // (letters, digits, dots and dashes) gets that far.
  if (!InstallerVersion(offer.name) || offer.size < 0 || offer.size > kMaxInstallerBytes) {
    return Failf("update: bad installer name");
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return Failf("update: create {}: {}", dir.string(), ec.message());

  ctl::Request req;
  req.url = BaseWithoutSlash(base) + "/downloads/" + url::PathEscape(offer.name);
  // One byte more than the offer's size may arrive, so that a longer body
  // is told apart from an exact one; a body longer still stops the transfer.
  req.limit = static_cast<size_t>(offer.size) + 1;
  auto got = http.Do(std::move(req));
  if (!got && got.error().As<ctl::TooLarge>() != nullptr) {
    return Failf("update: got more than {} bytes, want {}", offer.size + 1, offer.size);
  }
  ctl::Response resp = BD_TRY(std::move(got));
  if (resp.status != 200) return Failf("update: download: {}", StatusText(resp));

  fs::path part = dir / (offer.name + ".part");
  fs::path done = dir / offer.name;
  if (auto r = WritePart(part, resp.body, offer, progress); !r) {
    fs::remove(part, ec);
    return Fail(r.error());
  }
  fs::rename(part, done, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(part, ignored);
    return Failf("update: rename {}: {}", part.filename().string(), ec.message());
  }
  return done;
}

void Cleanup(const fs::path& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return;
  for (const auto& entry : it) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with(kInstallerPrefix)) continue;
    if (name.ends_with(".msi") || name.ends_with(".exe") || name.ends_with(".part")) {
      std::error_code ignored;
      fs::remove(entry.path(), ignored);
    }
  }
}

}  // namespace bd::update
