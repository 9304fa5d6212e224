/*
 * Finds breaches of the layering between packages. ParseFloors turns the Markdown table into a
 * vector whose index is the height of the floor, 0 being the lowest; PlaceRegistered adds the
 * packages named in registration files, and Packages and ScanIncludes read the source tree. Check
 * compares these results without touching the disk. PlaceRegistered has to run before Check, or a
 * package placed only by its registration is told as standing on no floor. Faults are gathered as
 * text, so one does not hide the next.
 */
#include "floors.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

namespace bd::floors {
namespace fs = std::filesystem;

namespace {

// The result is a view into s, so the text behind it must outlive it. A carriage return is cut
// only at the end, where getline leaves it on lines that end in CRLF.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Cells splits a table row "| a | b | c |" into its cells.
std::vector<std::string_view> Cells(std::string_view row) {
  std::vector<std::string_view> out;
  row = Trim(row);
  if (row.empty() || row.front() != '|') return out;
  row.remove_prefix(1);
  while (!row.empty()) {
    const size_t bar = row.find('|');
    out.push_back(Trim(row.substr(0, bar)));
    // The last cell has no closing bar. Without this break npos + 1 wraps to 0, nothing is removed
    // and the loop never ends.
    if (bar == std::string_view::npos) break;
    row.remove_prefix(bar + 1);
  }
  // A blank last cell is dropped: "| a | |" gives only "a", which ParseFloors then skips as a row
  // of fewer than two cells.
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

std::vector<std::string> Ticked(std::string_view cell) {
  std::vector<std::string> out;
  for (size_t at = cell.find('`'); at != std::string_view::npos; at = cell.find('`', at)) {
    const size_t end = cell.find('`', at + 1);
    if (end == std::string_view::npos) break;
    out.emplace_back(cell.substr(at + 1, end - at - 1));
    // Resumes past the closing tick, which would otherwise open a pair of its own: "`ui`, `gfx`"
    // would also yield ", ".
    at = end + 1;
  }
  return out;
}

}  // namespace

std::string NodeOf(std::string_view path) {
  const size_t slash = path.find('/');
  if (slash == std::string_view::npos) return std::string(path);
  const std::string_view pkg = path.substr(0, slash), rest = path.substr(slash + 1);
  // "prices/api/hover.h" becomes "prices/api", while "prices/api.h" has no slash after api and
  // stays "prices".
  if (rest.starts_with("api/")) return std::string(pkg) + "/api";
  return std::string(pkg);
}

std::string_view PackageOf(std::string_view node) { return node.substr(0, node.find('/')); }

std::vector<Floor> ParseFloors(std::string_view markdown) {
  std::vector<Floor> floors;
  std::istringstream in{std::string(markdown)};
  std::string line;
  bool inSection = false, header = true;
  while (std::getline(in, line)) {
    const std::string_view l = Trim(line);
    if (l.starts_with("## ")) {
      // The next heading of this level closes the section; a "### " heading does not match and
      // leaves it open.
      if (inSection) break;
      inSection = Trim(l.substr(3)) == "Floors";
      continue;
    }
    if (!inSection) continue;
    if (!l.starts_with("|")) {
      if (!floors.empty()) break;  // the table ended
      continue;
    }
    const auto cells = Cells(l);
    if (cells.size() < 2) continue;
    if (header) {  // the heading row, then the rule under it
      // The rule's first cell holds nothing but dashes, colons and blanks. Rows up to and
      // including it are passed over, so a table without a rule yields no floors.
      if (cells[0].find_first_not_of("-: ") == std::string_view::npos) header = false;
      continue;
    }
    Floor floor{std::string(cells[0]), {}, {}};
    // A slash tells a registry file from a package: "`logs` and each feature `app/features.cpp`
    // adds" gives the package logs and the registry app/features.cpp.
    for (std::string& t : Ticked(cells[1])) {
      (t.find('/') == std::string::npos ? floor.packages : floor.registries).push_back(std::move(t));
    }
    floors.push_back(std::move(floor));
  }
  return floors;
}

std::vector<std::string> Registered(std::string_view source) {
  // Captures the first name before "::", with blanks allowed around it; a class without a
  // namespace does not match. Matching goes line by line, so the name and its "::" must follow
  // make_unique< on the same line.
  static const std::regex made(R"(make_unique<\s*([A-Za-z_][A-Za-z0-9_]*)\s*::)");
  std::vector<std::string> out;
  std::istringstream in{std::string(source)};
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find("//"));  // a registration put out of use by a comment registers nothing
    for (auto it = std::sregex_iterator(line.begin(), line.end(), made); it != std::sregex_iterator(); ++it) {
      std::string ns = (*it)[1].str();
      if (ns == "std" || ns == "bd") continue;  // not a package's
      if (std::find(out.begin(), out.end(), ns) == out.end()) out.push_back(std::move(ns));
    }
  }
  return out;
}

