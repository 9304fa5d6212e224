// ClientKeys: the keys of "client.json" as the running client last read or
// wrote them, for the features that keep a setting there (the store's Live
// Store switch) and for a settings export. The controller's own switches
// stay in its LiveSettings; this record holds every key of the file. Any
// thread.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "base/wire.h"

namespace bd::clientapp {

class ClientKeys {
 public:
  // Load takes every key of the file at path; a file that cannot be read or
  // is not a JSON object leaves the record as it was (the configuration's
  // own load has reported it).
  void Load(const std::filesystem::path& path);
  // Get is the key's value, null when the file has none.
  wire::Json Get(std::string_view key) const;
  // Set takes the changed keys' new values (before they are written).
  void Set(const std::map<std::string, wire::Json>& changes);

 private:
  mutable std::mutex mu_;
  std::map<std::string, wire::Json, std::less<>> keys_;
};

}  // namespace bd::clientapp
