/*
 * Exercises the table and glossary checks twice over: on small hand-made JSON tables with faults
 * planted in them, and on the real tables, glossaries and sources under BD_SOURCE_ROOT. The
 * planted-fault tests share one path: build a table that passes, change one thing, run the check,
 * and compare the single message word for word. The tests on the real tree run the Python
 * catalogue script through a shell and read the resource files from disk, so they need python3 and
 * a source checkout at that path. The last fixture swaps the source i18n reads its tables from and
 * puts it back after each test.
 */
#include "check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "i18n/i18n.h"
#include "i18n/table.h"

namespace bd::i18ncheck {
namespace {

using nlohmann::json;

// A small catalogue and an Arabic table complete for it.
const json kCatalogue = {
    {"texts", {{"Market", {"market"}}, {"{n} min ago", {"market"}}, {"Hello, {name}", {"widget"}}}},
    {"plurals", {{"{n} runs", {{"one", "{n} run"}, {"packages", {"statswin"}}}}}},
};

// Returned by value, so each caller gets its own copy to damage. The zero, one and two forms carry
// no {n} while the English does, and the table still has to pass: those forms may say the count in
// words. The few, many and other forms keep {n}.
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

// Dumps both JSON values to text because CheckTable takes bytes, and derives the file name from
// the code: "he" gives "lang/he.json". It suits only tables that are valid UTF-8, since dump()
// throws on broken bytes; the test for those calls CheckTable directly.
std::vector<std::string> Check(const json& table, std::string_view code = "ar") {
  return CheckTable(kCatalogue.dump(), table.dump(), "lang/" + std::string(code) + ".json", code);
}

// The baseline for the planted faults: only because the untouched table gives no message can a
// later message be put down to the one change made. Comparing with an empty vector, not just its
// size, prints any stray messages on failure.
TEST(CheckTable, AWholeTablePasses) { EXPECT_EQ(Check(ArabicTable()), std::vector<std::string>{}); }

// Every plant must cause exactly one message, so each is built to break one rule alone. The "dual"
// form holds {n}, for instance, so that only its name is at fault and not its placeholders as
// well. An empty "other" form has also lost its {n}, yet must be reported just as empty. The
// wanted texts are whole messages, so rewording one in the checker means changing it here too.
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
    // A fresh table each round, so that the faults of earlier cases don't pile up.
    json t = ArabicTable();
    c.plant(t);
    const auto problems = Check(t);
    // ASSERT rather than EXPECT, because the next line reads problems[0], which must exist. A
    // failure here leaves the whole test, so later cases are not run.
    ASSERT_EQ(problems.size(), 1u) << c.fault;
    EXPECT_EQ(problems[0], c.want) << c.fault;
    std::printf("%-28s -> %s\n", c.fault, problems[0].c_str());
  }
}

// Three inputs that can't be checked key by key: an object whose closing brace is cut off, a
// string where the byte C3 opens a two-byte UTF-8 character but 28 can't continue it, and valid
// JSON that is an array instead of an object. Each must give a single message, not a further one
// for every catalogue text the table then lacks. Only the start of the message is compared, as the
// rest differs by case.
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
  // The added form keeps {n}, so the one problem expected is that Hebrew has no "few".
  he["{n} runs"]["few"] = "{n} ריצות";
  EXPECT_EQ(Check(he, "he").size(), 1u);

  json fr = {{"_meta", {{"language", "fr"}, {"machine", false}, {"reviewed", false}, {"note", "n"}}},
             {"Market", "Marché"},
             {"{n} min ago", "il y a {n} min"},
             {"Hello, {name}", "Bonjour, {name}"},
             {"{n} runs", {{"one", "{n} partie"}, {"other", "{n} parties"}}}};
  EXPECT_EQ(Check(fr, "fr"), std::vector<std::string>{});
  // The same table passed without "many" just above; with it, it must pass too, as French may give
  // either set of forms.
  fr["{n} runs"]["many"] = "{n} de parties";
  EXPECT_EQ(Check(fr, "fr"), std::vector<std::string>{});
}

