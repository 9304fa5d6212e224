// The widget settings file "widget.json", which users edit by hand and
// import from other machines: read key by key over the defaults, then
// normalised. What is read must survive writing and reading again.
#include <string>

#include "applog/log.h"
#include "harness.h"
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
  return 0;
}
