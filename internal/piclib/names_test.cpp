/*
 * Table tests for the path and name rules and for the time read out of a version string. Each
 * table pairs an input with its expected answer, and each check prints the input so that a failing
 * row can be told from the others.
 */
#include "piclib/names.h"

#include <gtest/gtest.h>

#include <string>

#include "piclib/version.h"

namespace bd::piclib {
namespace {

TEST(Names, OnlyCheckedNamesBecomeFileNames) {
  struct Case {
    std::string name;
    bool safe;
  };
  // The limit of 80 counts what stands before the final extension, so 80 letters plus ".png" pass
  // and 81 fail. In "x.y.z.png" the inner dots belong to that part, while "mob.png.exe" fails
  // because the whole name must match.
  const Case cases[] = {
      {"mob-100100.png", true},
      {"Snail_2.webp", true},
      {"a.gif", true},
      {"x.y.z.png", true},
      {std::string(80, 'a') + ".png", true},
      {std::string(81, 'a') + ".png", false},  // over 80 before the extension
      {".png", false},                          // nothing before the extension
      {"mob.jpg", false},
      {"mob.PNG", false},
      {"mob.png.exe", false},
      {"../mob.png", false},
      {"mob\\x.png", false},
      {"mob x.png", false},
      {"möb.png", false},
      {"mob.png\n", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeName(c.name), c.safe) << c.name;
}

TEST(Names, NameIsTheLastElementOfThePath) {
  EXPECT_EQ(NameOf("/images/mob/100100.png"), "100100.png");
  EXPECT_EQ(NameOf("/images/mob/100100.png//"), "100100.png");
  EXPECT_EQ(NameOf("plain.png"), "plain.png");
  // A path of slashes alone leaves an empty name, which SafeName refuses.
  EXPECT_EQ(NameOf("/"), "");
}

TEST(Names, OnlyThePictureStoreIsFetchedOneByOne) {
  struct Case {
    const char* path;
    bool fetchable;
  };
  // "/imagesx/1.png" shows that the folder must match up to its slash, and "/maps/..%2f/x" that
  // ".." is refused even before an encoded slash.
  const Case cases[] = {
      {"/images/mob/1.png", true}, {"/maps/100000000.png", true}, {"/api/status", false},
      {"/images/../api/x", false}, {"images/1.png", false},         {"/imagesx/1.png", false},
      {"/maps/..%2f/x", false},    {"", false},
      {"/gamepics/0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef.png", true},
      {"/gamepics/0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef.png", false},
      {"/gamepics/mob.png", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Fetchable(c.path), c.fetchable) << c.path;
}

TEST(Versions, TheTimeIsTheBase36PartAfterTheLastHyphen) {
  using std::chrono::seconds;
  struct Case {
    const char* version;
    WallTime want;
  };
  // "v-10" reads as 1 × 36 + 0 = 36 seconds, and "a-b-z" uses only the "z", 35. A version without
  // a readable time gives the zero time, so it compares as older than one with a later time.
  const Case cases[] = {
      {"mob-1", WallTime{} + seconds(1)},
      {"a-b-z", WallTime{} + seconds(35)},
      {"v-10", WallTime{} + seconds(36)},
      {"v-TGQHC0", WallTime{} + seconds(1781628480)},  // capitals read as small letters
      {"nohyphen", WallTime{}},
      {"v-", WallTime{}},
      {"v-1.5", WallTime{}},
      {"v-zzzzzzzzzzzzzzzz", WallTime{}},  // past what a clock can hold
  };
  for (const Case& c : cases) EXPECT_EQ(VerTime(c.version), c.want) << c.version;
}

}  // namespace
}  // namespace bd::piclib
