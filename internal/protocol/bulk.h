// The knowledge base's bulk download: one request for many map views and
// pictures, answered by one zip archive whose "bulk.json" says what it holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/wire.h"
#include "protocol/vistrel.h"

namespace bd::protocol {

// BulkHave is a map view wanted, with the version the client holds (empty
// when it holds none).
struct BulkHave {
  std::string id{};
  std::string v{};

  bool operator==(const BulkHave&) const = default;
};
BD_WIRE_RECORD(BulkHave);

// BulkRequest is the body of the bulk request.
struct BulkRequest {
  std::vector<BulkHave> maps{};
  bool near = false;  // also the views of the maps near those asked for
  // The world data's version the client holds; absent: the world data is not
  // wanted.
  std::optional<std::string> world{};
  std::vector<std::string> pictures{};  // picture paths wanted

  bool operator==(const BulkRequest&) const = default;
};
BD_WIRE_RECORD(BulkRequest);

// BulkMap is the answer for one map view.
struct BulkMap {
  std::string id{};
  std::string v{};  // version of the view sent
  bool same = false;     // the client's version is current; no view sent
  bool unknown = false;  // the server does not know the map
  std::optional<VistrelView> view{};

  bool operator==(const BulkMap&) const = default;
};
BD_WIRE_RECORD(BulkMap);

// BulkWorld is the answer for the world data.
struct BulkWorld {
  std::string v{};
  bool same = false;
  wire::Raw data{};

  bool operator==(const BulkWorld&) const = default;
};
BD_WIRE_RECORD(BulkWorld);

// BulkPicture is the answer for one picture path.
struct BulkPicture {
  std::string path{};  // as asked for
  std::string v{};
  std::string file{};  // the archive entry that holds the picture's bytes
  bool missing = false;  // the server has no such picture
  bool later = false;    // not ready yet; ask again later

  bool operator==(const BulkPicture&) const = default;
};
BD_WIRE_RECORD(BulkPicture);

// BulkAnswer is the archive's entry "bulk.json".
struct BulkAnswer {
  std::vector<BulkMap> maps{};
  std::optional<BulkWorld> world{};
  std::vector<BulkPicture> pictures{};

  bool operator==(const BulkAnswer&) const = default;
};
BD_WIRE_RECORD(BulkAnswer);

}  // namespace bd::protocol
