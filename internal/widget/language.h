// The interface language, kept both in the widget's settings and on the
// signed-in account. (Features keep their own account choices: joining the
// map phases is the monsters window's.)
//
// The account's value arrives with every good status poll. The functions
// here are the rules; the widget calls them under its lock with its own
// account record and settings, then saves and posts what the returned
// change asks for, after releasing the lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settingsfile/settings.h"

namespace bd::widget {

// What the widget posts when an account value changed what it shows.
inline constexpr uint32_t kAppLanguage = 23;       // resolve and apply the language

// AccountPrefs are the account's values as the last status poll gave them;
// absent (or an empty language) when the account has none.
struct AccountPrefs {
  std::string language{};
};

// AccountChange is what a setter asks of the widget: save the settings,
// post App+n (0: nothing).
struct AccountChange {
  bool save = false;
  uint32_t post = 0;
  friend bool operator==(const AccountChange&, const AccountChange&) = default;
};

// The language's setter. Receiving the same value on every poll asks nothing.
AccountChange TakeAccountLanguage(AccountPrefs& a, std::string_view code);

// ResolveLanguage is the interface language: the account's, else the
// setting's, else the desktop's interface language, the first of them that
// is a known code; "en" when none is.
std::string ResolveLanguage(const AccountPrefs& a, const settingsfile::Settings& s, std::string_view desktop);

// ApplyLanguage switches the translations to the resolved language; true
// when it changed (the caller then redraws every window).
bool ApplyLanguage(const AccountPrefs& a, const settingsfile::Settings& s, std::string_view desktop);

// LanguageLabel is the name the picker's button shows: the account's
// language when set, else the setting's; "Automatic" for an empty or
// unknown code.
std::string LanguageLabel(const AccountPrefs& a, const settingsfile::Settings& s);

// LanguageChoices is the picker's list: "Automatic" (the empty code) and
// the known languages in order, with the entry to mark.
struct LanguageChoices {
  std::vector<std::string> labels;
  std::vector<std::string> codes;
  int selected = 0;
};
LanguageChoices LanguagePick(const AccountPrefs& a, const settingsfile::Settings& s);

// PickLanguage stores a picked code in the setting and the account record;
// the caller saves, relays the code to the account and applies it.
void PickLanguage(AccountPrefs& a, settingsfile::Settings& s, std::string_view code);

// Mirrored tells whether the control widget is drawn right to left: a
// right-to-left interface language outside minimal mode.
bool Mirrored(std::string_view language, bool minimal);

// LayoutX turns the x of a point on the drawn widget into the layout's x:
// unchanged left to right, 400 − x when mirrored (a point 10 pixels from
// the left edge is at 390 in the layout), the widget being 400 wide.
int LayoutX(int x, bool mirrored);

}  // namespace bd::widget
