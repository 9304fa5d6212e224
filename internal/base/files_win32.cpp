// The kept files on Windows: the C runtime's wide-character calls, and the
// Windows calls where the runtime falls short of the POSIX behaviour the
// program relies on (a rename that replaces the old file, appends that stay
// whole when two processes write one log).
#include "base/files.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "base/files_detail.h"
#include "base/syserr.h"

namespace bd {
namespace {

using detail::DisplayName;
using detail::WriterLock;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::_close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  int CloseNow() {
    int r = ::_close(fd_);
    fd_ = -1;
    return r == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const unsigned chunk = data.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(data.size());
    int n = ::_write(fd, data.data(), chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// OpenErrorText writes a failed CreateFileW's error as the C runtime's errno
// text where one fits, so that messages read as on POSIX.
std::string OpenErrorText(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ErrnoText(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return ErrnoText(EACCES);
    default:
      return SystemErrorText(err);
  }
}

}  // namespace

Result<void> WriteFileAtomic(const std::filesystem::path& path, std::string_view data,
                             std::filesystem::perms mode, TempName temp) {
  const std::string name = DisplayName(path);
  if (!path.has_filename()) return Failf("write {}: no file name", name);
  std::lock_guard turn(WriterLock(path));
  std::string tmpName = PathUtf8(path.filename()) + ".tmp";
  if (temp == TempName::DotPrefix) tmpName.insert(tmpName.begin(), '.');
  const std::filesystem::path folder = path.parent_path();
  const std::filesystem::path tmp = folder / PathFromUtf8(tmpName);
  // Windows keeps who may read a file in the folder's access list (the
  // user's profile is the user's own); of the mode bits only the owner's
  // write bit has a meaning here: the read-only attribute.
  const bool readOnly = (mode & std::filesystem::perms::owner_write) == std::filesystem::perms::none;

  auto fail = [&](std::string_view step, int err) {
    return Failf("write {}: {} {}: {}", name, step, tmpName, ErrnoText(err));
  };
  // Windows refuses to open a folder as a file with "permission denied".
  std::error_code ec;
  if (std::filesystem::is_directory(tmp, ec)) return fail("create", EISDIR);
  // An old temporary file left read-only would refuse the write.
  ::_wchmod(tmp.c_str(), _S_IREAD | _S_IWRITE);
  Fd fd(::_wopen(tmp.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE));
  if (fd.Get() < 0) return fail("create", errno);

  auto failAndRemove = [&](std::string_view step, int err) {
    if (fd.Get() >= 0) fd.CloseNow();
    ::_wchmod(tmp.c_str(), _S_IREAD | _S_IWRITE);
    ::_wunlink(tmp.c_str());
    return fail(step, err);
  };
  if (int err = WriteAll(fd.Get(), data)) return failAndRemove("write", err);
  if (::_commit(fd.Get()) != 0) return failAndRemove("sync", errno);
  if (int err = fd.CloseNow()) return failAndRemove("close", err);
  if (readOnly && ::_wchmod(tmp.c_str(), _S_IREAD) != 0) return failAndRemove("chmod", errno);
  // Replaces the old file in one step, as rename does on POSIX; a read-only
  // old file is replaced too, as a rename over it would be.
  // A reader that has the old file open (the C runtime opens files without
  // sharing their deletion) keeps it from being replaced while it reads:
  // the replace is tried again for up to two seconds, as POSIX would have
  // replaced it under the reader at once.
  ::_wchmod(path.c_str(), _S_IREAD | _S_IWRITE);
  for (int attempt = 0;; ++attempt) {
    if (::MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) break;
    const DWORD err = ::GetLastError();
    if ((err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION) && attempt < 200) {
      ::Sleep(10);
      continue;
    }
    ::_wchmod(tmp.c_str(), _S_IREAD | _S_IWRITE);
    ::_wunlink(tmp.c_str());
    return Failf("write {}: rename {}: {}", name, tmpName, SystemErrorText(err));
  }
  return Ok();
}

Result<std::string> ReadFile(const std::filesystem::path& path, std::size_t maxBytes) {
  const std::string name = DisplayName(path);
  std::error_code ec;
  // Windows refuses to open a folder as a file with "permission denied".
  if (std::filesystem::is_directory(path, ec)) return Failf("read {}: {}", name, ErrnoText(EISDIR));
  // Opened sharing its deletion too, which the C runtime's open does not:
  // a writer replacing the file renames its temporary over it through a
  // handle open for deletion, and a read without that sharing failed with
  // "permission denied" while the rename's handle was open (a read of a
  // file another task had just written). With it, a reader neither fails
  // then nor keeps a writer from replacing the file, as on POSIX.
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return Failf("read {}: {}", name, ErrNotExist());
    return Failf("read {}: {}", name, OpenErrorText(err));
  }
  const int handle = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
  if (handle < 0) {
    const int err = errno;
    ::CloseHandle(h);
    return Failf("read {}: {}", name, ErrnoText(err));
  }
  Fd fd(handle);
  struct _stat64 st {};
  if (::_fstat64(fd.Get(), &st) != 0) return Failf("read {}: {}", name, ErrnoText(errno));
  if ((st.st_mode & _S_IFMT) != _S_IFREG) return Failf("read {}: not a regular file", name);
  auto tooLarge = [&] { return Failf("read {}: file is larger than {} bytes", name, maxBytes); };
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge();

  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[64 * 1024];
  for (;;) {
    int n = ::_read(fd.Get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failf("read {}: {}", name, ErrnoText(errno));
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

bool OthersMayAccess(const std::filesystem::path&) { return false; }

Result<void> MakeDirs(const std::filesystem::path& dir) {
  if (dir.empty()) return Ok();
  struct _stat64 st {};
  if (::_wstat64(dir.c_str(), &st) == 0) {
    if ((st.st_mode & _S_IFMT) == _S_IFDIR) return Ok();
    return Failf("mkdir {}: not a directory", PathUtf8(dir));
  }
  if (dir.has_parent_path() && dir.parent_path() != dir && dir.parent_path() != dir.root_path()) {
    BD_TRY(MakeDirs(dir.parent_path()));
  }
  if (::_wmkdir(dir.c_str()) != 0 && errno != EEXIST) {
    return Failf("mkdir {}: {}", PathUtf8(dir), ErrnoText(errno));
  }
  return Ok();
}

std::optional<WallTime> ModTime(const std::filesystem::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA a{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &a)) return std::nullopt;
  // 100-nanosecond steps since 1601-01-01.
  const uint64_t ticks = (uint64_t(a.ftLastWriteTime.dwHighDateTime) << 32) | a.ftLastWriteTime.dwLowDateTime;
  constexpr uint64_t kUnixEpoch = 116444736000000000ULL;
  const int64_t sinceUnix = static_cast<int64_t>(ticks) - static_cast<int64_t>(kUnixEpoch);
  return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::nanoseconds(sinceUnix * 100)));
}

AppendFile::~AppendFile() { (void)Close(); }

AppendFile::AppendFile(AppendFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
  if (this != &other) {
    (void)Close();
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
  }
  return *this;
}

Result<AppendFile> AppendFile::Open(const std::filesystem::path& path, bool empty) {
  AppendFile f;
  f.name_ = DisplayName(path);
  // Append-only access makes Windows put every write at the end in one step,
  // whoever else appends; the sharing lets the log be read, renamed and
  // deleted while it is open, as on POSIX.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  if (empty) {
    HANDLE t = ::CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    if (t == INVALID_HANDLE_VALUE) return Failf("open {}: {}", f.name_, OpenErrorText(::GetLastError()));
    ::CloseHandle(t);
  }
  HANDLE h = ::CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, share, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Failf("open {}: {}", f.name_, OpenErrorText(::GetLastError()));
  f.fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_NOINHERIT);
  if (f.fd_ < 0) {
    ::CloseHandle(h);
    return Failf("open {}: {}", f.name_, ErrnoText(errno));
  }
  return f;
}

void AppendFile::Append(std::string_view data) const {
  if (fd_ >= 0) (void)WriteAll(fd_, data);
}

Result<void> AppendFile::Close() {
  if (fd_ < 0) return Ok();
  if (::_close(std::exchange(fd_, -1)) != 0) return Failf("close {}: {}", name_, ErrnoText(errno));
  return Ok();
}

void WriteStandardError(std::string_view data) { (void)WriteAll(2, data); }

}  // namespace bd
