// What the bundle's tests share: reading a written zip back, and log files
// of a given age.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zip.h>

#include "base/files.h"

namespace bd::logbundle::test_support {

namespace fs = std::filesystem;

// Entry names and contents of a written zip, in archive order.
inline std::vector<std::pair<std::string, std::string>> ReadZip(const fs::path& p) {
  std::vector<std::pair<std::string, std::string>> out;
  int code = 0;
  zip_t* z = zip_open(PathUtf8(p).c_str(), ZIP_RDONLY, &code);
  EXPECT_NE(z, nullptr);
  if (z == nullptr) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); i++) {
    zip_stat_t st;
    zip_stat_index(z, i, 0, &st);
    std::string data(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, i, 0);
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    out.emplace_back(st.name, std::move(data));
  }
  zip_discard(z);
  return out;
}

inline void WriteFile(const fs::path& p, const std::string& data, int ageSeconds) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << data;
  fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
}

}  // namespace bd::logbundle::test_support
