// The picture store: game pictures kept in a folder beside the client's
// configuration with their versions, read from there or from the installed
// pack, and fetched from the server in bulk (one by one from a server
// without the bulk request). Every failure ends in a picture without image,
// never in an error: the windows draw without it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "piclib/picture.h"
#include "piclib/piclib.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::piclib {

// The picture folders beside the client configuration file.
inline constexpr std::string_view kVistrelFolder = "vistrel-pictures";
inline constexpr std::string_view kWorldFolder = "worldmap-pictures";
// The pack's file in the program's folder.
inline constexpr std::string_view kPackFile = "pictures.zip";

// Paths one bulk request asks for at most.
inline constexpr size_t kBulkBatch = 2000;
// An unversioned picture is fetched again after a day, a failed one after an hour.
inline constexpr std::chrono::hours kUnversionedAge{24};
inline constexpr std::chrono::hours kRetryAfter{1};

using Pictures = std::map<std::string, Picture, std::less<>>;

// Want is a picture path with the version the server names for it (empty
// when it names none).
struct Want {
  std::string path;
  std::string ver;
  bool operator==(const Want&) const = default;
};

// Store is one picture folder with the pack beside it (null for none); an
// empty folder keeps nothing on disk. Its methods may be called from several
// tasks at once.
class Store {
 public:
  Store(std::filesystem::path folder, const Library* pack);

  const std::filesystem::path& Folder() const { return folder_; }

  // Read is the picture of path as kept in the folder or the pack: the
  // pack's copy when the folder has none, or when the pack's version is
  // later than the kept one (or the kept one is unknown). An unsafe name
  // gives an empty picture without looking at the pack.
  Picture Read(std::string_view path) const;
  // ReadLibrary is the pack's copy of path, stamped now; empty when the
  // pack does not list it or it does not decode.
  Picture ReadLibrary(std::string_view path) const;

  // Load fetches one picture with the day's date as its version parameter
  // and keeps it in the folder (not in the index). Stamped now; without
  // image when the fetch or the decoding failed.
  Picture Load(const ctl::Client& client, std::string_view path, WallTime now) const;

  // Fetch fetches the wanted paths in bulk requests of kBulkBatch, in order,
  // and gives a picture for every path the server answered; an answer for a
  // path that was not asked is dropped. A server without the bulk request
  // is asked one picture at a time, each then recording the wanted version,
  // and any other failure of a batch gives its paths empty pictures stamped
  // now. Pictures are kept in the folder under safe names only, their
  // versions in the folder's index, which is saved on the way out. Once stop
  // is requested no further batch is asked and no further picture decoded:
  // the paths not reached get no picture.
  Pictures Fetch(const ctl::Client& client, const std::vector<Want>& wants, WallTime now,
                 const std::stop_token& stop = {}) const;

 private:
  // keepFile writes a fetched picture's bytes under its name; false when the
  // name is unsafe or the write failed (both logged).
  bool keepFile(std::string_view path, std::string_view bytes) const;

  std::filesystem::path folder_;
  const Library* pack_;
};

// Needed tells whether a cached picture (null: none) must be fetched for the
// server's version: a different version that is not older, an unversioned
// picture not from the pack a day old, a failed one an hour old.
bool Needed(const Picture* p, std::string_view serverVersion, WallTime now);

// Due tells whether a world map picture must be fetched: none yet, never
// had, or had a day ago (an hour for one without image).
bool Due(const Picture* p, WallTime now);

// InstalledLibrary is the pack beside the program, opened on first use;
// null when there is none or it cannot be opened (logged once).
const Library* InstalledLibrary();

}  // namespace bd::piclib
