/*
 * Runs the key store on a real file below a temporary configuration folder, a new one for each
 * Store, so that no test sees another's values. Values go through ReadUserValue and
 * WriteUserValue, while the file's mode and text are looked at directly.
 */
#include "platform/posix/keystore.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/platform_test_env.h"

namespace bd::platform::posix {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

struct Store {
  TempDir config;
  // Must stay below config: it reads that path when it is made, and being destroyed first it
  // restores the variable before the folder goes.
  ScopedEnv env{"XDG_CONFIG_HOME", config.Path().string()};
  std::filesystem::path File() const { return config / "brannockdale" / "keys.json"; }
  std::string Text() const {
    std::ostringstream s;
    s << std::ifstream(File()).rdbuf();
    return s.str();
  }
};

TEST(KeyStore, ValuesRoundTripInAPrivateFile) {
  Store s;
  EXPECT_TRUE(ReadUserValue("ServerUrl").error().Is(ErrNoValue()));  // no store yet
  ASSERT_TRUE(WriteUserValue("ServerUrl", "https://vistrel.example").has_value());
  ASSERT_TRUE(WriteUserValue("ServerToken", "secret \"quoted\"").has_value());
  EXPECT_EQ(ReadUserValue("ServerUrl").value(), "https://vistrel.example");
  EXPECT_EQ(ReadUserValue("ServerToken").value(), "secret \"quoted\"");
  // The store exists by now and lacks only this name, which must give the same error as no store.
  EXPECT_TRUE(ReadUserValue("InstallStamp").error().Is(ErrNoValue()));

  struct stat st {};
  ASSERT_EQ(::stat(s.File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(KeyStore, NamesIgnoreLetterCaseAsTheRegistryDoes) {
  Store s;
  ASSERT_TRUE(WriteUserValue("InstallStamp", "1").has_value());
  EXPECT_EQ(ReadUserValue("installstamp").value(), "1");
  ASSERT_TRUE(WriteUserValue("INSTALLSTAMP", "2").has_value());
  EXPECT_EQ(ReadUserValue("InstallStamp").value(), "2");
  // The search includes the quotes, so it finds the old value only as a whole JSON text.
  EXPECT_EQ(s.Text().find("\"1\""), std::string::npos);  // replaced, not kept twice
}

TEST(KeyStore, DamagedStoreIsAnErrorAndIsNotOverwritten) {
  const char* damaged[] = {"{\"ServerUrl\": ", "[1, 2]", "{\"ServerUrl\": 5}"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    Store s;
    std::filesystem::create_directories(s.File().parent_path());
    std::ofstream(s.File()) << text;
    auto r = ReadUserValue("ServerUrl");
    ASSERT_FALSE(r.has_value());
    // WriteUserValue takes ErrNoValue as leave to start an empty store, so a file that is there
    // must not give it.
    EXPECT_FALSE(r.error().Is(ErrNoValue()));
    EXPECT_FALSE(WriteUserValue("ServerUrl", "x").has_value());
    EXPECT_EQ(s.Text(), text);
  }
}

}  // namespace
}  // namespace bd::platform::posix
