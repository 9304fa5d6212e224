// usage: how often the client's windows and tabs are used, counted in memory
// and reported to the server about once a minute. Only a fixed set of keys
// is ever counted and each count is capped, so a report stays small whatever
// the callers do.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace bd::usage {

// The cap of one key's count.
inline constexpr int64_t kMaxCount = 1000;

// Counts is a report's body: key to count.
using Counts = std::map<std::string, int64_t>;

// Web, Client and Tab form the keys of the server's web pages ("web:"), of
// the client's windows and panels ("client:") and of the control widget's
// tabs ("client:tab:").
std::string Web(std::string_view name);
std::string Client(std::string_view name);
std::string Tab(std::string_view name);

// Valid tells whether key is one of the 41 keys that may be counted.
bool Valid(std::string_view key);

// Pending holds the counts not yet reported. Add comes from the UI thread,
// Take and Restore from the status poll and the stopping main thread.
class Pending {
 public:
  // Add counts one use of key; keys outside the valid set are ignored.
  void Add(std::string_view key);

  // Take hands over the counts and leaves none.
  Counts Take();

  // Restore merges counts that could not be sent back in, capped; invalid
  // keys and counts of 0 or less are dropped.
  void Restore(const Counts& counts);

 private:
  std::mutex mu_;
  Counts m_;
};

}  // namespace bd::usage
