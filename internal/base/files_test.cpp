#include "base/files.h"

#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "base/proc.h"

namespace bd {
namespace {

namespace fs = std::filesystem;
using fs::perms;

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    dir_ = fs::temp_directory_path() / fmt::format("bd-files-{}-{}", ProcessId(), n++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static void Put(const fs::path& p, std::string_view data) { std::ofstream(p, std::ios::binary) << data; }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::set<std::string> Names(const fs::path& folder) const {
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(folder)) out.insert(PathUtf8(e.path().filename()));
    return out;
  }

  fs::path dir_;
};

TEST_F(Files, WriteOverAStaleTemporaryFile) {
  fs::path p = dir_ / "client.json";
  Put(dir_ / ".client.json.tmp", "stale and much longer than the new content");
  ASSERT_TRUE(WriteFileAtomic(p, "new", perms(0600)).has_value());
  EXPECT_EQ(Slurp(p), "new") << "the stale bytes are truncated away";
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
  std::mutex seenMu;
  std::set<std::size_t> tornSizes;
  auto writer = [&](const std::string& content, const fs::path& spelt) {
    for (int i = 0; i < 60; ++i) {
      if (!WriteFileAtomic(spelt, content, perms(0644))) ++failed;
      // Read as the program reads: on Windows a read that does not share
      // deletion fails while the other writer's rename holds the file.
      const std::string now = ReadFile(p).value_or("");
      if (now != a && now != b) {
        ++torn;
        std::lock_guard lock(seenMu);
        tornSizes.insert(now.size());
      }
    }
  };
  // The same file spelt two ways is still one path.
  std::thread one(writer, a, p);
  std::thread two(writer, b, dir_ / "." / "mob.png");
  one.join();
  two.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(torn.load(), 0) << "read sizes: " << fmt::format("{}", fmt::join(tornSizes, ", "));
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

}  // namespace
}  // namespace bd