// The forms a table must give are the ones the lookup can choose: every
// category N picks for a count is among them, and each of them is picked.
TEST(Categories, AreTheFormsTheLookupChooses) {
  // Collects the categories picked over a spread of counts and compares them as sets, so order and
  // repeats don't matter. The counts must reach every category of every language: one that none of
  // them hits would be absent from chosen and fail the test, so a language with other rules may
  // need more counts in the list.
  for (std::string_view code : i18n::Languages) {
    std::set<std::string> chosen;
    for (int64_t n : {0, 1, 2, 3, 4, 5, 10, 11, 12, 14, 19, 21, 22, 25, 100, 101, 102, 103, 111, 1000, 1'000'000,
                      2'000'000, 1'000'001}) {
      chosen.emplace(i18n::detail::Category(code, n));
    }
    // Only the first set is compared, so for a language with two sets the order in which
    // Categories returns them matters here.
    const auto want = Categories(code).front();
    std::set<std::string> wantSet(want.begin(), want.end());
    // Russian never picks "other", yet a form for it is kept: N falls back
    // to it for a form left empty.
    if (code == "ru") chosen.emplace("other");
    EXPECT_EQ(chosen, wantSet) << code;
  }
}

// The repeated {n} comes back once, and the names are in sorted order. In the second text only
// {ok} counts: braces with spaces inside, empty braces and a name with a hyphen are plain text.
TEST(Placeholders, AreTheNamedBracesOnce) {
  EXPECT_EQ(Placeholders("{n} of {total}, {n} again"), (std::vector<std::string>{"n", "total"}));
  EXPECT_EQ(Placeholders("a { b } {} {x-y} {ok}"), (std::vector<std::string>{"ok"}));
}

