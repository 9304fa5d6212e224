// Translations of the user interface. Every text the program shows is written
// in English, and that English text is the key of each language's table.
// T, F and N look texts up in the current language's table; Set switches it.
// Lookups may run on any thread at the same time as Set.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace bd::i18n {

// Languages are the supported interface languages, English first; codes are
// compared exactly (lower case, two letters).
inline constexpr std::array<std::string_view, 8> Languages = {"en", "ar", "he", "de", "fr", "es", "it", "ru"};

// LanguageName is a supported language with its name in its own language.
struct LanguageName {
  std::string_view code;
  std::string_view name;
};

// LanguageNames are the names the language choice shows, in Languages' order.
inline constexpr std::array<LanguageName, 8> LanguageNames = {{
    {"en", "English"},
    {"ar", "العربية"},
    {"he", "עברית"},
    {"de", "Deutsch"},
    {"fr", "Français"},
    {"es", "Español"},
    {"it", "Italiano"},
    {"ru", "Русский"},
}};

// Supported tells whether code is one of Languages.
bool Supported(std::string_view code);

// Set makes code the current language; a code that is not supported becomes
// "en". Switching loads the language's table afresh; setting the current
// language again does nothing.
void Set(std::string_view code);

// Lang is the current language's code.
std::string Lang();

// RTL tells whether the current language is written right to left.
bool RTL();

// WindowsLang is the user's interface language when it is supported, else "".
std::string WindowsLang();

// Resolve returns the first candidate that is supported, else "en". The
// widget passes the account's language, its own setting and WindowsLang.
std::string Resolve(std::initializer_list<std::string_view> candidates);

// Pairs are placeholder names and values, flat: name, value, name, value...
// A last name without a value is ignored.
using Pairs = std::initializer_list<std::string_view>;

// T returns text's translation, or text itself when it has none. Leading and
// trailing white space around a translated core is kept; a text of several
// lines is translated line by line.
std::string T(std::string_view text);

// Verbatim, while one lives on a thread, makes T and F on that thread give
// texts back as they are: the game's and the player's texts (a quest's
// description, a name) are drawn through the same calls as interface texts,
// and a word of theirs that happens to be an interface text ("off", "Map")
// must stay itself.
class Verbatim {
 public:
  Verbatim();
  ~Verbatim();
  Verbatim(const Verbatim&) = delete;
  Verbatim& operator=(const Verbatim&) = delete;
};

// F translates text with T, then replaces each "{name}" by its value, pair
// after pair, so a translation's placeholders are filled too.
std::string F(std::string_view text, Pairs pairs = {});

// N returns the text for a count n: the plural form of the current language
// when the table has one for other, else one (n exactly 1) or other,
// translated. "{n}" becomes shown (the count as the caller writes it), then
// the further pairs are filled.
std::string N(std::string_view one, std::string_view other, int64_t n, std::string_view shown, Pairs pairs = {});

// Source reads one table file ("lang/de.json") and returns its bytes, or
// nullopt when there is no such file.
using Source = std::function<std::optional<std::string>(std::string_view path)>;

// Key marks an English text kept in a record to be translated where it is
// shown: it returns text as it is, and the catalogue's extractor finds it.
constexpr std::string_view Key(std::string_view text) { return text; }

// AskWatch hears every text looked up: T's text (F's too), and N's plural
// text with plural true. Tools that check the catalogue against what the
// windows really ask use it.
using AskWatch = std::function<void(std::string_view text, bool plural)>;
// SetAskWatch makes watch hear every lookup from now on, on the thread
// that looks up; an empty watch stops.
void SetAskWatch(AskWatch watch);

// SetSource makes Set read tables through src from now on; an empty src
// restores the tables embedded in the program. The current table stays.
void SetSource(Source src);

}  // namespace bd::i18n
