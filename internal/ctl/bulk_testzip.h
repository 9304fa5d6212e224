// Test support: zip archives built in memory with libzip, and a way to make
// an entry lie about its unpacked size as a hostile archive would.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <zip.h>

namespace bd::testzip {

using Files = std::vector<std::pair<std::string, std::string>>;

// Make returns a zip archive of files (name, bytes) in order, deflated, or
// stored when store is set (much faster for very many entries).
inline std::string Make(const Files& files, bool store = false) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (src == nullptr) throw std::runtime_error("zip source");
  zip_source_keep(src);
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  if (z == nullptr) throw std::runtime_error("zip open");
  for (const auto& [name, data] : files) {
    zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
    const zip_int64_t i = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    if (i < 0) throw std::runtime_error("zip add " + name + ": " + zip_strerror(z));
    zip_set_file_compression(z, static_cast<zip_uint64_t>(i), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 1);
  }
  if (zip_close(z) != 0) throw std::runtime_error("zip close");
  std::string out;
  if (zip_source_open(src) != 0) throw std::runtime_error("zip reopen");
  char buf[65536];
  for (zip_int64_t n; (n = zip_source_read(src, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  zip_source_close(src);
  zip_source_free(src);
  zip_error_fini(&err);
  return out;
}

// Declare rewrites the unpacked size that the local and central headers of
// every entry called name declare, leaving the data as it is.
inline void Declare(std::string& zip, const std::string& name, uint32_t size) {
  auto put = [&](std::size_t at) { std::memcpy(zip.data() + at, &size, 4); };  // little-endian hosts
  auto u16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<uint8_t>(zip[at]) | static_cast<uint8_t>(zip[at + 1]) << 8);
  };
  for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
    if (zip.compare(at, 4, "PK\x03\x04") == 0 && at + 30 <= zip.size() && u16(at + 26) == name.size() &&
        zip.compare(at + 30, name.size(), name) == 0) {
      put(at + 22);
    } else if (zip.compare(at, 4, "PK\x01\x02") == 0 && u16(at + 28) == name.size() &&
               zip.compare(at + 46, name.size(), name) == 0) {
      put(at + 24);
    }
  }
}

}  // namespace bd::testzip
