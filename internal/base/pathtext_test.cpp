#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "base/files.h"
#include "base/subpath.h"
#include "base/proc.h"

namespace bd {
namespace {

namespace fs = std::filesystem;

TEST(PathUtf8, RoundTripsLettersBeyondAscii) {
  for (const char* text : {"plain.txt", "Grüße/ä ö.json", "日本語/名前.png", "emoji 😀.log"}) {
    const fs::path p = PathFromUtf8(text);
    EXPECT_EQ(PathUtf8(p), text);
    EXPECT_EQ(PathUtf8(p.filename()), PathUtf8(PathFromUtf8(text).filename()));
  }
}

// The names a file given by outside data may have (a scenario's pictures):
// only those that stay in the folder they are joined to. The root-relative
// and drive-relative forms are the ones a test of is_absolute lets through
// on Windows (pathtext_win32_test.cpp).
TEST(StaysInside, OnlyNamesBelowTheFolder) {
  struct Case {
    const char* name;
    bool inside;
  };
  const Case cases[] = {
      {"x.png", true},        {"sub/x.png", true},  {"./x.png", true},     {"a/./b", true},
      {"Grüße/ä.png", true},  {"", false},          {"..", false},         {"../x.png", false},
      {"sub/../x", false},    {"sub/..", false},    {"/etc/x.png", false}, {"/", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StaysInside(PathFromUtf8(c.name)), c.inside) << c.name;
  }
}

// A user folder with non-ASCII letters: the program's files reach it, by the
// path and by its UTF-8 text alike.
TEST(PathUtf8, NamesFilesInFoldersWithLettersBeyondAscii) {
  const fs::path dir = fs::temp_directory_path() / PathFromUtf8("bd-Jürgen-" + std::to_string(ProcessId()));
  fs::remove_all(dir);
  ASSERT_TRUE(MakeDirs(dir / PathFromUtf8("Пример")));
  const fs::path file = dir / PathFromUtf8("Пример") / PathFromUtf8("café.json");
  ASSERT_TRUE(WriteFileAtomic(file, "{}", fs::perms(0644)));
  EXPECT_EQ(ReadFile(file).value_or("?"), "{}");
  EXPECT_EQ(ReadFile(PathFromUtf8(PathUtf8(file))).value_or("?"), "{}");
  {
    // Closed before the removal: Windows removes no file that is open.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{}");
  }
  EXPECT_TRUE(ModTime(file).has_value());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bd
