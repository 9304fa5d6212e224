// The client's own release notes: one JSON file per released version under
// "releases/", and a translation table per interface language under
// "releases/i18n/", embedded with the program's resources. They are read and
// checked strictly once, then served newest first in the player's language.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "base/wire.h"

namespace bd::news {

// Sections is one box of a release: a line per change, in five lists.
struct Sections {
  std::vector<std::string> New;
  std::vector<std::string> Updated;
  std::vector<std::string> Removed;
  std::vector<std::string> UI;
  std::vector<std::string> Fixes;

  // lists is the five lists in the order new, updated, removed, ui, fixes.
  std::vector<const std::vector<std::string>*> lists() const;
  std::vector<std::vector<std::string>*> lists();
  bool operator==(const Sections&) const = default;
};
BD_WIRE_RECORD(Sections);

// Boxes holds the changes of the server's web pages and of this program.
struct Boxes {
  Sections Web;
  Sections Client;
  bool operator==(const Boxes&) const = default;
};
BD_WIRE_RECORD(Boxes);

struct Release {
  std::string Version;
  std::string Date;      // YYYY-MM-DD
  std::string Headline;  // may be empty
  Boxes boxes;

  // lines is the headline (when there is one), then every line of the web
  // box and then of the client box, each box's lists in their order.
  std::vector<std::string> lines() const;
  bool operator==(const Release&) const = default;
};
BD_WIRE_RECORD(Release);

// FileTree is a read-only tree of files: the embedded resources, or a test's.
class FileTree {
 public:
  virtual ~FileTree() = default;
  // Files is the paths of the files directly inside folder matching
  // "*<suffix>", with the folder in front, in lexical order.
  virtual Result<std::vector<std::string>> Files(std::string_view folder, std::string_view suffix) const = 0;
  virtual Result<std::string> Read(std::string_view path) const = 0;
};

// EmbeddedTree is the program's own resources.
class EmbeddedTree : public FileTree {
 public:
  Result<std::vector<std::string>> Files(std::string_view folder, std::string_view suffix) const override;
  Result<std::string> Read(std::string_view path) const override;
};

class Notes {
 public:
  // Releases is the releases not newer than upTo (every one when upTo is
  // not a version), newest first, with headline and lines in language lang
  // (English for a language the program does not speak). The list is built
  // once per language and version and shared: callers only read it.
  std::shared_ptr<const std::vector<Release>> Releases(std::string_view lang, std::string_view upTo) const;

 private:
  friend Result<std::shared_ptr<const Notes>> Parse(const FileTree& tree);

  std::vector<Release> all_;  // newest first
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> tr_;
  mutable std::mutex mu_;
  mutable std::unordered_map<std::string, std::shared_ptr<const std::vector<Release>>> cache_;
};

// Default is the embedded notes, read and checked at the first call; every
// later call returns the same notes or the same error. Any thread.
Result<std::shared_ptr<const Notes>> Default();

// Parse reads and checks every release and translation table of tree; the
// first fault is the error and no notes are made.
Result<std::shared_ptr<const Notes>> Parse(const FileTree& tree);

// parseRelease reads and checks one release file.
Result<Release> parseRelease(const FileTree& tree, std::string_view path);

}  // namespace bd::news
