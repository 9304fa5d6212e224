// The kept files on a POSIX system.
#include "base/files.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  // CloseNow closes the descriptor now and returns close's errno (0 when fine).
  int CloseNow() {
    int r = ::close(fd_);
    fd_ = -1;
    return r == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// SyncFolder makes a rename inside folder durable. Best effort: the rename has
// happened and readers see the new file, so a folder that cannot be flushed
// (some file systems refuse) does not turn the write into a failure.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Result<void> WriteFileAtomic(const std::filesystem::path& path, std::string_view data,
                             std::filesystem::perms mode, TempName temp) {
  const std::string name = DisplayName(path);
  if (!path.has_filename()) return Failf("write {}: no file name", name);
  std::lock_guard turn(WriterLock(path));
  // Built by appending: g++ 12 warns falsely (-Wrestrict) on "." + string.
  std::string tmpName = path.filename().string() + ".tmp";
  if (temp == TempName::DotPrefix) tmpName.insert(tmpName.begin(), '.');
  const std::filesystem::path folder = path.parent_path();
  const std::filesystem::path tmp = folder / tmpName;
  const mode_t bits = static_cast<mode_t>(mode) & 07777;

  auto fail = [&](std::string_view step, int err) {
    return Failf("write {}: {} {}: {}", name, step, tmpName, ErrnoText(err));
  };

  // O_NOFOLLOW: a link planted at the temporary name must not redirect the write.
  Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, bits));
  if (fd.Get() < 0) return fail("create", errno);

  // From here on the temporary file is ours and is removed on any failure.
  auto failAndRemove = [&](std::string_view step, int err) {
    if (fd.Get() >= 0) fd.CloseNow();
    ::unlink(tmp.c_str());
    return fail(step, err);
  };

  // The creation mode went through the umask, and an old temporary file kept
  // its own mode: set the exact one.
  if (::fchmod(fd.Get(), bits) != 0) return failAndRemove("chmod", errno);
  if (int err = WriteAll(fd.Get(), data)) return failAndRemove("write", err);
  if (::fsync(fd.Get()) != 0) return failAndRemove("sync", errno);
  if (int err = fd.CloseNow()) return failAndRemove("close", err);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return failAndRemove("rename", errno);
  SyncFolder(folder);
  return Ok();
}

Result<std::string> ReadFile(const std::filesystem::path& path, std::size_t maxBytes) {
  const std::string name = DisplayName(path);
  // O_NONBLOCK: a FIFO in place of the file must not hang the reader; it has
  // no effect on regular files.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) {
    int err = errno;
    if (err == ENOENT) return Failf("read {}: {}", name, ErrNotExist());
    return Failf("read {}: {}", name, ErrnoText(err));
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return Failf("read {}: {}", name, ErrnoText(errno));
  if (S_ISDIR(st.st_mode)) return Failf("read {}: {}", name, ErrnoText(EISDIR));
  if (!S_ISREG(st.st_mode)) return Failf("read {}: not a regular file", name);
  auto tooLarge = [&] { return Failf("read {}: file is larger than {} bytes", name, maxBytes); };
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge();

  // The size is a hint only: the file may grow while it is read, and some
  // files report 0. Read to the end, one byte past the limit at most.
  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buf, sizeof buf);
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

}  // namespace bd

namespace bd {

bool OthersMayAccess(const std::filesystem::path& path) {
  std::error_code ec;
  const auto perms = std::filesystem::status(path, ec).permissions();
  if (ec) return false;
  constexpr auto kOthers = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
  return (perms & kOthers) != std::filesystem::perms::none;
}

Result<void> MakeDirs(const std::filesystem::path& dir) {
  if (dir.empty()) return Ok();
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Ok();
    return Failf("mkdir {}: not a directory", dir.string());
  }
  if (dir.has_parent_path() && dir.parent_path() != dir) BD_TRY(MakeDirs(dir.parent_path()));
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
    return Failf("mkdir {}: {}", dir.string(), ErrnoText(errno));
  }
  return Ok();
}

std::optional<WallTime> ModTime(const std::filesystem::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::seconds(st.st_mtim.tv_sec) +
                                                                 std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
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
  int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
  if (empty) flags |= O_TRUNC;
  AppendFile f;
  f.name_ = DisplayName(path);
  f.fd_ = ::open(path.c_str(), flags, 0644);
  if (f.fd_ < 0) return Failf("open {}: {}", f.name_, ErrnoText(errno));
  return f;
}

void AppendFile::Append(std::string_view data) const {
  if (fd_ >= 0) (void)WriteAll(fd_, data);
}

Result<void> AppendFile::Close() {
  if (fd_ < 0) return Ok();
  if (::close(std::exchange(fd_, -1)) != 0) return Failf("close {}: {}", name_, ErrnoText(errno));
  return Ok();
}

void WriteStandardError(std::string_view data) { (void)WriteAll(STDERR_FILENO, data); }

}  // namespace bd
