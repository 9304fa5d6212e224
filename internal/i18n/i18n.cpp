#include "i18n/i18n.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "base/resources.h"
#include "i18n/table.h"
#include "platform/platform.h"

namespace bd::i18n {
namespace {

using detail::Table;

std::optional<std::string> EmbeddedSource(std::string_view path) {
  auto bytes = res::Open(path);
  if (!bytes) return std::nullopt;
  return std::string(*bytes);
}

std::shared_ptr<const Table> EnglishTable() {
  auto t = std::make_shared<Table>();
  t->code = "en";
  return t;
}

// The current table: swapped whole by Set, read once at the start of every
// lookup, so a lookup works on one table throughout without a lock.
std::atomic<std::shared_ptr<const Table>>& Current() {
  static std::atomic<std::shared_ptr<const Table>> current{EnglishTable()};
  return current;
}

std::mutex sourceMu;
Source source;  // guarded by sourceMu; empty: the embedded tables

Source CurrentSource() {
  std::lock_guard lock(sourceMu);
  return source ? source : Source(EmbeddedSource);
}

// The ask watch: off (one relaxed load per lookup) unless a tool set one.
std::atomic<bool> watching{false};
std::mutex watchMu;
AskWatch watch;  // guarded by watchMu

void Asked(std::string_view text, bool plural) {
  if (!watching.load(std::memory_order_relaxed)) return;
  std::lock_guard lock(watchMu);
  if (watch) watch(text, plural);
}

constexpr std::string_view kSpace = " \t\n\v\f\r";

// Translate is T on table t.
std::string Translate(const Table& t, std::string_view text) {
  if (t.code == "en" || text.empty()) return std::string(text);
  if (auto it = t.text.find(text); it != t.text.end()) return it->second;

  // A text padded with white space (for alignment, say) keeps its padding
  // around the translation of its core.
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first != std::string_view::npos) {
    const std::size_t last = text.find_last_not_of(kSpace);
    const std::string_view core = text.substr(first, last - first + 1);
    if (core.size() != text.size() && core.find('\n') == std::string_view::npos) {
      if (auto it = t.text.find(core); it != t.text.end()) {
        return std::string(text.substr(0, first)) + it->second + std::string(text.substr(last + 1));
      }
    }
  }
  if (text.find('\n') == std::string_view::npos) return std::string(text);

  // Texts of several lines are built from lines the tables know one by one.
  std::string out;
  std::size_t from = 0;
  while (true) {
    const std::size_t end = text.find('\n', from);
    const std::string_view line = text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
    if (auto it = t.text.find(line); it != t.text.end()) {
      out += it->second;
    } else {
      out += line;
    }
    if (end == std::string_view::npos) break;
    out += '\n';
    from = end + 1;
  }
  return out;
}

}  // namespace

bool Supported(std::string_view code) { return std::ranges::find(Languages, code) != Languages.end(); }

void Set(std::string_view code) {
  if (!Supported(code)) code = "en";
  if (Current().load()->code == code) return;
  Current().store(detail::Load(code, CurrentSource()));
}

std::string Lang() { return Current().load()->code; }

bool RTL() {
  const auto t = Current().load();
  return t->code == "ar" || t->code == "he";
}

std::string WindowsLang() {
  std::string code = platform::Get().System().UiLanguage();
  return Supported(code) ? code : std::string();
}

std::string Resolve(std::initializer_list<std::string_view> candidates) {
  for (std::string_view c : candidates) {
    if (Supported(c)) return std::string(c);
  }
  return "en";
}

namespace {
thread_local int verbatim = 0;
}  // namespace

Verbatim::Verbatim() { ++verbatim; }
Verbatim::~Verbatim() { --verbatim; }

std::string T(std::string_view text) {
  if (verbatim > 0) return std::string(text);
  Asked(text, false);
  return Translate(*Current().load(), text);
}

std::string F(std::string_view text, Pairs pairs) { return detail::Fill(T(text), pairs); }

std::string N(std::string_view one, std::string_view other, int64_t n, std::string_view shown, Pairs pairs) {
  Asked(other, true);
  const auto t = Current().load();
  std::string form;
  if (auto it = t->plurals.find(other); it != t->plurals.end()) {
    const auto& forms = it->second;
    auto f = forms.find(detail::Category(t->code, n));
    if (f == forms.end() || f->second.empty()) f = forms.find("other");
    form = f->second;  // Load keeps only plural entries that have "other"
  } else {
    form = std::string(n == 1 ? one : other);
    if (auto e = t->text.find(form); e != t->text.end()) form = e->second;
  }
  return detail::Fill(detail::Fill(std::move(form), {"n", shown}), pairs);
}

void SetAskWatch(AskWatch w) {
  std::lock_guard lock(watchMu);
  watch = std::move(w);
  watching.store(static_cast<bool>(watch), std::memory_order_relaxed);
}

void SetSource(Source src) {
  std::lock_guard lock(sourceMu);
  source = std::move(src);
}

}  // namespace bd::i18n
