/*
 * Checks that the returned path can be opened repeatedly and that a later file leaves an earlier
 * one intact.
 */
#include "base/bytefile.h"

#include <string>

#include <gtest/gtest.h>

#include "base/files.h"

namespace bd {
namespace {

TEST(FileOfBytes, ReadsBackTheBytesEveryTime) {
  // The length is given because the text holds a zero byte, where a plain C string would end.
  std::string bytes("font\0data\xff", 10);
  // Counting past 255 wraps round, so each byte value occurs.
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i);
  auto path = FileOfBytes("sample.ttf", bytes);
  ASSERT_TRUE(path) << path.error().Message();
  for (int i = 0; i < 2; ++i) {
    auto read = ReadFile(PathFromUtf8(*path));
    ASSERT_TRUE(read) << read.error().Message();
    EXPECT_EQ(*read, bytes);
  }
  // Other bytes under the same name make another file.
  auto other = FileOfBytes("sample.ttf", "other");
  ASSERT_TRUE(other) << other.error().Message();
  EXPECT_NE(*other, *path);
  EXPECT_EQ(ReadFile(PathFromUtf8(*other)).value_or(""), "other");
  EXPECT_EQ(ReadFile(PathFromUtf8(*path)).value_or(""), bytes);
}

}  // namespace
}  // namespace bd
