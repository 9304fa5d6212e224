#include "base/files.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace bd {
namespace {

namespace fs = std::filesystem;
using fs::perms;

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "bd-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::permissions(dir_, perms(0755));  // reachable by the unprivileged child below
  }
  void TearDown() override {
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir_, ec)) {
      fs::permissions(e.path(), perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }

  static void Put(const fs::path& p, std::string_view data, perms mode = perms(0644)) {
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
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(fn() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return false;
  if (WEXITSTATUS(status) == 2) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

TEST_F(Files, WriteReplacesContentWithTheExactMode) {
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

  std::string binary("a\0b\xff", 4);
  ASSERT_TRUE(WriteFileAtomic(p, binary, perms(0600)).has_value());
  EXPECT_EQ(Slurp(p), binary);
  ASSERT_TRUE(WriteFileAtomic(p, "", perms(0600)).has_value());
  EXPECT_EQ(Slurp(p), "");
}

TEST_F(Files, WriteOverAStaleTemporaryFile) {
  fs::path p = dir_ / "client.json";
  Put(dir_ / ".client.json.tmp", "stale and much longer than the new content", perms(0666));
  ASSERT_TRUE(WriteFileAtomic(p, "new", perms(0600)).has_value());
  EXPECT_EQ(Slurp(p), "new") << "the stale bytes are truncated away";
  EXPECT_EQ(ModeOf(p), 0600u) << "a stale temporary file's mode is not kept";
  EXPECT_FALSE(fs::exists(dir_ / ".client.json.tmp"));
}

// Two tasks writing the same picture at once shared its temporary name: one
// renamed the other's half-written file into place, or found it gone and
// failed. Writers of one path take turns: every write succeeds and the file
// always holds one writer's whole content, never a mix.
TEST_F(Files, WritersOfOnePathTakeTurns) {
  const fs::path p = dir_ / "mob.png";
  const std::string a(64 << 10, 'a'), b(96 << 10, 'b');
  std::atomic<int> failed{0}, torn{0};
  auto writer = [&](const std::string& content, const fs::path& spelt) {
    for (int i = 0; i < 60; ++i) {
      if (!WriteFileAtomic(spelt, content, perms(0644))) ++failed;
      const std::string now = Slurp(p);
      if (now != a && now != b) ++torn;
    }
  };
  // The same file spelt two ways is still one path.
  std::thread one(writer, a, p);
  std::thread two(writer, b, dir_ / "." / "mob.png");
  one.join();
  two.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"mob.png"})) << "no temporary left";
}

TEST_F(Files, TemporaryNameFollowsTheChoice) {
  // A folder standing at the temporary name makes the write fail, which shows
  // the name in use, and it must survive: only our own temporary is removed.
  struct Case {
    TempName temp;
    const char* tmpName;
  } cases[] = {{TempName::DotPrefix, ".stats.json.tmp"}, {TempName::Suffix, "stats.json.tmp"}};
  for (const Case& c : cases) {
    fs::create_directory(dir_ / c.tmpName);
    Put(dir_ / c.tmpName / "keep", "k");
    auto r = WriteFileAtomic(dir_ / "stats.json", "{}", perms(0644), c.temp);
    ASSERT_FALSE(r.has_value()) << c.tmpName;
    EXPECT_EQ(r.error().Message(),
              fmt::format("write stats.json: create {}: is a directory", c.tmpName));
    EXPECT_EQ(Slurp(dir_ / c.tmpName / "keep"), "k");
    fs::remove_all(dir_ / c.tmpName);
    ASSERT_TRUE(WriteFileAtomic(dir_ / "stats.json", "{}", perms(0644), c.temp).has_value());
    EXPECT_FALSE(fs::exists(dir_ / c.tmpName));
  }
}

TEST_F(Files, WriteIntoAMissingFolderFails) {
  auto r = WriteFileAtomic(dir_ / "nope" / "client.json", "{}", perms(0600));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().Message(),
            "write client.json: create .client.json.tmp: no such file or directory");
  EXPECT_FALSE(fs::exists(dir_ / "nope"));
}

