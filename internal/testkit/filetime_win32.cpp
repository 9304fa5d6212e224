/*
 * Sets the time through a file handle, reporting a failed open or a failed write as a non-fatal
 * test failure.
 */
#include "testkit/filetime.h"

#include <windows.h>

#include <chrono>
#include <cstdint>

#include <gtest/gtest.h>

namespace bd::testkit {

void SetModTime(const std::filesystem::path& p, WallTime t) {
  // 100-nanosecond steps since 1601-01-01.
  constexpr int64_t kUnixEpoch = 116444736000000000LL;
  // One second is 10,000,000 steps; a remainder under 100 ns is dropped.
  const int64_t ticks =
      std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count() / 100 + kUnixEpoch;
  const FILETIME ft{static_cast<DWORD>(static_cast<uint64_t>(ticks) & 0xFFFFFFFFu),
                    static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32)};
  // The backup flag lets directories be opened too.
  HANDLE h = ::CreateFileW(p.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "open " << p << " to set its time: error " << ::GetLastError();
    return;
  }
  // The null pointers leave the creation and access times unchanged.
  if (!::SetFileTime(h, nullptr, nullptr, &ft)) ADD_FAILURE() << "set the time of " << p << ": error " << ::GetLastError();
  ::CloseHandle(h);
}

}  // namespace bd::testkit
