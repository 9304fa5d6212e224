/*
 * Tests label finding on single lines and on whole texts. The table takes the length and word
 * limits from both sides and tries the characters that rule a label out; the second test shows how
 * the first line decides for the whole text.
 */
#include "ui/hints.h"

#include <gtest/gtest.h>

namespace bd::ui {
namespace {

TEST(HintLabel, Table) {
  struct Case {
    std::string line;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"Client: this PC's EXP Meter, the price window and Live Store.", "Client:"},
      {"Read accuracy (1-5): lower reads faster.", "Read accuracy (1-5):"},
      {"Stay longer: the cards stay longer.", "Stay longer:"},
      {"The cards go sooner after you let go: of it.", ""},  // seven words
      {"Hold Ctrl. Then press: a key.", ""},                  // a full stop first
      {"Really?: no", ""},
      {"Now!: no", ""},
      {": no label before it", ""},
      {"Colon:without a space", ""},
      {"no colon at all", ""},
      {"abcdefghijklmnopqrstuvwx: 24 characters", "abcdefghijklmnopqrstuvwx:"},
      {"abcdefghijklmnopqrstuvwxy: 25 characters", ""},
      {"Größenänderung des Fenst: umlauts count once", "Größenänderung des Fenst:"},
      {"one two three four: four words", "one two three four:"},
      {"one two three four five: five words", ""},
  };
  // The line is printed on failure, since the rows share one assertion.
  for (const Case& c : cases) EXPECT_EQ(HintLabel(c.line), c.want) << c.line;
}

TEST(HintLineLabels, PerLineOnlyWhenTheFirstHasOne) {
  EXPECT_EQ(HintLineLabels("Market: open or close it. Drag to move the button; its size and shortcut are on the Market "
                           "tab.\nRight-click: open it on Insights."),
            (std::vector<std::string>{"Market:", "Right-click:"}));
  // The unlabelled line and the blank one each keep an empty entry, so "Wheel:" stays at index 3,
  // that of its line.
  EXPECT_EQ(HintLineLabels("Market: open it.\nthen nothing\n\nWheel: scroll"),
            (std::vector<std::string>{"Market:", "", "", "Wheel:"}));
  // The text before the first ": " has a full stop, six words and 40 characters, so the first line
  // has no label and "Hold:" on the second is dropped with it.
  EXPECT_TRUE(HintLineLabels("The keyboard shortcut. Click, then press: keys.\nHold: Ctrl").empty());
  EXPECT_TRUE(HintLineLabels("").empty());
}

}  // namespace
}  // namespace bd::ui