TEST_F(Files, FailedRenameRemovesTheTemporaryAndKeepsTheTarget) {
  // A non-empty folder where the file should go: the rename is refused.
  fs::path p = dir_ / "client.json";
  fs::create_directory(p);
  Put(p / "inside", "i");
  auto r = WriteFileAtomic(p, "{}", perms(0600));
  ASSERT_FALSE(r.has_value());
  EXPECT_TRUE(r.error().Message().starts_with("write client.json: rename .client.json.tmp: "))
      << r.error().Message();
  EXPECT_EQ(Slurp(p / "inside"), "i");
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"client.json"})) << "temporary removed";
}

TEST_F(Files, FailedWriteKeepsTheOldFile) {
  fs::path p = dir_ / "client.json";
  Put(p, "old", perms(0600));
  // A file size limit makes write() fail part way, as a full disk would.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto r = WriteFileAtomic(p, std::string(4096, 'n'), perms(0600));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);

  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().Message(), "write client.json: write .client.json.tmp: file too large");
  EXPECT_EQ(Slurp(p), "old");
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"client.json"})) << "temporary removed";
}

TEST_F(Files, ReadOnlyFolderKeepsTheOldFile) {
  fs::path folder = dir_ / "locked";
  fs::create_directory(folder);
  fs::path p = folder / "client.json";
  Put(p, "old", perms(0644));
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

TEST_F(Files, AppendFileAddsAtTheEndOrStartsEmpty) {
  const fs::path log = dir_ / "client-Mon.log";
  Put(log, "old\n");
  {
    Result<AppendFile> f = AppendFile::Open(log, false);
    ASSERT_TRUE(f.has_value()) << f.error().Message();
    f->Append("one\n");
    AppendFile moved = std::move(*f);
    EXPECT_FALSE(f->IsOpen());
    moved.Append("two\n");
  }
  EXPECT_EQ(ReadFile(log).value(), "old\none\ntwo\n");
  {
    Result<AppendFile> f = AppendFile::Open(log, true);
    ASSERT_TRUE(f.has_value());
    f->Append("new\n");
    EXPECT_TRUE(f->Close().has_value());
    EXPECT_TRUE(f->Close().has_value()) << "closing twice is fine";
    f->Append("lost\n");
  }
  EXPECT_EQ(ReadFile(log).value(), "new\n");
  Result<AppendFile> missing = AppendFile::Open(dir_ / "none" / "client-Mon.log", false);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().Message(), "open client-Mon.log: no such file or directory");
  EXPECT_FALSE(ModTime(dir_ / "none").has_value());
  ASSERT_TRUE(ModTime(log).has_value());
}

TEST_F(Files, ReadReturnsTheWholeContent) {
  std::string binary("a\0b\xff\n", 5);
  Put(dir_ / "a.bin", binary);
  EXPECT_EQ(ReadFile(dir_ / "a.bin").value_or("?"), binary);
  Put(dir_ / "empty", "");
  EXPECT_EQ(ReadFile(dir_ / "empty").value_or("?"), "");
  std::string big(200'000, 'b');  // several read calls
  Put(dir_ / "big", big);
  EXPECT_EQ(ReadFile(dir_ / "big", big.size()).value_or("?"), big) << "exactly the limit is fine";
}

TEST_F(Files, ReadTellsTheKindsOfFailure) {
  Put(dir_ / "big", std::string(1025, 'b'));
  fs::create_directory(dir_ / "folder");
  struct Case {
    fs::path path;
    std::size_t max;
    bool notExist;
    std::string_view message;
  } cases[] = {
      {dir_ / "missing.json", 1024, true, "read missing.json: file does not exist"},
      {dir_ / "nofolder" / "x.json", 1024, true, "read x.json: file does not exist"},
      {dir_ / "big", 1024, false, "read big: file is larger than 1024 bytes"},
      {dir_ / "folder", 1024, false, "read folder: is a directory"},
  };
  for (const Case& c : cases) {
    auto r = ReadFile(c.path, c.max);
    ASSERT_FALSE(r.has_value()) << c.path;
    EXPECT_EQ(r.error().Is(ErrNotExist()), c.notExist) << c.path;
    EXPECT_EQ(r.error().Message(), c.message);
  }
}

TEST_F(Files, ReadWithoutPermissionIsNotAMissingFile) {
  fs::path p = dir_ / "secret";
  Put(p, "s", perms(0000));
  auto ok = RunUnprivileged([&] {
    auto r = ReadFile(p);
    return !r.has_value() && !r.error().Is(ErrNotExist()) &&
           r.error().Message() == "read secret: permission denied";
  });
  if (!ok) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_TRUE(*ok);
}

}  // namespace
}  // namespace bd
