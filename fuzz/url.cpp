// Escaping of text that becomes part of a URL, and the parsing of addresses
// and queries: escapes undo exactly, and a path segment never stays a dot
// segment.
#include "base/url.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = bd::fuzz::Bytes(data, size);
  const std::string path = bd::url::PathEscape(in);
  FUZZ_CHECK(path.find('/') == std::string::npos);
  FUZZ_CHECK(path != "." && path != "..");
  auto back = bd::url::PathUnescape(path);
  FUZZ_CHECK(back && *back == in);
  auto query = bd::url::QueryUnescape(bd::url::QueryEscape(in));
  FUZZ_CHECK(query && *query == in);
  (void)bd::url::PathUnescape(in);
  (void)bd::url::QueryUnescape(in);
  if (auto u = bd::url::ParseURL(in)) (void)bd::url::Origin(*u);
  if (auto v = bd::url::Values::Parse(in)) {
    auto again = bd::url::Values::Parse(v->Encode());
    FUZZ_CHECK(again.has_value());
  }
  return 0;
}
