/*
 * Keeps one language code, "en" until it is set, and derives from it a state's language and
 * whether that state mirrors.
 */
#include "run_language.h"

#include "i18n/i18n.h"

namespace bd::uishot {
namespace {

std::string& Run() {
  static std::string code = "en";
  return code;
}

}  // namespace

void SetRunLanguage(std::string_view code) { Run() = std::string(code); }

const std::string& RunLanguage() { return Run(); }

std::string StateLanguage(std::string_view code) { return code == "en" ? Run() : std::string(code); }

// The middle test leaves out states that switched to a language of their own.
bool RunMirrored() { return Run() != "en" && i18n::Lang() == Run() && i18n::RTL(); }

}  // namespace bd::uishot
