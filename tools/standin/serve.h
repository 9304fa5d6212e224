// The stand-in's answers: one for every address of the client's own list
// (ctl/endpoint_list.h), each made from the world through the client's own
// wire records, so that the stand-in cannot drift from what the client
// decodes.
#pragma once

#include <functional>
#include <string>

#include <httplib.h>

#include "base/error.h"
#include "world.h"

namespace bd::standin {

// Say prints one line of what the stand-in received or answered.
using Say = std::function<void(const std::string& line)>;

// Serve installs an answer for every address of the client's list on srv,
// and a check of the token on every request. It fails, installing nothing,
// when an answer belongs to no address of the list (the client no longer
// asks it) or an address of the list has no answer.
Result<void> Serve(httplib::Server& srv, World& world, Say say);

// BulkArchive is the zip archive of a bulk answer: "bulk.json" and the
// bytes of each picture it names.
std::string BulkArchive(const std::string& index, const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace bd::standin
