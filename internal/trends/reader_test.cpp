#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/wire.h"
#include "trends/board.h"

namespace bd::trends {
namespace {

// The reader walks the text itself; it must take exactly the texts that the
// program's JSON parser takes, wherever in the board a value stands.
TEST(Reader, TakesTheSameTextsAsTheJSONParser) {
  const std::string values[] = {
      // Good JSON.
      "0",
      "-0",
      "1.5e3",
      "-1E-2",
      "1e+2",
      "18446744073709551616",
      "1e400",
      "1e-400",
      "-1e309",
      "true",
      "false",
      "null",
      "[]",
      "{}",
      R"([1,[2,{"a":null}],"x"])",
      R"("\u00e9\ud83d\ude00\uFFFF")",
      R"("\/\b\f\n\r\t\\\"")",
      "\"é\"",
      " [ 1 , 2 ] ",
      // Bad JSON.
      "01",
      "1.",
      ".5",
      "-",
      "1e",
      "1e+",
      "+1",
      "- 1",
      R"("\x")",
      R"("\u12")",
      R"("\ud800")",
      R"("\udc00")",
      R"("\ud800\u0041")",
      "\"\x01\"",
      "\"\xff\"",
      "\"\xc0\xaf\"",
      "\"\xed\xa0\x80\"",
      "[1,]",
      R"({"a":1,})",
      "tru",
      "nul",
      "[1 2]",
      R"({"a" 1})",
      "{1:2}",
      "[",
      "\"abc",
      "NaN",
      "Infinity",
      "'a'",
      R"({"a":1}})",
      "",
      "[1]]",
      R"({"a":})",
  };
  for (const std::string& v : values) {
    const std::string text = R"({"v":1,"widgets":[],"x":)" + v + "}";
    const bool json = wire::ParseJSON(text).has_value();
    EXPECT_EQ(BoardFrom(text).fallback == Fallback::kNo, json) << v;
    // Also as an option of a widget, where the reader looks at the value.
    const std::string inOpts = R"({"v":1,"widgets":[{"id":"w000001","kind":"moves","opts":{"dir":)" + v + "}}]}";
    EXPECT_EQ(BoardFrom(inOpts).fallback == Fallback::kNo, wire::ParseJSON(inOpts).has_value()) << v;
  }
  const std::string bom = "\xEF\xBB\xBF{\"v\":1,\"widgets\":[]}";
  EXPECT_EQ(BoardFrom(bom).fallback == Fallback::kNo, wire::ParseJSON(bom).has_value());
}

TEST(Reader, EscapesAreDecoded) {
  const Board b =
      BoardFrom(R"({"v":1,"widgets":[{"id":"w000001","kind":"table","opts":{"cat":"\u00e9\ud83d\ude00\/\t\u003c"}}]})")
          .board;
  ASSERT_EQ(b.widgets.size(), 1u);
  EXPECT_EQ(b.widgets[0].opts.cat, "é\xF0\x9F\x98\x80/\t<");
}

}  // namespace
}  // namespace bd::trends