std::vector<std::string> PlaceRegistered(std::vector<Floor>& floors, const fs::path& root) {
  std::vector<std::string> faults;
  for (Floor& floor : floors) {
    for (const std::string& file : floor.registries) {
      std::ifstream in(root / file);
      if (!in) {
        faults.push_back("the table places the features of `" + file + "` on " + floor.name +
                         ", but there is no such file");
        continue;
      }
      std::stringstream text;
      text << in.rdbuf();
      for (std::string& p : Registered(text.str())) {
        // Looks at this floor alone. A repeat within it would make Check tell the package as on
        // two floors, while a package that another floor names too is left on both for Check to
        // find.
        if (std::find(floor.packages.begin(), floor.packages.end(), p) == floor.packages.end()) {
          floor.packages.push_back(std::move(p));
        }
      }
    }
  }
  return faults;
}

bool IsTestFile(const fs::path& relative) {
  for (const auto& part : relative) {
    if (part == "testdata") return true;
  }
  const std::string name = relative.filename().string();
  if (name.ends_with("_test.cpp")) return true;
  // Headers only tests include: test_support.h, x_test_support.h, testhost.h.
  return name.ends_with(".h") && (name.find("test_support") != std::string::npos || name.starts_with("test"));
}

std::vector<std::string> Packages(const fs::path& root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root, ec)) {
    if (e.is_directory()) out.push_back(e.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<Include> ScanIncludes(const fs::path& root) {
  const std::vector<std::string> pkgs = Packages(root);
  const std::set<std::string, std::less<>> known(pkgs.begin(), pkgs.end());
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), root);
    const auto ext = rel.extension();
    if ((ext == ".h" || ext == ".cpp") && !IsTestFile(rel)) files.push_back(rel);
  }
  // Directory order is unspecified. Sorting keeps the faults in a steady order and settles which
  // include Check cites for a pair of nodes.
  std::sort(files.begin(), files.end());
  std::vector<Include> out;
  for (const fs::path& rel : files) {
    const std::string from = NodeOf(rel.generic_string());
    std::ifstream in(root / rel);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
      ++n;
      std::string_view l = Trim(line);
      if (!l.starts_with("#")) continue;
      l = Trim(l.substr(1));
      if (!l.starts_with("include")) continue;
      l = Trim(l.substr(7));
      if (!l.starts_with("\"")) continue;
      const size_t end = l.find('"', 1);
      if (end == std::string_view::npos) continue;
      const std::string_view header = l.substr(1, end - 1);
      const size_t slash = header.find('/');
      if (slash == std::string_view::npos) continue;
      if (!known.contains(header.substr(0, slash))) continue;
      const std::string to = NodeOf(header);
      // Nodes are compared, not packages: "prices/lists.cpp" including "prices/api/lists.h" is
      // kept, since an interface can form a cycle with its own package.
      if (to == from) continue;
      out.push_back({rel.generic_string(), n, from, to, std::string(header)});
    }
  }
  return out;
}

