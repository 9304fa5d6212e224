/*
 * Points the environment at a temporary folder and compares the lookups with paths below it, so
 * the results do not depend on the user's own settings. ScopedEnv puts each variable back at the
 * end of its scope, which lets one test go through several settings in turn. The last test also
 * changes the working folder, which belongs to the whole process, and has to change it back.
 */
#include "platform/posix/folders.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/platform_test_env.h"

namespace bd::platform::posix {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

TEST(Folders, ComeFromTheEnvironment) {
  TempDir home;
  ScopedEnv h("HOME", home.Path().string());
  {
    // Unset, empty and relative are the three ways for a variable not to count; each must lead to
    // the folder under HOME.
    ScopedEnv c("XDG_CACHE_HOME", std::nullopt);
    ScopedEnv d("XDG_DATA_HOME", "");
    ScopedEnv f("XDG_CONFIG_HOME", "relative/is/ignored");
    EXPECT_EQ(CacheFolder().value(), home / ".cache");
    EXPECT_EQ(DataFolder().value(), home / ".local/share");
    EXPECT_EQ(ConfigFolder().value(), home / ".config");
  }
  ScopedEnv c("XDG_CACHE_HOME", "/var/cache/someone");
  ScopedEnv f("XDG_CONFIG_HOME", (home / "cfg").string());
  EXPECT_EQ(CacheFolder().value(), "/var/cache/someone");
  {
    ScopedEnv d("XDG_DATA_HOME", "/srv/data/someone");
    EXPECT_EQ(DataFolder().value(), "/srv/data/someone");
  }
  EXPECT_EQ(ConfigFolder().value(), home / "cfg");

  // Neither cfg nor the folder inside it exists yet, so PrivateFolder has to make both.
  std::filesystem::path priv = PrivateFolder().value();
  EXPECT_EQ(priv, home / "cfg" / "brannockdale");
  struct stat st {};
  ASSERT_EQ(::stat(priv.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Folders, DesktopFollowsTheUserDirsAndFallsBackToHome) {
  TempDir home;
  ScopedEnv h("HOME", home.Path().string());
  ScopedEnv f("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv d("XDG_DESKTOP_DIR", std::nullopt);
  EXPECT_EQ(DesktopFolder().value(), home.Path());  // no Desktop folder at all

  std::filesystem::create_directories(home / "Desktop");
  EXPECT_EQ(DesktopFolder().value(), home / "Desktop");

  std::filesystem::create_directories(home / ".config");
  std::filesystem::create_directories(home / "Schreibtisch");
  // The comment and the download entry must be skipped. Desktop still exists from the step above,
  // so a missed entry would show as that folder.
  std::ofstream(home / ".config" / "user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
  EXPECT_EQ(DesktopFolder().value(), home / "Schreibtisch");

  // A configured Desktop that does not exist gives the home folder.
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"/nonexistent/desk\"\n";
  // Desktop exists here as well, which shows that a configured but missing folder leads home and
  // not to the default name.
  EXPECT_EQ(DesktopFolder().value(), home.Path());
}

TEST(Folders, UiLanguageFromTheLocale) {
  const struct {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* want;
  } cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", "de"},
      {nullptr, "fr_FR@euro", "de_DE.UTF-8", "fr"},
      {"he_IL.UTF-8", "fr_FR", "de_DE", "he"},
      {nullptr, nullptr, "ru", "ru"},
      {nullptr, nullptr, "C.UTF-8", ""},
      {nullptr, nullptr, "POSIX", ""},
      {"", "", "", ""},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang ? c.lang : "(unset)");
    // Keeps null (unset) apart from "" (set but empty); UiLanguage must pass over both.
    auto opt = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
    ScopedEnv a("LC_ALL", opt(c.lcAll));
    ScopedEnv m("LC_MESSAGES", opt(c.lcMessages));
    ScopedEnv lang("LANG", opt(c.lang));
    EXPECT_EQ(UiLanguage(), c.want);
  }
}

TEST(Folders, ProgramAndMachine) {
  // Holds only while the test program is built under this name.
  EXPECT_EQ(ExecutablePath().value().filename(), "platform_test");
  EXPECT_FALSE(HostName().value().empty());

  TempDir dir;
  std::filesystem::path before = WorkingFolder().value();
  ASSERT_TRUE(ChangeWorkingFolder(dir.Path()).has_value());
  // The system reports the working folder with symbolic links resolved, while the temporary path
  // may contain some, hence canonical.
  EXPECT_EQ(WorkingFolder().value(), std::filesystem::canonical(dir.Path()));
  // Leaves the folder before dir removes it at the end of the test.
  ASSERT_TRUE(ChangeWorkingFolder(before).has_value());
  EXPECT_FALSE(ChangeWorkingFolder(dir / "missing").has_value());

  ScopedEnv v("BD_PLATFORM_TEST_VALUE", "x y");
  EXPECT_EQ(LookupEnv("BD_PLATFORM_TEST_VALUE"), std::optional<std::string>("x y"));
  // Destroyed before v, so the variable first gets "x y" back and then its value from before the
  // test.
  ScopedEnv gone("BD_PLATFORM_TEST_VALUE", std::nullopt);
  EXPECT_EQ(LookupEnv("BD_PLATFORM_TEST_VALUE"), std::nullopt);
}

}  // namespace
}  // namespace bd::platform::posix
