#include "feature/feature.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "feature/text.h"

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
  void Notify(std::string_view, std::string_view) override {}
  void Note(std::string) override {}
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

}  // namespace
}  // namespace bd::feature
