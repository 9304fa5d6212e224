#include "ctl/picture_path.h"

#include <gtest/gtest.h>

#include <string>

namespace bd::ctl {
namespace {

const std::string kHex64 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// A picture name from the server becomes a path only when it is exactly 64
// lower-case hex digits: anything else could climb out of the folder, name
// another file or be no name of the server's at all.
TEST(PicPath, OnlySixtyFourLowerCaseHexDigitsNameAPicture) {
  struct Case {
    std::string name;
    std::string want;
  };
  std::string upper = kHex64;
  upper[10] = 'A';
  std::string nonHex = kHex64;
  nonHex[63] = 'g';
  const Case cases[] = {
      {kHex64, "/gamepics/" + kHex64 + ".png"},
      {kHex64.substr(0, 63), ""},                // 63
      {kHex64 + "0", ""},                        // 65
      {upper, ""},                               // upper case
      {nonHex, ""},                              // a letter past f
      {"../" + kHex64.substr(3), ""},            // 64 characters climbing out
      {kHex64.substr(0, 60) + ".png", ""},       // an extension of its own
      {kHex64.substr(0, 32) + "/" + kHex64.substr(33), ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PicPath(c.name), c.want) << c.name;
    EXPECT_EQ(GamePicName(c.name), !c.want.empty()) << c.name;
  }
}

TEST(PicturePath, TheStoresFoldersAndExactGamePictures) {
  struct Case {
    std::string path;
    bool want;
  };
  const Case cases[] = {
      {"/images/mob/1.png", true},
      {"/maps/100000000.png", true},
      {"/gamepics/" + kHex64 + ".png", true},
      {"/gamepics/" + kHex64.substr(1) + ".png", false},
      {"/gamepics/" + kHex64 + "0.png", false},
      {"/gamepics/" + kHex64 + ".webp", false},
      {"/gamepics/" + kHex64 + ".png/x", false},
      {"/gamepics/" + kHex64, false},
      {"/gamepics/mob.png", false},
      {"/gamepics/../api/x" + kHex64.substr(10) + ".png", false},
      {"/images/../api/x", false},
      {"/maps/..%2f/x", false},
      {"/api/status", false},
      {"images/1.png", false},
      {"/imagesx/1.png", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PicturePath(c.path), c.want) << c.path;
}

}  // namespace
}  // namespace bd::ctl
