/*
 * Finds the user's folders, host name and language afresh at each call; nothing is cached, so a
 * changed environment variable counts from the next call on. The cache, data and config lookups
 * share UnderHome, which falls back on HomeFolder. PrivateFolder and the fallback of RuntimeFolder
 * also create their folder through MakePrivateDir, which gives an error rather than a folder with
 * the wrong owner or mode. System failures come back as a Result whose text names the step that
 * failed.
 */
#include "platform/posix/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "base/format.h"

namespace bd::platform::posix {
namespace fs = std::filesystem;
namespace {

// An XDG variable counts only when it holds an absolute path.
std::optional<fs::path> XdgDir(const char* var) {
  const char* v = std::getenv(var);
  // An empty value is turned away here too, since its first character is the terminating null.
  if (!v || v[0] != '/') return std::nullopt;
  return fs::path(v);
}

Result<fs::path> UnderHome(const char* var, const char* fallback) {
  if (auto dir = XdgDir(var)) return *dir;
  // The home folder is looked up only when the variable does not count, so a user without a home
  // still gets a folder that XDG names.
  fs::path home = BD_TRY(HomeFolder());
  return home / fallback;
}

// MakePrivateDir makes dir with mode 0700, or checks that the existing one is
// a real directory of this user that nobody else can enter.
Result<void> MakePrivateDir(const fs::path& dir) {
  // An existing folder is no failure here; the checks below decide whether it will do. Only one
  // level is made, so the parent must exist.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return Fail(Errno(fmt::format("make folder {}", Quote(dir.string()))));
  }
  struct stat st{};
  // lstat does not follow a symbolic link, so a link under this name fails the directory test even
  // when it points to a directory.
  if (::lstat(dir.c_str(), &st) != 0) return Fail(Errno(fmt::format("folder {}", Quote(dir.string()))));
  if (!S_ISDIR(st.st_mode)) return Failf("folder {} is not a directory", Quote(dir.string()));
  if (st.st_uid != ::geteuid()) return Failf("folder {} belongs to another user", Quote(dir.string()));
  // The mask 077 picks the group and other bits: 0700 gives 0 and passes, 0750 gives 050 and is
  // refused.
  if ((st.st_mode & 077) != 0) return Failf("folder {} is open to other users", Quote(dir.string()));
  return Ok();
}

// The value of XDG_DESKTOP_DIR in user-dirs.dirs: "$HOME/..." or an absolute path.
std::optional<fs::path> UserDirsDesktop(const fs::path& config, const fs::path& home) {
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  constexpr std::string_view kKey = "XDG_DESKTOP_DIR=\"";
  while (std::getline(in, line)) {
    if (!line.starts_with(kKey) || !line.ends_with('"')) continue;
    // Cuts the 17 characters of kKey and the closing quote: a line of 28 characters leaves 28 - 17
    // - 1 = 10, as in $HOME/Desk.
    std::string v = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    // The slash goes with the six characters cut, because joining home with "/Desk" would drop
    // home and give "/Desk".
    if (v.starts_with("$HOME/")) return home / v.substr(6);
    if (v.starts_with('/')) return fs::path(v);
  }
  return std::nullopt;
}

}  // namespace

// Takes a saved error number, for callers that close or unlink something before they report and so
// may lose errno.
Error Errno(std::string_view what, int err) {
  return Errorf("{}: {}", what, std::strerror(err));
}

Error Errno(std::string_view what) { return Errno(what, errno); }

Result<fs::path> ExecutablePath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return Failf("executable path: {}", ec.message());
  return p;
}

Result<fs::path> WorkingFolder() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  if (ec) return Failf("working folder: {}", ec.message());
  return p;
}

Result<void> ChangeWorkingFolder(const fs::path& dir) {
  if (::chdir(dir.c_str()) != 0) return Fail(Errno(fmt::format("change folder to {}", Quote(dir.string()))));
  return Ok();
}

Result<fs::path> HomeFolder() {
  if (const char* h = std::getenv("HOME"); h && h[0] != '\0') return fs::path(h);
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  // A user without an entry gives 0 with found left null, hence both tests. The strings of pw lie
  // in buf, so the path must be copied out before returning.
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] != '\0') {
    return fs::path(found->pw_dir);
  }
  return Failf("home folder: HOME is not set and the user has no home in the password database");
}

Result<fs::path> CacheFolder() { return UnderHome("XDG_CACHE_HOME", ".cache"); }

Result<fs::path> DataFolder() { return UnderHome("XDG_DATA_HOME", ".local/share"); }

Result<fs::path> ConfigFolder() { return UnderHome("XDG_CONFIG_HOME", ".config"); }

Result<fs::path> PrivateFolder() {
  fs::path config = BD_TRY(ConfigFolder());
  std::error_code ec;
  // Missing parents get the process's usual mode; only the last folder is held to 0700.
  fs::create_directories(config, ec);
  if (ec) return Failf("make folder {}: {}", Quote(config.string()), ec.message());
  fs::path dir = config / kAppFolder;
  BD_TRY(MakePrivateDir(dir));
  return dir;
}

Result<fs::path> RuntimeFolder() {
  if (auto dir = XdgDir("XDG_RUNTIME_DIR")) return *dir;
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  // The user id keeps users apart in a shared temporary folder: id 1000 gets brannockdale-1000.
  fs::path dir = tmp / fmt::format("{}-{}", kAppFolder, ::geteuid());
  BD_TRY(MakePrivateDir(dir));
  return dir;
}

Result<fs::path> DesktopFolder() {
  fs::path home = BD_TRY(HomeFolder());
  fs::path config = BD_TRY(ConfigFolder());
  // The first source that names a folder decides. If that folder does not exist the later sources
  // are not tried and the home folder is returned.
  std::optional<fs::path> desktop = UserDirsDesktop(config, home);
  if (!desktop) desktop = XdgDir("XDG_DESKTOP_DIR");
  if (!desktop) desktop = home / "Desktop";
  std::error_code ec;
  if (fs::is_directory(*desktop, ec)) return *desktop;
  return home;
}

Result<std::string> HostName() {
  // One byte less than the zeroed buffer is offered, so the text stays terminated even if the name
  // is cut short.
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return Fail(Errno("host name"));
  return std::string(buf);
}

std::string UiLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || v[0] == '\0') continue;
    // "de_DE.UTF-8@euro": the language is what comes before territory,
    // code set and modifier.
    std::string_view s(v);
    s = s.substr(0, s.find_first_of("_.@"));
    bool letters = s.size() == 2 && std::islower(static_cast<unsigned char>(s[0])) &&
                   std::islower(static_cast<unsigned char>(s[1]));
    // The first variable that is set ends the search even without a usable language: LC_ALL=C
    // gives "" although LANG may hold de_DE.
    return letters ? std::string(s) : std::string();
  }
  return "";
}

std::optional<std::string> LookupEnv(std::string_view name) {
  // getenv needs a terminating null, which a string_view does not promise, hence the copy.
  const char* v = std::getenv(std::string(name).c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

}  // namespace bd::platform::posix