// Runs the extractor with arguments; its exit status and what it printed.
std::pair<int, std::string> Extractor(const std::string& args) {
  // The arguments go to the shell as they stand, so one string can hold an option and its path.
  // Standard error is joined to the output so that a failing script's own message shows up in the
  // test's failure text.
  const std::string command =
      std::string("python3 ") + BD_SOURCE_ROOT + "/scripts/i18n-catalogue " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  // Null means the shell itself could not be started. A missing python3 or script still gives a
  // pipe, and shows up later as a non-zero exit status.
  if (!p) return {-1, "could not start " + command};
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // Called only once fread has returned 0, so the output is drained before waiting and the script
  // can't block on a full pipe. The result is a wait status, not an exit code: it has to be
  // unpacked, and a script ended by a signal is reported as -1.
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(Extractor, FindsEachWayATextIsHandedOver) {
  const auto [status, out] = Extractor(std::string("--extract ") + BD_SOURCE_ROOT + "/tools/i18ncheck/testdata/contexts.cc.txt");
  // Checked before parsing, since on failure out holds an error message rather than JSON and the
  // parse would throw.
  ASSERT_EQ(status, 0) << out;
  const json got = json::parse(out);
  // Turned into a set so that the order in which the script lists the texts doesn't matter.
  const std::set<std::string> texts = got["texts"];
  const std::set<std::string> want = {
      "Drawn text", "Text of a nested context", "A wrapped note.", "Save", "Scroll", "Cards per line",
      "Cards per column", "Auto", "Looked up", "Hello, {name}", "Lv.", "/min", "Save: keeps the settings.",
      "Kept in a record", "Turn it off.", "Turn it on.", "Really quit?", "Quit", "Stay", "A note for the widget"};
  EXPECT_EQ(texts, want);
  // Plurals are keyed by the English "other" text, with the "one" text as the value. The singular
  // may spell out its number, as "1 column" does, without {n}.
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
  // One failure per problem, so that a single run lists everything wrong in all the tables.
  for (const auto& p : problems) ADD_FAILURE() << p;
  std::printf("%d tables checked\n", count);
}

// A small glossary and a German table that keeps to it.
const json kGlossary = {
    {"portal", {{"source", {"portal", "portals", "Portal"}}, {"forms", {"Portal"}}, {"except", {"Portal stones"}}}},
    {"map", {{"source", {"map", "maps"}}, {"forms", {"Karte"}}}},
};

// Passes against kGlossary, with each entry there for one matching rule. "{n} Portale" shows that
// a form may be part of a longer word in the translation, while in the English only whole words
// count. "Portal stones" is translated without the term and passes only through "except".
json GermanTable() {
  return {
      {"_meta", {{"language", "de"}, {"machine", false}, {"reviewed", false}, {"note", "n"}}},
      {"Next portal", "Nächstes Portal"},
      {"PORTAL", "PORTAL"},
      {"Portal hints: where a portal leads.", "Portal-Hinweise: wohin ein PORTAL führt."},
      {"{n} portals", {{"one", "{n} Portal"}, {"other", "{n} Portale"}}},
      {"Portal stones", "Teleportsteine"},
      {"Teleportals", "Teleportale"},
      {"To {map}", "Nach {map}"},
      {"{map}: the map", "{map}: die Karte"},
  };
}

// The glossary can be replaced so that a test may damage it instead of the table.
std::vector<std::string> Gloss(const json& table, const json& glossary = kGlossary) {
  return CheckGlossary(glossary.dump(), table.dump(), "lang/de.json", "de");
}

TEST(CheckGlossary, AKeptTablePasses) {
  // Whole words with their case ("Teleportals" and "PORTAL" hold no
  // "portal"), any case in the translation, "except" skipped, and a
  // placeholder is no word ("To {map}" needs no "Karte").
  EXPECT_EQ(Gloss(GermanTable()), std::vector<std::string>{});
}

// Each plant takes one term's form out of one translation. The message quotes only the text at
// fault: for "{n} portals" it shows "{n} Tore" and not the "one" form, which is still right. A
// sentence that holds two source words, "Portal" and "portal", still gives one message for the
// term.
TEST(CheckGlossary, ASecondTranslationOfPortalFails) {
  struct Case {
    const char* fault;
    std::function<void(json&)> plant;
    std::string want;
  } cases[] = {
      {"another word", [](json& t) { t["Next portal"] = "Nächstes Tor"; },
       R"(lang/de.json (de): "portal" is not said as Portal in "Next portal": "Nächstes Tor")"},
      {"another word in one plural form", [](json& t) { t["{n} portals"]["other"] = "{n} Tore"; },
       R"(lang/de.json (de): "portal" is not said as Portal in "{n} portals": "{n} Tore")"},
      {"the term left out of a sentence", [](json& t) { t["Portal hints: where a portal leads."] = "Hinweise: wohin es führt."; },
       R"(lang/de.json (de): "portal" is not said as Portal in "Portal hints: where a portal leads.": "Hinweise: wohin es führt.")"},
      {"a second term", [](json& t) { t["{map}: the map"] = "{map}: der Plan"; },
       R"(lang/de.json (de): "map" is not said as Karte in "{map}: the map": "{map}: der Plan")"},
  };
  for (const Case& c : cases) {
    json t = GermanTable();
    c.plant(t);
    const auto problems = Gloss(t);
    ASSERT_EQ(problems.size(), 1u) << c.fault;
    EXPECT_EQ(problems[0], c.want) << c.fault;
    std::printf("%-34s -> %s\n", c.fault, problems[0].c_str());
  }
  // Here the table is sound and the glossary isn't. A term without "forms" must be reported once
  // as a fault of the glossary, not once for each text that uses the term.
  json broken = kGlossary;
  broken["portal"].erase("forms");
  EXPECT_EQ(Gloss(GermanTable(), broken),
            std::vector<std::string>{R"(lang/de.json (de): the glossary's term "portal" wants a "source" and "forms" of its words)"});
}

// Every table keeps to its language's glossary, and one planted second
// translation of "portal" in a real table is found.
TEST(Tree, EveryTableKeepsToItsGlossary) {
  const std::filesystem::path root(BD_SOURCE_ROOT);
  int count = 0;
  const auto problems = CheckGlossaries(root / "resources" / "lang", root / "tools" / "i18ncheck" / "glossary", &count);
  for (const auto& p : problems) ADD_FAILURE() << p;
  // English has no table of its own, hence one fewer than the languages. Without this count, a
  // folder in which no tables were found would pass with no problems.
  EXPECT_EQ(count, static_cast<int>(i18n::Languages.size()) - 1);

  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  json de = json::parse(read(root / "resources" / "lang" / "de.json"));
  const std::string glossary = read(root / "tools" / "i18ncheck" / "glossary" / "de.json");
  // The real table must be free of problems first, so that the single one found after planting is
  // surely the planted one.
  ASSERT_EQ(CheckGlossary(glossary, de.dump(), "lang/de.json", "de"), std::vector<std::string>{});
  const std::string key = "No portal known.";
  // Assigning through [] would quietly add a missing key, and the test would then plant its fault
  // in a text the game doesn't have. If this English text is reworded, pick another key that holds
  // "portal".
  ASSERT_TRUE(de.contains(key));
  de[key] = "Kein Tor bekannt.";
  const auto planted = CheckGlossary(glossary, de.dump(), "lang/de.json", "de");
  ASSERT_EQ(planted.size(), 1u);
  // The form is lower case here because the message shows it as the real German glossary writes
  // it, unlike "Portal" in the small one above.
  EXPECT_EQ(planted[0], "lang/de.json (de): \"portal\" is not said as portal in \"" + key +
                            "\": \"Kein Tor bekannt.\"");
  std::printf("planted: %s\n", planted[0].c_str());
}

// The plural forms the real tables give for counts written as the program
// writes them (commas between thousands in every language).
class RealTables : public ::testing::Test {
 protected:
  // Reads tables from the source tree, with path taken relative to resources, so an edited table
  // is tested as it stands on disk. A file that can't be opened gives nullopt, which keeps it
  // apart from an empty one.
  void SetUp() override {
    i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
      std::ifstream in(std::filesystem::path(BD_SOURCE_ROOT) / "resources" / path, std::ios::binary);
      if (!in) return std::nullopt;
      return std::string(std::istreambuf_iterator<char>(in), {});
    });
  }
  // The language and the source are held by i18n, not by the fixture, so they would otherwise
  // carry over into whichever test runs next.
  void TearDown() override {
    i18n::Set("en");
    i18n::SetSource(nullptr);
  }
};

