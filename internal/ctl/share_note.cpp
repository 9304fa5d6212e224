/*
 * Turns a failed share's error into one sentence for the player, going by the HTTP status and
 * reading the body only to tell two kinds of 409 apart.
 */
#include "ctl/share_note.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "ctl/ctl.h"

namespace bd::ctl {
namespace {

bool Says(const HTTPError& h, std::string_view word) {
  std::string body = h.msg;
  // Only the body is lowered, so word must already be lower case.
  std::ranges::transform(body, body.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return body.find(word) != std::string::npos;
}

}  // namespace

std::string ShareNote(const Error& err) {
  const auto* h = err.As<HTTPError>();
  // 0 marks an error without an HTTP answer; no status test below matches it, so h is not
  // dereferenced when null.
  const int status = h != nullptr ? h->status : 0;
  if (status == 429) return "Too many shares this hour: try again later.";
  if (status == 409 && Says(*h, "world")) {
    return "Play the character you share from first, so Brannockdale knows your world.";
  }
  if (status == 409) return "Sharing needs a server with sign-in.";
  if (status == 400) return "Name 1 to 10 characters, commas between them.";
  if (Unsupported(err)) return "This map is not known to the server.";
  return "Not shared: try again in a moment.";
}

}  // namespace bd::ctl
