/*
 * Checks how log lines are cut, stamped and stored, using real files in a temporary folder under a
 * fake clock. The first two tests call the line helpers directly; the others go through a writer,
 * step the clock where they need another weekday, and read back the files and the mirror. A file's
 * modification time decides whether it is continued or emptied, and the file system stamps real
 * time, so tests that meet an existing file set that time by hand.
 */
#include "applog/writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/detail.h"
#include "applog/test_support.h"

namespace bd::applog {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::Local;
using testing::ReadText;
using testing::TempDir;

TEST(CutLevel, TakesOnlyAKnownPrefixWithItsSpace) {
  struct Case {
    // Without a known prefix the message comes back whole as INFO, so rest then equals msg.
    std::string msg, level, rest;
  } cases[] = {
      {"ERROR disk full", "ERROR", "disk full"},
      {"WARN low memory", "WARN", "low memory"},
      {"NOTE logs: x", "NOTE", "logs: x"},
      {"DEBUG tick 3", "DEBUG", "tick 3"},
      {"WARNING x", "INFO", "WARNING x"},  // the prefix is "WARN" and a space
      {"NOTE", "INFO", "NOTE"},            // no space, no level
      {"ERRORS counted", "INFO", "ERRORS counted"},
      {"error lower case", "INFO", "error lower case"},
      {"ERROR  two spaces", "ERROR", " two spaces"},
      {" ERROR leading space", "INFO", " ERROR leading space"},
      {"", "INFO", ""},
  };
  for (const Case& c : cases) {
    detail::Leveled leveled = detail::CutLevel(c.msg);
    EXPECT_EQ(leveled.level, c.level) << c.msg;
    EXPECT_EQ(leveled.msg, c.rest) << c.msg;
  }
}

TEST(FormatLine, StampLevelPaddedToFiveAndOneNewline) {
  WallTime t = Local(2026, 3, 5, 14, 7, 9, 42);  // winter: +01:00
  // The level fills five columns and a space follows, so INFO and WARN show two spaces and ERROR
  // one. A message that already ends in a newline gets no second one.
  struct Case {
    std::string msg, line;
  } cases[] = {
      {"hello", "2026-03-05T14:07:09.042+01:00 INFO  hello\n"},
      {"ERROR boom", "2026-03-05T14:07:09.042+01:00 ERROR boom\n"},
      {"WARN careful\n", "2026-03-05T14:07:09.042+01:00 WARN  careful\n"},
      {"NOTE", "2026-03-05T14:07:09.042+01:00 INFO  NOTE\n"},
      {"DEBUG x", "2026-03-05T14:07:09.042+01:00 DEBUG x\n"},
      {"", "2026-03-05T14:07:09.042+01:00 INFO  \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::FormatLine(t, c.msg), c.line) << c.msg;

  // Summer time shows its own offset.
  EXPECT_EQ(detail::FormatLine(Local(2026, 7, 1, 8, 0, 0), "x"), "2026-07-01T08:00:00.000+02:00 INFO  x\n");
}

class WriterTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so scoped restores the previous clock while clock
  // still exists, and the folder goes last.
  TempDir dir;
  FakeClock clock{Local(2026, 3, 9, 10, 0)};  // a Monday
  ScopedClock scoped{clock};
  std::shared_ptr<testing::Capture> mirror = std::make_shared<testing::Capture>();

  std::shared_ptr<Writer> NewClientWriter() {
    auto w = NewWriter(dir.Path() / "logs", "client", mirror);
    EXPECT_TRUE(w.has_value());
    return *w;
  }
};

TEST_F(WriterTest, MakesItsFolderAndNamesFilesByWeekday) {
  auto w = NewClientWriter();
  EXPECT_TRUE(std::filesystem::is_directory(dir / "logs"));
  EXPECT_EQ(w->Path(), dir / "logs" / "client-Mon.log");
  clock.Advance(24h * 4);
  // Nothing was written in between, so the path follows the clock at the time of the call, not the
  // file last opened.
  EXPECT_EQ(w->Path(), dir / "logs" / "client-Fri.log");
}

TEST_F(WriterTest, WeekOldFileIsEmptiedAndTodaysIsAppendedTo) {
  auto mon = dir / "logs/client-Mon.log";
  auto tue = dir / "logs/client-Tue.log";
  testing::WriteText(mon, "last Monday\n");
  // This is 6 days and 16 hours before the clock's Monday 10:00, so the file must count as old
  // although seven full days have not passed.
  testing::SetModTime(mon, Local(2026, 3, 2, 18, 0));  // the Monday before
  testing::WriteText(tue, "earlier on Tuesday\n");
  // Still ahead of the clock when the writer starts, but an hour old and of the same day when
  // Tuesday's line is written.
  testing::SetModTime(tue, Local(2026, 3, 10, 8, 0));

  auto w = NewClientWriter();
  w->Write("first of Monday");
  EXPECT_EQ(ReadText(mon), "2026-03-09T10:00:00.000+01:00 INFO  first of Monday\n");

  clock.Advance(23h);  // Tuesday 09:00
  w->Write("WARN first of Tuesday");
  EXPECT_EQ(ReadText(tue), "earlier on Tuesday\n2026-03-10T09:00:00.000+01:00 WARN  first of Tuesday\n");
  EXPECT_EQ(ReadText(mon), "2026-03-09T10:00:00.000+01:00 INFO  first of Monday\n") << "Monday's file stays";

  EXPECT_EQ(mirror->Text(),
            "2026-03-09T10:00:00.000+01:00 INFO  first of Monday\n"
            "2026-03-10T09:00:00.000+01:00 WARN  first of Tuesday\n");
}

TEST_F(WriterTest, NewDayThatCannotBeOpenedKeepsTheOldFileAndTriesAgain) {
  auto w = NewClientWriter();
  w->Write("monday");
  std::filesystem::create_directories(dir / "logs/client-Tue.log");  // in the way
  clock.Advance(24h);
  w->Write("tuesday 1");
  w->Write("tuesday 2");

  auto mon = testing::Lines(ReadText(dir / "logs/client-Mon.log"));
  ASSERT_EQ(mon.size(), 3u);
  EXPECT_THAT(mon[1], HasSubstr("INFO  tuesday 1"));
  auto mirrored = testing::Lines(mirror->Text());
  // One line for Monday, then an error report and the message itself for each of the two Tuesday
  // writes: 1 + 2 + 2.
  ASSERT_EQ(mirrored.size(), 5u);
  EXPECT_THAT(mirrored[1], StartsWith("applog: open "));
  EXPECT_THAT(mirrored[1], HasSubstr("client-Tue.log"));
  EXPECT_THAT(mirrored[3], StartsWith("applog: open ")) << "each line tries the new file again";

  std::filesystem::remove(dir / "logs/client-Tue.log");
  // The clock has not moved since the failures, so it is the write that tries the open again, not
  // a change of day.
  w->Write("tuesday 3");
  EXPECT_THAT(ReadText(dir / "logs/client-Tue.log"), HasSubstr("INFO  tuesday 3"));
}

TEST_F(WriterTest, FolderThatCannotBeMadeIsAnError) {
  testing::WriteText(dir / "file", "x");
  // A regular file stands where the parent folder should be, so the folder cannot be created.
  auto w = NewWriter(dir / "file" / "logs", "client", nullptr);
  ASSERT_FALSE(w.has_value());
  EXPECT_THAT(w.error().Message(), HasSubstr("file"));
}

TEST_F(WriterTest, CloseEndsTheFileAndAWriteOpensItAgain) {
  auto w = NewClientWriter();
  w->Write("one");
  EXPECT_TRUE(w->Close().has_value());
  EXPECT_TRUE(w->Close().has_value()) << "closing twice is harmless";
  // The file system stamps real time; the file was written "today" by the fake clock.
  testing::SetModTime(dir / "logs/client-Mon.log", clock.Now());
  w->Write("two");
  // Two lines show that the reopened file was appended to; had it been emptied, only "two" would
  // remain.
  EXPECT_EQ(testing::Lines(ReadText(dir / "logs/client-Mon.log")).size(), 2u);
}

}  // namespace
}  // namespace bd::applog
