// Test support for the Leptonica functions the program defines itself: each
// is checked against Leptonica's own on the same input.
#pragma once

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <string>

namespace bd::ocr {

// ExpectSamePix expects ours to be Leptonica's picture theirs: the same
// pixels, and the same size, depth, samples a pixel, words a row,
// resolution, input format, colour map (present or not) and text. Both must
// exist.
inline void ExpectSamePix(Pix* ours, Pix* theirs, const std::string& what) {
  ASSERT_NE(ours, nullptr) << what;
  ASSERT_NE(theirs, nullptr) << what;
  l_int32 same = 0;
  ASSERT_EQ(pixEqual(ours, theirs, &same), 0) << what;
  EXPECT_TRUE(same) << what;
  EXPECT_EQ(pixGetWidth(ours), pixGetWidth(theirs)) << what;
  EXPECT_EQ(pixGetHeight(ours), pixGetHeight(theirs)) << what;
  EXPECT_EQ(pixGetDepth(ours), pixGetDepth(theirs)) << what;
  EXPECT_EQ(pixGetSpp(ours), pixGetSpp(theirs)) << what;
  EXPECT_EQ(pixGetWpl(ours), pixGetWpl(theirs)) << what;
  EXPECT_EQ(pixGetXRes(ours), pixGetXRes(theirs)) << what;
  EXPECT_EQ(pixGetYRes(ours), pixGetYRes(theirs)) << what;
  EXPECT_EQ(pixGetInputFormat(ours), pixGetInputFormat(theirs)) << what;
  EXPECT_EQ(pixGetColormap(ours) == nullptr, pixGetColormap(theirs) == nullptr) << what;
  const char* ourText = pixGetText(ours);
  const char* theirText = pixGetText(theirs);
  EXPECT_EQ(ourText == nullptr ? "(none)" : std::string(ourText),
            theirText == nullptr ? "(none)" : std::string(theirText))
      << what;
}

}  // namespace bd::ocr
