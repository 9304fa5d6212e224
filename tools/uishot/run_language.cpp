#include "run_language.h"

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

}  // namespace bd::uishot
