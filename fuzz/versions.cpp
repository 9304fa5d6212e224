// "versions.json" of a picture folder: a damaged file is an empty index, and
// what it reads writes back and reads again the same.
#include <nlohmann/json.hpp>

#include "harness.h"
#include "piclib/index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bd::piclib::Versions got = bd::piclib::ParseIndex(bd::fuzz::Bytes(data, size));
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [name, ver] : got) j[name] = ver;
  FUZZ_CHECK(bd::piclib::ParseIndex(j.dump()) == got);
  return 0;
}
