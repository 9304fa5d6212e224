// The settings files the program reads but did not always write: the client
// configuration (loaded, normalised and saved through) and the settings
// export. The first byte picks the file.
#include "base/proc.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "applog/log.h"
#include "clientapp/config.h"
#include "harness.h"
#include "settingsio/settingsio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = bd::fuzz::Bytes(data + 1, size - 1);
  if (data[0] % 2 == 1) {
    (void)bd::settingsio::DecodeSettings(text);
    return 0;
  }
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("bd-fuzz-settings-" + std::to_string(bd::ProcessId()));
    std::filesystem::create_directories(d);
    return d;
  }();
  const auto path = dir / "client.json";
  std::filesystem::remove(dir / "client.json.bak");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  const bd::applog::ScopedLogCapture quiet;  // the log lines of bad files are expected
  if (auto cfg = bd::clientapp::LoadConfig(path, {})) {
    FUZZ_CHECK(cfg->intervalMs >= 200 && cfg->intervalMs <= 5000);
    FUZZ_CHECK(cfg->ocrScale >= 0 && cfg->ocrScale <= 8);
    FUZZ_CHECK(cfg->regions.exp.maskLeft >= 0 && cfg->regions.exp.maskLeft <= cfg->regions.exp.w);
    (void)bd::clientapp::ConfigForLog(*cfg);
  }
  return 0;
}
