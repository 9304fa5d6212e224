// The bundle on POSIX: folders that the user may not read.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "logbundle/bundle_test_support.h"
#include "logbundle/logbundle.h"
#include "testkit/tempdir.h"

namespace bd::logbundle {
namespace {

namespace fs = std::filesystem;
using test_support::ReadZip;
using test_support::WriteFile;

// WithoutFileOverride makes the calling thread obey file permissions even when
// it runs as root, so that a locked folder really cannot be read; it is undone
// when the object goes.
class WithoutFileOverride {
 public:
  WithoutFileOverride() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~WithoutFileOverride() {
    if (lowered_) ::syscall(SYS_capset, &header_, saved_);
  }
  WithoutFileOverride(const WithoutFileOverride&) = delete;
  WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

TEST(Bundle, UnreadableFoldersArePassedOver) {
  testkit::TempDir home{"bundle"}, desk{"bundle"};
  std::vector<std::string> want;
  std::vector<fs::path> locked;
  // Several locked folders among the files, so that in any listing order one
  // of them comes before a file the walk must still reach.
  for (int i = 0; i < 6; i++) {
    std::string file = fmt::format("file{}.log", i);
    WriteFile(home.path / "logs" / file, "lines", 10 + i);
    want.push_back("logs/" + file);
    fs::path dir = home.path / "logs" / fmt::format("locked{}", i);
    WriteFile(dir / "hidden.log", "lines", 100);
    fs::permissions(dir, fs::perms::none);
    locked.push_back(dir);
  }
  WriteFile(home.path / "logs" / "open" / "deep.log", "lines", 50);
  want.push_back("logs/open/deep.log");
  want.insert(want.end(), {"widget.json", "client.json", "report.txt"});
  WriteFile(home.path / "widget.json", "{}", 0);
  WriteFile(home.path / "client.json", "{}", 0);

  Result<Bundle> b = Fail(Errorf("not run"));
  {
    WithoutFileOverride obeyPermissions;
    b = ZipLogs(desk.path, home.path, Now());
  }
  for (const fs::path& dir : locked) fs::permissions(dir, fs::perms::owner_all);
  ASSERT_TRUE(b) << b.error().Message();
  std::vector<std::string> names;
  for (const auto& [n, d] : ReadZip(b->path)) names.push_back(n);
  EXPECT_EQ(names, want);
  EXPECT_EQ(b->files, 10);
}

}  // namespace
}  // namespace bd::logbundle
