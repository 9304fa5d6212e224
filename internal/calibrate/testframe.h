// Test frames: a saved picture of the game's client area with a text file
// that says what the client read in it, in "logs/frames" of the data folder,
// which keeps the newest 50.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "base/clock.h"
#include "base/error.h"
#include "feature/feature.h"
#include "img/image.h"
#include "platform/types.h"
#include "roi/layout.h"
#include "scanner/scanner.h"

namespace bd::calibrate {

// How many frames the folder keeps, and how long after the request a frame
// is due and then may wait for a reading tick.
inline constexpr int kKeptFrames = 50;
inline constexpr std::chrono::seconds kFrameDelay{5};
inline constexpr std::chrono::milliseconds kFrameLate{2000};

// FrameDue is the time a requested test frame is due (Unix milliseconds, 0
// for none). The UI thread sets it; the capture tick takes it once.
class FrameDue {
 public:
  // Request makes a frame due kFrameDelay after now; a newer request replaces
  // one not yet taken.
  void Request(WallTime now);
  // Take tells whether a reading tick at now takes the due frame; true once
  // per request.
  bool Take(WallTime now);
  // Late tells whether the due frame is kFrameLate overdue at now, and then
  // forgets it: true once per request.
  bool Late(WallTime now);

 private:
  std::atomic<int64_t> due_{0};
};

// Camera is what a test frame needs of the capture. Capture thread only.
using Camera = feature::Camera;

// TakeTestFrame saves the client area of a reading tick with what the tick
// read, on a task of host, and tells the user where it went or why it did
// not. The feature calls it once a reading tick has taken the due frame.
void TakeTestFrame(feature::Host& host, Camera& camera, platform::Handle game, img::Rect client,
                   const scanner::Result& reading, WallTime now);

// TestFrames is the feature behind the tray menu's "Save a test frame": a
// frame is due kFrameDelay after the request and is taken by the next
// reading tick with the host's camera, or reported late once.
class TestFrames final : public feature::Feature {
 public:
  std::string_view Name() const override { return "test frames"; }
  void Start(feature::Host& host) override { host_ = &host; }
  void Plug(widget::Iface& face) override;
  void Read(const feature::TickFacts& facts) override;
  void TickEnd(const feature::TickFacts& facts) override;

  // Request asks for a test frame kFrameDelay from now and tells the user to
  // show the game meanwhile. Any thread, once the feature has started.
  void Request();

 private:
  feature::Host* host_ = nullptr;  // set by Start
  FrameDue due_;
};

// SaveFrame saves picture as a labelled frame with extra after the
// information (the checks' own frames, such as the channel dialog), on a task
// of host; only logged, no notice. covered tells that other programs' windows
// were blacked out in it. Nothing happens without a data folder.
void SaveFrame(feature::Host& host, const img::Image& picture, const roi::Layout& layout, bool covered,
               const std::string& label, const std::string& extra, WallTime now);

// FramesDir is "logs/frames" in the data folder.
std::filesystem::path FramesDir(const std::filesystem::path& dataDir);

// FrameName is the base name of a frame taken at t: local
// "YYYYMMDD-hhmmss", and "-label" for a labelled one.
std::string FrameName(WallTime t, const std::string& label);

// FrameInfo is a frame's information text; extra (a labelled frame's own
// text) follows the reading.
std::string FrameInfo(img::Rect rect, const roi::Layout& layout, const scanner::Result& reading, bool covered,
                      WallTime t, const std::string& extra = "");

// SaveTestFrame writes "<name>.png" and "<name>.txt" into dir and rotates the
// folder; returns the ".png" path, or the first error (a failed rotation
// included, although the frame was written).
Result<std::filesystem::path> SaveTestFrame(const std::filesystem::path& dir, const std::string& label,
                                            const img::Image& picture, const std::string& info, WallTime t);

// RotateFrames removes the oldest frames (".txt" and ".png" pairs, by name)
// beyond kKeptFrames. A ".png" without its ".txt" is never removed.
Result<void> RotateFrames(const std::filesystem::path& dir);

}  // namespace bd::calibrate
