// JSON text in and out: the parser that reports its reason instead of
// throwing, and the dump that never fails.
#include <string>

#include <nlohmann/json.hpp>

#include "base/wire.h"

namespace bd::wire {
namespace {

// DomParser builds the document like nlohmann's own non-throwing parse but
// keeps the reason of a failure and refuses nesting beyond kMaxDepth (copying
// and dumping a value recurse once per level).
class DomParser : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;
  explicit DomParser(Json& root) : Base(root, /*allow_exceptions=*/false) {}

  bool start_object(std::size_t len) { return Enter() && Base::start_object(len); }
  bool start_array(std::size_t len) { return Enter() && Base::start_array(len); }
  bool end_object() {
    --depth_;
    return Base::end_object();
  }
  bool end_array() {
    --depth_;
    return Base::end_array();
  }

  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& ex) {
    reason_ = ex.what();
    // Drop nlohmann's "[json.exception.parse_error.101] " tag.
    if (auto tag_end = reason_.find("] "); reason_.starts_with("[json.exception.") && tag_end != std::string::npos) {
      reason_.erase(0, tag_end + 2);
    }
    return false;
  }

  const std::string& Reason() const { return reason_; }

 private:
  bool Enter() {
    if (++depth_ <= kMaxDepth) return true;
    reason_ = fmt::format("nesting deeper than {} levels", kMaxDepth);
    return false;
  }

  int depth_ = 0;
  std::string reason_;
};

// Dump writes j; invalid UTF-8 in strings becomes U+FFFD instead of an
// exception, and a discarded value (a failed parse) is written as null.
std::string Dump(const Json& j, int indent) {
  if (j.is_discarded()) return "null";
  return j.dump(indent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

}  // namespace

Result<Json> ParseJSON(std::string_view text) {
  Json root;
  DomParser parser(root);
  const bool ok = Json::sax_parse(text, &parser, Json::input_format_t::json, /*strict=*/true,
                                  /*ignore_comments=*/false);
  if (!ok) return Failf("json: {}", parser.Reason().empty() ? "invalid JSON" : parser.Reason());
  return root;
}

std::string MarshalIndent(const Json& j, int indent) { return Dump(j, indent); }

namespace detail {

std::string MarshalValue(const Codec& c, const void* value) { return Dump(EncodeValue(c, value), -1); }

Result<void> UnmarshalValue(const Codec& c, std::string_view text, void* out) {
  Json j = BD_TRY(ParseJSON(text));
  return DecodeValue(c, j, out);
}

}  // namespace detail
}  // namespace bd::wire