std::vector<std::string> Check(const std::vector<Floor>& floors, const std::vector<std::string>& packages,
                               const std::vector<Include>& includes) {
  std::vector<std::string> faults;
  std::map<std::string, size_t, std::less<>> floorOf;
  for (size_t i = 0; i < floors.size(); ++i) {
    for (const std::string& p : floors[i].packages) {
      // emplace leaves the first floor in place, and that one counts in the comparisons below.
      if (auto [it, fresh] = floorOf.emplace(p, i); !fresh) {
        faults.push_back("the table names `" + p + "` on two floors: " + floors[it->second].name + " and " +
                         floors[i].name);
      }
    }
  }
  const std::set<std::string, std::less<>> present(packages.begin(), packages.end());
  for (const std::string& p : packages) {
    if (!floorOf.contains(p)) faults.push_back("the package `" + p + "` stands on no floor of the table");
  }
  for (const auto& [p, floor] : floorOf) {
    if (!present.contains(p)) faults.push_back("the table names `" + p + "`, which is no package");
  }

  // Up the table.
  for (const Include& inc : includes) {
    const auto from = floorOf.find(PackageOf(inc.from)), to = floorOf.find(PackageOf(inc.to));
    if (from == floorOf.end() || to == floorOf.end()) continue;  // told above
    // Strictly higher, so includes within one floor pass: from gfx on 1 to prices on 2 is a fault,
    // from market on 2 to prices on 2 is not.
    if (to->second > from->second) {
      faults.push_back(inc.file + ":" + std::to_string(inc.line) + ": \"" + inc.header + "\" goes up from " +
                       std::string(PackageOf(inc.from)) + " (" + floors[from->second].name + ") to " +
                       std::string(PackageOf(inc.to)) + " (" + floors[to->second].name + ")");
    }
  }

  // Cycles: the strongly connected parts of the package graph (Tarjan).
  std::map<std::string, std::map<std::string, const Include*>> edges;
  // emplace keeps the first include between two nodes, so a cycle cites one line for each such
  // pair. The pointers lead into includes, which must not change during the call.
  for (const Include& inc : includes) edges[inc.from].emplace(inc.to, &inc);
  std::map<std::string, int> index, low;
  std::set<std::string> onStack;
  std::vector<std::string> stack;
  int next = 0;
  std::vector<std::vector<std::string>> parts;
  // index is the order of first visit, low the smallest index found through nodes still on the
  // stack. When market and prices include each other, market gets 0 and prices 1; prices finds
  // market on the stack and lowers its low to 0, so it stays there until market, whose low equals
  // its index, pops both as one part.
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    onStack.insert(v);
    // edges[v] may add an empty entry for a node that includes nothing; std::map keeps the
    // references held by the outer calls valid when it does.
    for (const auto& [w, inc] : edges[v]) {
      if (!index.contains(w)) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (onStack.contains(w)) {
        low[v] = std::min(low[v], index[w]);
      }
    }
    if (low[v] != index[v]) return;
    std::vector<std::string> part;
    std::string w;
    do {
      w = stack.back();
      stack.pop_back();
      onStack.erase(w);
      part.push_back(w);
    } while (w != v);
    // A lone node is no cycle, as ScanIncludes lists no include of a node's own headers.
    if (part.size() > 1) parts.push_back(std::move(part));
  };
  std::set<std::string> nodes;
  for (const Include& inc : includes) {
    nodes.insert(inc.from);
    nodes.insert(inc.to);
  }
  for (const std::string& v : nodes) {
    if (!index.contains(v)) visit(v);
  }
  for (auto& part : parts) {
    std::sort(part.begin(), part.end());
    const std::set<std::string> in(part.begin(), part.end());
    std::string text = "a cycle among";
    for (const std::string& p : part) text += " " + p;
    text += ":";
    for (const std::string& p : part) {
      for (const auto& [to, inc] : edges[p]) {
        if (in.contains(to)) text += " " + inc->file + ":" + std::to_string(inc->line) + " includes \"" + inc->header + "\";";
      }
    }
    // Drops the last semicolon. A part of two or more nodes has at least one edge inside it, so
    // there is one to drop.
    text.pop_back();
    faults.push_back(text);
  }
  return faults;
}

}  // namespace bd::floors
