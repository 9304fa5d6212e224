// The widget settings file "widget.json", which users edit by hand and
// import from other machines: read key by key over the defaults, then
// normalised. What is read must survive writing and reading again.
#include <string>

#include "applog/log.h"
#include "harness.h"
#include "settingsfile/bounds.h"
#include "settingsfile/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = bd::fuzz::Bytes(data, size);
  const bd::applog::ScopedLogCapture quiet;  // the log lines of bad keys are expected
  bd::settingsfile::Settings s = bd::settingsfile::Defaults();
  if (!bd::settingsfile::DecodeSettings(text, s, bd::settingsfile::Defaults())) return 0;
  s.Normalize();
  FUZZ_CHECK(s.opacity >= 20 && s.opacity <= 100);
  FUZZ_CHECK(s.uiScalePct == 0 || (s.uiScalePct >= 50 && s.uiScalePct <= 200));
  for (int kind = 0; kind <= 12; ++kind) FUZZ_CHECK(s.WindowSize(kind) >= 50);
  bd::settingsfile::Settings again = s;
  again.Normalize();
  FUZZ_CHECK(again == s);
  bd::settingsfile::Settings back = bd::settingsfile::Defaults();
  auto problems = bd::settingsfile::DecodeSettings(bd::settingsfile::EncodeSettings(s), back, bd::settingsfile::Defaults());
  FUZZ_CHECK(problems.has_value() && problems->empty());
  back.Normalize();
  FUZZ_CHECK(back == s);
  // Every place read is within the bound, and moving them onto another
  // desktop, as every start does, stays within it.
  const auto within = [](int64_t v) { return v >= -bd::settingsfile::kMeasureLimit && v <= bd::settingsfile::kMeasureLimit; };
  for (const bd::settingsfile::Place& p : bd::settingsfile::Places()) FUZZ_CHECK(within(s.*p.x) && within(s.*p.y));
  FUZZ_CHECK(within(s.placesOn.x) && within(s.placesOn.y) && within(s.placesOn.w) && within(s.placesOn.h));
  s.RemapPlaces({-1920, -1080, 5760, 2160});
  for (const bd::settingsfile::Place& p : bd::settingsfile::Places()) FUZZ_CHECK(within(s.*p.x) && within(s.*p.y));
  return 0;
}
