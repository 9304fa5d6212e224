// One language's table, its loading and the language rules behind N.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "i18n/i18n.h"

namespace bd::i18n::detail {

// Table is one language's translations; never changed once published.
struct Table {
  std::string code;
  // English text to translated text.
  std::map<std::string, std::string, std::less<>> text;
  // English plural text (N's other) to plural category to translated form.
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> plurals;
};

// Load builds code's table from "lang/<code>.json" read through src. English,
// a missing file and a file that is not a JSON object give an empty table;
// values that are neither a text nor an object of texts with "other" are
// skipped.
std::shared_ptr<const Table> Load(std::string_view code, const Source& src);

// Category is the plural category ("zero", "one", "two", "few", "many",
// "other") of count n in language code.
std::string_view Category(std::string_view code, int64_t n);

// Fill replaces every "{name}" of text by its value, pair after pair.
std::string Fill(std::string text, Pairs pairs);

}  // namespace bd::i18n::detail
