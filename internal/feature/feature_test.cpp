#include "feature/feature.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "feature/text.h"
#include "i18n/i18n.h"

namespace bd::feature {
namespace {

using ::testing::ElementsAre;

// Ear writes every hook it hears into a shared list, with its name.
class Ear : public Feature {
 public:
  Ear(std::string name, std::vector<std::string>& heard) : name_(std::move(name)), heard_(heard) {}
  std::string_view Name() const override { return name_; }
  void Start(Host&) override { heard_.push_back(name_ + " start"); }
  void Stop() override { heard_.push_back(name_ + " stop"); }
  void Read(const TickFacts& f) override { heard_.push_back(name_ + " read " + f.name); }
  void TickEnd(const TickFacts&) override { heard_.push_back(name_ + " end"); }
  void GameAway(bool away) override { heard_.push_back(name_ + (away ? " away" : " back")); }
  void StatusPolled(const protocol::ClientStatus& st) override { heard_.push_back(name_ + " status " + st.mapId); }

 private:
  std::string name_;
  std::vector<std::string>& heard_;
};

class NoHost : public Host {
 public:
  std::shared_ptr<const ctl::Client> Server() const override { return nullptr; }
  void StartTask(std::string, std::function<void()> fn) override { fn(); }
  void Notify(const feature::Text&, const feature::Text&) override {}
  void Note(feature::Text) override {}
  void SaveSetting(std::string, wire::Json) override {}
  wire::Json Setting(std::string_view) const override { return {}; }
  std::filesystem::path DataDir() const override { return {}; }
};

TEST(Features, HearInTheOrderOfAssemblyAndStopInReverse) {
  std::vector<std::string> heard;
  Features list;
  list.Add(std::make_unique<Ear>("a", heard));
  list.Add(std::make_unique<Ear>("b", heard));
  NoHost host;
  list.Start(host);
  TickFacts facts;
  facts.name = "Tamsin";
  list.Read(facts);
  list.TickEnd(facts);
  list.GameAway(true);
  protocol::ClientStatus st;
  st.mapId = "100000000";
  list.StatusPolled(st);
  list.Stop();
  EXPECT_THAT(heard, ElementsAre("a start", "b start", "a read Tamsin", "b read Tamsin", "a end", "b end", "a away",
                                 "b away", "a status 100000000", "b status 100000000", "b stop", "a stop"));
}

// Teller tells news it is asked to and writes what it hears; a window of it
// may stand over the game; it publishes a small interface (Greeter).
class Greeter {
 public:
  virtual ~Greeter() = default;
  virtual std::string Greet() const = 0;
};

class Teller : public Feature, public Greeter {
 public:
  Teller(std::string name, std::vector<std::string>& heard) : name_(std::move(name)), heard_(heard) {}
  std::string_view Name() const override { return name_; }
  void Hear(const Happening& h) override {
    heard_.push_back(name_ + " heard " + std::to_string(static_cast<int>(h.news)) + " from " + std::string(h.from));
  }
  bool OverGameOpen() const override { return overGame; }
  std::string Greet() const override { return "hello from " + name_; }
  void Say(News news) const { Tell(news); }
  const Features* Others() const { return Assembled(); }
  bool overGame = false;

 private:
  std::string name_;
  std::vector<std::string>& heard_;
};

TEST(Features, NewsReachesEveryFeatureWithItsTeller) {
  std::vector<std::string> heard;
  Teller alone("alone", heard);
  alone.Say(News::kHpFell);
  EXPECT_TRUE(heard.empty()) << "a feature not assembled tells no one";
  EXPECT_EQ(alone.Others(), nullptr);

  Features list;
  auto a = std::make_unique<Teller>("a", heard);
  auto b = std::make_unique<Teller>("b", heard);
  Teller* second = b.get();
  list.Add(std::move(a));
  list.Add(std::make_unique<Ear>("ear", heard));
  list.Add(std::move(b));
  EXPECT_EQ(second->Others(), &list);
  second->Say(News::kStatsSent);
  EXPECT_THAT(heard, ElementsAre("a heard 3 from b", "b heard 3 from b"));

  EXPECT_FALSE(list.OverGameOpen());
  second->overGame = true;
  EXPECT_TRUE(list.OverGameOpen());
  // A consumer finds the provider by the interface it publishes.
  ASSERT_NE(list.Find<Greeter>(), nullptr);
  EXPECT_EQ(list.Find<Greeter>()->Greet(), "hello from a");
}

// Holder holds the EXP meter while its reason is set.
class Holder : public Feature {
 public:
  explicit Holder(std::string why) : why_(std::move(why)) {}
  std::string_view Name() const override { return "holder"; }
  std::string HoldsExp(const TickFacts&) override { return why_; }

