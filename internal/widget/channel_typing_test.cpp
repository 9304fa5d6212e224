/*
 * Feeds key codes to ChannelTyping and checks the text, the reported step and the channel that End
 * returns. A table covers single runs of keys, a second test walks one object through several
 * starts and ends, and the last one tries the parser alone.
 */
#include "widget/channel_typing.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/input.h"

namespace bd::widget {
namespace {

using Step = ChannelTyping::Step;
constexpr uint64_t kEnter = platform::key::kReturn;
constexpr uint64_t kEsc = platform::key::kEscape;
constexpr uint64_t kBack = platform::key::kBackspace;

TEST(ChannelTyping, KeysBuildAChannelOfOneToForty) {
  struct Case {
    const char* name;
    std::vector<uint64_t> keys;
    std::string typed;  // the field's digits after the keys
    Step last;          // what the last key did
  } cases[] = {
      {"two digits", {'1', '2'}, "12", Step::kChanged},
      {"41 is no channel: the 1 is refused", {'4', '1'}, "4", Step::kChanged},
      {"40 is the last", {'4', '0'}, "40", Step::kChanged},
      {"a leading 0 is refused", {'0'}, "", Step::kChanged},
      {"no third digit", {'1', '2', '3'}, "12", Step::kChanged},
      {"keypad digits read as digits", {0x61, 0x69}, "19", Step::kChanged},
      {"Backspace takes the last back", {'3', '5', kBack}, "3", Step::kChanged},
      {"Backspace on nothing", {kBack}, "", Step::kChanged},
      {"Enter asks to keep", {'7', kEnter}, "7", Step::kKeep},
      {"Esc asks to drop", {'7', kEsc}, "7", Step::kDrop},
      {"a letter is no digit", {'2', 'A'}, "2", Step::kNone},
      {"F1 does nothing", {'2', 0x70}, "2", Step::kNone},
  };
  for (const Case& c : cases) {
    ChannelTyping t;
    t.Start();
    // Holds the result of the last key, the one the table states.
    Step last = Step::kNone;
    for (uint64_t k : c.keys) last = t.Key(k);
    EXPECT_EQ(t.Typed(), c.typed) << c.name;
    EXPECT_EQ(last, c.last) << c.name;
    // Checked after Enter and Esc too, since Key merely reports them and leaves the ending to the
    // owner.
    EXPECT_TRUE(t.Typing()) << c.name << ": only End ends it";
  }
}

TEST(ChannelTyping, EndKeepsAChannelOnlyWhenAskedAndThereIsOne) {
  ChannelTyping t;
  // Start has not been called yet, so the digit must be ignored.
  EXPECT_EQ(t.Key('5'), Step::kNone) << "not typing: keys do nothing";
  EXPECT_EQ(t.End(true), std::nullopt) << "nothing ran";

  t.Start();
  t.Key('2');
  t.Key('7');
  EXPECT_EQ(t.Shown(), "27_");
  EXPECT_EQ(t.End(true), 27);
  EXPECT_FALSE(t.Typing());
  EXPECT_EQ(t.Typed(), "");
  // The first End cleared the typing state, so a second one cannot return 27 again.
  EXPECT_EQ(t.End(true), std::nullopt) << "ends once";

  t.Start();
  t.Key('2');
  EXPECT_EQ(t.End(false), std::nullopt) << "dropped";

  t.Start();
  EXPECT_EQ(t.End(true), std::nullopt) << "an empty field is no channel";

  t.Start();
  t.Key('3');
  // Called without an End in between: the 3 must not survive into the new typing.
  t.Start();  // a new start begins empty
  EXPECT_EQ(t.Typed(), "");
}

TEST(ChannelTyping, TypedChannelReadsOnlyOneToForty) {
  EXPECT_EQ(TypedChannel("1"), 1);
  EXPECT_EQ(TypedChannel("40"), 40);
  // Covers both sides of the range, a sign, a trailing letter and a leading space.
  for (const char* bad : {"", "0", "41", "-3", "1a", " 5", "400"}) EXPECT_EQ(TypedChannel(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace bd::widget
