#include "news/notes.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "base/resources.h"
#include "base/space.h"
#include "base/timefmt.h"
#include "protocol/check.h"
#include "update/update.h"

namespace bd::news {

BD_WIRE_FIELDS(Sections, BD_FIELD(New, "new"), BD_FIELD(Updated, "updated"), BD_FIELD(Removed, "removed"),
               BD_FIELD(UI, "ui"), BD_FIELD(Fixes, "fixes"));
BD_WIRE_FIELDS(Boxes, BD_FIELD(Web, "web"), BD_FIELD(Client, "client"));
BD_WIRE_FIELDS(Release, BD_FIELD(Version, "version"), BD_FIELD(Date, "date"),
               BD_FIELD(Headline, "headline", wire::OmitEmpty), BD_FIELD(boxes, "boxes"));

namespace {

constexpr std::string_view kReleases = "releases";
constexpr std::string_view kTables = "releases/i18n";
constexpr std::string_view kLanguages = "[en ar he de fr es it ru]";

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// CheckBox turns absent lists into empty ones and refuses blank and repeated
// lines.
Result<void> CheckBox(const Sections& box, std::string_view path) {
  for (const std::vector<std::string>* list : box.lists()) {
    std::set<std::string_view> seen;
    for (const std::string& line : *list) {
      if (TrimSpace(line).empty()) return Failf("news: {}: a blank line", path);
      if (!seen.insert(line).second) return Failf("news: {}: {:?} twice in one section", path, line);
    }
  }
  return Ok();
}

}  // namespace

std::vector<const std::vector<std::string>*> Sections::lists() const { return {&New, &Updated, &Removed, &UI, &Fixes}; }

std::vector<std::vector<std::string>*> Sections::lists() { return {&New, &Updated, &Removed, &UI, &Fixes}; }

std::vector<std::string> Release::lines() const {
  std::vector<std::string> out;
  if (!Headline.empty()) out.push_back(Headline);
  for (const Sections* box : {&boxes.Web, &boxes.Client}) {
    for (const std::vector<std::string>* list : box->lists()) out.insert(out.end(), list->begin(), list->end());
  }
  return out;
}

Result<std::vector<std::string>> EmbeddedTree::Files(std::string_view folder, std::string_view suffix) const {
  std::vector<std::string> out;
  for (const std::string& name : res::List(folder)) {
    if (name.ends_with('/') || !name.ends_with(suffix)) continue;
    out.push_back(std::string(folder) + "/" + name);
  }
  return out;
}

Result<std::string> EmbeddedTree::Read(std::string_view path) const {
  const auto bytes = res::Open(path);
  if (!bytes) return Failf("open {}: no such file", path);
  return std::string(*bytes);
}

Result<Release> parseRelease(const FileTree& tree, std::string_view path) {
  const std::string text = BD_TRY(tree.Read(path));
  Release r;
  auto json = wire::ParseFirstJSON(text);
  if (!json) return Failf("news: {}: {}", path, json.error().Message());
  if (auto decoded = wire::DecodeStrict(*json, r); !decoded) {
    return Failf("news: {}: {}", path, decoded.error().Message());
  }
  if (!update::ParseVersion(r.Version) || TrimSpace(r.Version) != r.Version) {
    return Failf("news: {}: version {:?} is not MAJOR.MINOR.PATCH", path, r.Version);
  }
  if (BaseName(path) != r.Version + ".json") {
    return Failf("news: {}: holds version {}; the file must be named {}.json", path, r.Version, r.Version);
  }
  if (!ParseDate(r.Date)) return Failf("news: {}: date {:?} is not YYYY-MM-DD", path, r.Date);
  if (!r.Headline.empty() && TrimSpace(r.Headline) != r.Headline) {
    return Failf("news: {}: the headline has spaces at an end", path);
  }
  BD_TRY(CheckBox(r.boxes.Web, path));
  BD_TRY(CheckBox(r.boxes.Client, path));
  size_t lines = 0;
  for (const Sections* box : {&r.boxes.Web, &r.boxes.Client}) {
    for (const std::vector<std::string>* list : box->lists()) lines += list->size();
  }
  if (lines == 0) return Failf("news: {}: no line at all", path);
  return r;
}

Result<std::shared_ptr<const Notes>> Parse(const FileTree& tree) {
  auto notes = std::make_shared<Notes>();
  std::set<std::string> known;
  std::set<update::Version> versions;  // "0.1.7" and "0.1.07" are one version
  for (const std::string& path : BD_TRY(tree.Files(kReleases, ".json"))) {
    Release r = BD_TRY(parseRelease(tree, path));
    if (!versions.insert(*update::ParseVersion(r.Version)).second) {
      return Failf("news: {}: version {} twice", path, r.Version);
    }
    for (std::string& line : r.lines()) known.insert(std::move(line));
    notes->all_.push_back(std::move(r));
  }
  std::stable_sort(notes->all_.begin(), notes->all_.end(),
                   [](const Release& a, const Release& b) { return update::Newer(a.Version, b.Version); });
  for (const std::string& path : BD_TRY(tree.Files(kTables, ".json"))) {
    std::string_view lang = BaseName(path);
    lang.remove_suffix(5);
    if (lang == "en" || !protocol::ValidLanguage(lang)) {
      return Failf("news: {}: not a language to translate into ({}, English is the notes' own)", path, kLanguages);
    }
    const std::string text = BD_TRY(tree.Read(path));
    auto table = wire::Unmarshal<std::map<std::string, std::string>>(text);
    if (!table) return Failf("news: {}: {}", path, table.error().Message());
    for (const auto& [english, translated] : *table) {
      if (!known.contains(english)) return Failf("news: {}: translates a line no release has: {:?}", path, english);
      if (TrimSpace(translated).empty()) return Failf("news: {}: empty translation of {:?}", path, english);
    }
    notes->tr_[std::string(lang)] = {table->begin(), table->end()};
  }
  return std::shared_ptr<const Notes>(std::move(notes));
}

std::shared_ptr<const std::vector<Release>> Notes::Releases(std::string_view lang, std::string_view upTo) const {
  const std::string language = protocol::ValidLanguage(lang) ? std::string(lang) : std::string("en");
  const std::string key = language + "|" + std::string(upTo);
  std::lock_guard lock(mu_);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  const bool limited = update::ParseVersion(upTo).has_value();
  const auto table = tr_.find(language);
  auto translate = [&](std::string& text) {
    if (table == tr_.end()) return;
    if (auto t = table->second.find(text); t != table->second.end()) text = t->second;
  };
  auto out = std::make_shared<std::vector<Release>>();
  for (const Release& r : all_) {
    if (limited && update::Newer(r.Version, upTo)) continue;
    Release copy = r;
    if (!copy.Headline.empty()) translate(copy.Headline);
    for (Sections* box : {&copy.boxes.Web, &copy.boxes.Client}) {
      for (std::vector<std::string>* list : box->lists()) {
        for (std::string& line : *list) translate(line);
      }
    }
    out->push_back(std::move(copy));
  }
  std::shared_ptr<const std::vector<Release>> shared = std::move(out);
  cache_.emplace(key, shared);
  return shared;
}

Result<std::shared_ptr<const Notes>> Default() {
  static const Result<std::shared_ptr<const Notes>> kNotes = Parse(EmbeddedTree{});
  return kNotes;
}

}  // namespace bd::news
