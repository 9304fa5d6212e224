/*
 * Runs the real System against the machine it is on: sealing, the registry, named kernel objects,
 * folders and DPI awareness. Names of locks, wake channels and registry values carry the process
 * id, so test processes running at once do not meet in the same object. The calls that would open
 * a browser or folder are tested only with input they refuse, so nothing appears on the screen.
 */
#include "platform/win32/system.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/files.h"
#include "platform/errors.h"
#include "platform/win32/wide.h"
#include "testkit/thread.h"

namespace bd::platform::win32 {
namespace {

TEST(Win32System, SealedTextOpensOnlyWhole) {
  System s;
  const std::string plain = "token \"ä\" \0 end";
  auto sealed = s.Seal(plain);
  ASSERT_TRUE(sealed) << sealed.error().Message();
  EXPECT_EQ(sealed->find("token"), std::string::npos) << "the text is not kept in the clear";
  EXPECT_EQ(s.Unseal(*sealed).value_or("?"), plain);
  std::string damaged = *sealed;
  // Flips bits of one byte in the middle; the system checks the sealed data as a whole and refuses
  // it, so no partly readable text comes back.
  damaged[damaged.size() / 2] ^= 0x55;
  EXPECT_FALSE(s.Unseal(damaged));
  EXPECT_FALSE(s.Unseal("not sealed"));
}

TEST(Win32System, KeyStoreValuesRoundTripWhateverTheLetterCase) {
  System s;
  const std::string name = fmt::format("BdTestValue{}", ::GetCurrentProcessId());
  // Nothing has been written under this name yet, which must be told apart from other read errors.
  EXPECT_TRUE(s.ReadUserValue(name).error().Is(ErrNoValue()));
  ASSERT_TRUE(s.WriteUserValue(name, "https://vistrel.example/ä"));
  EXPECT_EQ(s.ReadUserValue(name).value_or("?"), "https://vistrel.example/ä");
  // Registry value names ignore letter case, so the lowered name has to find the same value.
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(s.ReadUserValue(lower).value_or("?"), "https://vistrel.example/ä");
  // An empty value is still a value: it reads back as "" and not as ErrNoValue.
  ASSERT_TRUE(s.WriteUserValue(name, ""));
  EXPECT_EQ(s.ReadUserValue(name).value_or("?"), "");
  // The name is plain ASCII, so widening it character by character is enough. The value is removed
  // so that runs do not pile up in the user's registry.
  const std::wstring wide(name.begin(), name.end());
  ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Brannockdale", wide.c_str());
}

TEST(Win32System, OneInstanceHoldsTheLock) {
  System s;
  const std::string name = fmt::format("bd-test-lock-{}", ::GetCurrentProcessId());
  auto first = s.AcquireSingleInstance(name);
  ASSERT_TRUE(first) << first.error().Message();
  // The lock is a named object of the session, so a second attempt fails even within the same
  // process.
  auto second = s.AcquireSingleInstance(name);
  ASSERT_FALSE(second);
  EXPECT_TRUE(second.error().Is(ErrInstanceRunning()));
  (*first)->Release();
  (*first)->Release();
  // Succeeds only if the refused second attempt kept no handle, since an open one would keep the
  // name taken. The two releases before it show that releasing twice does no harm.
  EXPECT_TRUE(s.AcquireSingleInstance(name));
}

// Callers at once each get their own answer, after their own wake ran; the
// channel is one listener's, and gone with it.
TEST(Win32System, WakeReachesTheListenerOncePerCall) {
  System s;
  const std::string name = fmt::format("bd-test-wake-{}", ::GetCurrentProcessId());
  EXPECT_FALSE(s.WakeInstance(name));  // no one listens yet
  std::atomic<int> woken{0};
  auto listener = s.ListenForWake(name, [&] { ++woken; });
  ASSERT_TRUE(listener) << listener.error().Message();
  // A second listener is turned away while the first one lives, even in the same process.
  auto other = s.ListenForWake(name, [] {});
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error().Message(), fmt::format("wake channel {}: another instance listens", name));

