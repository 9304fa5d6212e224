// The status poll's answer, as the poll takes it: the record decodes, its
// settings and the web pages' commands are checked, and what decodes encodes
// again and decodes to the same record.
#include "base/wire.h"
#include "harness.h"
#include "protocol/check.h"
#include "protocol/status.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto status = bd::wire::Unmarshal<bd::protocol::ClientStatus>(bd::fuzz::Bytes(data, size));
  if (!status) return 0;
  namespace p = bd::protocol;
  (void)p::Valid(status->settings);
  (void)p::ValidLanguage(status->settings.language);
  (void)p::Measurable(status->mapId, status->mapName);
  for (const p::MeterCommand& c : status->meterCommands) (void)p::ValidMeterCommand(c);
  for (const p::LiveStoreCommand& c : status->storeCommands) (void)p::ValidStoreCommand(c);
  const std::string encoded = bd::wire::Marshal(*status);
  auto again = bd::wire::Unmarshal<p::ClientStatus>(encoded);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(bd::wire::Marshal(*again) == encoded);
  return 0;
}
