// JSON text in and out: the parser that reports its reason instead of
// throwing, and the dump that never fails.
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/format.h"
#include "base/wire.h"

namespace bd::wire {
namespace {

// Objects of up to this many keys find a repeated key by looking at each;
// larger ones keep an index, so parsing stays linear whatever the key count
// (the ordered object itself looks keys up one by one).
constexpr std::size_t kIndexFrom = 16;

// DomBuilder builds the document from nlohmann's SAX events. It keeps the
// reason of a failure, refuses nesting beyond kMaxDepth (copying and dumping a
// value recurse once per level), objects of more than maxKeys keys and
// documents of more than maxDocumentKeys keys in all, and
// adds each key in constant time: of a repeated key the first place and the
// last value stay, as the ordered object's own insertion does.
class DomBuilder final : public nlohmann::json_sax<Json> {
 public:
  DomBuilder(Json& root, std::size_t maxKeys, std::size_t maxDocumentKeys)
      : root_(root), maxKeys_(maxKeys), maxDocumentKeys_(maxDocumentKeys) {}

  bool null() override { return Put(nullptr); }
  bool boolean(bool v) override { return Put(v); }
  bool number_integer(number_integer_t v) override { return Put(v); }
  bool number_unsigned(number_unsigned_t v) override { return Put(v); }
  bool number_float(number_float_t v, const string_t&) override { return Put(v); }
  bool string(string_t& v) override { return Put(std::move(v)); }
  bool binary(binary_t& v) override { return Put(Json::binary(std::move(v))); }

  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& k) override {
    Frame& f = frames_.back();
    auto& members = f.node->get_ref<Json::object_t&>();
    if (auto at = Find(f, members, k)) {
      f.slot = &members.Container::operator[](*at).second;
      return true;
    }
    if (members.size() >= maxKeys_) {
      reason_ = fmt::format("object with more than {} keys", maxKeys_);
      return false;
    }
    if (++keys_ > maxDocumentKeys_) {
      reason_ = fmt::format("document with more than {} keys", maxDocumentKeys_);
      return false;
    }
    // The key is new: append without the ordered object's own linear search.
    members.Container::emplace_back(k, nullptr);
    if (!f.index.empty()) f.index.emplace(std::move(k), members.size() - 1);
    f.slot = &members.back().second;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    reason_ = Readable(ex.what());
    return false;
  }

  const std::string& Reason() const { return reason_; }

 private:
  struct Frame {
    Json* node;
    Json* slot = nullptr;  // an object's member that takes the next value
    std::unordered_map<std::string, std::size_t> index{};  // key → place; kept once the object is large
  };

  // Find is the place of key k among an object's members, if it is there.
  static std::optional<std::size_t> Find(Frame& f, const Json::object_t& members, const std::string& k) {
    if (members.size() < kIndexFrom) {
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (members.Container::operator[](i).first == k) return i;
      }
      return std::nullopt;
    }
    if (f.index.empty()) {
      for (std::size_t i = 0; i < members.size(); ++i) f.index.emplace(members.Container::operator[](i).first, i);
    }
    if (auto it = f.index.find(k); it != f.index.end()) return it->second;
    return std::nullopt;
  }

  // Place stores a value where the document stands and returns where it went.
  Json* Place(Json&& v) {
    if (frames_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Frame& f = frames_.back();
    if (f.node->is_array()) return &f.node->get_ref<Json::array_t&>().emplace_back(std::move(v));
    *f.slot = std::move(v);
    return f.slot;
  }
  bool Put(Json&& v) {
    Place(std::move(v));
    return true;
  }

  bool Open(Json&& container) {
    if (frames_.size() >= static_cast<std::size_t>(kMaxDepth)) {
      reason_ = fmt::format("nesting deeper than {} levels", kMaxDepth);
      return false;
    }
    // A parent's members do not move while a child is open: nothing is added
    // to the parent until the child closes.
    frames_.push_back(Frame{Place(std::move(container))});
    return true;
  }

  bool Close() {
    frames_.pop_back();
    return true;
  }

  // Readable drops nlohmann's "[json.exception.parse_error.101] " tag and
  // quotes the text the parser last read: it comes from outside and may hold
  // bytes that are no text at all.
  static std::string Readable(std::string reason) {
    if (auto tag_end = reason.find("] "); reason.starts_with("[json.exception.") && tag_end != std::string::npos) {
      reason.erase(0, tag_end + 2);
    }
    constexpr std::string_view kLastRead = "; last read: '";
    const std::size_t at = reason.find(kLastRead);
    if (at == std::string::npos) return reason;
    const std::size_t from = at + kLastRead.size();
    // What was expected may follow the text read.
    std::size_t to = reason.rfind("'; expected ");
    if (to == std::string::npos || to < from) to = reason.ends_with('\'') ? reason.size() - 1 : std::string::npos;
    if (to == std::string::npos || to < from) return reason;
    return reason.substr(0, at) + "; last read: " + Quote(reason.substr(from, to - from)) + reason.substr(to + 1);
  }

  Json& root_;
  std::size_t maxKeys_;
  std::size_t maxDocumentKeys_;
  std::size_t keys_ = 0;  // new keys of the whole document so far
  std::vector<Frame> frames_;
  std::string reason_;
};

// Dump writes j; invalid UTF-8 in strings becomes U+FFFD instead of an
// exception, and a discarded value (a failed parse) is written as null.
std::string Dump(const Json& j, int indent) {
  if (j.is_discarded()) return "null";
  return j.dump(indent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

}  // namespace

namespace {

Result<Json> Parse(std::string_view text, std::size_t maxKeys, std::size_t maxDocumentKeys, bool whole) {
  Json root;
  DomBuilder builder(root, maxKeys, maxDocumentKeys);
  const bool ok = Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/whole,
                                  /*ignore_comments=*/false);
  if (!ok) return Failf("json: {}", builder.Reason().empty() ? "invalid JSON" : builder.Reason());
  return root;
}

}  // namespace

Result<Json> ParseJSON(std::string_view text, std::size_t maxKeys, std::size_t maxDocumentKeys) {
  return Parse(text, maxKeys, maxDocumentKeys, true);
}

Result<Json> ParseFirstJSON(std::string_view text, std::size_t maxKeys, std::size_t maxDocumentKeys) {
  return Parse(text, maxKeys, maxDocumentKeys, false);
}

std::string MarshalIndent(const Json& j, int indent) { return Dump(j, indent); }

namespace detail {

std::string MarshalValue(const Codec& c, const void* value) { return Dump(EncodeValue(c, value), -1); }

Result<void> UnmarshalValue(const Codec& c, std::string_view text, void* out, std::size_t maxKeys,
                            std::size_t maxDocumentKeys, Cap limits, Bounded* bounded) {
  Json j = BD_TRY(ParseJSON(text, maxKeys, maxDocumentKeys));
  return DecodeValue(c, j, out, limits, bounded);
}

}  // namespace detail
}  // namespace bd::wire
