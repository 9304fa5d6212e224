/*
 * Numbers each panel request as it is asked, runs it against the server on its own task and hands
 * the sink a whole list with a note. Request takes the number, Run makes the blocking call and
 * then settles under the mutex what is shown. The mutex guards the counters and the last good
 * list, and is never held across a server call or the sink.
 */
#include "worldmap/favourites.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "applog/log.h"
#include "i18n/i18n.h"
#include "ctl/ctl.h"
#include "ctl/share_note.h"

namespace bd::worldmap {
namespace {

// Only the message is lowered, so word must be lower case: "full" is found in "list is FULL".
bool Says(const ctl::HTTPError& h, std::string_view word) {
  std::string body = h.msg;
  std::ranges::transform(body, body.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return body.find(word) != std::string::npos;
}

bool IsList(std::string_view op) {
  return op == "list" || op == "star" || op == "alias" || op == "order" || op == "unstar";
}

}  // namespace

std::string FavNote(const Error& err, int64_t max) {
  // The status decides, never digits in the text: an address with port 4000
  // or a body that mentions 409 is not a refusal.
  const auto* h = err.As<ctl::HTTPError>();
  // A 409 without "full" falls through to the last note.
  if (h != nullptr && h->status == 409 && Says(*h, "full")) {
    return i18n::F("Favourites are full ({n}): remove one first.",
                   {"n", std::to_string(max > 0 ? max : kDefaultFavourites)});
  }
  if (h != nullptr && h->status == 403) return "Sign in to keep favourites.";
  if (ctl::Unsupported(err)) return "The server does not know this map.";
  return "The server could not be reached: try again.";
}

Favourites::Favourites(Server server, StartTask startTask, WorldSink sink)
    : server_(std::move(server)), startTask_(std::move(startTask)), sink_(std::move(sink)) {}

void Favourites::Request(FavOp op) {
  uint64_t seq = 0;
  {
    std::lock_guard lock(mu_);
    // Numbered here, not in the task, so the order is that of asking even when tasks start out of
    // order.
    seq = ++next_;
  }
  // The task holds a bare this, so the object must outlive its tasks.
  startTask_("favourites", [this, op = std::move(op), seq] { Run(op, seq); });
}

void Favourites::Run(const FavOp& op, uint64_t seq) {
  std::shared_ptr<const ctl::Client> client = server_ ? server_() : nullptr;
  if (!client || !sink_.setFavourites) return;
  if (IsList(op.op)) {
    Result<protocol::Favourites> got = [&]() -> Result<protocol::Favourites> {
      if (op.op == "list") return client->Favourites();
      if (op.op == "star") return client->StarFavourite(op.mapId, std::nullopt);
      if (op.op == "alias") return client->StarFavourite(op.mapId, op.alias);
      if (op.op == "order") return client->OrderFavourites(op.order);
      return client->RemoveFavourite(op.mapId);
    }();
    WorldFavourites shown;
    {
      std::lock_guard lock(mu_);
      // An answer to an older request than the one shown last is stale.
      if (seq < applied_) return;
      // A failure counts too: once request 2 has failed, a late answer to request 1 is dropped.
      applied_ = seq;
      if (got) {
        last_ = {.maps = std::move(got->maps), .max = got->max, .loaded = true, .note = {}};
        shown = last_;
      } else {
        // The note goes on the copy only, so last_ stays free of it.
        shown = last_;
        shown.loaded = true;
        shown.note = FavNote(got.error(), last_.max);
      }
    }
    if (!got) applog::Warnf("client: favourites {}: {}", op.op, got.error());
    sink_.setFavourites(std::move(shown));
    return;
  }
  if (op.op != "share") return;
  // A share brings no list, so it leaves applied_ alone.
  Result<protocol::ShareResult> got = client->ShareMap(op.mapId, op.names);
  WorldFavourites shown;
  {
    std::lock_guard lock(mu_);
    shown = last_;
  }
  shown.loaded = true;
  shown.note = got ? got->note : ShareNote(got.error());
  if (!got) applog::Warnf("client: share {}: {}", op.mapId, got.error());
  sink_.setFavourites(std::move(shown));
}

WorldFavourites Favourites::Last() const {
  std::lock_guard lock(mu_);
  return last_;
}

}  // namespace bd::worldmap