  constexpr int kCallers = 4;
  // With four callers at once, a call may see anything from 1 to 4 wakes when it returns,
  // depending on who went first. At least 1 is certain, because a caller's own wake ran before its
  // answer.
  std::array<std::atomic<int>, kCallers> seen{};  // the wakes counted when each call returned, -1 failed
  {
    std::vector<testkit::Thread> callers;
    for (int i = 0; i < kCallers; ++i) {
      callers.emplace_back([&, i] { seen[i] = s.WakeInstance(name) ? woken.load() : -1; }, "a wake caller");
    }
  }
  for (int i = 0; i < kCallers; ++i) EXPECT_GE(seen[i].load(), 1) << "caller " << i;
  // The exact total shows that no call was lost and none was served twice.
  EXPECT_EQ(woken.load(), kCallers);

  // Destroying the listener closes its semaphores, so their names are gone and the same channel
  // can be opened afresh below.
  listener->reset();
  auto after = s.WakeInstance(name);
  ASSERT_FALSE(after);
  EXPECT_EQ(after.error().Message(), "wake: no running instance listens");
  auto again = s.ListenForWake(name, [&] { ++woken; });
  ASSERT_TRUE(again) << again.error().Message();
  EXPECT_TRUE(s.WakeInstance(name));
  EXPECT_EQ(woken.load(), kCallers + 1);
}

TEST(Win32System, FoldersAndNames) {
  System s;
  auto exe = s.ExecutablePath();
  ASSERT_TRUE(exe) << exe.error().Message();
  EXPECT_TRUE(std::filesystem::is_regular_file(*exe));
  // The full extension shows that the path was not cut short.
  EXPECT_EQ(exe->extension(), ".exe");
  auto cache = s.CacheFolder();
  ASSERT_TRUE(cache) << cache.error().Message();
  EXPECT_TRUE(cache->is_absolute());
  EXPECT_EQ(s.DataFolder().value_or(""), *cache);
  EXPECT_TRUE(s.HostName().has_value());
  EXPECT_EQ(s.ProcessId(), ::GetCurrentProcessId());
  ::SetEnvironmentVariableW(L"BD_TEST_LOOKUP", L"Grüße");
  EXPECT_EQ(s.LookupEnv("BD_TEST_LOOKUP").value_or("?"), "Grüße");
  ::SetEnvironmentVariableW(L"BD_TEST_LOOKUP", nullptr);
  // Setting a variable to null deletes it, and a deleted variable must give no value rather than
  // an empty one.
  EXPECT_FALSE(s.LookupEnv("BD_TEST_LOOKUP").has_value());
}

TEST(Win32System, LinksAndFoldersAreChecked) {
  System s;
  // Refused for its scheme; the next address has an allowed one and fails for its space.
  EXPECT_FALSE(s.OpenUrl("file:///C:/Windows/system32/calc.exe"));
  EXPECT_FALSE(s.OpenUrl("https://example.com/a b"));
  EXPECT_FALSE(s.OpenFolder(std::filesystem::path("C:/no/such/folder")));
  EXPECT_FALSE(s.RevealFile(std::filesystem::path("C:/no/such/file.txt")));
}

// Per monitor, version 2, where the system knows it (Windows 10 1703 and
// later); Wine 8 refuses that context and takes the first per-monitor
// awareness, the fallback, which the test then expects and names.
TEST(Win32System, AsksForPerMonitorDpiAwarenessVersionTwo) {
  using ValidFn = BOOL(WINAPI*)(HANDLE);
  const auto valid = SystemFunction<ValidFn>(L"user32.dll", "IsValidDpiAwarenessContext");
  // Asks the system itself rather than its version number, so the expectation follows what
  // EnableDpiAwareness can get here.
  const bool known = valid != nullptr && valid(kPerMonitorAwareV2);
  System s;
  // Changes the awareness of the whole test process, not just of this test.
  s.EnableDpiAwareness();
  const std::string awareness = DpiAwareness();
  std::printf("DPI awareness: %s (%s)\n", awareness.c_str(),
              known ? "the system knows version 2" : "the system knows no version 2: the fallback");
  EXPECT_EQ(awareness, known ? "per monitor v2" : "per monitor");
}

}  // namespace
}  // namespace bd::platform::win32
