// The language uishot draws its states in. A run draws them in English
// unless -lang names another language, so that the same states show how
// that language's table fits; the states drawn in Arabic or Hebrew keep
// their own language in every run.
#pragma once

#include <string>
#include <string_view>

namespace bd::uishot {

// SetRunLanguage makes code the run's language (before the first state).
void SetRunLanguage(std::string_view code);

// RunLanguage is the run's language: "en" unless -lang named another.
const std::string& RunLanguage();

// StateLanguage is the language a state written for code is drawn in: a
// state in English takes the run's language, any other keeps its own.
std::string StateLanguage(std::string_view code);

// RunMirrored tells a state drawn in the run's language whether to mirror:
// only when -lang named one read right to left (English runs never do, and
// the states drawn in Arabic or Hebrew on purpose mirror as they say).
bool RunMirrored();

}  // namespace bd::uishot
