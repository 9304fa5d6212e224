// The search command: one world search asked from the command line, as the
// search window would ask it, with the request and the result lines printed.
// It runs the search controllers themselves, on the calling thread, so what
// it prints is what the window would show.
#pragma once

#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "base/error.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::worldsearch {

// SearchCommand asks the search the words give (the mode first, then the
// text's words and the filters) and prints the request and the lines.
Result<void> SearchCommand(std::shared_ptr<const ctl::Client> client, std::span<const std::string> words,
                           std::FILE* out);

}  // namespace bd::worldsearch
