/*
 * Runs Saver against real files in temporary directories, reading the results back with
 * LoadSettings or ReadFile. The tests cover the order of saves, saves from several threads, a file
 * that must be kept, and the write done on destruction. Where a test reads the file while its
 * saver is alive, it calls Flush first, since Save returns before the write.
 */
#include "settingsfile/saver.h"

#include <filesystem>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files.h"
#include "base/proc.h"
#include "settingsfile/file.h"

namespace bd::settingsfile {
namespace {

namespace fs = std::filesystem;

fs::path FreshDir(std::string_view name) {
  // The process id keeps test runs going on at the same time out of each other's directories.
  fs::path d = fs::temp_directory_path() / fmt::format("{}-{}", name, bd::ProcessId());
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

TEST(SettingsSaver, SavesLandInTheOrderAskedAndTheLastOneWins) {
  const fs::path dir = FreshDir("saver-order");
  Saver saver(dir / "widget.json", false);
  for (int i = 1; i <= 200; ++i) {
    Settings s = Defaults();
    s.x = i;
    saver.Save(s);
  }
  ASSERT_TRUE(saver.Flush());
  EXPECT_EQ(LoadSettings(dir / "widget.json").settings.x, 200);
  // An upper bound only, since saves that wait together share one write and the count depends on
  // timing.
  EXPECT_LE(saver.Written(), 200u);
  EXPECT_FALSE(fs::exists(dir / "widget.json.tmp"));
  fs::remove_all(dir);
}

TEST(SettingsSaver, ThreadsSavingAtOnceNeverTearTheFile) {
  const fs::path dir = FreshDir("saver-threads");
  Saver saver(dir / "widget.json", false);
  std::vector<std::jthread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&saver, t] {
      for (int i = 0; i < 50; ++i) {
        Settings s = Defaults();
        s.x = t * 1000 + i;
        // Length and letter both follow from x, so a mixed record would show: x 2049 means thread
        // 2, round 49, and 1960 times 'c'.
        s.language = std::string(static_cast<size_t>(i) * 40, 'a' + static_cast<char>(t));
        saver.Save(s);
      }
    });
  }
  // Destroying the jthreads joins them, so all 200 saves are asked before Flush takes its target.
  threads.clear();
  ASSERT_TRUE(saver.Flush());
  Loaded got = LoadSettings(dir / "widget.json");
  EXPECT_TRUE(got.problems.empty());
  // Whichever save came last, the file holds one whole record of it.
  const int64_t t = got.settings.x / 1000;
  EXPECT_EQ(got.settings.language, std::string(static_cast<size_t>(got.settings.x % 1000) * 40, 'a' + static_cast<char>(t)));
  fs::remove_all(dir);
}

TEST(SettingsSaver, KeptFileIsNeverReplaced) {
  const fs::path dir = FreshDir("saver-kept");
  ASSERT_TRUE(WriteFileAtomic(dir / "widget.json", "precious", fs::perms(0600)));
  Saver saver(dir / "widget.json", true);
  saver.Save(Defaults());
  auto r = saver.Flush();
  // A refused save still counts as landed, so Flush returns with the error instead of waiting
  // forever.
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error().Message(), ::testing::HasSubstr("widget.json could not be read at start"));
  EXPECT_EQ(ReadFile(dir / "widget.json").value(), "precious");
  fs::remove_all(dir);
}

TEST(SettingsSaver, DestructionWritesWhatWaits) {
  const fs::path dir = FreshDir("saver-end");
  {
    // The inner scope ends the saver without an explicit Flush, leaving the write to its
    // destructor.
    Saver saver(dir / "widget.json", false);
    Settings s = Defaults();
    s.tab = 3;
    saver.Save(s);
  }
  EXPECT_EQ(LoadSettings(dir / "widget.json").settings.tab, 3);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bd::settingsfile
