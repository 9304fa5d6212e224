#include <array>

#include <fmt/format.h>

#include "applog/detail.h"
#include "applog/log.h"
#include "base/timefmt.h"

namespace bd::applog {
namespace {

using namespace std::chrono_literals;

// Texts by which a failed request names a network failure: time-outs, a
// refused or reset connection, an unknown host, an offline server and the
// gateway statuses of a proxy in front of it. Compared with case as written.
constexpr std::array<std::string_view, 19> kNetworkFailures = {
    "context deadline exceeded", "Client.Timeout", "i/o timeout", "connection refused",
    "connection reset",          "no such host",   "server offline", "EOF",
    "status 502",                "status 503",     "status 504",     "status 520",
    "status 521",                "status 522",     "status 523",     "status 524",
    "wsarecv",                   "wsasend",        "network is unreachable",
};

// How long network failures are held back before the main log hears of them.
constexpr auto kBlipNoteEvery = 1h;

}  // namespace

bool Blip(std::string_view msg) {
  for (std::string_view s : kNetworkFailures) {
    if (msg.find(s) != std::string_view::npos) return true;
  }
  return false;
}

namespace detail {

void Router::Write(std::string_view line) {
  // The diagnostics writer formats the line itself; it is written before the
  // counter lock is taken, the main log after it is released.
  diag_->Write(line);
  Leveled leveled = CutLevel(line);

  std::string note;
  bool counted = false;
  {
    std::lock_guard g(mu_);
    WallTime now = main_->Now();
    if (blips_ > 0 && now - since_ >= kBlipNoteEvery) {
      note = fmt::format("{} network: {} requests failed since {} (timeouts or the server unreachable): see {}",
                         "NOTE", blips_, LocalText(since_, "%H:%M"), diag_->Path().filename().string());
      blips_ = 0;
    }
    if (leveled.level == "ERROR" && Blip(leveled.msg)) {
      if (blips_ == 0) since_ = now;
      blips_++;
      counted = true;
    }
  }
  if (!note.empty()) main_->Write(note);
  if (leveled.level == "INFO" || counted) return;
  main_->Write(line);
}

}  // namespace detail
}  // namespace bd::applog
