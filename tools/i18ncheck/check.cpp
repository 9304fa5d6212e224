/*
 * Checks translation tables against the English catalogue and against glossaries of terms.
 * CheckFolder and CheckGlossaries walk a folder of tables and hand the text of each to CheckTable
 * or CheckGlossary, which do no file access of their own. The English text is itself the key in
 * catalogue and table, so placeholders and words are read straight from the key. Problems are
 * collected as lines of text and an empty list means none; only input that cannot be read as the
 * expected JSON object ends a check early.
 */
#include "check.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/utf8.h"
#include "i18n/i18n.h"

namespace bd::i18ncheck {
namespace {

using nlohmann::json;

// Lies in the same folder as the tables, so both folder walks have to pass over it.
constexpr std::string_view kCatalogue = "catalogue.json";

std::string Quote(std::string_view s) {
  // The replace handler puts a substitute character for invalid UTF-8, where dump would otherwise
  // throw while a problem is being told.
  return json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : ", ") + s;
  return out.empty() ? "none" : out;
}

// Parse reads JSON text; invalid UTF-8 is an error, as is any syntax fault.
bool Parse(std::string_view text, json& out, std::string& error) {
  try {
    out = json::parse(text);
    return true;
  } catch (const json::exception& e) {
    // error is set only here. When the JSON parses but has the wrong shape, the callers' messages
    // end with an empty reason.
    error = e.what();
    return false;
  }
}

// A file that cannot be opened reads as an empty string, and the callers take empty text for a
// missing file.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool AsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// WithoutPlaceholders is text with each "{name}" turned into a blank, so
// that "To {map}" holds no word "map".
std::string WithoutPlaceholders(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      const size_t end = text.find('}', i + 1);
      // Asks Placeholders, so both agree on what a placeholder is: "{map}" goes, "{a b}" stays as
      // text. The blank put in its place keeps the words on either side apart.
      if (end != std::string_view::npos && !Placeholders(text.substr(i, end - i + 1)).empty()) {
        out += ' ';
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// HoldsWord tells whether word stands in text as a whole word: no Latin
// letter right before or after it ("pin" is in "pin it" and "Pin:", not in
// "spinning"; "level" is in "level-ups").
bool HoldsWord(std::string_view text, std::string_view word) {
  // find would report an empty word at every position.
  if (word.empty()) return false;
  // Goes on after a hit inside a longer word: in "spinning pin" the hit at 1 is refused and the
  // one at 9 accepted. find compares bytes, so upper and lower case differ.
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const bool before = at > 0 && AsciiLetter(text[at - 1]);
    const bool after = at + word.size() < text.size() && AsciiLetter(text[at + word.size()]);
    if (!before && !after) return true;
  }
  return false;
}

// A value that is missing, no array or without any strings gives an empty list, so callers need
// only one test for all three.
std::vector<std::string> Strings(const json& v) {
  std::vector<std::string> out;
  if (!v.is_array()) return out;
  for (const json& s : v) {
    if (s.is_string()) out.push_back(s.get<std::string>());
  }
  return out;
}

}  // namespace

// Each inner list is one complete set of plural forms a table may use. CheckTable accepts any of
// them but words its message by the first, so the result must hold at least one. A code not named
// here gets one and other.
std::vector<std::vector<std::string>> Categories(std::string_view code) {
  if (code == "ar") return {{"zero", "one", "two", "few", "many", "other"}};
  if (code == "he") return {{"one", "two", "other"}};
  if (code == "ru") return {{"one", "few", "many", "other"}};
  if (code == "fr" || code == "es" || code == "it") return {{"one", "many", "other"}, {"one", "other"}};
  return {{"one", "other"}};
}

// The set makes the result sorted and free of repeats, so two texts compare equal whatever the
// order of their placeholders: "{n} of {max}" and "{max}: {n}, {n}" both give max, n. Braces
// around anything but ASCII letters, digits and underscores are ignored, and an unclosed brace
// ends the search.
std::vector<std::string> Placeholders(std::string_view text) {
  std::set<std::string> found;
  for (size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
    const size_t end = text.find('}', at + 1);
    if (end == std::string_view::npos) break;
    const std::string_view name = text.substr(at + 1, end - at - 1);
    const bool word = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (word) found.emplace(name);
  }
  return {found.begin(), found.end()};
}

std::vector<std::string> CheckTable(std::string_view catalogue, std::string_view table, std::string_view file,
                                    std::string_view code) {
  std::vector<std::string> problems;
  const std::string where = fmt::format("{} ({})", file, code);
  auto problem = [&](std::string_view what, std::string_view key) {
    problems.push_back(fmt::format("{}: {} {}", where, what, Quote(key)));
  };
  json cat, tab;
  std::string error;
  // The loops below index texts and plurals without asking again, so a catalogue lacking either
  // must stop here.
  if (!Parse(catalogue, cat, error) || !cat.is_object() || !cat.contains("texts") || !cat.contains("plurals")) {
    problems.push_back(fmt::format("the catalogue is not one JSON object of texts and plurals: {}", error));
    return problems;
  }
  if (!Parse(table, tab, error)) {
    problems.push_back(fmt::format("{}: not valid UTF-8 JSON: {}", where, error));
    return problems;
  }
  if (!tab.is_object()) {
    problems.push_back(fmt::format("{}: not one JSON object", where));
    return problems;
  }

  // "_meta" says what the file is and how it was made.
  if (!tab.contains("_meta") || !tab["_meta"].is_object()) {
    problems.push_back(fmt::format("{}: no \"_meta\" object", where));
  } else {
    const json& meta = tab["_meta"];
    // A language that is not a string compares unequal and is told by the same message.
    if (!meta.contains("language") || meta["language"] != std::string(code)) {
      problems.push_back(fmt::format("{}: \"_meta\" \"language\" is not {}", where, Quote(code)));
    }
    for (const char* flag : {"machine", "reviewed"}) {
      if (!meta.contains(flag) || !meta[flag].is_boolean()) {
        problems.push_back(fmt::format("{}: \"_meta\" has no true or false \"{}\"", where, flag));
      }
    }
    if (!meta.contains("note") || !meta["note"].is_string() || meta["note"].get<std::string>().empty()) {
      problems.push_back(fmt::format("{}: \"_meta\" has no \"note\" on how the table was made", where));
    }
  }

  const json& texts = cat["texts"];
  const json& plurals = cat["plurals"];
  const auto allowed = Categories(code);

  for (const auto& [key, _] : texts.items()) {
    // Asked before tab[key], because operator[] on a json object that may change would add the key
    // with a null value.
    if (!tab.contains(key)) {
      problem("missing key", key);
      continue;
    }
    const json& v = tab[key];
    if (!v.is_string()) {
      problem("not a text (the catalogue has no plural of it):", key);
      continue;
    }
    const std::string s = v.get<std::string>();
    if (s.empty() || s.find_first_not_of(" \t\n") == std::string::npos) {
      problem("empty translation of", key);
      continue;
    }
    if (Placeholders(s) != Placeholders(key)) {
      // In the format string "{{{}}}" prints a brace, the names and a closing brace, as in "{max,
      // n}", or "{none}" when there are no placeholders.
      problems.push_back(fmt::format("{}: placeholders of {} are {{{}}} in English but {{{}}} in the translation",
                                     where, Quote(key), Join(Placeholders(key)), Join(Placeholders(s))));
    }
  }

  for (const auto& [key, entry] : plurals.items()) {
    if (!tab.contains(key)) {
      problem("missing plural key", key);
      continue;
    }
    const json& v = tab[key];
    if (!v.is_object()) {
      problem("not a plural entry (an object of forms):", key);
      continue;
    }
    std::vector<std::string> have;
    for (const auto& [cat_name, form] : v.items()) have.push_back(cat_name);
    std::vector<std::string> sortedHave = have;
    std::sort(sortedHave.begin(), sortedHave.end());
    bool fits = false;
    // want is a copy because it is sorted for the comparison, while allowed keeps the order in
    // which the message lists the forms.
    for (auto want : allowed) {
      std::sort(want.begin(), want.end());
      fits = fits || want == sortedHave;
    }
    if (!fits) {
      std::vector<std::string> missing;
      std::vector<std::string> extra;
      // Differences are measured against the first set only. A Russian entry with just one and
      // other is told as missing few and many.
      for (const auto& c : allowed.front()) {
        if (!v.contains(c)) missing.push_back(c);
      }
      for (const auto& c : have) {
        if (std::find(allowed.front().begin(), allowed.front().end(), c) == allowed.front().end()) extra.push_back(c);
      }
      std::string msg = fmt::format("{}: plural {} wants the forms {}", where, Quote(key), Join(allowed.front()));
      if (!missing.empty()) msg += fmt::format("; missing {}", Join(missing));
      if (!extra.empty()) msg += fmt::format("; {} not of the language", Join(extra));
      problems.push_back(msg);
    }
    // The forms present are checked even when their set does not fit, so a translator sees both
    // kinds of problem at once.
    const std::vector<std::string> english = Placeholders(key);
    for (const auto& [cat_name, form] : v.items()) {
      if (!form.is_string() || form.get<std::string>().empty()) {
        problems.push_back(fmt::format("{}: plural {} has an empty \"{}\" form", where, Quote(key), cat_name));
        continue;
      }
      std::vector<std::string> got = Placeholders(form.get<std::string>());
      // The forms for none, one and two may say the count in words.
      std::vector<std::string> want = english;
      if (cat_name == "zero" || cat_name == "one" || cat_name == "two") {
        // For "{n} pins" the form one may read "One pin": got is empty, n is struck from want, and
        // the two match. The same text under few is a problem. A form that does hold {n} keeps it
        // in want.
        if (std::find(got.begin(), got.end(), "n") == got.end()) std::erase(want, "n");
      }
      if (got != want) {
        problems.push_back(fmt::format("{}: plural {} \"{}\" form has placeholders {{{}}}, English {{{}}}", where,
                                       Quote(key), cat_name, Join(got), Join(want)));
      }
    }
  }

  for (const auto& [key, _] : tab.items()) {
    if (key == "_meta") continue;
    // The reverse of the loops above: a key that neither part of the catalogue holds.
    if (!texts.contains(key) && !plurals.contains(key)) problem("stale key (no longer in the catalogue)", key);
  }
  return problems;
}

// Every entry of the folder other than the catalogue must be a table, and anything else is a
// problem. count may be null; it receives the number of tables checked, with or without problems,
// and is left untouched when the catalogue is missing.
std::vector<std::string> CheckFolder(const std::filesystem::path& folder, int* count) {
  std::vector<std::string> problems;
  int checked = 0;
  const auto read = ReadFile;
  const std::string catalogue = read(folder / kCatalogue);
  if (catalogue.empty()) {
    problems.push_back(fmt::format("{}: no catalogue", (folder / kCatalogue).string()));
    return problems;
  }
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) files.push_back(e.path());
  // Directory order is unspecified; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& p : files) {
    const std::string name = p.filename().string();
    if (name == kCatalogue) continue;
    const std::string code = p.stem().string();
    // English has no table, since the keys of the catalogue are the English texts.
    if (p.extension() != ".json" || code == "en" || !i18n::Supported(code)) {
      problems.push_back(fmt::format("lang/{}: not a table of a supported language (\"ar.json\" … \"ru.json\")", name));
      continue;
    }
    auto found = CheckTable(catalogue, read(p), "lang/" + name, code);
    problems.insert(problems.end(), found.begin(), found.end());
    ++checked;
  }
  if (count) *count = checked;
  return problems;
}

