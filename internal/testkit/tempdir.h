// TempDir is a fresh, empty folder for one test, removed with everything in
// it when the test is done.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/proc.h"

namespace bd::testkit {

struct TempDir {
  std::filesystem::path path;

  explicit TempDir(const std::string& prefix = "bd-test") {
    static std::atomic<int> n{0};
    path = std::filesystem::temp_directory_path() /
           (prefix + "-" + std::to_string(ProcessId()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

}  // namespace bd::testkit
