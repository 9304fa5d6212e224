// What the tick benchmarks share: the game frames they cycle through, drawn
// once by the test kit, and the client they tick, wired the same way on the
// simulated desktop and the X11 one, so their figures compare.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "clientapp/config.h"
#include "clientapp/controller.h"
#include "img/image.h"
#include "ocr/ocr.h"
#include "testkit/frame.h"

namespace bd::bench {

// The capture interval of a tick and the game's client area on the desktop.
inline constexpr std::chrono::milliseconds kTickEvery{500};
inline const img::Rect kClient = img::Rect::XYWH(208, 131, 1366, 768);

// TessData is the folder of Tesseract's models: TESSDATA_PREFIX, else
// Debian's.
std::string TessData();

// SetExp sets an EXP amount and its percent as the game shows them at a level.
void SetExp(testkit::FrameLook& f, int level, int64_t exp);

// Frames are the frames a kind of tick cycles through: "unchanged" one
// frame; "unchanged_store" one frame with the player's open store window; "exp_only" two that differ in the EXP; any other kind two that
// differ in the level, job, name and map. A frame that cannot be drawn ends
// the program with a message.
std::vector<img::Image> Frames(const std::string& kind);

// WireTicks starts the controller on the settings file cfgPath with cfg,
// gives it a capture of cfg.backend, a scanner reading with engine, the map
// titles the server hands out within seconds of a start (a title read stops
// at the first try that names a known map) and its features, started, on
// Henesys Hunting Ground I. A step that fails ends the program with a
// message.
void WireTicks(clientapp::Controller& app, const std::filesystem::path& cfgPath, const clientapp::Config& cfg,
               ocr::Engine& engine);
// UnwireTicks stops what WireTicks started, before the controller goes.
void UnwireTicks(clientapp::Controller& app);

}  // namespace bd::bench
