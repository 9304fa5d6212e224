/*
 * Tests RedactConfig on its own and ZipLogs through the zips it writes. The bundle tests lay out
 * files of chosen ages in a temporary home folder, save into another folder and read the result
 * back with ReadZip or ZipTimes. The ages matter: they decide the order of the log entries and
 * which files still fit the limits.
 */
#include <ctime>
#include <fstream>
#include <map>
#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <zip.h>

#include "base/files.h"
#include "base/systime.h"
#include "logbundle/bundle_test_support.h"
#include "logbundle/logbundle.h"
#include "testkit/tempdir.h"

namespace bd::logbundle {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using test_support::ReadZip;
using test_support::WriteFile;

// Sparse files of a given size: the limits are tested without writing 100s of MiB.
void SparseFile(const fs::path& p, int64_t size, int ageSeconds) {
  // Creates the folders and an empty file, which resize_file then extends without any data being
  // written.
  WriteFile(p, "", ageSeconds);
  fs::resize_file(p, static_cast<uintmax_t>(size));
  // Resizing changes the modification time, so the age has to be set again.
  fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
}

// Modification times of a written zip's entries, by name, as local times.
std::map<std::string, std::tm> ZipTimes(const fs::path& p) {
  std::map<std::string, std::tm> out;
  int code = 0;
  zip_t* z = zip_open(PathUtf8(p).c_str(), ZIP_RDONLY, &code);
  EXPECT_NE(z, nullptr);
  if (z == nullptr) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); i++) {
    zip_stat_t st;
    zip_stat_index(z, i, 0, &st);
    std::tm tm{};
    // A zip stores local date fields, which libzip turns into a time_t; this turns them back into
    // the fields as stored.
    LocalTm(st.mtime, tm);
    out[st.name] = tm;
  }
  zip_discard(z);
  return out;
}

