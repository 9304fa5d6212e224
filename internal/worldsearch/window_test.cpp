/*
 * Checks that answers and cards given before any window exists reach it merged once it is
 * attached, and that forwarding stops after Detach. LastAnswer plays the window, keeping each
 * answer and counting the cards it receives.
 */
#include "worldsearch/window.h"

#include <gtest/gtest.h>

namespace bd::worldsearch {
namespace {

struct LastAnswer final : SearchWindow {
  std::vector<WorldSearch> got;
  size_t cards = 0;
  void SetWorldSearch(const WorldSearch& s) override { got.push_back(s); }
  void SetSearchCards(const SearchCards& c, const std::vector<std::string>&) override { cards += c.size(); }
  void SetWorldPictures(const SearchPictures&) override {}
};

TEST(LateSearch, AWindowMadeLateStartsFromTheMergedAnswerAndCards) {
  LateSearch late;
  WorldSearch first;
  first.mode = "item";
  first.key = "k";
  first.names = {{.id = "1"}};
  first.next = 1;
  first.cats = {{.key = "ore", .label = "Ores", .type = "etc", .count = 1}};
  late.SetWorldSearch(first);
  WorldSearch page;
  // Marked as a further page with the same key, so its name joins the first one. Its own next,
  // left at 0, replaces the 1.
  page.more = true;
  page.key = "k";
  page.names = {{.id = "2"}};
  late.SetWorldSearch(page);
  late.SetSearchCards({{"m", protocol::VistrelMonster{.id = "m"}}}, {});

  auto window = std::make_shared<LastAnswer>();
  late.Attach(window);
  ASSERT_EQ(window->got.size(), 1u);
  EXPECT_EQ(window->got[0].names.size(), 2u);
  EXPECT_EQ(window->got[0].next, 0);
  EXPECT_EQ(window->cards, 1u);

  // Forwarded from now on; a new answer of the mode keeps its categories.
  WorldSearch again;
  again.mode = "item";
  late.SetWorldSearch(again);
  ASSERT_EQ(window->got.size(), 2u);
  EXPECT_EQ(window->got[1].cats.size(), 1u);
  EXPECT_TRUE(window->got[1].names.empty());
  EXPECT_EQ(late.Detach(), window);
  // The window got two answers so far, one at Attach and one forwarded; this third one is only
  // stored.
  late.SetWorldSearch(again);
  EXPECT_EQ(window->got.size(), 2u);
}

}  // namespace
}  // namespace bd::worldsearch
