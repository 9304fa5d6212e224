// Test helpers of the protocol tests: fixtures and the write-back check.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/wire.h"

namespace bd::protocol::testing {

// ReadFixture returns a file of testdata/, or "" (and a test failure).
inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(BD_TESTDATA) / name, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// WritesBack decodes text into a T and checks that writing it again gives the
// same JSON, key order included. With every key present in text this catches
// a misspelt key (its value is lost or renamed), a wrong order and a key that
// the encoder leaves out.
template <class T>
T WritesBack(const std::string& text, const std::string& what) {
  auto want = wire::ParseJSON(text);
  EXPECT_TRUE(want.has_value()) << what << ": " << want.error().Message();
  auto got = wire::Unmarshal<T>(text);
  EXPECT_TRUE(got.has_value()) << what << ": " << got.error().Message();
  if (!want || !got) return T{};
  // Numbers compare by value: a float member writes 600 back as 600.0.
  const wire::Json wrote = wire::Encode(*got);
  EXPECT_TRUE(wrote == *want) << what << "\nwrote: " << wire::MarshalIndent(wrote)
                              << "\nwant:  " << wire::MarshalIndent(*want);
  auto again = wire::Unmarshal<T>(wire::Marshal(*got));
  EXPECT_TRUE(again.has_value() && *again == *got) << what << ": not the same after a second trip";
  return *got;
}

template <class T>
T FixtureWritesBack(const std::string& name) {
  return WritesBack<T>(ReadFixture(name), name);
}

}  // namespace bd::protocol::testing