std::vector<std::string> CheckGlossary(std::string_view glossary, std::string_view table, std::string_view file,
                                       std::string_view code) {
  std::vector<std::string> problems;
  const std::string where = fmt::format("{} ({})", file, code);
  json g, tab;
  std::string error;
  if (!Parse(glossary, g, error) || !g.is_object()) {
    problems.push_back(fmt::format("{}: the glossary is not one JSON object of terms: {}", where, error));
    return problems;
  }
  if (!Parse(table, tab, error) || !tab.is_object()) {
    problems.push_back(fmt::format("{}: not one JSON object: {}", where, error));
    return problems;
  }
  for (const auto& [term, entry] : g.items()) {
    // json::value throws on anything but an object, hence the test before each call.
    const std::vector<std::string> sources = entry.is_object() ? Strings(entry.value("source", json())) : std::vector<std::string>{};
    std::vector<std::string> forms = entry.is_object() ? Strings(entry.value("forms", json())) : std::vector<std::string>{};
    // An empty form would be found in every text and make the term pass everywhere, so it is
    // refused like a missing list.
    if (sources.empty() || forms.empty() ||
        std::any_of(forms.begin(), forms.end(), [](const std::string& f) { return f.empty(); })) {
      problems.push_back(fmt::format("{}: the glossary's term {} wants a \"source\" and \"forms\" of its words",
                                     where, Quote(term)));
      continue;
    }
    // Forms and translations are both lowered, so a capital at the start of a sentence does not
    // matter. The message below reads the forms again as they were written.
    for (std::string& f : forms) f = LowerUtf8(f);
    const std::vector<std::string> except = Strings(entry.value("except", json()));
    const std::set<std::string> skip(except.begin(), except.end());
    for (const auto& [key, value] : tab.items()) {
      // except lists whole keys, compared exactly, in which the term need not be said in the
      // glossary's way.
      if (key == "_meta" || skip.contains(key)) continue;
      const std::string english = WithoutPlaceholders(key);
      // One source word in the English key is enough to bring the term into play. Placeholders
      // were blanked first, so the name in "To {map}" does not count as the word map.
      if (std::none_of(sources.begin(), sources.end(), [&](const std::string& s) { return HoldsWord(english, s); })) {
        continue;
      }
      std::vector<std::string> texts;
      if (value.is_string()) texts.push_back(value.get<std::string>());
      // Each form of a plural has to say the term. A value of another type gives no texts here and
      // is left to CheckTable.
      if (value.is_object()) {
        for (const auto& [category, form] : value.items()) {
          if (form.is_string()) texts.push_back(form.get<std::string>());
        }
      }
      for (const std::string& text : texts) {
        const std::string lower = LowerUtf8(text);
        // Forms are sought as plain parts of the text, not whole words, so the form "pin" also
        // accepts "pins" and a stem can stand for its inflections.
        if (std::none_of(forms.begin(), forms.end(), [&](const std::string& f) { return lower.find(f) != std::string::npos; })) {
          std::string said;
          for (const std::string& f : Strings(entry["forms"])) said += (said.empty() ? "" : " or ") + f;
          problems.push_back(fmt::format("{}: {} is not said as {} in {}: {}", where, Quote(term), said, Quote(key),
                                         Quote(text)));
          // One problem for each term and key is enough, even when several plural forms miss the
          // term.
          break;
        }
      }
    }
  }
  return problems;
}

std::vector<std::string> CheckGlossaries(const std::filesystem::path& tables, const std::filesystem::path& glossaries,
                                         int* count) {
  std::vector<std::string> problems;
  int checked = 0;
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(tables, ec)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& p : files) {
    const std::string code = p.stem().string();
    // Passed over without a word, because CheckFolder already reports files that are no table of a
    // supported language.
    if (p.extension() != ".json" || p.filename() == kCatalogue || !i18n::Supported(code) || code == "en") continue;
    const std::filesystem::path gp = glossaries / (code + ".json");
    const std::string glossary = ReadFile(gp);
    // A glossary that is missing or empty is a problem, and its table does not count as checked.
    if (glossary.empty()) {
      problems.push_back(fmt::format("lang/{}: no glossary of its terms ({})", p.filename().string(), gp.string()));
      continue;
    }
    auto found = CheckGlossary(glossary, ReadFile(p), "lang/" + p.filename().string(), code);
    problems.insert(problems.end(), found.begin(), found.end());
    ++checked;
  }
  if (count) *count = checked;
  return problems;
}

}  // namespace bd::i18ncheck
