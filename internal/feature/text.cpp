#include "feature/text.h"

namespace bd::feature {

std::string Text::English() const {
  std::string out = key;
  for (const auto& [name, value] : values) {
    const std::string mark = "{" + name + "}";
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size())) {
      out.replace(at, mark.size(), value);
    }
  }
  return out;
}

}  // namespace bd::feature
