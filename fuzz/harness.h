// Shared by the fuzz harnesses: the entry point every harness defines, and a
// check that stops the run on a broken invariant, so the fuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace bd::fuzz {

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Scratch is a folder of this process for the files a harness writes and
// reads back, in memory where the system has such a folder (a file synced
// to disk on every input would slow the fuzzing to a crawl), removed when
// the process exits. Call it once and keep the path.
inline std::filesystem::path Scratch(std::string_view name, long pid) {
  struct Dir {
    std::filesystem::path path;
    ~Dir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  std::error_code ec;
  std::filesystem::path base = "/dev/shm";
  if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
  static Dir dir{base / ("bd-fuzz-" + std::string(name) + "-" + std::to_string(pid))};
  std::filesystem::create_directories(dir.path, ec);
  return dir.path;
}

[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
  std::abort();
}

}  // namespace bd::fuzz

#define FUZZ_CHECK(cond) \
  ((cond) ? static_cast<void>(0) : ::bd::fuzz::Broken(#cond, __FILE__, __LINE__))
