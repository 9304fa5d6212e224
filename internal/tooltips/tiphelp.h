// The help every tooltip read of the capture tick shares: extra OCR engines,
// the line cache and the tooltip memo, and the item's base stats from the
// server, so that stat lines can be decided at once. The price road and the
// store's row scans read through the same help.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "ctl/ctl.h"
#include "ocr/ocr.h"
#include "tooltips/tipread.h"

namespace bd::tooltips {

// ExtraEngines is how many OCR engines a machine with cpus logical
// processors gets besides the status-bar scanner's: 2 from 8 processors, 1
// from 4, none below.
int ExtraEngines(unsigned cpus);

// NormalItemName is the key of an item's base stats: its words joined by
// single blanks, in lower case.
std::string NormalItemName(std::string_view name);

class TipHelp {
 public:
  using MakeEngine = std::function<Result<std::unique_ptr<ocr::Engine>>()>;

  // How long a read waits for base stats; how soon an item that got none is
  // asked again; how many items are kept; the lookup's own time-out.
  static constexpr std::chrono::milliseconds kBasesWait{400};
  static constexpr std::chrono::seconds kAskAgain{300};
  static constexpr std::size_t kBasesLimit = 512;
  static constexpr std::chrono::seconds kLookupTimeout{5};

  // make makes one extra engine (over the configured tessdata folder); cpus
  // is the machine's count of logical processors.
  TipHelp(MakeEngine make, unsigned cpus);
  // Waits for the lookups still running (each ends within its time-out).
  ~TipHelp();
  TipHelp(const TipHelp&) = delete;
  TipHelp& operator=(const TipHelp&) = delete;

  // Opts gives the help as read options. The first call makes the extra
  // engines; the first one that fails is logged and no more are made. Call
  // it from the capture loop only: the engines serve one read at a time.
  // The options' base lookup calls back into this help, so they must not
  // outlive it.
  TipOpts Opts();

  // ItemBases gives an item's base stats: from the table when known or asked
  // lately, else asked of the server in the background. A caller waits at
  // most kBasesWait; a slow answer fills the table for later calls, and two
  // callers of one item wait on one request. None without a server.
  std::optional<Bases> ItemBases(std::string_view name);

  // SetClient switches the server (none: not connected). The table belongs
  // to one server: it is emptied, and answers asked of the old one are
  // dropped. The server in force again changes nothing, so every reader may
  // hand over the client's current server before it reads.
  void SetClient(std::shared_ptr<const ctl::Client> client);

  // CloseTips closes the extra engines; later Opts give none.
  void CloseTips();

 private:
  struct Entry;
  struct State;
  void Reap();

  MakeEngine make_;
  unsigned cpus_;
  std::once_flag once_;
  std::vector<std::unique_ptr<ocr::Engine>> extra_;
  std::shared_ptr<LineCache> lines_ = std::make_shared<LineCache>();
  std::shared_ptr<TipMemo> memo_ = std::make_shared<TipMemo>();
  std::shared_ptr<State> st_;
  std::mutex tasksMu_;
  std::vector<std::pair<std::shared_ptr<Entry>, std::jthread>> tasks_;
};

}  // namespace bd::tooltips
