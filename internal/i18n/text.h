// Text is a text for the user as it travels from where it is made to where
// it is drawn: its English form, which is also its translation key, and the
// values of its "{name}" placeholders. It is translated where it is drawn;
// logs and the web pages use the English form. The controller's parts and
// the features know it as feature::Text.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bd::i18n {

struct Text {
  std::string key;                                         // English, with "{name}" placeholders
  std::vector<std::pair<std::string, std::string>> values;  // placeholder name and value

  Text() = default;
  Text(std::string_view k) : key(k) {}  // NOLINT: a plain text converts
  Text(const char* k) : key(k) {}       // NOLINT
  Text(std::string_view k, std::vector<std::pair<std::string, std::string>> v) : key(k), values(std::move(v)) {}

  // AsIs is a text that is no interface text (a file's path, a server's
  // error, a name): shown as it is in every language, never looked up.
  static Text AsIs(std::string text);

  bool Empty() const { return key.empty(); }
  // English is the key with its placeholders filled.
  std::string English() const;
  // Shown is the key translated (T) with its placeholders filled
  // afterwards: what a window draws (as it is, the values being names and
  // numbers) and what a dialog or a notice shows.
  std::string Shown() const;

  friend bool operator==(const Text&, const Text&) = default;
  // A text compared with a plain string is a mistake: compare English().
  friend bool operator==(const Text&, const char*) = delete;
  friend bool operator==(const Text&, std::string_view) = delete;
};

}  // namespace bd::i18n
