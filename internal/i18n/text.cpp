#include "i18n/text.h"

#include "i18n/i18n.h"

namespace bd::i18n {
namespace {

std::string Fill(std::string out, const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [name, value] : values) {
    const std::string mark = "{" + name + "}";
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size())) {
      out.replace(at, mark.size(), value);
    }
  }
  return out;
}

// The key of a text shown as it is: no table has it, so T gives it back and
// the one value fills it.
constexpr std::string_view kAsIs = "{text}";

}  // namespace

Text Text::AsIs(std::string text) { return Text(kAsIs, {{"text", std::move(text)}}); }

std::string Text::English() const { return Fill(key, values); }

std::string Text::Shown() const { return Fill(T(key), values); }

}  // namespace bd::i18n
