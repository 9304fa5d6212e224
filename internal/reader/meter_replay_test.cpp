// Replays: a scripted evening of readings, fed to the meter tick by tick,
// must post exactly the runs of the committed fixture and show its notes.
// BD_UPDATE_FIXTURES=1 writes the fixture afresh instead of comparing; check
// every figure of a rewritten fixture by hand before committing it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/files.h"
#include "base/wire.h"
#include "reader/meter.h"
#include "reader/meter_test_support.h"

namespace bd::reader {
namespace {

namespace fs = std::filesystem;
using testing::MeterRig;

// Timed lines of a script name a map by its short key only; its id and name are declared once in a
// "map" line and looked up here.
struct MapName {
  std::string id;
  std::string name;
};

// A file that cannot be opened gives an empty string, not an error, so the test must check the
// script for emptiness itself.
std::string ReadFixture(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replay runs a script (see testdata/meter/replay.txt for its lines) and
// returns the posts and the notes it produced; failures of the script itself
// are test failures.
wire::Json Replay(const std::string& script) {
  MeterRig r;
  std::map<std::string, MapName> maps;
  wire::Json posts = wire::Json::array();
  wire::Json notes = wire::Json::array();
  std::string shown;

  std::istringstream lines(script);
  std::string line;
  int lineNo = 0;
  while (std::getline(lines, line)) {
    ++lineNo;
    SCOPED_TRACE("line " + std::to_string(lineNo) + ": " + line);
    // The comment is cut only after SCOPED_TRACE has taken the whole line, so a failure still
    // shows it in full. A line holding nothing but a comment then yields no first word and is
    // skipped.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::string first;
    if (!(in >> first)) continue;
    if (first == "config") {
      int onMapChange = 0;
      in >> r.env.cfg.mode >> r.env.cfg.autoMin >> r.env.cfg.timerMin >> onMapChange;
      r.env.cfg.onMapChange = onMapChange != 0;
      continue;
    }
    if (first == "map") {
      // The name is the rest of the line because it may hold spaces. Blanks left before a cut
      // comment are trimmed, so "map a 105050000 Ant Tunnel I  # x" gives "Ant Tunnel I".
      std::string key, id, name;
      in >> key >> id >> std::ws;
      std::getline(in, name);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      maps[key] = {id, name};
      continue;
    }

    // Whatever is neither "config" nor "map" must start with its time in seconds; std::stod throws
    // on anything else, so those two words have to be handled first.
    const double sec = std::stod(first);
    std::string verb;
    in >> verb;
    const WallTime now = r.Go(sec);
    // Posts from this index on were made by the present line, and are recorded below under its
    // time.
    const size_t postsBefore = r.env.posted.size();
    if (verb == "read" || verb == "look" || verb == "hold") {
      std::string key, who;
      in >> key >> who;
      if (!maps.contains(key)) {
        ADD_FAILURE() << "unknown map " << key;
        continue;
      }
      const MapName& map = maps[key];
      const bool hold = verb == "hold" || r.env.paused;
      // The order matters: Track and Character settle which run is current, and only then may
      // OffMap be asked and a reading added. AutoSend comes last so that a send at this tick
      // includes the reading.
      r.meter.Place(hold, UnixMillis(now));
      r.meter.Track(map.id, map.name, now);
      r.meter.Character(who, now);
      if (verb == "read" && !hold && !r.meter.OffMap()) {
        std::string level;
        int64_t exp = 0;
        double pct = 0;
        in >> level >> exp >> pct;
        if (in.fail()) {
          ADD_FAILURE() << "a reading needs LEVEL EXP PERCENT";
          continue;
        }
        // A level of "-" stands for one that was not read; it is passed as 0 with levelRead false
        // and never reaches std::stoi, which would throw on it.
        const bool levelRead = level != "-";
        r.meter.Add(UnixMillis(now), levelRead ? std::stoi(level) : 0, levelRead, exp, pct, now);
        r.meter.KeepGood();
      }
      r.meter.AutoSend(now);
      MeterDisplay d;
      d.active = true;
      r.meter.Fill(d, now);
    } else if (verb == "down" || verb == "up") {
      r.env.down = verb == "down";
    } else if (verb == "pause" || verb == "resume") {
      r.env.paused = verb == "pause";
    } else if (verb == "send") {
      r.meter.SendNow(now);
    } else if (verb == "exit") {
      r.meter.SendWorth(now, "Auto-sent on exit ✓ +{gain} EXP");
    } else {
      ADD_FAILURE() << "unknown verb " << verb;
    }

    // Failed attempts are recorded too, told apart by "delivered", so the fixture also pins when a
    // send is retried.
    for (size_t i = postsBefore; i < r.env.posted.size(); ++i) {
      wire::Json post = wire::Json::object();
      post["at"] = sec;
      post["delivered"] = static_cast<bool>(r.env.delivered[i]);
      post["run"] = wire::Encode(r.env.posted[i]);
      posts.push_back(std::move(post));
    }
    // Only changes are recorded, at the time of the script line that reveals them. A note set at
    // 10 s has lapsed by 16 s, but if the next line is at 20 s, the empty note is entered at 20.
    if (const std::string note = r.meter.Note(now).English(); note != shown) {
      shown = note;
      notes.push_back(wire::Json{{"at", sec}, {"note", note}});
    }
  }
  wire::Json out = wire::Json::object();
  out["posts"] = std::move(posts);
  out["notes"] = std::move(notes);
  return out;
}

TEST(MeterReplay, AnEveningPostsTheRunsOfTheFixture) {
  const fs::path dir = fs::path(BD_TESTDATA) / "meter";
  const std::string script = ReadFixture(dir / "replay.txt");
  ASSERT_FALSE(script.empty());
  const wire::Json got = Replay(script);

  const fs::path fixture = dir / "replay.json";
  // Rewriting ends in a skip rather than a pass, so a run that compared nothing cannot be taken
  // for a successful one.
  if (const char* v = std::getenv("BD_UPDATE_FIXTURES"); v != nullptr && std::string(v) == "1") {
    ASSERT_TRUE(WriteFileAtomic(fixture, wire::MarshalIndent(got) + "\n", fs::perms(0644)).has_value());
    GTEST_SKIP() << "wrote " << fixture;
  }
  auto want = wire::ParseJSON(ReadFixture(fixture));
  ASSERT_TRUE(want.has_value()) << want.error().Message();
  EXPECT_EQ(got, *want) << "got:\n" << wire::MarshalIndent(got);
}

}  // namespace
}  // namespace bd::reader
