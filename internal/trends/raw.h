// RawJSON: a JSON text kept as text (the board in the widget settings) that
// the settings file writes as a JSON value, not as a string.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace bd::trends {

struct RawJSON {
  std::string text;

  // Marshal is the value to write: the text as it is when it is valid JSON,
  // else null, so a broken kept text never breaks the settings file.
  std::string Marshal() const;
  // Unmarshal keeps a value's compact text (whitespace outside strings
  // removed; "" for null); a value that is not JSON is the JSON error.
  static Result<RawJSON> Unmarshal(std::string_view value);

  friend bool operator==(const RawJSON&, const RawJSON&) = default;
};

}  // namespace bd::trends
