// soakdesk writes the desktop of a long run against a misbehaving stand-in
// server: the game's frames as PNG files, a scenario (desktop.json) whose
// timed steps show them as the character plays, closes the game and starts
// it again, and the maps the stand-in is to report (maps.json).
//
//   soakdesk MINUTES OUTDIR
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/files.h"
#include "soakdesk/schedule.h"
#include "testkit/frame.h"
#include "testkit/frame_png.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using bd::soakdesk::SceneEvent;
using bd::soakdesk::SceneFrame;

// The close and picture steps in Write name the game's window by this title, so GameWindow has to
// give the window the same one.
constexpr std::string_view kTitle = "MapleStory";

// Serves both as the game's window at the start and as the window of each open step, so a
// restarted game comes back with the same place and size. The client rectangle has to stay inside
// the outer one: 8 pixels in from the left and 31 from the top, which leaves 1382 - 1366 - 8 = 8
// on the right and 807 - 768 - 31 = 8 below.
json GameWindow() {
  return {{"id", "game"},
          {"exe", "MapleStory.exe"},
          {"pid", 7120},
          {"title", kTitle},
          {"class", "MapleStoryClass"},
          {"rect", {{"x", 200}, {"y", 100}, {"w", 1382}, {"h", 807}}},
          {"client", {{"x", 208}, {"y", 131}, {"w", 1366}, {"h", 768}}},
          {"fill", "#2b2b2b"}};
}

// FrameFile draws the frame once and names its file.
bd::Result<std::string> FrameFile(const fs::path& dir, const SceneFrame& f, std::map<std::string, bool>& drawn) {
  // The percent is left out of the name because the schedule derives it from level and EXP; two
  // frames with the same name therefore look the same.
  std::string name = fmt::format("frame-{}-{}-m{}.png", f.level, f.exp, f.map);
  // Looking a name up also inserts it as false. It turns true only after the picture is saved, and
  // a failure before that ends the run, so the map's size at the end is the number of files.
  if (drawn[name]) return name;
  bd::testkit::FrameLook scene;
  scene.statusBar->level = f.level;
  scene.statusBar->exp = f.exp;
  scene.statusBar->expPercent = f.percent;
  const auto& map = bd::soakdesk::SoakMaps().at(static_cast<size_t>(f.map));
  scene.minimap.street = map.street;
  scene.minimap.name = map.name;
  auto frame = BD_TRY(bd::testkit::DrawFrame(scene));
  BD_TRY(bd::testkit::SaveFrame(dir / name, frame.image));
  drawn[name] = true;
  return name;
}

// Pictures are drawn while the steps are gathered, and the two JSON files come last, so
// desktop.json is not written unless each picture it names was saved.
bd::Result<void> Write(int minutes, const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return bd::Failf("{}: {}", dir.string(), ec.message());
  std::map<std::string, bool> drawn;
  json steps = json::array();
  std::string first;
  for (const SceneEvent& e : bd::soakdesk::SoakSchedule(minutes)) {
    const auto at = e.at.count();
    // A close event carries only a default frame, so it must be handled before FrameFile would
    // draw that.
    if (e.kind == SceneEvent::Kind::kClose) {
      steps.push_back({{"at", at}, {"do", "close"}, {"title", kTitle}});
      continue;
    }
    std::string file = BD_TRY(FrameFile(dir, e.frame, drawn));
    if (first.empty()) first = file;
    // The open step goes before the picture step of the same time: GameWindow has no picture of
    // its own, and the picture step needs a window with that title.
    if (e.kind == SceneEvent::Kind::kOpen) steps.push_back({{"at", at}, {"do", "open"}, {"window", GameWindow()}});
    steps.push_back({{"at", at}, {"do", "picture"}, {"title", kTitle}, {"picture", file}});
  }
  json game = GameWindow();
  game["picture"] = first;
  json scene = {
      {"background", "#1d3b53"},
      {"monitors",
       {{{"rect", {{"x", 0}, {"y", 0}, {"w", 1920}, {"h", 1080}}},
         {"work", {{"x", 0}, {"y", 0}, {"w", 1920}, {"h", 1040}}},
         {"dpi", 96}}}},
      {"windows",
       {game,
        {{"id", "browser"},
         {"exe", "firefox.exe"},
         {"title", "Mozilla Firefox"},
         {"class", "MozillaWindowClass"},
         {"rect", {{"x", 0}, {"y", 0}, {"w", 1920}, {"h", 1040}}},
         {"fill", "#e8e8ee"}}}},
      {"foreground", "game"},
      {"cursor", {{"x", 900}, {"y", 500}}},
      {"steps", steps},
  };
  json maps = json::array();
  for (const auto& m : bd::soakdesk::SoakMaps()) maps.push_back({{"id", m.id}, {"street", m.street}, {"name", m.name}});
  BD_TRY(bd::WriteFileAtomic(dir / "desktop.json", scene.dump(1) + "\n", fs::perms(0644)));
  BD_TRY(bd::WriteFileAtomic(dir / "maps.json", maps.dump(1) + "\n", fs::perms(0644)));
  std::printf("soakdesk: %zu frames, %zu steps for %d minutes in %s\n", drawn.size(), steps.size(), minutes,
              dir.string().c_str());
  return bd::Ok();
}

}  // namespace

int main(int argc, char** argv) {
  int minutes = 0;
  if (argc == 3) {
    // The whole argument has to be a number: "60m" parses as 60 but stops short of the end, so it
    // is set back to 0 and ends in the usage text, as a wrong argument count does.
    std::string_view m = argv[1];
    auto [end, err] = std::from_chars(m.data(), m.data() + m.size(), minutes);
    if (err != std::errc() || end != m.data() + m.size()) minutes = 0;
  }
  if (minutes < 1 || minutes > 24 * 60) {
    std::fprintf(stderr, "usage: soakdesk MINUTES OUTDIR   (1 to 1440 minutes)\n");
    return 2;
  }
  if (auto done = Write(minutes, argv[2]); !done) {
    std::fprintf(stderr, "soakdesk: %s\n", done.error().Message().c_str());
    return 1;
  }
  return 0;
}
