// The checks that keep the translation tables whole: each table has exactly
// the catalogue's texts, keeps their placeholders, gives each plural text
// exactly its language's plural forms, and leaves nothing empty; and the
// check that keeps a language's words for the game's terms one per term.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bd::i18ncheck {

// Categories are the plural forms a language's plural entries give, in the
// order the tables write them: one set, or for French, Spanish and Italian
// either of two ("many" only where a count in millions reads apart).
std::vector<std::vector<std::string>> Categories(std::string_view code);

// Placeholders are the "{name}" of a text, sorted, each once.
std::vector<std::string> Placeholders(std::string_view text);

// CheckTable checks one table's bytes against the catalogue's (both JSON
// text); file is how messages name it ("lang/ar.json"), code its language.
// Each problem is one message naming the file, the language and the key.
std::vector<std::string> CheckTable(std::string_view catalogue, std::string_view table, std::string_view file,
                                    std::string_view code);

// CheckFolder checks every table in folder ("resources/lang": files named
// "<code>.json" for a supported language other than English) against the
// catalogue there; a file of another name that is not the catalogue is a
// problem too. count gets how many tables were checked.
std::vector<std::string> CheckFolder(const std::filesystem::path& folder, int* count = nullptr);

// A glossary ("<code>.json" in tools/i18ncheck/glossary, kept out of the
// embedded resources so that it never ships) gives each term of the game's
// world its one translation in a language:
//   {"portal": {"source": ["portal", "portals"], "forms": ["Portal"],
//               "except": ["an English text that leaves the term out"]}}
// An entry whose English holds a source form as a whole word (matched with
// its case; placeholders such as "{map}" are no words of the text) must
// hold one of the forms (any case) in its translation, in every plural
// form, unless its key is listed in "except". A text that says the term
// with another word fails, naming the term, the key and the translation.
std::vector<std::string> CheckGlossary(std::string_view glossary, std::string_view table, std::string_view file,
                                       std::string_view code);

// CheckGlossaries holds every table in tables ("resources/lang") to its
// language's glossary in glossaries; a table without one is a problem.
// count gets how many tables were checked.
std::vector<std::string> CheckGlossaries(const std::filesystem::path& tables, const std::filesystem::path& glossaries,
                                         int* count = nullptr);

}  // namespace bd::i18ncheck
