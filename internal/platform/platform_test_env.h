// Test-only helpers of the platform tests: temporary folders and environment
// variables set for one scope.
#pragma once

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/proc.h"

namespace bd::platform::testing {

// TempDir is a new empty folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> n{0};
    path_ = std::filesystem::temp_directory_path() /
            ("bd-platform-" + std::to_string(ProcessId()) + "-" + std::to_string(n++));
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    if (!std::filesystem::create_directories(path_, ec)) ADD_FAILURE() << "cannot make " << path_ << ": " << ec;
    // Private to the user, as mkdtemp makes it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// ScopedEnv sets (or, with nullopt, unsets) a variable and restores it.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = ::getenv(name_.c_str())) old_ = old;
    if (value) {
      SetEnv(name_.c_str(), value->c_str());
    } else {
      UnsetEnv(name_.c_str());
    }
  }
  ~ScopedEnv() {
    if (old_) {
      SetEnv(name_.c_str(), old_->c_str());
    } else {
      UnsetEnv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace bd::platform::testing
