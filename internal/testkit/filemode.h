// A file's POSIX permission bits in tests. Windows keeps who may read a file
// in access lists, not in mode bits: there a test of a file's privacy checks
// nothing of the bits, and a test that takes a file's read permission away
// cannot run.
#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bd::testkit {

// HasMode says whether the file's permission bits are mode (0600); always
// true on Windows.
inline ::testing::AssertionResult HasMode(const std::filesystem::path& p, unsigned mode) {
#ifdef _WIN32
  (void)p;
  (void)mode;
  return ::testing::AssertionSuccess() << "Windows keeps no mode bits";
#else
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return ::testing::AssertionFailure() << "cannot stat " << p;
  const unsigned got = st.st_mode & 0777;
  if (got == mode) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << p << " has mode 0" << std::oct << got << ", not 0" << mode;
#endif
}

// ModeBitsApply says whether a file's mode bits say who may read it: on
// POSIX systems, not on Windows.
inline bool ModeBitsApply() {
#ifdef _WIN32
  return false;
#else
  return true;
#endif
}

// FilePermissionsApply says whether a file without read permission keeps this
// process from reading it: not for root, and not on Windows.
inline bool FilePermissionsApply() {
#ifdef _WIN32
  return false;
#else
  return ::geteuid() != 0;
#endif
}

}  // namespace bd::testkit
