/*
 * Checks sealing both through the key file and with keys given directly. Tests that use the key
 * file point XDG_CONFIG_HOME at a temporary folder, and switching to a second folder plays the
 * part of another user.
 */
#include "platform/posix/seal.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/platform_test_env.h"

namespace bd::platform::posix {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

TEST(Seal, RoundTripForTheSameUser) {
  TempDir config;
  ScopedEnv env("XDG_CONFIG_HOME", config.Path().string());
  // The bytes 0x01 and 0xff show that a secret is handled as raw data, not as text.
  const std::string secret = "device-token-\x01\xff-with bytes";
  auto sealed = Seal(secret);
  ASSERT_TRUE(sealed.has_value()) << sealed.error().Message();
  EXPECT_EQ(sealed->find("device-token"), std::string::npos);
  EXPECT_EQ(Unseal(*sealed).value(), secret);
  // Each seal uses a new nonce.
  EXPECT_NE(Seal(secret).value(), *sealed);

  struct stat st {};
  ASSERT_EQ(::stat((config / "brannockdale" / "seal.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((config / "brannockdale").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Seal, AnotherKeyCannotUnseal) {
  TempDir mine, theirs;
  std::string sealed;
  {
    ScopedEnv env("XDG_CONFIG_HOME", mine.Path().string());
    sealed = Seal("token").value();
  }
  ScopedEnv env("XDG_CONFIG_HOME", theirs.Path().string());
  // Without a key of their own, Unseal would fail on the missing file and never get as far as
  // trying the wrong key.
  ASSERT_TRUE(Seal("their own").has_value());  // makes their key
  auto opened = Unseal(sealed);
  ASSERT_FALSE(opened.has_value());
  EXPECT_NE(opened.error().Message().find("another user or on another machine"), std::string::npos);
}

TEST(Seal, WithoutAKeyNothingUnseals) {
  TempDir mine, empty;
  std::string sealed;
  {
    ScopedEnv env("XDG_CONFIG_HOME", mine.Path().string());
    sealed = Seal("token").value();
  }
  ScopedEnv env("XDG_CONFIG_HOME", empty.Path().string());
  EXPECT_FALSE(Unseal(sealed).has_value());
  EXPECT_FALSE(std::filesystem::exists(empty / "brannockdale" / "seal.key"));  // not made by Unseal
}

TEST(Seal, AnotherMachineCannotUnseal) {
  SealKey key{};
  key.fill(7);
  std::string sealed = SealWith(key, "machine-a", "token").value();
  EXPECT_EQ(UnsealWith(key, "machine-a", sealed).value(), "token");
  EXPECT_FALSE(UnsealWith(key, "machine-b", sealed).has_value());
}

TEST(Seal, DamagedDataIsRefused) {
  SealKey key{};
  std::string sealed = SealWith(key, "m", "token").value();
  std::string flipped = sealed;
  flipped.back() ^= 1;
  // The first two are too short. The third, 48 bytes of 49, passes the length check and fails the
  // MAC, as does the flipped bit; the last has a wrong tag.
  for (const std::string& bad : {std::string(), std::string("BDS1"), sealed.substr(0, sealed.size() - 1), flipped,
                                 std::string("XDS1") + sealed.substr(4)}) {
    EXPECT_FALSE(UnsealWith(key, "m", bad).has_value()) << bad.size();
  }
}

TEST(Seal, KeyFileOthersCanReadIsRefused) {
  TempDir config;
  ScopedEnv env("XDG_CONFIG_HOME", config.Path().string());
  std::string sealed = Seal("token").value();
  ::chmod((config / "brannockdale" / "seal.key").c_str(), 0644);
  EXPECT_FALSE(Unseal(sealed).has_value());
  // Seal must not replace the exposed key: the file exists, so MakeKey is skipped and ReadKey
  // refuses mode 0644.
  EXPECT_FALSE(Seal("token").has_value());
}

}  // namespace
}  // namespace bd::platform::posix
