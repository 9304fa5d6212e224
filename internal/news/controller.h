// What's New's controller: it answers the window's four requests (the news
// list, a game update's topic, its pictures, a read mark) by asking the
// server on tasks and handing the answers to the window's box; it refreshes
// the account's read marks from the status poll; and it decides when What's
// New opens by itself: once after the client changed version (tab 0) and
// once for each new patch-notes id of the game maker (tab 1).
//
// Everything it fetched belongs to the server and account it was asked of.
// A new server client (a switch of server, a sign-in, a sign-out) starts a
// new generation: the box forgets the read marks, topics and pictures,
// answers still in flight are dropped, and a read mark queued for the old
// one is never sent to the new one. The recorded version and patch id stay.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/wire.h"
#include "news/window.h"
#include "piclib/cache.h"
#include "piclib/store.h"
#include "protocol/news.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::news {

// The keys of "client.json" the controller keeps: the version whose notes
// were last shown (or recorded on a first start), and the game maker's
// patch-notes id last shown (or recorded when first seen).
inline constexpr std::string_view kSeenVersionKey = "newsSeenVersion";
inline constexpr std::string_view kSeenNexonKey = "newsSeenNexon";

// The status poll fetches the read marks at most this often.
inline constexpr std::chrono::seconds kNewsReadEvery{300};

// The text the window shows when no server is set.
inline constexpr std::string_view kNotConnected = "Not connected to the server.";

// Pop is a decision of when What's New opens by itself: whether it pops,
// and a value to record at once without popping (empty: none).
struct Pop {
  bool pop = false;
  std::string record;
  bool operator==(const Pop&) const = default;
};

// newsStartPop is the start-up decision for the client's notes: nothing for
// a version that does not parse or equals the one last shown; a first
// start that never recorded one records the version silently; any other
// change of version (newer or older) pops.
Pop newsStartPop(std::string_view lastShown, std::string_view current, bool firstStart);

// nexonPop is the decision for the newest patch-notes id: nothing for none,
// the seen one or the one popped in this run; the first id ever seen is
// recorded silently; any other pops.
Pop nexonPop(std::string_view latestPatch, std::string_view seen, std::string_view popped);

// GamePictures are the pictures of paths kept in the store's folder (read
// through the shared cache) or, for those missing, fetched from server when
// one is given; a path without picture is left out.
Pictures GamePictures(piclib::Cache& cache, const piclib::Store& store, const std::vector<std::string>& paths,
                      const std::shared_ptr<const ctl::Client>& server, WallTime now);

class NewsController : public std::enable_shared_from_this<NewsController> {
 public:
  struct Hooks {
    // server is the server client in force; null while none is set.
    std::function<std::shared_ptr<const ctl::Client>()> server;
    // startTask runs a task under the failure guard.
    std::function<void(std::string name, std::function<void()> fn)> startTask;
    // save writes one key of "client.json" (on a task of its own).
    std::function<void(std::string key, wire::Json value)> save;
    // pictures are the readable or fetchable pictures of the paths, from
    // the picture folder and the given server (null: the folder only).
    std::function<Pictures(const std::vector<std::string>& paths, const std::shared_ptr<const ctl::Client>& server)>
        pictures;
    std::function<WallTime()> now;
  };

  // box is the window's; windowed tells whether the run has the window
  // (without it nothing is fetched and nothing pops); nexonSeen is the
  // patch-notes id "client.json" recorded.
  NewsController(std::shared_ptr<NewsBox> box, Hooks hooks, bool windowed, std::string nexonSeen);

  // The window's slots; each returns at once. UI thread.
  void newsOpened(bool open);
  void newsTopic(const std::string& build);
  void newsPics(const std::vector<std::string>& paths);
  void newsMark(const protocol::NewsReadMark& mark);

  // newsReadNow fetches the read marks of the server in force.
  void newsReadNow();

  // newsAtStart pops What's New on tab 0 once the client runs a version
  // other than the one whose notes were last shown, recording the version
  // when it closes (or at once on a first start). Once, at start.
  void newsAtStart(std::string_view lastShown, std::string_view current, bool firstStart);

  // StatusPolled follows a good status: a new server client first, then
  // the patch-notes id (followNexon), then the read marks every
  // kNewsReadEvery (at once on the first status and after a switch).
  // Poll task.
  void StatusPolled(const std::string& nexonPatch);
  void followNexon(const std::string& latestPatch);

  // NexonSeen is the patch-notes id shown or recorded last.
  std::string NexonSeen() const;
  // Stop: no task starts from now on.
  void Stop();

 private:
  // Ticket is the server client in force with its generation.
  struct Ticket {
    std::shared_ptr<const ctl::Client> server;
    uint64_t gen = 0;
  };
  // ticket follows the server in force: a client other than the last one
  // seen starts a new generation and clears what the box holds of the old.
  Ticket ticket();
  // answer hands an answer to the box unless the generation it was asked
  // in has passed (told with why in the log).
  void answer(const Ticket& t, std::string_view what, const std::function<void()>& hand);
  void task(std::string name, std::function<void()> fn);
  void readNow(const Ticket& t);
  void setSeen(const std::string& id);

  const std::shared_ptr<NewsBox> box_;
  const Hooks hooks_;
  const bool windowed_;

  mutable std::mutex mu_;
  bool stopped_ = false;
  bool seenServer_ = false;
  std::shared_ptr<const ctl::Client> server_;
  uint64_t gen_ = 0;
  std::string nexonSeen_;
  std::string nexonPopped_;  // the poll task's
  std::optional<WallTime> newsReadAt_;  // none: never fetched, or a switch since
};

}  // namespace bd::news
