#include "base/bytefile.h"

#include <cerrno>

#include <sys/mman.h>
#include <unistd.h>

#include <fmt/format.h>

#include "base/syserr.h"

namespace bd {

Result<std::string> FileOfBytes(std::string_view name, std::string_view bytes) {
  const int fd = ::memfd_create(std::string(name).c_str(), MFD_CLOEXEC);
  if (fd < 0) return Failf("memfd {}: {}", name, ErrnoText(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      return Failf("memfd {}: {}", name, ErrnoText(err));
    }
    done += static_cast<size_t>(n);
  }
  // Stays open for the life of the process: the libraries open it by path.
  return fmt::format("/proc/self/fd/{}", fd);
}

}  // namespace bd
