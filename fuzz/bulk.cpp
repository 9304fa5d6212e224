// The bulk archive the server sends: a zip with an index and pictures.
#include "ctl/endpoints.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (auto got = bd::ctl::ReadBulk(bd::fuzz::Bytes(data, size))) {
    for (const auto& [name, bytes] : got->entries) {
      FUZZ_CHECK(name.find("..") == std::string::npos);
      FUZZ_CHECK(!name.starts_with('/'));
    }
  }
  return 0;
}
