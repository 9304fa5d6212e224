/*
 * Tests the floor checks on small source trees written to a temporary folder and on guide texts
 * held as constants. Tree::Faults runs the whole chain of parsing, placing, scanning and checking.
 * The tests that use a tree start from Keep, which lays out files without faults, then add or
 * remove a few and compare the faults that result. Several of them put the tree back in order
 * between steps, so the order of the steps within a test matters.
 */
#include "floors.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace bd::floors {
namespace {
namespace fs = std::filesystem;

// Holds bait around the table: the ticked names in the paragraph after it and the table under "##
// Folders" must not become packages, and the blank line after the features row is what ends the
// reading.
constexpr std::string_view kGuide = R"(# How the program is built

## Floors

Each floor uses only the floors below it.

| floor | packages | what it holds |
|---|---|---|
| runtime | `base` | errors |
| toolkit | `ui`, `gfx` | windows |
| features | `market`, `prices` | one package per feature |

`cmd/client/main.cpp` binds nothing else; `testkit` is not a floor.

## Folders

| folder | what it holds |
|---|---|
| `tools/` | `standin` |
)";

// kRegisteredGuide places the features by their registration: only the
// package that registers nothing (logs) is named on the features floor.
constexpr std::string_view kRegisteredGuide = R"(## Floors

| floor | packages | what it holds |
|---|---|---|
| runtime | `base` | errors |
| toolkit | `ui`, `gfx` | windows |
| features | `logs` and each feature `app/features.cpp` adds | one package per feature |
| controller | `app` | the features assembled |
)";

// One line for each case of Registered: market appears twice and is listed once, OwnFeature has no
// namespace, prices has blanks around it, and trends is commented out. The make_shared inside the
// first call must not match either.
constexpr std::string_view kRegistration = R"(#include "app/features.h"
#include "market/feature.h"
#include "prices/feature.h"

void Assemble(Features& f) {
  f.Add(std::make_unique<market::MarketFeature>(std::make_shared<Pictures>()));
  f.Add(std::make_unique<OwnFeature>());  // the controller's own
  f.Add(std::make_unique< prices ::PricesFeature>());
  // f.Add(std::make_unique<trends::TrendsFeature>());
  f.Add(std::make_unique<market::OtherPart>());
}
)";

