// The skill check on the capture tick: at most four times a second, while
// skill details are wanted, it looks for a skill tooltip beside the cursor,
// reads the skill's name and level (each crop read again only when its ink
// changed), names the skill on the character's job line and hands it to
// the pop-up with the tooltip's place. A skill not seen for 400 ms is
// withdrawn. Capture thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/error.h"
#include "img/image.h"
#include "skilldetail/info.h"

namespace bd::ocr {
class Engine;
}  // namespace bd::ocr

namespace bd::skilldetail {

// Look is what one check sees: the tick's picture of the client area, its
// place on the screen, the cursor, the interface scale and the reading's
// OCR engine.
struct Look {
  img::Image frame;                  // bounds in frame coordinates
  img::Rect client;                  // the client area on the screen
  std::optional<img::Point> cursor;  // on the screen; none when unknown
  double scale = 1;
  ocr::Engine* ocr = nullptr;
};

// TipReaders read the game's skill tooltip (the tooltip readers by
// default; tests may stand in for the OCR).
struct TipReaders {
  std::function<std::optional<img::Point>(const img::Image&, int x, int y, double s)> find;
  std::function<int(const img::Image&, img::Point dot, double s)> divider;
  std::function<uint64_t(const img::Image&, img::Point dot, double s)> nameHash;
  std::function<Result<std::string>(const img::Image&, img::Point dot, ocr::Engine&, double s)> readName;
  std::function<uint64_t(const img::Image&, img::Point dot, double s)> levelHash;
  std::function<Result<int>(const img::Image&, img::Point dot, ocr::Engine&, double s)> readLevel;
};
TipReaders GameTipReaders();

// TipAnchor is the box of the game's tooltip whose dot lies at dot (frame
// coordinates): from 10 units left and 12 above it to 425 right and 160
// below, each length cut to whole pixels by itself.
img::Rect TipAnchor(img::Point dot, double s);

class SkillCheck {
 public:
  static constexpr std::chrono::milliseconds kEvery{250};
  static constexpr std::chrono::milliseconds kMissedAfter{400};
  // The caches of the crops' readings are dropped whole at this many.
  static constexpr size_t kCacheMost = 256;

  struct Hooks {
    std::function<bool()> wanted{};             // skill details wanted now
    std::function<void(const SkillInfo&)> set{};  // the pop-up's record
    std::function<void(WallTime)> keepFresh{};
    std::function<std::optional<skills::Skill>(std::string_view name, std::string_view job)> named{};
  };
  SkillCheck(Hooks hooks, TipReaders readers = GameTipReaders());

  // Check is the tick's skill step: level and job are the character's as
  // the status bar reads them this tick; look gives the tick's picture,
  // asked only when a look is due.
  void Check(MonoTime now, WallTime wall, int level, const std::string& job,
             const std::function<std::optional<Look>()>& look);
  // Withdraw hands the empty record over when a skill is shown (a tick that
  // read nothing of the game).
  void Withdraw();

  bool Shown() const { return shown_; }
  // Reads counts the OCR reads of name and level crops (tests, benchmarks).
  int Reads() const { return reads_; }

 private:
  void missed(MonoTime now);
  std::string tipName(const Look& l, img::Point dot);
  int tipLevel(const Look& l, img::Point dot);

  Hooks hooks_;
  TipReaders readers_;
  MonoTime at_{};
  std::map<uint64_t, std::string> names_;
  std::map<uint64_t, int> levels_;
  bool shown_ = false;
  MonoTime lastSeen_{};
  int reads_ = 0;
};

}  // namespace bd::skilldetail
