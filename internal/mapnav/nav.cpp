/*
 * Works out what the navigation window shows from a NavInfo: opacity, picture, lines of text and
 * size. The functions keep no state and take the time as an argument, so equal input gives an
 * equal picture. NavSize looks for the same "noway" that NavFadeFor names.
 */
#include "mapnav/nav.h"

#include <algorithm>

#include "i18n/i18n.h"

namespace bd::mapnav {
namespace {

std::string FillMap(std::string text, std::string_view map) {
  // The search goes on behind the inserted name, so a name that itself contains "{map}" cannot
  // loop forever.
  for (size_t at = text.find("{map}"); at != std::string::npos; at = text.find("{map}", at + map.size())) {
    text.replace(at, 5, map);
  }
  return text;
}

}  // namespace

NavFade NavFadeFor(WallTime now, const NavInfo& n) {
  struct Candidate {
    std::string_view name;
    WallTime at;
    std::chrono::nanoseconds fade;
  };
  const std::chrono::nanoseconds noWayFade = n.noWayFade.count() > 0 ? n.noWayFade : kNavEndingFade;
  // "arrived" is tried first and wins while both endings would show.
  for (const Candidate& c : {Candidate{"arrived", n.arrived, kNavEndingFade}, Candidate{"noway", n.noWay, noWayFade}}) {
    if (c.at == WallTime{}) continue;
    const std::chrono::nanoseconds e = now - c.at;
    if (e.count() < 0) continue;  // a time yet to come is no ending
    if (e < kNavEndingWhole) return {255, c.name};
    if (e < kNavEndingWhole + c.fade) {
      // Falls in a straight line from 255 to 0 over c.fade; with half of it left, 255 / 2 gives
      // 127.
      const int64_t left = (c.fade + kNavEndingWhole - e).count();
      return {static_cast<int>(left * 255 / c.fade.count()), c.name};
    }
  }
  return {n.active ? 255 : 0, {}};
}

NavShown NavShownPicture(WallTime now, const NavInfo& n, bool haveSpinner) {
  if (n.busy && haveSpinner) {
    const int64_t step = std::chrono::nanoseconds(kSpinStep).count();
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    // The second remainder keeps the frame from being negative for times before the epoch: with 8
    // frames, -3 becomes 5.
    return {{}, static_cast<int>(((ns / step) % kSpinFrames + kSpinFrames) % kSpinFrames)};
  }
  // Being near wins over the direction, and a direction outside 0 to 7 shows no picture.
  if (n.near) return {kNavArrows[0]};
  if (n.dir >= 0 && n.dir < 8) return {kNavArrows[static_cast<size_t>(n.dir)]};
  return {};
}

std::array<std::string, 3> NavLines(const NavInfo& n) {
  std::array<std::string, 3> out;
  out[0] = n.next.empty() ? n.target : n.next;
  out[1] = n.near ? i18n::T(kNavAtPortal) : n.line;
  const std::string count = std::to_string(n.left);
  if (n.left > 1) {
    out[2] = i18n::N("{n} map to {map}", "{n} maps to {map}", n.left, count, {"map", n.target});
  } else if (n.left == 1) {
    out[2] = i18n::T("Next map is the target");
  } else {
    out[2] = i18n::F("To {map}", {"map", n.target});
  }
  return out;
}

std::vector<NavRun> NavLeftRuns(const NavInfo& n, std::string_view pattern) {
  const size_t at = pattern.find("{n}");
  // Below 2 there is no number to colour, so the plain third line of NavLines is used.
  if (n.left < 2 || at == std::string_view::npos) {
    if (n.left > 1) return {{FillMap(std::string(pattern), n.target), gfx::kText}};
    return {{NavLines(n)[2], gfx::kText}};
  }
  std::vector<NavRun> runs;
  if (std::string before = FillMap(std::string(pattern.substr(0, at)), n.target); !before.empty()) {
    runs.push_back({std::move(before), gfx::kText});
  }
  // The number has its own run for its colour: up to 4 is few, 5 to 10 some, 11 and more many.
  runs.push_back({std::to_string(n.left), n.left <= 4 ? kNavFew : n.left <= 10 ? kNavSome : kNavMany});
  if (std::string after = FillMap(std::string(pattern.substr(at + 3)), n.target); !after.empty()) {
    runs.push_back({std::move(after), gfx::kText});
  }
  return runs;
}

int NavPercent(int64_t setting) {
  // 0 stands for the default of 70; other values are clamped, so 5 gives 20 and 150 gives 100.
  if (setting == 0) return 70;
  return static_cast<int>(std::clamp<int64_t>(setting, 20, 100));
}

NavBox NavSize(int widest, bool hideText, std::string_view ending, bool hasNote) {
  if (!ending.empty()) return {300, ending == "noway" && hasNote ? 126 : 96};
  if (hideText) return {kNavMinW, 114};
  return {std::clamp(widest + 48, kNavMinW, kNavMaxW), 190};
}

}  // namespace bd::mapnav