// Tree is a packages' root in a folder of its own, gone with the test.
class Tree {
 public:
  // Only a view of the guide is kept, so its text must outlive the Tree; the guides used here are
  // constants.
  explicit Tree(std::string_view guide = kGuide) : guide_(guide) {
    std::random_device rd;
    // The random suffix keeps test processes that run at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("floors-" + std::to_string(rd()));
    fs::create_directories(root_);
  }
  ~Tree() {
    // The overload with an error code is used because a failed removal must not throw out of a
    // destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void Write(const std::string& rel, const std::string& text) const {
    fs::create_directories((root_ / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // Faults reads it. Writing to an existing path replaces the file.
    std::ofstream(root_ / rel) << text;
  }
  std::vector<std::string> Faults() const {
    auto floors = ParseFloors(guide_);
    // Faults of the registries come before those of Check, which the test of a missing registry
    // relies on.
    auto faults = PlaceRegistered(floors, root_);
    for (auto& f : Check(floors, Packages(root_), ScanIncludes(root_))) faults.push_back(std::move(f));
    return faults;
  }
  const fs::path& Root() const { return root_; }

 private:
  std::string_view guide_;
  fs::path root_;
};

// A tree that keeps the floors: each package includes its own headers and
// those of its floor and below.
void Keep(const Tree& t) {
  t.Write("base/error.h", "#pragma once\n#include <string>\n");
  t.Write("gfx/dc.h", "#pragma once\n#include \"base/error.h\"\n");
  // The include of ui/other.h stays within one node and must not be listed.
  t.Write("ui/window.h", "#pragma once\n#include \"base/error.h\"\n#include \"ui/other.h\"\n");
  t.Write("ui/other.h", "#pragma once\n");
  t.Write("prices/hover.h", "#pragma once\n#include \"ui/window.h\"\n");
  // The edge from market to prices lies on one floor and is allowed; the cycle tests close it with
  // an include the other way. The blanks around the second # check that the scan accepts a
  // directive written so.
  t.Write("market/feature.cpp", "#include \"prices/hover.h\"\n  #  include \"base/error.h\"\n#include <vector>\n");
}

TEST(Floors, ReadsTheTableOfItsSectionOnly) {
  const auto floors = ParseFloors(kGuide);
  ASSERT_EQ(floors.size(), 3u);
  EXPECT_EQ(floors[0].name, "runtime");
  EXPECT_EQ(floors[0].packages, std::vector<std::string>{"base"});
  EXPECT_EQ(floors[1].packages, (std::vector<std::string>{"ui", "gfx"}));
  EXPECT_EQ(floors[2].name, "features");
  // A table of the right shape counts for nothing without the "## Floors" heading.
  EXPECT_TRUE(ParseFloors("# A guide\n\n| a | `b` |\n|---|---|\n| c | `d` |\n").empty());
}

TEST(Floors, RegisteredFeaturesStandOnTheirFloor) {
  EXPECT_EQ(Registered(kRegistration), (std::vector<std::string>{"market", "prices"}));
  auto floors = ParseFloors(kRegisteredGuide);
  ASSERT_EQ(floors.size(), 4u);
  EXPECT_EQ(floors[2].packages, std::vector<std::string>{"logs"});
  EXPECT_EQ(floors[2].registries, std::vector<std::string>{"app/features.cpp"});

  Tree t(kRegisteredGuide);
  Keep(t);
  t.Write("logs/log.h", "#pragma once\n#include \"ui/window.h\"\n");
  t.Write("app/features.cpp", std::string(kRegistration));
  t.Write("market/feature.h", "#pragma once\n");
  t.Write("prices/feature.h", "#pragma once\n");
  EXPECT_EQ(t.Faults(), std::vector<std::string>{});

  // A registered feature keeps its floor: an include up to it fails, and
  // so does a cycle through it.
  t.Write("gfx/font.cpp", "#include \"market/feature.h\"\n");
  // gfx stands on floor 1 and market, placed by its registration, on floor 2, so the include goes
  // up.
  EXPECT_EQ(t.Faults(), std::vector<std::string>{
                            "gfx/font.cpp:1: \"market/feature.h\" goes up from gfx (toolkit) to market (features)"});
  // Removed so that the next step yields the cycle alone.
  fs::remove(t.Root() / "gfx/font.cpp");
  t.Write("prices/market_link.h", "#pragma once\n#include \"market/feature.h\"\n");
  auto faults = t.Faults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_TRUE(faults[0].starts_with("a cycle among market prices: ")) << faults[0];
  fs::remove(t.Root() / "prices/market_link.h");

  // A feature package that is not registered stands nowhere, and a
  // registry that is gone is told.
  t.Write("trends/feature.h", "#pragma once\n");
  // The registration of trends is commented out, so its folder is a package that nothing places.
  EXPECT_EQ(t.Faults(), std::vector<std::string>{"the package `trends` stands on no floor of the table"});
  fs::remove_all(t.Root() / "trends");
  fs::remove(t.Root() / "app/features.cpp");
  faults = t.Faults();
  ASSERT_FALSE(faults.empty());
  // Only the first fault is compared: without the registry, market and prices stand on no floor
  // either and follow it.
  EXPECT_EQ(faults[0], "the table places the features of `app/features.cpp` on features, but there is no such file");
}

TEST(Floors, ATreeThatKeepsItsFloorsPasses) {
  Tree t;
  Keep(t);
  EXPECT_EQ(t.Faults(), std::vector<std::string>{});
  const auto includes = ScanIncludes(t.Root());
  ASSERT_EQ(includes.size(), 5u);  // ui's own header is no include between packages
  EXPECT_EQ(includes[2].file, "market/feature.cpp");
  EXPECT_EQ(includes[2].line, 2);
  EXPECT_EQ(includes[2].to, "base");
}

TEST(Floors, AnIncludeUpTheTableFails) {
  Tree t;
  Keep(t);
  t.Write("gfx/font.cpp", "#include \"gfx/dc.h\"\n#include \"prices/hover.h\"\n");
  const auto faults = t.Faults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "gfx/font.cpp:2: \"prices/hover.h\" goes up from gfx (toolkit) to prices (features)");
}

TEST(Floors, ACycleOnOneFloorFails) {
  Tree t;
  Keep(t);
  t.Write("prices/market_link.h", "#pragma once\n#include \"market/feature.h\"\n");
  t.Write("market/feature.h", "#pragma once\n");
  const auto faults = t.Faults();
  ASSERT_EQ(faults.size(), 1u);
  // Nodes and includes are told in sorted order, so the whole text can be compared.
  EXPECT_EQ(faults[0],
            "a cycle among market prices: market/feature.cpp:1 includes \"prices/hover.h\"; "
            "prices/market_link.h:2 includes \"market/feature.h\"");
}

TEST(Floors, PublishedInterfacesAreNodesOfTheirOwn) {
  Tree t;
  Keep(t);
  // Each of two features uses the other's published interface: no cycle.
  t.Write("prices/api/lists.h", "#pragma once\n#include \"base/error.h\"\n");
  t.Write("market/api/search.h", "#pragma once\n");
  t.Write("market/search.cpp", "#include \"market/api/search.h\"\n#include \"prices/api/lists.h\"\n");
  // Were the interfaces not nodes of their own, this include of market's interface and market's of
  // prices would make a cycle.
  t.Write("prices/lists.cpp", "#include \"prices/api/lists.h\"\n#include \"market/api/search.h\"\n");
  EXPECT_EQ(t.Faults(), std::vector<std::string>{});
  // An interface stands on its package's floor.
  t.Write("gfx/font.cpp", "#include \"prices/api/lists.h\"\n");
  EXPECT_EQ(t.Faults(), std::vector<std::string>{
                            "gfx/font.cpp:1: \"prices/api/lists.h\" goes up from gfx (toolkit) to prices (features)"});
  fs::remove(t.Root() / "gfx/font.cpp");
  // An interface that brings its package's other headers along closes the
  // cycle through them.
  t.Write("market/api/search.h", "#pragma once\n#include \"market/feature.h\"\n");
  // market/api now leads to market, market to prices through Keep's include, and prices back to
  // market/api. No market/feature.h exists in this tree: the scan goes by the text of the include
  // and does not look for the header.
  const auto faults = t.Faults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_TRUE(faults[0].starts_with("a cycle among market market/api prices: ")) << faults[0];
  EXPECT_NE(faults[0].find("market/api/search.h:2 includes \"market/feature.h\""), std::string::npos) << faults[0];
}

TEST(Floors, APackageTheTableLeavesOutOrNamesInVainFails) {
  Tree t;
  Keep(t);
  t.Write("skills/skill.h", "#pragma once\n");
  fs::remove_all(t.Root() / "market");
  const auto faults = t.Faults();
  // Check goes through the folders before the names in the table, hence this order.
  EXPECT_EQ(faults, (std::vector<std::string>{"the package `skills` stands on no floor of the table",
                                              "the table names `market`, which is no package"}));
}

TEST(Floors, TestFilesAreNotRead) {
  Tree t;
  Keep(t);
  for (const char* file : {"base/error_test.cpp", "base/test_support.h", "base/x11_test_support.h", "base/testhost.h",
                           "base/testdata/fixture.cpp"}) {
    // Were one of these files scanned, its include from base up to prices would be a fault.
    t.Write(file, "#include \"prices/hover.h\"\n");
  }
  EXPECT_EQ(t.Faults(), std::vector<std::string>{});
  EXPECT_TRUE(IsTestFile("feature/testhost.h"));
  EXPECT_FALSE(IsTestFile("worldmap/travel.h"));
}

}  // namespace
}  // namespace bd::floors
