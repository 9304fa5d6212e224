#include "gamewin/window.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/sim/sim_platform.h"
#include "gamewin/fold.h"

namespace bd::gamewin {
namespace {

using platform::sim::NewWindow;

NewWindow Foreign(std::string title, Rect r, std::string exe) {
  NewWindow w;
  w.title = std::move(title);
  w.exe = std::move(exe);
  w.window = r;
  return w;
}

// A game client under two other programs' windows, with decoys that Find must
// pass over: hidden, untitled and own windows, and an unopenable process.
class FindTest : public ::testing::Test {
 protected:
  FindTest() : scope_(sim_) {
    platform::sim::Desktop& d = sim_.SimDesktop();
    NewWindow game = Foreign("MapleStory", Rect::XYWH(100, 100, 1382, 807), "C:\\Nexon\\MapleStory.exe");
    game.client = Rect::XYWH(108, 131, 1366, 768);
    game_ = d.AddWindow(game);
    NewWindow locked = Foreign("MapleStory helper", Rect::XYWH(0, 0, 50, 50), "");
    locked_ = d.AddWindow(locked);  // its process cannot be opened
    NewWindow hidden = Foreign("MapleStory", Rect::XYWH(0, 0, 50, 50), "MapleStory.exe");
    hidden.visible = false;
    d.AddWindow(hidden);
    d.AddWindow(Foreign("", Rect::XYWH(0, 0, 50, 50), "MapleStory.exe"));
    NewWindow own = Foreign("MapleStory meter", Rect::XYWH(120, 140, 200, 200), "");
    own.own = true;
    d.AddWindow(own);
    chat_ = d.AddWindow(Foreign("Discord", Rect::XYWH(50, 600, 400, 300), "/usr/bin/Discord.exe"));
    browser_ = d.AddWindow(Foreign("Guide - Browser", Rect::XYWH(300, 200, 800, 600), "browser.exe"));
  }

  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  Handle game_, locked_, chat_, browser_;
};

TEST_F(FindTest, MatchesByExecutableAndTitleIgnoringCase) {
  struct Case {
    std::vector<std::string> names;
    std::string part;
    Handle want;  // kNone: nothing found
  };
  const Case cases[] = {
      {{"MapleStory.exe"}, "MapleStory", game_},
      {{"other.exe", "MAPLESTORY.EXE"}, "", game_},
      {{}, "maplestory", locked_},  // topmost title match; no name asked
      {{}, "MAPLESTORY HELP", locked_},
      {{"MapleStory.exe"}, "helper", Handle::kNone},  // the helper's process cannot be opened
      {{""}, "helper", Handle::kNone},                // an unknown executable matches no name at all
      {{}, "", browser_},                             // the topmost listed window
      {{"discord.exe"}, "", chat_},                   // the path's last element is the name
      {{"MapleStory"}, "", Handle::kNone},            // names are whole file names
      {{"MapleStory.exe"}, "meter", Handle::kNone},   // the program's own window is never the game
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("names={} part={}", fmt::join(c.names, ","), c.part));
    auto got = Find(c.names, c.part);
    if (c.want == Handle::kNone) {
      EXPECT_FALSE(got.has_value()) << got->title;
      continue;
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->hwnd, c.want);
  }
}

TEST_F(FindTest, CoveredMinimizedOrCloakedGameIsStillFound) {
  // Find looks at the list only: coverage, minimizing and cloaking are the
  // tick's business and must not lose the game.
  ASSERT_TRUE(sim_.SimDesktop().SetMinimized(game_, true));
  ASSERT_TRUE(sim_.SimDesktop().SetCloaked(game_, true));
  auto got = Find({"MapleStory.exe"}, "MapleStory");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->hwnd, game_);
  EXPECT_EQ(got->exe, "MapleStory.exe");
  EXPECT_TRUE(IsMinimized(game_));
  auto r = ClientRect(game_);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Message(), "empty client area");
}

