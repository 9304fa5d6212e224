#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "base/proc.h"
#include "i18n/i18n.h"

namespace bd::i18n {
namespace {

// The user's language on Linux comes from the locale variables (Windows'
// from its own setting, which a test does not change).
TEST(WindowsLang, OnlySupportedLanguages) {
  const char* saved = std::getenv("LC_ALL");
  const std::string keep = saved ? saved : "";
  for (auto [locale, want] : {std::pair{"de_DE.UTF-8", "de"}, {"he_IL", "he"}, {"ja_JP.UTF-8", ""}, {"C", ""}}) {
    SetEnv("LC_ALL", locale);
    EXPECT_EQ(WindowsLang(), want) << locale;
  }
  if (saved) {
    SetEnv("LC_ALL", keep.c_str());
  } else {
    UnsetEnv("LC_ALL");
  }
}

}  // namespace
}  // namespace bd::i18n
