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
  // registries are files (relative to the packages' root) whose every
  // registered feature stands on this floor: "clientapp/features.cpp". A
  // new feature is placed by its registration line, not by a line of its
  // own in the table.
  std::vector<std::string> registries;
};

// ParseFloors reads the rows of the table under the "## Floors" heading of
// the architecture guide: the first column names the floor, the second its
// packages, each in backticks, and the files whose registrations stand on
// it, in backticks with their folder ("`clientapp/features.cpp`"). Empty
// when there is no such table.
std::vector<Floor> ParseFloors(std::string_view markdown);

// Registered lists the packages a registration file adds, in its order: the
// namespace of each class it makes ("f.Add(std::make_unique<market::
// MarketFeature>(...))" is "market"); a feature's class lives in its
// package's namespace. Classes without a namespace (the file's own) are
// not listed.
std::vector<std::string> Registered(std::string_view source);

// PlaceRegistered adds to each floor the packages its registries register
// (those the table already names on that floor once), and returns a fault
// for each registry it cannot read.
std::vector<std::string> PlaceRegistered(std::vector<Floor>& floors, const std::filesystem::path& root);

// NodeOf is the part of the package graph a file or header belongs to: its
// package ("market/feature.cpp": "market"), or the package's published
// interfaces ("prices/api/hover.h": "prices/api"). The interfaces stand on
// their package's floor but are a node of their own: a consumer of one
// depends on that header, not on the package behind it, so a provider may
// use its consumer's interface in turn without a cycle; an interface that
// includes its own package's other headers closes one.
std::string NodeOf(std::string_view path);

// PackageOf is the package of a node: "prices/api" is "prices".
std::string_view PackageOf(std::string_view node);

// Include is one include of another node's header.
struct Include {
  std::string file;  // relative to the packages' root, "market/feature.cpp"
  int line = 0;
  std::string from;  // the including node, "market"
  std::string to;    // the included node, "prices/api"
  std::string header;  // as written, "prices/api/hover.h"
};

// IsTestFile tells a file that only tests compile: a *_test.cpp, a header
// whose name says it supports tests, anything in a testdata folder.
bool IsTestFile(const std::filesystem::path& relative);

// ScanIncludes lists every quoted include of a header of another node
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
