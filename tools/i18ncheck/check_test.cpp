#include "check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "i18n/table.h"

namespace bd::i18ncheck {
namespace {

using nlohmann::json;

// A small catalogue and an Arabic table complete for it.
const json kCatalogue = {
    {"texts", {{"Market", {"market"}}, {"{n} min ago", {"market"}}, {"Hello, {name}", {"widget"}}}},
    {"plurals", {{"{n} runs", {{"one", "{n} run"}, {"packages", {"statswin"}}}}}},
};

json ArabicTable() {
  return {
      {"_meta", {{"language", "ar"}, {"machine", false}, {"reviewed", false}, {"note", "Written by the developers."}}},
      {"Market", "السوق"},
      {"{n} min ago", "قبل {n} دقيقة"},
      {"Hello, {name}", "مرحبا، {name}"},
      {"{n} runs",
       {{"zero", "لا جولات"},
        {"one", "جولة واحدة"},
        {"two", "جولتان"},
        {"few", "{n} جولات"},
        {"many", "{n} جولة"},
        {"other", "{n} جولة"}}},
  };
}

std::vector<std::string> Check(const json& table, std::string_view code = "ar") {
  return CheckTable(kCatalogue.dump(), table.dump(), "lang/" + std::string(code) + ".json", code);
}

TEST(CheckTable, AWholeTablePasses) { EXPECT_EQ(Check(ArabicTable()), std::vector<std::string>{}); }

TEST(CheckTable, EachPlantedFaultIsNamedWithKeyFileAndLanguage) {
  struct Case {
    const char* fault;
    std::function<void(json&)> plant;
    std::string want;
  } cases[] = {
      {"missing key", [](json& t) { t.erase("Market"); }, R"(lang/ar.json (ar): missing key "Market")"},
      {"stale key", [](json& t) { t["Markets"] = "الأسواق"; },
       R"(lang/ar.json (ar): stale key (no longer in the catalogue) "Markets")"},
      {"dropped {n}", [](json& t) { t["{n} min ago"] = "قبل دقائق"; },
       R"(lang/ar.json (ar): placeholders of "{n} min ago" are {n} in English but {none} in the translation)"},
      {"dropped {n} in a plural form", [](json& t) { t["{n} runs"]["many"] = "جولات"; },
       R"(lang/ar.json (ar): plural "{n} runs" "many" form has placeholders {none}, English {n})"},
      {"renamed placeholder", [](json& t) { t["Hello, {name}"] = "مرحبا، {who}"; },
       R"(lang/ar.json (ar): placeholders of "Hello, {name}" are {name} in English but {who} in the translation)"},
      {"missing Arabic few", [](json& t) { t["{n} runs"].erase("few"); },
       R"(lang/ar.json (ar): plural "{n} runs" wants the forms zero, one, two, few, many, other; missing few)"},
      {"a form of another language", [](json& t) { t["{n} runs"]["dual"] = "{n}"; },
       R"(lang/ar.json (ar): plural "{n} runs" wants the forms zero, one, two, few, many, other; dual not of the language)"},
      {"empty text", [](json& t) { t["Market"] = ""; }, R"(lang/ar.json (ar): empty translation of "Market")"},
      {"empty form", [](json& t) { t["{n} runs"]["other"] = ""; },
       R"(lang/ar.json (ar): plural "{n} runs" has an empty "other" form)"},
      {"plural as a text", [](json& t) { t["{n} runs"] = "{n} جولة"; },
       R"(lang/ar.json (ar): not a plural entry (an object of forms): "{n} runs")"},
      {"no note", [](json& t) { t["_meta"].erase("note"); },
       R"(lang/ar.json (ar): "_meta" has no "note" on how the table was made)"},
      {"wrong language", [](json& t) { t["_meta"]["language"] = "he"; },
       R"(lang/ar.json (ar): "_meta" "language" is not "ar")"},
  };
  for (const Case& c : cases) {
    json t = ArabicTable();
    c.plant(t);
    const auto problems = Check(t);
    ASSERT_EQ(problems.size(), 1u) << c.fault;
    EXPECT_EQ(problems[0], c.want) << c.fault;
    std::printf("%-28s -> %s\n", c.fault, problems[0].c_str());
  }
}

TEST(CheckTable, BrokenJsonAndBrokenUtf8AreNamed) {
  const std::string good = ArabicTable().dump();
  struct Case {
    std::string bytes;
  } cases[] = {{good.substr(0, good.size() - 1)}, {"{\"_meta\": {}, \"Market\": \"\xC3\x28\"}"}, {"[1, 2]"}};
  for (const Case& c : cases) {
    const auto problems = CheckTable(kCatalogue.dump(), c.bytes, "lang/ar.json", "ar");
    ASSERT_EQ(problems.size(), 1u) << c.bytes;
    EXPECT_TRUE(problems[0].starts_with("lang/ar.json (ar): not")) << problems[0];
  }
}

TEST(CheckTable, HebrewWantsOneTwoOtherAndFrenchMayLeaveOutMany) {
  json he = {{"_meta", {{"language", "he"}, {"machine", false}, {"reviewed", false}, {"note", "n"}}},
             {"Market", "שוק"},
             {"{n} min ago", "לפני {n} דקות"},
             {"Hello, {name}", "שלום, {name}"},
             {"{n} runs", {{"one", "ריצה אחת"}, {"two", "שתי ריצות"}, {"other", "{n} ריצות"}}}};
  EXPECT_EQ(Check(he, "he"), std::vector<std::string>{});
  he["{n} runs"]["few"] = "{n} ריצות";
  EXPECT_EQ(Check(he, "he").size(), 1u);

  json fr = {{"_meta", {{"language", "fr"}, {"machine", false}, {"reviewed", false}, {"note", "n"}}},
             {"Market", "Marché"},
             {"{n} min ago", "il y a {n} min"},
             {"Hello, {name}", "Bonjour, {name}"},
             {"{n} runs", {{"one", "{n} partie"}, {"other", "{n} parties"}}}};
  EXPECT_EQ(Check(fr, "fr"), std::vector<std::string>{});
  fr["{n} runs"]["many"] = "{n} de parties";
  EXPECT_EQ(Check(fr, "fr"), std::vector<std::string>{});
}

// The forms a table must give are the ones the lookup can choose: every
// category N picks for a count is among them, and each of them is picked.
TEST(Categories, AreTheFormsTheLookupChooses) {
  for (std::string_view code : i18n::Languages) {
    std::set<std::string> chosen;
    for (int64_t n : {0, 1, 2, 3, 4, 5, 10, 11, 12, 14, 19, 21, 22, 25, 100, 101, 102, 103, 111, 1000, 1'000'000,
                      2'000'000, 1'000'001}) {
      chosen.emplace(i18n::detail::Category(code, n));
    }
    const auto want = Categories(code).front();
    std::set<std::string> wantSet(want.begin(), want.end());
    // Russian never picks "other", yet a form for it is kept: N falls back
    // to it for a form left empty.
    if (code == "ru") chosen.emplace("other");
    EXPECT_EQ(chosen, wantSet) << code;
  }
}

TEST(Placeholders, AreTheNamedBracesOnce) {
  EXPECT_EQ(Placeholders("{n} of {total}, {n} again"), (std::vector<std::string>{"n", "total"}));
  EXPECT_EQ(Placeholders("a { b } {} {x-y} {ok}"), (std::vector<std::string>{"ok"}));
}

// Runs the extractor with arguments; its exit status and what it printed.
std::pair<int, std::string> Extractor(const std::string& args) {
  const std::string command =
      std::string("python3 ") + BD_SOURCE_ROOT + "/scripts/i18n-catalogue " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return {-1, "could not start " + command};
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(Extractor, FindsEachWayATextIsHandedOver) {
  const auto [status, out] = Extractor(std::string("--extract ") + BD_SOURCE_ROOT + "/tools/i18ncheck/testdata/contexts.cc.txt");
  ASSERT_EQ(status, 0) << out;
  const json got = json::parse(out);
  const std::set<std::string> texts = got["texts"];
  const std::set<std::string> want = {
      "Drawn text", "Text of a nested context", "A wrapped note.", "Save", "Scroll", "Cards per line",
      "Cards per column", "Auto", "Looked up", "Hello, {name}", "Lv.", "/min", "Save: keeps the settings.",
      "Kept in a record", "Turn it off.", "Turn it on.", "Really quit?", "Quit", "Stay", "A note for the widget"};
  EXPECT_EQ(texts, want);
  EXPECT_EQ(got["plurals"], json({{"{n} runs", "{n} run"}, {"{n} columns", "1 column"}}));
}

// The committed catalogue is what the sources give today: a text added or
// changed in the code fails here until the catalogue is made again.
TEST(Tree, CatalogueIsCurrent) {
  const auto [status, out] = Extractor("--check");
  EXPECT_EQ(status, 0) << out << "(make it again with: scripts/i18n-catalogue)";
}

// Every table in resources/lang has exactly the catalogue's texts.
TEST(Tree, EveryTableIsComplete) {
  int count = 0;
  const auto problems = CheckFolder(std::filesystem::path(BD_SOURCE_ROOT) / "resources" / "lang", &count);
  for (const auto& p : problems) ADD_FAILURE() << p;
  std::printf("%d tables checked\n", count);
}

}  // namespace
}  // namespace bd::i18ncheck
