// The version index of a picture folder, kept as "versions.json" in it: which
// version of each kept picture the folder holds.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace bd::piclib {

inline constexpr std::string_view kIndexFile = "versions.json";

// Versions maps picture names to versions.
using Versions = std::map<std::string, std::string, std::less<>>;

// ParseIndex reads the text of "versions.json": an object of texts. Anything
// else is an empty index; a value that is no text is left out.
Versions ParseIndex(std::string_view text);

// Index is one folder's index. Its methods may be called from any thread.
class Index {
 public:
  // Index reads folder's "versions.json"; a missing or damaged file is an
  // empty index (every kept picture counts as unversioned). An empty folder
  // is an index that is never written.
  explicit Index(std::filesystem::path folder);

  // Get is the kept version of name, empty when none is recorded.
  std::string Get(std::string_view name) const;
  // Set records name's version, marking the index changed when it differs.
  void Set(std::string_view name, std::string_view version);
  // Save writes the file when it changed: one compact JSON object, keys in
  // byte order. A failed write is logged and the index stays changed.
  void Save();

 private:
  mutable std::mutex mu_;
  std::filesystem::path file_;
  Versions vers_;
  bool dirty_ = false;
};

// IndexFor is the process's one index of folder, read on its first use.
std::shared_ptr<Index> IndexFor(const std::filesystem::path& folder);

}  // namespace bd::piclib
