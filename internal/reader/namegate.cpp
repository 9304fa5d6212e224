/*
 * Weighs each sure read against the name in force and one pending candidate, whose votes and
 * first-seen time restart when yet another name arrives.
 */
#include "reader/namegate.h"

namespace bd::reader {

const std::string& NameGate::Feed(std::string_view name, int votes, MonoTime now, bool sure) {
  if (name.empty() || !sure) return current_;
  if (name == current_) {
    candidate_.clear();
    votes_ = 0;
    away_ = false;
    return current_;
  }
  if (name == candidate_) {
    votes_ += votes;
  } else {
    candidate_ = std::string(name);
    votes_ = votes;
    firstAt_ = now;
  }
  const bool old = now - firstAt_ >= kNameSettle;
  const bool enoughVotes = votes_ >= kNameVotes;
  // Age alone settles only a first name; replacing one takes votes plus either age or an absence.
  if ((current_.empty() && old) || (enoughVotes && (current_.empty() || away_ || old))) {
    current_ = std::move(candidate_);
    candidate_.clear();
    votes_ = 0;
    away_ = false;
  }
  return current_;
}

}  // namespace bd::reader
