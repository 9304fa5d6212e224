#include "floors.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace bd::floors {
namespace {
namespace fs = std::filesystem;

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

// Tree is a packages' root in a folder of its own, gone with the test.
class Tree {
 public:
  Tree() {
    std::random_device rd;
    root_ = fs::temp_directory_path() / ("floors-" + std::to_string(rd()));
    fs::create_directories(root_);
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void Write(const std::string& rel, const std::string& text) const {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }
  std::vector<std::string> Faults() const {
    return Check(ParseFloors(kGuide), Packages(root_), ScanIncludes(root_));
  }
  const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
};

// A tree that keeps the floors: each package includes its own headers and
// those of its floor and below.
void Keep(const Tree& t) {
  t.Write("base/error.h", "#pragma once\n#include <string>\n");
  t.Write("gfx/dc.h", "#pragma once\n#include \"base/error.h\"\n");
  t.Write("ui/window.h", "#pragma once\n#include \"base/error.h\"\n#include \"ui/other.h\"\n");
  t.Write("ui/other.h", "#pragma once\n");
  t.Write("prices/hover.h", "#pragma once\n#include \"ui/window.h\"\n");
  t.Write("market/feature.cpp", "#include \"prices/hover.h\"\n  #  include \"base/error.h\"\n#include <vector>\n");
}

TEST(Floors, ReadsTheTableOfItsSectionOnly) {
  const auto floors = ParseFloors(kGuide);
  ASSERT_EQ(floors.size(), 3u);
  EXPECT_EQ(floors[0].name, "runtime");
  EXPECT_EQ(floors[0].packages, std::vector<std::string>{"base"});
  EXPECT_EQ(floors[1].packages, (std::vector<std::string>{"ui", "gfx"}));
  EXPECT_EQ(floors[2].name, "features");
  EXPECT_TRUE(ParseFloors("# A guide\n\n| a | `b` |\n|---|---|\n| c | `d` |\n").empty());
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
  EXPECT_EQ(faults[0],
            "a cycle among market prices: market/feature.cpp:1 includes \"prices/hover.h\"; "
            "prices/market_link.h:2 includes \"market/feature.h\"");
}

TEST(Floors, APackageTheTableLeavesOutOrNamesInVainFails) {
  Tree t;
  Keep(t);
  t.Write("skills/skill.h", "#pragma once\n");
  fs::remove_all(t.Root() / "market");
  const auto faults = t.Faults();
  EXPECT_EQ(faults, (std::vector<std::string>{"the package `skills` stands on no floor of the table",
                                              "the table names `market`, which is no package"}));
}

TEST(Floors, TestFilesAreNotRead) {
  Tree t;
  Keep(t);
  for (const char* file : {"base/error_test.cpp", "base/test_support.h", "base/x11_test_support.h", "base/testhost.h",
                           "base/testdata/fixture.cpp"}) {
    t.Write(file, "#include \"prices/hover.h\"\n");
  }
  EXPECT_EQ(t.Faults(), std::vector<std::string>{});
  EXPECT_TRUE(IsTestFile("feature/testhost.h"));
  EXPECT_FALSE(IsTestFile("worldmap/travel.h"));
}

}  // namespace
}  // namespace bd::floors
