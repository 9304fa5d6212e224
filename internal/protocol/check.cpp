/*
 * Decides whether maps, EXP runs, settings and web commands are acceptable, using fixed limits and
 * no shared state. Problem runs its rules in a set order and returns the text of the first one
 * broken, so later rules may rely on what earlier ones have ruled out. The other checks answer
 * only yes or no.
 */
#include "protocol/check.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "base/format.h"

namespace bd::protocol {
namespace {

// The longest run the server accepts: two days.
constexpr double kMaxDurationSec = 172800;
// Text limits count bytes, not characters, so a name in a multi-byte script reaches them sooner.
constexpr std::size_t kMaxMapText = 200;
constexpr std::size_t kMaxCharacterName = 32;
constexpr int64_t kMaxLevel = 200;
constexpr double kMaxPctGain = 1000;
constexpr int64_t kMaxParty = 6;

constexpr std::array<std::string_view, 8> kLanguages = {"en", "ar", "he", "de", "fr", "es", "it", "ru"};

// Folds ASCII letters only and leaves other bytes alone, so UTF-8 names stay intact and the locale
// plays no part.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

// Matches anywhere in the name, so "Free Market <2>" counts; the space is required, so
// "Freemarket" does not.
bool FreeMarket(std::string_view mapName) { return Lower(mapName).find("free market") != std::string::npos; }

bool Measurable(std::string_view mapId, std::string_view mapName) {
  if (mapId.empty() || mapId == "unknown" || mapId.starts_with('?')) return false;
  return !FreeMarket(mapName);
}

std::string Problem(const Measurement& m) {
  // The order decides which figure is reported when several are bad: durationSec comes before
  // pctGain.
  const std::pair<std::string_view, double> figures[] = {{"durationSec", m.durationSec},
                                                         {"avgPerSec", m.avgPerSec},
                                                         {"avgPerMin", m.avgPerMin},
                                                         {"perHour", m.perHour},
                                                         {"pctGain", m.pctGain}};
  for (const auto& [key, v] : figures) {
    // Must come first: NaN compares false with everything, so a plain range test such as the
    // pctGain one below would let it through.
    if (!std::isfinite(v) || v < 0) return fmt::format("{} is {}", key, FormatFloat(v));
  }
  // The id is required, but an empty map name passes.
  if (m.mapId.empty() || m.mapId.size() > kMaxMapText || m.mapName.size() > kMaxMapText) {
    return fmt::format("map {} / {}", Q{m.mapId}, Q{m.mapName});
  }
  if (m.character.size() > kMaxCharacterName) return fmt::format("character name of {} bytes", m.character.size());
  // Negative durations are already gone, so this catches zero and anything over 172800, such as
  // 172800.1.
  if (!(m.durationSec > 0 && m.durationSec <= kMaxDurationSec)) return fmt::format("duration {:.1f} s", m.durationSec);
  if (m.endedAt < m.startedAt) return fmt::format("ended {} before it started {}", m.endedAt, m.startedAt);
  if (m.totalGain < 0) return fmt::format("gain {}", m.totalGain);
  // Together the two tests also keep maxPerMin from being negative.
  if (m.minPerMin < 0 || m.minPerMin > m.maxPerMin) {
    return fmt::format("per-minute extremes {}..{}", m.minPerMin, m.maxPerMin);
  }
  if (m.samples < 0 || m.fullMinutes < 0 || m.levelUps < 0 || m.deaths < 0 || m.suspects < 0) {
    return fmt::format("negative count (samples {}, minutes {}, level-ups {}, deaths {}, suspects {})", m.samples,
                       m.fullMinutes, m.levelUps, m.deaths, m.suspects);
  }
  if (m.levelStart < 0 || m.levelStart > kMaxLevel || m.levelEnd < 0 || m.levelEnd > kMaxLevel) {
    return fmt::format("levels {} -> {}", m.levelStart, m.levelEnd);
  }
  // Only the upper bound is left to test; the loop at the top has refused negative and non-finite
  // values.
  if (m.pctGain > kMaxPctGain) return fmt::format("pctGain {:.2f}", m.pctGain);
  if (m.partyOnMap < 0 || m.partyOnMap > kMaxParty) return fmt::format("party of {}", m.partyOnMap);
  return "";
}

bool ValidLanguage(std::string_view code) {
  for (std::string_view language : kLanguages) {
    if (code == language) return true;
  }
  return false;
}

bool Valid(const Settings& s) {
  // Both ends of each range are allowed. The empty language needs its own test because
  // ValidLanguage refuses it.
  return s.captureMs >= kMinCaptureMs && s.captureMs <= kMaxCaptureMs && s.uiRefreshMs >= 250 && s.uiRefreshMs <= 10000 &&
         (s.language.empty() || ValidLanguage(s.language));
}

// Only the field an action uses is checked: "mode" looks at c.mode, and "send" passes with a value
// of 99. Names match exactly, so "Auto" is refused.
bool ValidMeterCommand(const MeterCommand& c) {
  const std::string_view a = c.action;
  if (a == "mode") return c.mode == "auto" || c.mode == "timer";
  if (a == "send" || a == "pause" || a == "reset" || a == "resume") return true;
  if (a == "towns") return c.value == 0 || c.value == 1;
  if (a == "minutes") return c.value >= 1 && c.value <= 120;
  if (a == "accuracy") return c.value >= 1 && c.value <= 5;
  return false;
}

// slot matters only for remove, rescan and restore, and value only for anon; "off" with slot 5000
// passes.
bool ValidStoreCommand(const LiveStoreCommand& c) {
  const std::string_view a = c.action;
  if (a == "on" || a == "off" || a == "push") return true;
  if (a == "anon") return c.value == 0 || c.value == 1;
  if (a == "remove" || a == "rescan" || a == "restore") return c.slot >= 0 && c.slot <= 999;
  return false;
}

}  // namespace bd::protocol
