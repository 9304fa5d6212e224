// The stand-in's misbehaving mode, for long runs of the client (scripts/soak):
// it serves the four addresses whose records a soak counts (the status poll,
// the map titles, snapshots and EXP runs), and on the schedule of schedule.h
// answers slowly, late, with 500s, resets, truncated, oversized or wrong
// bodies, and redirects away. It keeps every record it
// stored, one JSON line each, so that a run can count what arrived, what
// arrived twice and what never did.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bd::standin {

struct MapEntry {
  std::string id;
  std::string street;
  std::string name;
};

struct FlakyOptions {
  std::string host = "127.0.0.1";
  int port = 8765;
  std::string token;
  uint64_t seed = 1;
  std::string storedPath;  // appended to: a restarted server keeps counting
  std::vector<MapEntry> maps;  // the first is reported until a snapshot shows another
};

// RunFlaky serves until SIGINT or SIGTERM (which the caller has blocked in
// every thread); 1 when the address cannot be bound or the file opened.
int RunFlaky(const FlakyOptions& o);

}  // namespace bd::standin
