#include "news/notes.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "base/version.h"

namespace bd::news {
namespace {

// MemoryTree is a file tree of the test's own.
class MemoryTree : public FileTree {
 public:
  explicit MemoryTree(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  Result<std::vector<std::string>> Files(std::string_view folder, std::string_view suffix) const override {
    std::vector<std::string> out;
    const std::string prefix = std::string(folder) + "/";
    for (const auto& [path, _] : files_) {
      const std::string_view rest = std::string_view(path).substr(std::min(path.size(), prefix.size()));
      if (path.starts_with(prefix) && rest.find('/') == std::string_view::npos && path.ends_with(suffix)) {
        out.push_back(path);
      }
    }
    return out;
  }
  Result<std::string> Read(std::string_view path) const override {
    auto it = files_.find(std::string(path));
    if (it == files_.end()) return Failf("open {}: no such file", path);
    return it->second;
  }

 private:
  std::map<std::string, std::string> files_;
};

std::string ReleaseText(std::string_view version, std::string_view date = "2026-11-20",
                        std::string_view rest = R"("headline":"Faster maps.","boxes":{"client":{"new":["A line."]}})") {
  return fmt::format(R"({{"version":"{}","date":"{}",{}}})", version, date, rest);
}

TEST(Notes, EachFaultOfATreeHasItsMessage) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::string want;
  };
  const std::string ok = ReleaseText("0.1.7");
  const Case cases[] = {
      {"name against version", {{"releases/0.1.8.json", ok}},
       "news: releases/0.1.8.json: holds version 0.1.7; the file must be named 0.1.7.json"},
      {"two parts", {{"releases/0.1.json", ReleaseText("0.1")}},
       R"(news: releases/0.1.json: version "0.1" is not MAJOR.MINOR.PATCH)"},
      {"not a number", {{"releases/0.x.1.json", ReleaseText("0.x.1")}},
       R"(news: releases/0.x.1.json: version "0.x.1" is not MAJOR.MINOR.PATCH)"},
      {"February 30", {{"releases/0.1.7.json", ReleaseText("0.1.7", "2026-02-30")}},
       R"(news: releases/0.1.7.json: date "2026-02-30" is not YYYY-MM-DD)"},
      {"slashes", {{"releases/0.1.7.json", ReleaseText("0.1.7", "2026/11/20")}},
       R"(news: releases/0.1.7.json: date "2026/11/20" is not YYYY-MM-DD)"},
      {"headline blank", {{"releases/0.1.7.json", ReleaseText("0.1.7", "2026-11-20", R"("headline":" Maps.","boxes":{"web":{"new":["x"]}})")}},
       "news: releases/0.1.7.json: the headline has spaces at an end"},
      {"blank line", {{"releases/0.1.7.json", ReleaseText("0.1.7", "2026-11-20", R"("boxes":{"web":{"ui":["x","  "]}})")}},
       "news: releases/0.1.7.json: a blank line"},
      {"twice", {{"releases/0.1.7.json", ReleaseText("0.1.7", "2026-11-20", R"("boxes":{"client":{"fixes":["x","x"]}})")}},
       R"(news: releases/0.1.7.json: "x" twice in one section)"},
      {"no line", {{"releases/0.1.7.json", ReleaseText("0.1.7", "2026-11-20", R"("headline":"Only this.","boxes":{"web":{"new":[]}})")}},
       "news: releases/0.1.7.json: no line at all"},
      {"unknown key", {{"releases/0.1.7.json", ReleaseText("0.1.7", "2026-11-20", R"("boxes":{"client":{"news":["x"]}})")}},
       R"(news: releases/0.1.7.json: json: unknown key "news" in Sections)"},
      {"key in the wrong case", {{"releases/0.1.7.json", ReleaseText("0.1.7", "2026-11-20", R"("Boxes":{"client":{"new":["x"]}})")}},
       R"(news: releases/0.1.7.json: json: unknown key "Boxes" in Release)"},
      {"version twice", {{"releases/0.1.7.json", ok}, {"releases/0.1.07.json", ReleaseText("0.1.07")}},
       "news: releases/0.1.7.json: version 0.1.7 twice"},
      {"English table", {{"releases/0.1.7.json", ok}, {"releases/i18n/en.json", "{}"}},
       "news: releases/i18n/en.json: not a language to translate into ([en ar he de fr es it ru], English is the notes' own)"},
      {"unknown table", {{"releases/0.1.7.json", ok}, {"releases/i18n/xx.json", "{}"}},
       "news: releases/i18n/xx.json: not a language to translate into ([en ar he de fr es it ru], English is the notes' own)"},
      {"unknown text", {{"releases/0.1.7.json", ok}, {"releases/i18n/de.json", R"({"Another line.":"Eine Zeile."})"}},
       R"(news: releases/i18n/de.json: translates a line no release has: "Another line.")"},
      {"empty translation", {{"releases/0.1.7.json", ok}, {"releases/i18n/de.json", R"({"A line.":" "})"}},
       R"(news: releases/i18n/de.json: empty translation of "A line.")"},
  };
  for (const Case& c : cases) {
    auto notes = Parse(MemoryTree(c.files));
    ASSERT_FALSE(notes.has_value()) << c.what;
    EXPECT_EQ(notes.error().Message(), c.want) << c.what;
  }
}

TEST(Notes, WhatPasses) {
  // A line with blanks inside stays as written; one line may stand in two
  // lists and in both boxes; text after the first JSON value is not read.
  const std::string text = ReleaseText(
      "0.1.7", "2026-11-20",
      R"("boxes":{"web":{"new":["Same."]},"client":{"new":["Same.", "  Indented."],"fixes":["Same."]}}} and more)");
  auto r = parseRelease(MemoryTree({{"releases/0.1.7.json", text}}), "releases/0.1.7.json");
  ASSERT_TRUE(r.has_value()) << r.error().Message();
  EXPECT_EQ(r->boxes.Client.New[1], "  Indented.");
  EXPECT_TRUE(r->boxes.Web.Fixes.empty());
  EXPECT_EQ(r->lines(), (std::vector<std::string>{"Same.", "Same.", "  Indented.", "Same."}));
}

class Serving : public ::testing::Test {
 protected:
  void SetUp() override {
    auto n = Parse(MemoryTree({
        {"releases/0.1.99.json", ReleaseText("0.1.99", "2026-11-19", R"("headline":"Old.","boxes":{"client":{"new":["A line."]}})")},
        {"releases/0.1.100.json", ReleaseText("0.1.100", "2026-11-20", R"("headline":"Maps.","boxes":{"client":{"new":["A line.","Untranslated."]}})")},
        {"releases/0.1.101.json", ReleaseText("0.1.101", "2026-11-21", R"("headline":"New.","boxes":{"web":{"ui":["Web."]}})")},
        {"releases/i18n/de.json", R"({"Maps.":"Karten.","A line.":"Eine Zeile."})"},
    }));
    ASSERT_TRUE(n.has_value()) << n.error().Message();
    notes_ = *n;
  }
  std::shared_ptr<const Notes> notes_;
};

TEST_F(Serving, NewestFirstUpToAVersionInALanguage) {
  const auto de = notes_->Releases("de", "0.1.100");
  ASSERT_EQ(de->size(), 2u);
  EXPECT_EQ((*de)[0].Version, "0.1.100");
  EXPECT_EQ((*de)[0].Headline, "Karten.");
  EXPECT_EQ((*de)[0].boxes.Client.New, (std::vector<std::string>{"Eine Zeile.", "Untranslated."}));
  EXPECT_EQ((*de)[0].Date, "2026-11-20");
  EXPECT_EQ((*de)[1].Version, "0.1.99");

  const auto unknown = notes_->Releases("xx", "0.1.100");  // English
  EXPECT_EQ((*unknown)[0].Headline, "Maps.");
  EXPECT_EQ(notes_->Releases("en", "")->size(), 3u);       // no version: every release
  EXPECT_EQ(notes_->Releases("en", "latest")->size(), 3u);
  EXPECT_EQ((*notes_->Releases("en", "latest"))[0].Version, "0.1.101");  // 101 after 100, not by text
}

TEST_F(Serving, OneListPerLanguageAndVersion) {
  const auto a = notes_->Releases("de", "0.1.101");
  EXPECT_EQ(a.get(), notes_->Releases("de", "0.1.101").get());
  EXPECT_NE(a.get(), notes_->Releases("de", "0.1.100").get());
}

TEST(Notes, TheShippedNotesReadAndEndAtThisVersion) {
  auto notes = Default();
  ASSERT_TRUE(notes.has_value()) << notes.error().Message();
  const auto all = (*notes)->Releases("en", kClientVersion);
  ASSERT_FALSE(all->empty());
  EXPECT_EQ(all->front().Version, kClientVersion);
  EXPECT_EQ(Default()->get(), notes->get());  // read once
}

}  // namespace
}  // namespace bd::news
