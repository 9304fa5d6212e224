// Small helpers shared by the tests of the frame painters.
#pragma once

#include <gtest/gtest.h>

#include "testkit/frame.h"

namespace bd::testkit {

// MustDraw draws frameLook, failing the test (and giving an empty frame) when
// it cannot be drawn.
inline Frame MustDraw(const FrameLook& frameLook) {
  auto f = DrawFrame(frameLook);
  EXPECT_TRUE(f.has_value()) << f.error().Message();
  return f ? *std::move(f) : Frame{};
}

inline bool Inside(img::Rect inner, img::Rect outer) { return inner.Intersect(outer) == inner; }

}  // namespace bd::testkit
