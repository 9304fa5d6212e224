// releases prints the client's release notes as the What's New window gets
// them: the releases up to a version, newest first, in a language.
//
//   releases [LANG [VERSION]]
//
// LANG is an interface language code ("en" without it); VERSION the newest
// release to show (this client's version without it).
#include <cstdio>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "base/version.h"
#include "news/notes.h"

int main(int argc, char** argv) {
  const std::string_view lang = argc > 1 ? argv[1] : "en";
  const std::string_view upTo = argc > 2 ? argv[2] : bd::kClientVersion;
  if (argc > 3) {
    fmt::print(stderr, "usage: releases [LANG [VERSION]]\n");
    return 2;
  }
  auto notes = bd::news::Default();
  if (!notes) {
    fmt::print(stderr, "releases: {}\n", notes.error().Message());
    return 1;
  }
  static constexpr std::string_view kLists[] = {"new", "updated", "removed", "ui", "fixes"};
  for (const bd::news::Release& r : *(*notes)->Releases(lang, upTo)) {
    fmt::print("{} ({}){}\n", r.Version, r.Date, r.Headline.empty() ? "" : ": " + r.Headline);
    for (const auto& [box, sections] : {std::pair{"web", &r.boxes.Web}, std::pair{"client", &r.boxes.Client}}) {
      const auto lists = sections->lists();
      for (size_t i = 0; i < lists.size(); ++i) {
        for (const std::string& line : *lists[i]) fmt::print("  {} {}: {}\n", box, kLists[i], line);
      }
    }
  }
  return 0;
}
