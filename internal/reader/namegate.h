// The name gate: turns the character name read on the status bar into the
// character in force, switching to another name only on repeated evidence.
// The first name settles at once when its read carries two votes, after two
// reads otherwise, and after 30 s at the latest; a different name replaces a
// settled one only once it has two votes and has been seen for 30 s, unless
// the game or the status bar was away in between, when two votes suffice.
//
// Runs on the capture loop's thread only; no lock. The zero value is the
// starting state.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace bd::reader {

// A candidate name seen this long may replace the settled one.
inline constexpr std::chrono::seconds kNameSettle{30};
// Votes a candidate name needs.
inline constexpr int kNameVotes = 2;

class NameGate {
 public:
  // Feed gives the name read on this tick with its vote count (how many of
  // the scanner's reads of the crop agreed on it) and whether the reading was
  // sure enough to count, and returns the name in force. An empty name, or
  // one read without confidence, changes nothing: a doubtful read is neither
  // a candidate nor a vote, however often it comes, so a name that only ever
  // arrives doubtful never settles.
  const std::string& Feed(std::string_view name, int votes, MonoTime now, bool sure = true);

  // Away notes that the game or the status bar went away.
  void Away() { away_ = true; }

  // Current is the name in force; empty until the first name settles.
  const std::string& Current() const { return current_; }

  // Settled: a name is in force, no other name is pending and nothing went
  // away since it was last read.
  bool Settled() const { return !current_.empty() && candidate_.empty() && !away_; }

  // Switching: another name is pending with at least two votes.
  bool Switching() const { return !candidate_.empty() && votes_ >= kNameVotes; }

 private:
  std::string current_;
  std::string candidate_;
  int votes_ = 0;
  MonoTime firstAt_{};
  bool away_ = false;
};

}  // namespace bd::reader
