/*
 * Checks the language rules from the stored codes to the drawn widget: which code wins, when a
 * change is reported, what the picker shows and how points are mirrored. Most cases are tables of
 * inputs with the wanted result, run on fresh account and settings records. The ApplyLanguage test
 * also changes the current language held by i18n, which outlives the records.
 */
#include "widget/language.h"

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace bd::widget {
namespace {

TEST(ResolveLanguage, Precedence) {
  struct Case {
    std::string account, setting, desktop, want;
  };
  // "ja" is no known code here, so as the last candidate it falls through to "en".
  for (const Case& c : std::vector<Case>{{"de", "fr", "fr", "de"},
                                         {"", "fr", "fr", "fr"},
                                         {"", "", "fr", "fr"},
                                         {"", "", "ja", "en"},
                                         {"", "", "", "en"},
                                         {"xx", "he", "de", "he"},  // an unknown account code is skipped
                                         {"xx", "", "ru", "ru"},
                                         {"AR", "", "", "en"},  // codes are compared exactly
                                         {"", "zz", "it", "it"}}) {
    AccountPrefs a{.language = c.account};
    settingsfile::Settings s;
    s.language = c.setting;
    EXPECT_EQ(ResolveLanguage(a, s, c.desktop), c.want) << c.account << "/" << c.setting << "/" << c.desktop;
  }
}

TEST(ApplyLanguage, SwitchesOnlyOnChange) {
  // ApplyLanguage compares with the current i18n language, so the test sets a known start; were it
  // already "he", the first call would return false.
  i18n::Set("en");
  AccountPrefs a{.language = "he"};
  settingsfile::Settings s;
  EXPECT_TRUE(ApplyLanguage(a, s, ""));
  EXPECT_EQ(i18n::Lang(), "he");
  EXPECT_FALSE(ApplyLanguage(a, s, "")) << "the same language again changes nothing";
  // With account and setting empty and "ja" unknown, the result is "en", which differs from "he"
  // and so counts as a switch.
  a.language.clear();
  EXPECT_TRUE(ApplyLanguage(a, s, "ja"));
  EXPECT_EQ(i18n::Lang(), "en");
}

TEST(Account, LanguageSetterPostsOnlyChanges) {
  AccountPrefs a;
  EXPECT_EQ(TakeAccountLanguage(a, "de"), (AccountChange{false, kAppLanguage}));
  EXPECT_EQ(TakeAccountLanguage(a, "de"), AccountChange{});
  // Clearing the account's language is a change like any other: "de" to "" posts again.
  EXPECT_EQ(TakeAccountLanguage(a, ""), (AccountChange{false, kAppLanguage}));
  EXPECT_EQ(a.language, "");
}

TEST(LanguagePick, LabelAndSelection) {
  struct Case {
    std::string account, setting, label;
    int selected;
  };
  // The label follows the account's code alone once it is set, so "xx" over "fr" marks entry 0,
  // not 5.
  for (const Case& c : std::vector<Case>{{"", "", "Automatic", 0},
                                         {"", "fr", "Français", 5},
                                         {"he", "fr", "עברית", 3},
                                         {"xx", "fr", "Automatic", 0},
                                         {"", "ja", "Automatic", 0}}) {
    AccountPrefs a{.language = c.account};
    settingsfile::Settings s;
    s.language = c.setting;
    EXPECT_EQ(LanguageLabel(a, s), c.label);
    const LanguageChoices pick = LanguagePick(a, s);
    // "Automatic" and eight languages make nine; the assertion stops the test before the codes,
    // filled in step with the labels, are indexed.
    ASSERT_EQ(pick.labels.size(), 9u);
    EXPECT_EQ(pick.codes.front(), "");
    EXPECT_EQ(pick.codes[1], "en");
    EXPECT_EQ(pick.selected, c.selected) << c.account << "/" << c.setting;
  }
}

TEST(LanguagePick, PickingAutomaticClearsBoth) {
  AccountPrefs a{.language = "de"};
  settingsfile::Settings s;
  s.language = "fr";
  PickLanguage(a, s, "");
  EXPECT_EQ(a.language, "");
  EXPECT_EQ(s.language, "");
  // Resolving to the desktop's "it" proves that neither "de" nor "fr" is left to outrank it.
  EXPECT_EQ(ResolveLanguage(a, s, "it"), "it");
}

TEST(Mirrored, RightToLeftOutsideMinimal) {
  EXPECT_TRUE(Mirrored("he", false));
  EXPECT_TRUE(Mirrored("ar", false));
  EXPECT_FALSE(Mirrored("he", true));
  EXPECT_FALSE(Mirrored("de", false));
}

TEST(LayoutX, MirroredPointsTurnAboutTheWidgetsWidth) {
  struct Case {
    int x;
    bool mirrored;
    // 200 is the middle of the 400 wide widget and maps to itself; 0 maps to 400, the far edge.
    int want;
  } cases[] = {{10, true, 390}, {390, true, 10}, {0, true, 400}, {200, true, 200}, {10, false, 10}};
  for (const Case& c : cases) EXPECT_EQ(LayoutX(c.x, c.mirrored), c.want) << c.x << " " << c.mirrored;
}

}  // namespace
}  // namespace bd::widget
