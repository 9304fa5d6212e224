// What's New with the whole client: when it opens by itself, and what it
// writes into "client.json" for it.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/version.h"
#include "clientapp/assembled_test_support.h"
#include "news/feature.h"
#include "news/window.h"

namespace bd::clientapp {
namespace {

using testing::Assembled;
using testkit::Soon;

// Key is a key of the client's "client.json" as the file holds it now; null
// when missing.
nlohmann::json Key(const Assembled& a, const char* key) {
  std::ifstream in(a.dir / "client.json");
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  return j.is_object() && j.contains(key) ? j[key] : nlohmann::json();
}

bool NewsShown(Assembled& a) { return a.Visible(std::string(news::kNewsClass)); }

// The window closes as the player's close button closes it.
void CloseNews(Assembled& a) {
  auto* feat = a.Find<news::NewsFeature>();
  ASSERT_NE(feat, nullptr);
  a.OnUi([&] { feat->Window()->Close(); });
}

TEST(AssembledNews, AFirstStartRecordsTheVersionAndTheFirstPatchIdWithoutOpening) {
  Assembled a;
  a.Start();  // no "widget.json" yet: the settings came from the defaults
  ASSERT_TRUE(Soon([&] { return Key(a, "newsSeenVersion") == std::string(kClientVersion); }));
  EXPECT_FALSE(NewsShown(a));

  protocol::ClientStatus st;
  st.nexonPatch = "patch-1";
  a.app->features.StatusPolled(st);
  ASSERT_TRUE(Soon([&] { return Key(a, "newsSeenNexon") == "patch-1"; }));
  a.Drain();
  EXPECT_FALSE(NewsShown(a));

  // New patch notes open the game tab; they count as seen once it closes.
  st.nexonPatch = "patch-2";
  a.app->features.StatusPolled(st);
  ASSERT_TRUE(Soon([&] { return NewsShown(a); }));
  int tab = -1;
  a.OnUi([&] { tab = a.Find<news::NewsFeature>()->Window()->Tab(); });
  EXPECT_EQ(tab, 1);
  a.app->features.StatusPolled(st);
  a.Drain();
  EXPECT_EQ(Key(a, "newsSeenNexon"), "patch-1");
  ASSERT_NO_FATAL_FAILURE(CloseNews(a));
  ASSERT_TRUE(Soon([&] { return Key(a, "newsSeenNexon") == "patch-2"; }));
  a.app->features.StatusPolled(st);
  a.Drain();
  EXPECT_FALSE(NewsShown(a));
}

TEST(AssembledNews, AnUpdatedClientOpensOnItsNotesAndRecordsThemWhenClosed) {
  Assembled a;
  std::ofstream(a.dir / "widget.json") << "{}";
  std::ofstream(a.dir / "client.json") << R"({"newsSeenVersion": "0.0.1"})";
  a.Start();
  ASSERT_TRUE(Soon([&] { return NewsShown(a); }));
  int tab = -1;
  a.OnUi([&] { tab = a.Find<news::NewsFeature>()->Window()->Tab(); });
  EXPECT_EQ(tab, 0);
  EXPECT_EQ(Key(a, "newsSeenVersion"), "0.0.1");
  ASSERT_NO_FATAL_FAILURE(CloseNews(a));
  ASSERT_TRUE(Soon([&] { return Key(a, "newsSeenVersion") == std::string(kClientVersion); }));
}

// The tip of a changed skill colours its numbers with the skill details'
// colouring; a program without skill details leaves the slot empty and the
// tip draws them in the text's colour.
TEST(AssembledNews, TheSkillTipColoursNumbersOnlyWithSkillDetails) {
  struct Case {
    bool withSkills;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.withSkills ? "with skill details" : "without skill details");
    Assembled a;
    if (!c.withSkills) a.keep = [](std::string_view name) { return name != "skill details"; };
    a.Start();
    auto* feat = a.Find<news::NewsFeature>();
    ASSERT_NE(feat, nullptr);
    ASSERT_TRUE(Soon([&] {
      bool made = false;
      a.OnUi([&] { made = feat->Window() != nullptr; });
      return made;
    }));
    bool filled = false;
    std::vector<gfx::Seg> runs;
    a.OnUi([&] {
      const news::SkillSegsOf& segs = feat->Window()->SkillSegs();
      filled = static_cast<bool>(segs);
      if (segs) runs = segs("Deals 150% damage for 30 sec", gfx::kSegText);
    });
    EXPECT_EQ(filled, c.withSkills);
    if (!c.withSkills) continue;
    std::string joined;
    int coloured = 0;
    for (const gfx::Seg& s : runs) {
      joined += s.text;
      if (s.kind != gfx::kSegText) ++coloured;
    }
    EXPECT_EQ(joined, "Deals 150% damage for 30 sec");
    EXPECT_EQ(coloured, 2) << "both numbers take the colour of what they measure";
  }
}

}  // namespace
}  // namespace bd::clientapp
