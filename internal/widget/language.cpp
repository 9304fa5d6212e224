/*
 * Chooses the interface language from account, setting and desktop codes, and builds the picker's
 * list. TakeAccountLanguage stores a changed code before asking for kAppLanguage, so a later
 * ApplyLanguage on that record resolves with it.
 */
#include "widget/language.h"

#include "i18n/i18n.h"

namespace bd::widget {

AccountChange TakeAccountLanguage(AccountPrefs& a, std::string_view code) {
  if (a.language == code) return {};
  a.language = std::string(code);
  return {.save = false, .post = kAppLanguage};
}

std::string ResolveLanguage(const AccountPrefs& a, const settingsfile::Settings& s, std::string_view desktop) {
  return i18n::Resolve({a.language, s.language, desktop});
}

bool ApplyLanguage(const AccountPrefs& a, const settingsfile::Settings& s, std::string_view desktop) {
  const std::string code = ResolveLanguage(a, s, desktop);
  if (code == i18n::Lang()) return false;
  i18n::Set(code);
  return true;
}

std::string LanguageLabel(const AccountPrefs& a, const settingsfile::Settings& s) {
  // Only one code is looked up: account "xx" with setting "fr" gives "Automatic", though
  // ResolveLanguage goes on to "fr".
  const std::string& code = a.language.empty() ? s.language : a.language;
  for (const i18n::LanguageName& l : i18n::LanguageNames) {
    if (l.code == code) return std::string(l.name);
  }
  return "Automatic";
}

LanguageChoices LanguagePick(const AccountPrefs& a, const settingsfile::Settings& s) {
  LanguageChoices c{{"Automatic"}, {""}, 0};
  const std::string label = LanguageLabel(a, s);
  for (const i18n::LanguageName& l : i18n::LanguageNames) {
    // The size before the append is this entry's index; "Automatic" already holds 0.
    if (l.name == label) c.selected = static_cast<int>(c.labels.size());
    c.labels.emplace_back(l.name);
    c.codes.emplace_back(l.code);
  }
  return c;
}

void PickLanguage(AccountPrefs& a, settingsfile::Settings& s, std::string_view code) {
  // Both are written, since an old account code would outrank the new setting.
  s.language = std::string(code);
  a.language = std::string(code);
}

bool Mirrored(std::string_view language, bool minimal) { return !minimal && (language == "ar" || language == "he"); }

// The mirrored mapping is its own inverse: 10 gives 390, and 390 gives 10.
int LayoutX(int x, bool mirrored) { return mirrored ? 400 - x : x; }

}  // namespace bd::widget
