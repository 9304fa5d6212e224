// The floors of the packages below internal/: the table in
// docs/architecture.md says which floor each package stands on, and a
// package includes only headers of its own floor or the floors below. This
// reads the table and every include between packages and names each
// include that goes up the table, each package the table leaves out or
// names in vain, and each cycle among the packages.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bd::floors {

// Floor is one row of the table, the lowest first.
struct Floor {
  std::string name;
  std::vector<std::string> packages;
};

// ParseFloors reads the rows of the table under the "## Floors" heading of
// the architecture guide: the first column names the floor, the second its
// packages, each in backticks. Empty when there is no such table.
std::vector<Floor> ParseFloors(std::string_view markdown);

// Include is one include of another package's header.
struct Include {
  std::string file;  // relative to the packages' root, "market/feature.cpp"
  int line = 0;
  std::string from;  // the including package
  std::string to;    // the included package
  std::string header;  // as written, "prices/hover.h"
};

// IsTestFile tells a file that only tests compile: a *_test.cpp, a header
// whose name says it supports tests, anything in a testdata folder.
bool IsTestFile(const std::filesystem::path& relative);

// ScanIncludes lists every quoted include of a header of another package
// ("pkg/..." where pkg is a folder of root) in the non-test .h and .cpp
// files below root, in file order.
std::vector<Include> ScanIncludes(const std::filesystem::path& root);

// Packages are the folders directly below root.
std::vector<std::string> Packages(const std::filesystem::path& root);

// Check is every fault found, one line each, empty when the tree keeps its
// floors.
std::vector<std::string> Check(const std::vector<Floor>& floors, const std::vector<std::string>& packages,
                               const std::vector<Include>& includes);

}  // namespace bd::floors
