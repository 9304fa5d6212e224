// Text is a text for the user as the controller hands it over: its English
// form, which is also its translation key, and the values of its "{name}"
// placeholders. The widget translates it when it draws; logs and the web
// pages use the English form.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bd::feature {

struct Text {
  std::string key;                                         // English, with "{name}" placeholders
  std::vector<std::pair<std::string, std::string>> values;  // placeholder name and value

  Text() = default;
  Text(std::string_view k) : key(k) {}  // NOLINT: a plain text converts
  Text(const char* k) : key(k) {}       // NOLINT
  Text(std::string_view k, std::vector<std::pair<std::string, std::string>> v) : key(k), values(std::move(v)) {}

  bool Empty() const { return key.empty(); }
  // English is the key with its placeholders filled.
  std::string English() const;
  // Shown is the key translated (i18n::T) with its placeholders filled
  // afterwards: what a window draws (as it is, the values being names and
  // numbers) and what a dialog or a notice shows.
  std::string Shown() const;

  friend bool operator==(const Text&, const Text&) = default;
  // A text compared with a plain string is a mistake: compare English().
  friend bool operator==(const Text&, const char*) = delete;
  friend bool operator==(const Text&, std::string_view) = delete;
};

}  // namespace bd::feature