// The count n chooses the form, and shown is the text put in place of {n}; the two are passed
// apart so that the caller decides how the number is written. For French, 2'000'000 selects the
// plural and "2,000,000" is printed, giving "2,000,000 quêtes". The wanted texts come from the
// real tables, so a changed translation has to be changed here as well.
TEST_F(RealTables, PluralForms) {
  struct Case {
    const char* lang;
    const char* one;
    const char* other;
    int64_t n;
    const char* shown;
    const char* want;
  } cases[] = {
      // Russian: one for 1 and 21, few for 2 and 22, many for 5, 11 to 14
      // and 111, 112.
      {"ru", "{n} day ago", "{n} days ago", 1, "1", "1 день назад"},
      {"ru", "{n} day ago", "{n} days ago", 2, "2", "2 дня назад"},
      {"ru", "{n} day ago", "{n} days ago", 5, "5", "5 дней назад"},
      {"ru", "{n} day ago", "{n} days ago", 11, "11", "11 дней назад"},
      {"ru", "{n} day ago", "{n} days ago", 21, "21", "21 день назад"},
      {"ru", "{n} day ago", "{n} days ago", 22, "22", "22 дня назад"},
      {"ru", "{n} day ago", "{n} days ago", 111, "111", "111 дней назад"},
      {"ru", "{n} day ago", "{n} days ago", 112, "112", "112 дней назад"},
      {"ru", "{n} listing", "{n} listings", 1, "1", "1 лот"},
      {"ru", "{n} listing", "{n} listings", 2, "2", "2 лота"},
      {"ru", "{n} listing", "{n} listings", 5, "5", "5 лотов"},
      {"ru", "{n} listing", "{n} listings", 11, "11", "11 лотов"},
      {"ru", "{n} listing", "{n} listings", 21, "21", "21 лот"},
      {"ru", "{n} listing", "{n} listings", 22, "22", "22 лота"},
      {"ru", "{n} listing", "{n} listings", 111, "111", "111 лотов"},
      {"ru", "{n} listing", "{n} listings", 112, "112", "112 лотов"},
      {"ru", "{n} run", "{n} runs", 1, "1", "1 сессия"},
      {"ru", "{n} run", "{n} runs", 2, "2", "2 сессии"},
      {"ru", "{n} run", "{n} runs", 5, "5", "5 сессий"},
      {"ru", "{n} run", "{n} runs", 11, "11", "11 сессий"},
      {"ru", "{n} run", "{n} runs", 21, "21", "21 сессия"},
      {"ru", "{n} run", "{n} runs", 22, "22", "22 сессии"},
      {"ru", "{n} run", "{n} runs", 111, "111", "111 сессий"},
      {"ru", "{n} run", "{n} runs", 112, "112", "112 сессий"},
      // French: 0 and 1 take "one"; the entries have no "many", so two
      // million takes "other".
      {"fr", "{n} quest", "{n} quests", 0, "0", "0 quête"},
      {"fr", "{n} quest", "{n} quests", 1, "1", "1 quête"},
      {"fr", "{n} quest", "{n} quests", 2, "2", "2 quêtes"},
      {"fr", "{n} quest", "{n} quests", 2'000'000, "2,000,000", "2,000,000 quêtes"},
      {"fr", "{n} day ago", "{n} days ago", 0, "0", "il y a 0 jour"},
      {"fr", "{n} day ago", "{n} days ago", 1, "1", "il y a 1 jour"},
      {"fr", "{n} day ago", "{n} days ago", 2, "2", "il y a 2 jours"},
      {"fr", "{n} day ago", "{n} days ago", 2'000'000, "2,000,000", "il y a 2,000,000 jours"},
      {"fr", "{n} listing", "{n} listings", 0, "0", "0 annonce"},
      {"fr", "{n} listing", "{n} listings", 1, "1", "1 annonce"},
      {"fr", "{n} listing", "{n} listings", 2, "2", "2 annonces"},
      {"fr", "{n} listing", "{n} listings", 2'000'000, "2,000,000", "2,000,000 annonces"},
      // Spanish: 0 takes "other".
      {"es", "{n} quest", "{n} quests", 0, "0", "0 misiones"},
      {"es", "{n} quest", "{n} quests", 1, "1", "1 misión"},
      {"es", "{n} quest", "{n} quests", 1'000'000, "1,000,000", "1,000,000 misiones"},
      {"es", "{n} day ago", "{n} days ago", 0, "0", "hace 0 días"},
      {"es", "{n} day ago", "{n} days ago", 1, "1", "hace 1 día"},
      {"es", "{n} day ago", "{n} days ago", 1'000'000, "1,000,000", "hace 1,000,000 días"},
      {"es", "{n} listing", "{n} listings", 0, "0", "0 anuncios"},
      {"es", "{n} listing", "{n} listings", 1, "1", "1 anuncio"},
      {"es", "{n} listing", "{n} listings", 1'000'000, "1,000,000", "1,000,000 anuncios"},
      // Italian: 0 takes "other" as in Spanish.
      {"it", "{n} day ago", "{n} days ago", 0, "0", "0 giorni fa"},
      {"it", "{n} day ago", "{n} days ago", 1, "1", "1 giorno fa"},
      {"it", "{n} day ago", "{n} days ago", 2, "2", "2 giorni fa"},
      {"it", "{n} listing", "{n} listings", 1, "1", "1 annuncio"},
      {"it", "{n} listing", "{n} listings", 3, "3", "3 annunci"},
      {"it", "{n} run", "{n} runs", 1, "1", "1 sessione"},
      {"it", "{n} run", "{n} runs", 1'000'000, "1,000,000", "1,000,000 sessioni"},
      // German: one for 1 only.
      {"de", "{n} day ago", "{n} days ago", 0, "0", "vor 0 Tagen"},
      {"de", "{n} day ago", "{n} days ago", 1, "1", "vor 1 Tag"},
      {"de", "{n} day ago", "{n} days ago", 2, "2", "vor 2 Tagen"},
      {"de", "{n} listing", "{n} listings", 1, "1", "1 Angebot"},
      {"de", "{n} listing", "{n} listings", 21, "21", "21 Angebote"},
      {"de", "{n} run", "{n} runs", 1, "1", "1 Lauf"},
      {"de", "{n} run", "{n} runs", 1'000, "1,000", "1,000 Läufe"},
  };
  for (const Case& c : cases) {
    // Set for every row, as rows of different languages follow one another. EXPECT lets the
    // remaining rows run after a mismatch, and the message names the language, text and count.
    i18n::Set(c.lang);
    EXPECT_EQ(i18n::N(c.one, c.other, c.n, c.shown), c.want) << c.lang << " " << c.other << " " << c.n;
  }
}

}  // namespace
}  // namespace bd::i18ncheck