 private:
  std::string why_;
};

TEST(Features, TheFirstHolderNamesWhyTheMeterHolds) {
  struct Case {
    std::vector<std::string> reasons;  // one feature each, in order
    std::string want;
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{"", ""}, ""},
      {{"", "Store open · EXP paused"}, "Store open · EXP paused"},
      {{"first", "second"}, "first"},
  };
  for (const Case& c : cases) {
    Features list;
    std::vector<std::string> heard;
    list.Add(std::make_unique<Ear>("a", heard));  // holds nothing by default
    for (const std::string& r : c.reasons) list.Add(std::make_unique<Holder>(r));
    EXPECT_EQ(list.HoldsExp(TickFacts{}), c.want) << c.reasons.size();
  }
}

// Shots of one stage come in the order of assembly, each feature's in the
// order it declared them; the other stages' are left out.
TEST(Features, ShotsOfAStageInTheOrderOfAssembly) {
  struct Shooter final : Feature {
    std::vector<ShotStep> steps;
    explicit Shooter(std::vector<ShotStep> s) : steps(std::move(s)) {}
    std::string_view Name() const override { return "shooter"; }
    std::vector<ShotStep> Shots() const override { return steps; }
  };
  Features all;
  all.Add(std::make_unique<Shooter>(std::vector<ShotStep>{{.name = "a-tab", .stage = ShotStage::kTab},
                                                          {.name = "a-window"},
                                                          {.name = "a-tab2", .stage = ShotStage::kTab}}));
  all.Add(std::make_unique<Shooter>(std::vector<ShotStep>{}));
  all.Add(std::make_unique<Shooter>(std::vector<ShotStep>{{.name = "b-tab", .stage = ShotStage::kTab}}));
  auto names = [&](ShotStage stage) {
    std::vector<std::string> out;
    for (const ShotStep& s : all.Shots(stage)) out.push_back(s.name);
    return out;
  };
  EXPECT_THAT(names(ShotStage::kTab), ::testing::ElementsAre("a-tab", "a-tab2", "b-tab"));
  EXPECT_THAT(names(ShotStage::kWindow), ::testing::ElementsAre("a-window"));
  EXPECT_TRUE(names(ShotStage::kFirstReading).empty());
}

// A shot's picture belongs to the package whose source declares it, or to
// the one it names as shown; a source outside internal/ has none.
TEST(Features, AShotsPictureBelongsToThePackageThatDeclaresIt) {
  EXPECT_EQ(ShotPackage({.name = "here"}), "internal/feature");
  EXPECT_EQ(ShotPackage({.name = "widget's", .shows = "widget"}), "internal/widget");
  struct Case {
    const char* file;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"../../internal/worldmap/feature.cpp", "internal/worldmap"},
      {"/src/internal/shop/storefeature.cpp", "internal/shop"},
      {"/home/internal/x/src/internal/market/shots.cpp", "internal/market"},
      {"tools/uishot/main.cpp", ""},
      {"internal/", ""},
      {"internal/main.cpp", ""},
      {"/src/myinternal/market/x.cpp", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PackageOfSource(c.file), c.want) << c.file;
}

TEST(Text, EnglishFillsEveryPlaceholder) {
  struct Case {
    Text text;
    std::string want;
  };
  const std::vector<Case> cases = {
      {Text("Paused"), "Paused"},
      {Text("Capturing · {backend}", {{"backend", "gdi"}}), "Capturing · gdi"},
      {Text("{a} and {a}", {{"a", "x{a}"}}), "x{a} and x{a}"},  // a value is never filled again
      {Text("{missing}"), "{missing}"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text.English(), c.want) << c.text.key;
}

// What the widget shows is the key's translation with the values filled in
// afterwards; the English form, filled first, is no key of any table.
TEST(Text, ShownTranslatesTheKeyThenFillsIt) {
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/de.json") return std::nullopt;
    return R"({"Capturing · {backend}": "Aufnahme · {backend}", "Paused": "Pausiert"})";
  });
  i18n::Set("de");
  const Text capture("Capturing · {backend}", {{"backend", "X11"}});
  const std::string shown = capture.Shown(), english = capture.English(), paused = Text("Paused").Shown();
  const std::string unknown = Text("No such text {x}", {{"x", "1"}}).Shown();
  // A path or a server's error is no interface text, even one that reads
  // like a key of the table.
  const std::string asIs = Text::AsIs("Paused").Shown(), asIsEnglish = Text::AsIs("Paused").English();
  i18n::Set("en");
  i18n::SetSource(nullptr);
  EXPECT_EQ(shown, "Aufnahme · X11");
  EXPECT_EQ(english, "Capturing · X11");
  EXPECT_EQ(paused, "Pausiert");
  EXPECT_EQ(unknown, "No such text 1");
  EXPECT_EQ(asIs, "Paused");
  EXPECT_EQ(asIsEnglish, "Paused");
}

}  // namespace
}  // namespace bd::feature
