// The kept files' POSIX side: exact modes, permissions, size limits.
#include "base/files.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace bd {
namespace {

namespace fs = std::filesystem;
using fs::perms;

// Gives each test a fresh temporary folder, with helpers to fill it and inspect content, modes and
// names.
class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the trailing XXXXXX in place, so it needs a writable buffer; tmpl then
    // holds the real path.
    std::string tmpl = (fs::temp_directory_path() / "bd-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::permissions(dir_, perms(0755));  // reachable by the unprivileged child below
  }
  void TearDown() override {
    std::error_code ec;
    // A test may leave a folder without write permission, which would stop a normal user from
    // deleting its files. Each entry regains owner access before the iterator steps into it.
    for (auto& e : fs::recursive_directory_iterator(dir_, ec)) {
      fs::permissions(e.path(), perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }

  static void Put(const fs::path& p, std::string_view data, perms mode = perms(0644)) {
    // The unnamed stream closes at the end of this statement, so the data is written before a mode
    // such as 0000 is set.
    std::ofstream(p, std::ios::binary) << data;
    fs::permissions(p, mode);
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static unsigned ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  }
  std::set<std::string> Names(const fs::path& folder) const {
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
  }

  fs::path dir_;
};

// ScopedUmask sets the process umask and restores it.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t m) : old_(::umask(m)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

// RunUnprivileged runs fn where file permissions apply: directly for a normal
// user, in a child process switched to "nobody" when the tests run as root
// (root passes every permission check). Returns fn's answer, or nullopt when
// no such child could be made.
std::optional<bool> RunUnprivileged(const std::function<bool()>& fn) {
  if (::geteuid() != 0) return fn();
  pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  // The child answers by exit code: 0 for true, 1 for false, 2 when it could not change user. It
  // uses _exit so that buffers and exit handlers copied from the parent do not run twice.
  if (pid == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(fn() ? 0 : 1);
  }
  int status = 0;
  // A child killed by a signal counts as false, so a crash fails the test instead of skipping it.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return false;
  if (WEXITSTATUS(status) == 2) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

TEST_F(PosixFiles, WriteReplacesContentWithTheExactMode) {
  fs::path p = dir_ / "client.json";
  Put(p, "old content that is longer", perms(0644));
  {
    ScopedUmask um(0077);  // would strip group and other bits from 0644
    ASSERT_TRUE(WriteFileAtomic(dir_ / "shared.txt", "x", perms(0644)).has_value());
    EXPECT_EQ(ModeOf(dir_ / "shared.txt"), 0644u) << "the mode is exact whatever the umask";
  }
  {
    ScopedUmask um(0);
    auto r = WriteFileAtomic(p, "{\"token\":\"x\"}", perms(0600));
    ASSERT_TRUE(r.has_value()) << r.error().Message();
  }
  EXPECT_EQ(Slurp(p), "{\"token\":\"x\"}");
  EXPECT_EQ(ModeOf(p), 0600u) << "the new file does not inherit the old one's mode";
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"client.json", "shared.txt"})) << "no temporary left";

  // The explicit length keeps the zero byte and what follows; a plain literal would stop after
  // "a".
  std::string binary("a\0b\xff", 4);
  ASSERT_TRUE(WriteFileAtomic(p, binary, perms(0600)).has_value());
  EXPECT_EQ(Slurp(p), binary);
  ASSERT_TRUE(WriteFileAtomic(p, "", perms(0600)).has_value());
  EXPECT_EQ(Slurp(p), "");
}

TEST_F(PosixFiles, FailedWriteKeepsTheOldFile) {
  fs::path p = dir_ / "client.json";
  Put(p, "old", perms(0600));
  // A file size limit makes write() fail part way, as a full disk would.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process; ignored, it lets write fail with EFBIG.
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit drops, so the process can raise it again afterwards.
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Of the 4096 bytes, 1024 fit; WriteAll then tries the other 3072 and gets the error. Limit and
  // handler are restored before the result is asserted, since a failed ASSERT returns at once.
  auto r = WriteFileAtomic(p, std::string(4096, 'n'), perms(0600));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);

  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().Message(), "write client.json: write .client.json.tmp: file too large");
  EXPECT_EQ(Slurp(p), "old");
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"client.json"})) << "temporary removed";
}

TEST_F(PosixFiles, ReadOnlyFolderKeepsTheOldFile) {
  fs::path folder = dir_ / "locked";
  fs::create_directory(folder);
  fs::path p = folder / "client.json";
  Put(p, "old", perms(0644));
  // 0555 lets the folder be searched but not changed, so the write stops at creating the temporary
  // file.
  fs::permissions(folder, perms(0555));

  auto ok = RunUnprivileged([&] {
    auto r = WriteFileAtomic(p, "new", perms(0600));
    return !r.has_value() &&
           r.error().Message() == "write client.json: create .client.json.tmp: permission denied";
  });
  if (!ok) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_TRUE(*ok);
  EXPECT_EQ(Slurp(p), "old");
  EXPECT_EQ(Names(folder), (std::set<std::string>{"client.json"}));
}

TEST_F(PosixFiles, ReadWithoutPermissionIsNotAMissingFile) {
  fs::path p = dir_ / "secret";
  Put(p, "s", perms(0000));
  auto ok = RunUnprivileged([&] {
    auto r = ReadFile(p);
    // ReadFile wraps ErrNotExist for ENOENT alone; a permission failure carries just its text.
    return !r.has_value() && !r.error().Is(ErrNotExist()) &&
           r.error().Message() == "read secret: permission denied";
  });
  if (!ok) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_TRUE(*ok);
}

TEST_F(PosixFiles, StaleTemporaryFileModeIsNotKept) {
  fs::path p = dir_ / "client.json";
  // open applies its mode only to a file it creates, so this one is truncated but stays 0666 until
  // fchmod sets 0600.
  Put(dir_ / ".client.json.tmp", "stale", perms(0666));
  ASSERT_TRUE(WriteFileAtomic(p, "new", perms(0600)).has_value());
  EXPECT_EQ(ModeOf(p), 0600u) << "a stale temporary file's mode is not kept";
}

}  // namespace
}  // namespace bd
