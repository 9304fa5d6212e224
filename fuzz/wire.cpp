// Every answer of the server: the first byte picks the record kind, the rest
// is the answer's JSON. A record that decodes encodes again and decodes to
// the same JSON.
#include "base/wire.h"
#include "harness.h"
#include "protocol/account.h"
#include "protocol/bulk.h"
#include "protocol/live.h"
#include "protocol/market.h"
#include "protocol/measurement.h"
#include "protocol/news.h"
#include "protocol/notification.h"
#include "protocol/picpack.h"
#include "protocol/prices.h"
#include "protocol/status.h"

namespace {

template <class T>
void RoundTrip(std::string_view text) {
  auto first = bd::wire::Unmarshal<T>(text);
  if (!first) return;
  const std::string encoded = bd::wire::Marshal(*first);
  auto second = bd::wire::Unmarshal<T>(encoded);
  FUZZ_CHECK(second.has_value());
  FUZZ_CHECK(bd::wire::Marshal(*second) == encoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = bd::fuzz::Bytes(data + 1, size - 1);
  namespace p = bd::protocol;
  switch (data[0] % 12) {
    case 0: RoundTrip<p::ClientStatus>(text); break;
    case 1: RoundTrip<p::Settings>(text); break;
    case 2: RoundTrip<p::BulkAnswer>(text); break;
    case 3: RoundTrip<p::LibraryIndex>(text); break;
    case 4: RoundTrip<p::DeviceTokenAnswer>(text); break;
    case 5: RoundTrip<p::MarketPage>(text); break;
    case 6: RoundTrip<p::NexonNews>(text); break;
    case 7: RoundTrip<p::NotificationsView>(text); break;
    case 8: RoundTrip<p::StoredMeasurement>(text); break;
    case 9: RoundTrip<p::LiveStore>(text); break;
    case 10: RoundTrip<p::PriceSummary>(text); break;
    case 11: RoundTrip<p::MarketItemView>(text); break;
  }
  return 0;
}
