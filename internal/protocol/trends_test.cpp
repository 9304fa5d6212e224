/*
 * Checks the stored size of board layouts with a table of texts, and the order of the ids a
 * monster row gives. Both are computed from values built in the test, without fixtures.
 */
#include "protocol/trends.h"

#include <gtest/gtest.h>

#include "protocol/vistrel.h"

namespace bd::protocol {
namespace {

TEST(MarketBoardStored, CountsSeparatorsOutsideStringsOnly) {
  struct Case {
    std::string name;
    std::string board;
    int64_t want;
  };
  // Sums show the byte count first and the counted separators second. With the escaped backslash
  // the string closes before the comma, giving 9 + 1; with the escaped quote the comma stays
  // inside, giving 9.
  const Case cases[] = {
      {"empty", "", 0},
      {"separators count twice", R"({"a":1,"b":2})", 13 + 3},
      {"separators inside a string are plain bytes", R"(["a:b,c"])", 9},
      {"escaped quote does not end the string", R"(["x\",y"])", 9},
      {"escaped backslash ends before the quote", R"(["x\\",1])", 9 + 1},
      {"string to the end", R"(["a,b)", 5},
      {"not JSON at all", ",,:", 6},
  };
  for (const Case& tc : cases) EXPECT_EQ(MarketBoardStored(tc.board), tc.want) << tc.name;
}

TEST(VistrelMonster, IDsAreTheRowsOwnThenAlsoInOrder) {
  EXPECT_EQ((VistrelMonster{.id = "100100"}.IDs()), (std::vector<std::string>{"100100"}));
  EXPECT_EQ((VistrelMonster{.id = "100100", .also = {"100102", "100101"}}.IDs()),
            (std::vector<std::string>{"100100", "100102", "100101"}));
}

}  // namespace
}  // namespace bd::protocol
