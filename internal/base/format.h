// Value formatting as the program's log lines and errors write values: durations
// as "250ms" or "2m0s", quoted strings as "%q" writes them, and lists as "[a b c]".
#pragma once

#include <chrono>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace bd {

// FormatDuration writes d as "72h3m0.5s", "1.5s", "250ms", "1.5µs", "0s": the
// largest unit first, the fraction trimmed of trailing zeros.
std::string FormatDuration(std::chrono::nanoseconds d);

// Dur formats a duration with FormatDuration: fmt::format("{}", Dur{250ms}).
struct Dur {
  std::chrono::nanoseconds d;

  template <class Rep, class Period>
  constexpr Dur(std::chrono::duration<Rep, Period> v)  // NOLINT: implicit on purpose
      : d(std::chrono::duration_cast<std::chrono::nanoseconds>(v)) {}
};

// Thousands writes n with "," between groups of three digits
// (1234567 → "1,234,567", -1234 → "-1,234").
std::string Thousands(int64_t n);

// FormatFloat writes v as the log's value format writes a number: NaN, +Inf,
// -Inf, or the shortest digits that read back as v, with an exponent
// ("1.5e+06", "2e-05") from 1e+06 up and below 1e-04.
std::string FormatFloat(double v);

// Quote writes s in double quotes with escapes for quotes, backslashes, control
// characters, invalid UTF-8 (\xNN) and non-printable characters (\uNNNN, \UNNNNNNNN);
// printable UTF-8 is kept as it is.
std::string Quote(std::string_view s);

// Escaped writes s as Quote does without the quotes, and with quotes and
// backslashes as they are: outside text that reads as itself in a log line,
// its invalid bytes and control characters escaped.
std::string Escaped(std::string_view s);

// Q formats a string with Quote: fmt::format("open {}", Q{name}).
struct Q {
  std::string_view s;
};

// Outside text in a log line (a name, an address, a value read from a file
// or an answer) is cut to this many bytes, so that one line stays small and
// readable whatever came in.
inline constexpr std::size_t kLogTextBytes = 1024;

// Clipped writes outside text for a log line: escaped as Escaped (or quoted
// as Quote) writes it, cut to max bytes on a whole character first, and when
// cut followed by "… (N bytes)", N the whole text's length.
std::string Clipped(std::string_view s, bool quoted, std::size_t max = kLogTextBytes);

// Clip and QClip format a string with Clipped, bare and quoted:
// fmt::format("lookup {}: {}", QClip{name}, Clip{error}). A whole record
// that a line shows on purpose may keep more (Clip{json, 16 << 10}).
struct Clip {
  std::string_view s;
  std::size_t max = kLogTextBytes;
};
struct QClip {
  std::string_view s;
  std::size_t max = kLogTextBytes;
};

// ListOf formats the elements of a range as "[a b c]", each with its own
// formatter; strings are written unquoted and nested ranges as nested lists.
// It refers to the range, so use it within the expression that formats it.
template <class R>
struct ListOf {
  const R& range;
};

// List wraps a range for formatting: fmt::format("{}", List(names)).
template <class R>
ListOf<R> List(const R& r) {
  return ListOf<R>{r};
}

// FormatList returns the "[a b c]" form of a range.
template <class R>
std::string FormatList(const R& r) {
  return fmt::format("{}", List(r));
}

namespace detail {
template <class E>
concept NestedList = !std::is_convertible_v<const E&, std::string_view> && requires(const E& e) {
  std::begin(e);
  std::end(e);
};
}  // namespace detail

}  // namespace bd

template <>
struct fmt::formatter<bd::Dur> : fmt::formatter<std::string_view> {
  auto format(const bd::Dur& v, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(bd::FormatDuration(v.d), ctx);
  }
};

template <>
struct fmt::formatter<bd::Q> : fmt::formatter<std::string_view> {
  auto format(const bd::Q& v, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(bd::Quote(v.s), ctx);
  }
};

template <>
struct fmt::formatter<bd::Clip> : fmt::formatter<std::string_view> {
  auto format(const bd::Clip& v, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(bd::Clipped(v.s, false, v.max), ctx);
  }
};

template <>
struct fmt::formatter<bd::QClip> : fmt::formatter<std::string_view> {
  auto format(const bd::QClip& v, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(bd::Clipped(v.s, true, v.max), ctx);
  }
};

template <class R>
struct fmt::formatter<bd::ListOf<R>> {
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }

  auto format(const bd::ListOf<R>& list, fmt::format_context& ctx) const {
    auto out = ctx.out();
    *out++ = '[';
    bool first = true;
    for (const auto& e : list.range) {
      if (!first) *out++ = ' ';
      first = false;
      if constexpr (bd::detail::NestedList<std::remove_cvref_t<decltype(e)>>) {
        out = fmt::format_to(out, "{}", bd::List(e));
      } else {
        out = fmt::format_to(out, "{}", e);
      }
    }
    *out++ = ']';
    return out;
  }
};
