/*
 * Turns one language's JSON file into lookup tables and supplies the two steps that finish a
 * translated text. Load fills a fresh Table and hands it out as const, so readers share it without
 * changing it. Category names the plural form a count takes, which is the inner key of Table's
 * plurals. Fill then puts the values in place of the placeholders.
 */
#include "i18n/table.h"

#include <nlohmann/json.hpp>

#include "base/wire.h"

namespace bd::i18n::detail {

std::shared_ptr<const Table> Load(std::string_view code, const Source& src) {
  auto t = std::make_shared<Table>();
  t->code = std::string(code);
  // English is the language the program is written in: it has no table.
  if (code == "en" || !src) return t;
  const auto bytes = src("lang/" + std::string(code) + ".json");
  if (!bytes) return t;
  // A damaged table leaves the interface in English rather than failing.
  auto doc = wire::ParseJSON(*bytes);
  if (!doc || !doc->is_object()) return t;
  for (const auto& [key, value] : doc->items()) {
    if (key == "_meta") continue;  // describes the file, never a translation
    if (value.is_string()) {
      // An empty translation leaves the text in English.
      if (const auto& s = value.get_ref<const std::string&>(); !s.empty()) t->text.insert_or_assign(key, s);
      continue;
    }
    if (!value.is_object() || !value.contains("other")) continue;
    std::map<std::string, std::string, std::less<>> forms;
    // A plural entry is taken whole or not at all: one form that is not a string drops the key, so
    // no half-filled set of forms is stored.
    bool allText = true;
    for (const auto& [category, form] : value.items()) {
      if (!form.is_string()) {
        allText = false;
        break;
      }
      forms.insert_or_assign(category, form.get<std::string>());
    }
    if (allText) t->plurals.insert_or_assign(key, std::move(forms));
  }
  return t;
}

std::string_view Category(std::string_view code, int64_t n) {
  // The magnitude as unsigned, so that the most negative count has one too.
  const uint64_t m = n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const uint64_t m10 = m % 10;
  const uint64_t m100 = m % 100;
  constexpr uint64_t kMillion = 1'000'000;
  // The last two digits decide from 3 up: 103 gives "few", 111 gives "many", and 100 to 102 give
  // "other".
  if (code == "ar") {
    if (m == 0) return "zero";
    if (m == 1) return "one";
    if (m == 2) return "two";
    if (m100 >= 3 && m100 <= 10) return "few";
    if (m100 <= 2) return "other";
    return "many";
  }
  if (code == "he") {
    if (m == 1) return "one";
    if (m == 2) return "two";
    return "other";
  }
  // The teens break the last-digit rule: 21 is "one" and 22 is "few", but 11 and 12 are "many".
  if (code == "ru") {
    if (m10 == 1 && m100 != 11) return "one";
    if (m10 >= 2 && m10 <= 4 && (m100 < 12 || m100 > 14)) return "few";
    return "many";
  }
  // Zero has to be caught before the million test, since 0 % 1'000'000 is 0 too.
  if (code == "fr") {
    if (m <= 1) return "one";
    if (m % kMillion == 0) return "many";
    return "other";
  }
  if (code == "es" || code == "it") {
    if (m == 1) return "one";
    // Without this line zero would pass the million test below and come out as "many".
    if (m == 0) return "other";
    if (m % kMillion == 0) return "many";
    return "other";
  }
  return m == 1 ? "one" : "other";
}

std::string Fill(std::string text, Pairs pairs) {
  const std::string_view* p = pairs.begin();
  // A last name without a value is ignored. A later pair also sees the text that earlier values
  // brought in.
  for (; p != pairs.end() && p + 1 != pairs.end(); p += 2) {
    const std::string placeholder = std::string("{").append(p[0]).append("}");
    const std::string_view value = p[1];
    std::string out;
    std::size_t from = 0;
    // The search goes on behind each placeholder in the old text, so a value that contains its own
    // placeholder is not expanded again.
    for (std::size_t at; (at = text.find(placeholder, from)) != std::string::npos; from = at + placeholder.size()) {
      out.append(text, from, at - from);
      out.append(value);
    }
    out.append(text, from);
    text = std::move(out);
  }
  return text;
}

}  // namespace bd::i18n::detail