TEST(Redact, MasksOnlyTheTokens) {
  std::string out = RedactConfig(
      R"({"token":"","deviceToken":"c2VhbGVk","tokenFile":"C:/t.txt","serverUrl":"https://x","a":1})");
  auto j = nlohmann::json::parse(out);
  EXPECT_EQ(j["token"], "(empty)");
  EXPECT_EQ(j["deviceToken"], "(set)");
  EXPECT_EQ(j["tokenFile"], "C:/t.txt");
  EXPECT_EQ(j["serverUrl"], "https://x");
  EXPECT_THAT(out, Not(HasSubstr("c2VhbGVk")));
  // "a" comes last in the input and first here, which shows the sorting of the keys as well as the
  // indentation.
  EXPECT_TRUE(out.starts_with("{\n  \"a\": 1,\n  \"deviceToken\""));
  // A number is not an empty value, so it is masked as "(set)" like a real token.
  EXPECT_EQ(nlohmann::json::parse(RedactConfig(R"({"token":null,"deviceToken":7})"))["deviceToken"], "(set)");
  EXPECT_EQ(nlohmann::json::parse(RedactConfig(R"({"token":null})"))["token"], "(empty)");
  // Broken text, an array, no text at all and a bare string: the array and the string are valid
  // JSON, yet not objects, and get the same note.
  for (const char* bad : {"{", "[1]", "", "\"token\""}) {
    EXPECT_EQ(RedactConfig(bad), R"({"note": "client.json is not valid JSON; left out"})") << bad;
  }
  // The length of the note alone: nothing of the input is added to it.
  EXPECT_EQ(RedactConfig("x").size(), 51u);
}

TEST(Bundle, EntriesInOrderWithTheConfigMasked) {
  testkit::TempDir home{"bundle"}, desk{"bundle"};
  // The logs are not written in order of age, so the expected order, 10 s, 100 s, then 300 s old,
  // can only come from sorting by time.
  WriteFile(home.path / "logs" / "client-Monday.log", "old lines", 300);
  WriteFile(home.path / "logs" / "ocr" / "1.txt", "ocr", 100);
  WriteFile(home.path / "logs" / "client-Tuesday.log", "new lines", 10);
  WriteFile(home.path / "widget.json", R"({"theme":"dark"})", 0);
  WriteFile(home.path / "client.json", R"({"token":"s3cret","deviceToken":"","serverUrl":"http://h"})", 0);
  WriteFile(home.path / "logs" / "token.txt", "s3cret", 50);  // the token file, kept out

  // At 50 s old, token.txt would be the second entry if the exclusion did not work.
  auto b = ZipLogs(desk.path, home.path, Now(), {home.path / "logs" / "token.txt"});
  ASSERT_TRUE(b) << b.error().Message();
  // Three logs, the two settings files and the report.
  EXPECT_EQ(b->files, 6);
  EXPECT_EQ(b->path.parent_path(), desk.path);
  auto entries = ReadZip(b->path);
  std::vector<std::string> names;
  for (const auto& [n, d] : entries) names.push_back(n);
  EXPECT_THAT(names, ElementsAre("logs/client-Tuesday.log", "logs/ocr/1.txt", "logs/client-Monday.log",
                                 "widget.json", "client.json", "report.txt"));
  EXPECT_EQ(entries[3].second, R"({"theme":"dark"})");
  EXPECT_EQ(entries[4].second,
            "{\n  \"deviceToken\": \"(empty)\",\n  \"serverUrl\": \"http://h\",\n  \"token\": \"(set)\"\n}");
  EXPECT_TRUE(entries[5].second.starts_with("Brannockdale client 0.1.123, windows/amd64, "));
  EXPECT_THAT(entries[5].second, Not(HasSubstr("Left out")));
  // The secret was in both client.json and the token file, so every entry is searched for it, the
  // report included.
  for (const auto& [n, d] : entries) EXPECT_THAT(d, Not(HasSubstr("s3cret"))) << n;
  // Nothing but the bundle is left on the Desktop.
  EXPECT_EQ(std::distance(fs::directory_iterator(desk.path), fs::directory_iterator{}), 1);
}

TEST(Bundle, LimitsLeaveFilesOutAndNameThem) {
  testkit::TempDir home{"bundle"}, desk{"bundle"};
  // As the newest file it is looked at first, and its size must not count toward the total: 40 +
  // 30 + 30 MiB would leave no room for c.log.
  SparseFile(home.path / "logs" / "huge.log", 40LL << 20, 5);   // over the per-file limit
  SparseFile(home.path / "logs" / "a.log", 30LL << 20, 10);     // newest fitting files...
  SparseFile(home.path / "logs" / "b.log", 30LL << 20, 20);
  SparseFile(home.path / "logs" / "c.log", 30LL << 20, 30);
  SparseFile(home.path / "logs" / "d.log", 30LL << 20, 40);     // ...120 MiB so far
  // 120 + 20 = 140 MiB, over the total although the file is within the per-file limit.
  SparseFile(home.path / "logs" / "e.log", 20LL << 20, 50);     // would pass 128 MiB
  WriteFile(home.path / "logs" / "small.log", "tiny", 60);       // older, still fits
  auto b = ZipLogs(desk.path, home.path, Now());
  ASSERT_TRUE(b) << b.error().Message();
  auto entries = ReadZip(b->path);
  std::vector<std::string> names;
  for (const auto& [n, d] : entries) names.push_back(n);
  // No settings files were written in this test, so the report follows the logs directly.
  EXPECT_THAT(names, ElementsAre("logs/a.log", "logs/b.log", "logs/c.log", "logs/d.log", "logs/small.log",
                                 "report.txt"));
  // The files are named in the order they were refused, newest first.
  EXPECT_THAT(entries.back().second,
              HasSubstr("\nLeft out (too large, or the zip's total reached):\n  huge.log (40 MB)\n  e.log (20 MB)\n"));
}

TEST(Bundle, OnlyLogFilesCarryATime) {
  testkit::TempDir home{"bundle"}, desk{"bundle"};
  // Three days, the same 72 hours that the expected time below goes back.
  WriteFile(home.path / "logs" / "client.log", "lines", 3 * 86400);
  WriteFile(home.path / "widget.json", "{}", 0);
  WriteFile(home.path / "client.json", "{}", 0);
  auto b = ZipLogs(desk.path, home.path, Now());
  ASSERT_TRUE(b) << b.error().Message();
  auto times = ZipTimes(b->path);
  ASSERT_EQ(times.size(), 4u);
  for (const char* made : {"widget.json", "client.json", "report.txt"}) {
    const std::tm& tm = times[made];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    EXPECT_EQ(std::tuple(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec),
              std::tuple(1980, 1, 1, 0, 0, 0))
        << made;
  }
  // The log file keeps its own time (zip times have a 2 s grain).
  std::tm logTime = times["logs/client.log"];
  auto want = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - std::chrono::hours(72));
  // The 60 s allow for the coarse zip time and for the time that passes between writing the file
  // and computing want.
  EXPECT_NEAR(static_cast<double>(std::mktime(&logTime)), static_cast<double>(want), 60);
}

TEST(Bundle, SecondBundleOfTheDayCarriesTheTime) {
  testkit::TempDir home{"bundle"}, desk{"bundle"};
  // Both bundles get the same time, so only the first one's presence in the folder can make the
  // second name longer.
  WallTime t = Now();
  auto first = ZipLogs(desk.path, home.path, t);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->files, 3);  // no logs: the count is the log files plus 3
  auto second = ZipLogs(desk.path, home.path, t);
  ASSERT_TRUE(second);
  EXPECT_NE(first->path, second->path);
  // Only the lengths are compared, since the date is that of the test run. The second name is
  // seven characters longer, a dash and six digits.
  EXPECT_EQ(first->path.filename().string().size(), std::string("Brannockdale-logs-2026-03-05.zip").size());
  EXPECT_EQ(second->path.filename().string().size(), std::string("Brannockdale-logs-2026-03-05-140709.zip").size());
}

// The destination folder does not exist, so the save must fail, and it must not create the folder
// on the way.
TEST(Bundle, AFailureLeavesNothing) {
  testkit::TempDir home{"bundle"};
  auto b = ZipLogs(home.path / "missing-desktop", home.path, Now());
  ASSERT_FALSE(b);
  EXPECT_FALSE(fs::exists(home.path / "missing-desktop"));
}

}  // namespace
}  // namespace bd::logbundle
