// floors: checks that the packages below internal/ keep the floors of the
// table in docs/architecture.md. Usage: floors [REPO]; exit status 1 with
// each fault on its own line when one is found.
#include <fstream>
#include <iostream>
#include <sstream>

#include "floors.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path repo = argc > 1 ? fs::path(argv[1]) : fs::current_path();
  std::ifstream doc(repo / "docs" / "architecture.md");
  if (!doc) {
    std::cerr << "floors: no docs/architecture.md in " << repo << "\n";
    return 2;
  }
  std::stringstream text;
  text << doc.rdbuf();
  auto floors = bd::floors::ParseFloors(text.str());
  if (floors.empty()) {
    std::cerr << "floors: docs/architecture.md has no table of floors\n";
    return 2;
  }
  const fs::path root = repo / "internal";
  const auto includes = bd::floors::ScanIncludes(root);
  auto faults = bd::floors::PlaceRegistered(floors, root);
  for (auto& f : bd::floors::Check(floors, bd::floors::Packages(root), includes)) faults.push_back(std::move(f));
  for (const auto& f : faults) std::cout << f << "\n";
  if (!faults.empty()) {
    std::cout << "floors: " << faults.size() << " fault(s) in " << includes.size() << " includes between packages\n";
    return 1;
  }
  std::cout << "floors: " << includes.size() << " includes between packages keep " << floors.size() << " floors\n";
  return 0;
}
