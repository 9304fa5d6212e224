/*
 * Fills the {name} marks of a text's key, or of its translation, with its values.
 */
#include "feature/text.h"

#include "i18n/i18n.h"

namespace bd::feature {
namespace {

std::string Fill(std::string out, const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [name, value] : values) {
    const std::string mark = "{" + name + "}";
    // The search resumes behind the inserted value; otherwise a="x{a}" would find its own mark
    // again and never end.
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size())) {
      out.replace(at, mark.size(), value);
    }
  }
  return out;
}

}  // namespace

std::string Text::English() const { return Fill(key, values); }

std::string Text::Shown() const { return Fill(i18n::T(key), values); }

}  // namespace bd::feature