TEST_F(FindTest, CandidatesAreVisibleTitledForeignWindowsTopmostFirst) {
  auto list = Candidates();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].hwnd, browser_);
  EXPECT_EQ(list[1].hwnd, chat_);
  EXPECT_EQ(list[2].hwnd, locked_);
  EXPECT_EQ(list[3].hwnd, game_);
  EXPECT_EQ(list[1].exe, "Discord.exe");
  EXPECT_EQ(list[2].exe, "");
  EXPECT_EQ(list[3].title, "MapleStory");
  EXPECT_NE(list[3].pid, 0u);
}

TEST_F(FindTest, ClientRectAndWindowFacts) {
  auto r = ClientRect(game_);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, Rect::XYWH(108, 131, 1366, 768));
  EXPECT_FALSE(IsMinimized(game_));
  EXPECT_TRUE(OnScreen(game_));

  EXPECT_FALSE(IsForeground(game_));
  ASSERT_TRUE(sim_.SimDesktop().SetForeground(game_));
  EXPECT_TRUE(IsForeground(game_));

  ASSERT_TRUE(sim_.SimDesktop().Move(game_, Rect::XYWH(5000, 5000, 100, 100)));
  EXPECT_FALSE(OnScreen(game_));

  ASSERT_TRUE(sim_.SimDesktop().Remove(game_));
  auto gone = ClientRect(game_);
  ASSERT_FALSE(gone);
  EXPECT_TRUE(gone.error().Is(platform::ErrNoWindow()));
  EXPECT_FALSE(IsMinimized(game_));
  EXPECT_FALSE(OnScreen(game_));
}

TEST_F(FindTest, CursorPosReportsWhenUnreadable) {
  sim_.SimDesktop().SetCursor(Point{7, 9});
  EXPECT_EQ(platform::Get().Desktop().CursorPos().value(), (Point{7, 9}));
  sim_.SimDesktop().SetCursor(std::nullopt);
  EXPECT_FALSE(platform::Get().Desktop().CursorPos());
}

TEST(Candidates, TitlesAreCutAsWindowsHandsThemOut) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  // 254 ASCII units leave room for one unit: a character outside the basic
  // plane needs two, so it is dropped whole.
  std::string title(254, 'a');
  title += "\xF0\x9F\x98\x80tail";
  sim.SimDesktop().AddWindow(Foreign(title, Rect::XYWH(0, 0, 10, 10), "x.exe"));
  auto list = Candidates();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].title, std::string(254, 'a'));
}

TEST(Fold, EqualFoldAndLower) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  const Case cases[] = {
      {"MapleStory.exe", "MAPLESTORY.EXE", true},
      {"ΣΑΣ.exe", "σας.exe", true},  // final and medial sigma fold alike
      {"Ärger.exe", "äRGER.EXE", true},
      {"Straße", "STRASSE", false},  // simple folding maps one character to one
      {"a.exe", "a.ex", false},
      {"\xff", "\xff", true},
      {"\xff", "\xfe", false},
      {"\xc3", "\xc3\xa4", false},  // a cut sequence is not the character
      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::EqualFold(c.a, c.b), c.equal) << c.a << " vs " << c.b;
  }
  EXPECT_EQ(detail::Lower("MapleStory ÉLITE Ω\xff"), "maplestory élite ω\xff");
}

TEST(Fold, CutUtf16CountsUnits) {
  const std::string s =
      "a\xF0\x9F\x98\x80"
      "b";  // a, one astral character, b
  EXPECT_EQ(detail::CutUtf16(s, 1), "a");
  EXPECT_EQ(detail::CutUtf16(s, 2), "a");
  EXPECT_EQ(detail::CutUtf16(s, 3), "a\xF0\x9F\x98\x80");
  EXPECT_EQ(detail::CutUtf16(s, 4), s);
  EXPECT_EQ(detail::CutUtf16("é", 1), "é");
  EXPECT_EQ(detail::CutUtf16(std::string(300, 'x'), kMaxTitleUnits).size(), 255u);
}

}  // namespace
}  // namespace bd::gamewin
