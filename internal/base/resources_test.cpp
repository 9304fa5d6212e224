/*
 * Checks lookup and listing against a small registered table holding samples/deep/a.txt,
 * samples/labels.txt, samples/one.bin and top.txt.
 */
#include "base/resources.h"

#include <gtest/gtest.h>

namespace bd::res {
namespace {

TEST(Resources, OpenReadsEmbeddedBytes) {
  auto labels = Open("samples/labels.txt");
  ASSERT_TRUE(labels.has_value());
  EXPECT_EQ(*labels, "level\nexp\n");
  EXPECT_EQ(labels->data()[labels->size()], '\0') << "embedded files end with a NUL byte";
  // Open strips leading slashes, so this finds the key "top.txt".
  EXPECT_EQ(Open("/top.txt").value_or(""), "top");
}

TEST(Resources, MissingPathsAreAbsent) {
  // Folders are not keys of their own; they exist only as prefixes of file paths, so opening one
  // finds nothing.
  for (std::string_view p : {"samples", "samples/", "nope.txt", "samples/labels", ""}) {
    EXPECT_FALSE(Open(p).has_value()) << p;
  }
}

TEST(Resources, ListShowsOneLevel) {
  // "deep/" stands for samples/deep/a.txt, which only Walk names in full.
  EXPECT_EQ(List("samples"), (std::vector<std::string>{"deep/", "labels.txt", "one.bin"}));
  EXPECT_EQ(List("samples/"), List("samples"));
  EXPECT_EQ(List(""), (std::vector<std::string>{"samples/", "top.txt"}));
  EXPECT_TRUE(List("sam").empty()) << "a folder name is matched whole";
}

TEST(Resources, WalkListsEveryFileBelow) {
  EXPECT_EQ(Walk("samples"), (std::vector<std::string>{"samples/deep/a.txt", "samples/labels.txt",
                                                       "samples/one.bin"}));
}

}  // namespace
}  // namespace bd::res
