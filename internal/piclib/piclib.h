// piclib: the read-only picture pack "pictures.zip" an installed client may
// carry beside the program, so that a new installation shows monster, item
// and map pictures and the world map before it has downloaded any.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "protocol/picpack.h"

struct zip;

namespace bd::piclib {

// Bytes one entry of the pack may unpack to; a larger entry is never read.
inline constexpr std::size_t kMaxEntryBytes = 16 << 20;
// What the pack may unpack to in all and how many entries it may hold: a pack
// beyond these is refused whole rather than trusted.
inline constexpr std::size_t kMaxTotalBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMaxEntries = 50'000;

// The pack's index and world-map data, by their paths in the pack.
inline constexpr std::string_view kIndexPath = "/library.json";
inline constexpr std::string_view kWorldPath = "/worldmap.json";

// PictureFound is a picture of the pack with its version.
struct PictureFound {
  std::string bytes;
  std::string version;  // the index's version for the path
  bool found = false;   // the bytes could be read
};

// Library is the opened pack. It is only read after Open and may be shared
// by several tasks; reads of entries take turns on the one open file.
class Library {
 public:
  // Open opens the pack at file and reads its index. It fails with
  // "piclib: %s: no index" when "library.json" is missing, too large,
  // unreadable or not JSON of the index's shape, and refuses a pack with an
  // entry name holding "..", a backslash or an absolute path, with more than
  // kMaxEntries entries or more than kMaxTotalBytes unpacked.
  static Result<std::unique_ptr<Library>> Open(const std::filesystem::path& file);

  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Picture returns the picture at path (beginning with "/", as the server
  // names it). Only paths the index lists are looked up, even when the pack
  // holds other entries; a listed path whose entry is missing or unreadable
  // gives the version with found false.
  PictureFound Picture(std::string_view path) const;

  // Ver is the index's version of path, empty when the index does not list it.
  std::string Ver(std::string_view path) const;

  // World returns the bytes of "worldmap.json", none when missing or unreadable.
  std::optional<std::string> World() const;

  const protocol::LibraryIndex& Index() const { return index_; }

 private:
  struct Entry {
    unsigned long long index = 0;  // position in the archive
    unsigned long long size = 0;   // declared unpacked size
  };

  Library() = default;
  // ReadEntry reads the entry at path ("/" + its name in the pack); none when
  // there is no such entry, it declares more than kMaxEntryBytes or it
  // cannot be read.
  std::optional<std::string> ReadEntry(std::string_view path) const;

  // One open archive handle reads one entry at a time.
  mutable std::mutex mu_;
  struct zip* zr_ = nullptr;
  std::map<std::string, Entry, std::less<>> files_;
  protocol::LibraryIndex index_;
};

}  // namespace bd::piclib
