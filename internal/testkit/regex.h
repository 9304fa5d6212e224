// Regular expressions in tests that mean the same on every system:
// googletest's MatchesRegex and ContainsRegex take POSIX's extended syntax
// on Linux but only a small subset on Windows (no brackets, no counts).
// These use the standard library's ECMAScript syntax everywhere.
#pragma once

#include <regex>
#include <string>

#include <gmock/gmock.h>

namespace bd::testkit {

// MatchesRe: the whole text matches the pattern.
MATCHER_P(MatchesRe, pattern, "matches the regular expression \"" + std::string(pattern) + "\"") {
  return std::regex_match(std::string(arg), std::regex(pattern));
}

// ContainsRe: some part of the text matches the pattern.
MATCHER_P(ContainsRe, pattern, "contains the regular expression \"" + std::string(pattern) + "\"") {
  return std::regex_search(std::string(arg), std::regex(pattern));
}

}  // namespace bd::testkit
