/*
 * Escapes and unescapes URL text byte by byte, keeps query lists, splits absolute http and https
 * URLs and judges how near a host lies. Query text is split at its separators before unescaping
 * and escaped before joining, so a "&" or "=" inside a value survives both ways. The splitter
 * brings scheme, host and port into one spelling, and the origin and plain-http checks build on
 * that without checking again. Bad input comes back as an error in the Result.
 */
#include "base/url.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/addr.h"

namespace bd::url {
namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

// Spelled out as ASCII ranges because isalnum depends on the locale; bytes from 0x80 up are never
// unreserved.
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Takes an unsigned char so that the shift gives an index from 0 to 15: byte 0xC3 becomes "%C3".
void AppendEscaped(std::string& out, unsigned char c) {
  out += '%';
  out += kUpperHex[c >> 4];
  out += kUpperHex[c & 0x0F];
}

// Returns -1 for anything but a hex digit; callers test for a negative value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Unescape decodes %XX; in query text "+" also stands for a space.
Result<std::string> Unescape(std::string_view text, bool query) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // A digit missing at the end of the text counts as a bad one, so "%4" fails just like "%zz".
      const int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
      const int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
      if (hi < 0 || lo < 0) return Failf("url: invalid escape {:?}", text.substr(i, 3));
      // "%2B" gives 2 << 4 | 11 = 43, a "+". The decoded byte is not looked at again, so "%252B"
      // ends as "%2B", and it may be any value, zero included.
      out += static_cast<char>(hi << 4 | lo);
      i += 2;
    } else if (query && c == '+') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

char ToLowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerASCII(std::string_view s) {
  std::string out(s);
  std::ranges::transform(out, out.begin(), ToLowerASCII);
  return out;
}

// A host name of letters, digits, "-", ".", "_" and "~"; names in other
// scripts must be given in their ASCII (punycode) form.
bool IsHostName(std::string_view h) {
  // The empty test is needed because all_of is true for an empty range. Letters outside ASCII
  // fail, as their UTF-8 bytes are not unreserved.
  return !h.empty() && std::ranges::all_of(h, [](char c) { return IsUnreserved(static_cast<unsigned char>(c)); });
}

// An IPv6 literal without its brackets: hex digits, ":" and "." (for an
// embedded IPv4 tail). Zone identifiers are not accepted.
bool IsIPv6Literal(std::string_view h) {
  return h.find(':') != std::string_view::npos && std::ranges::all_of(h, [](char c) {
           return HexValue(c) >= 0 || c == ':' || c == '.';
         });
}

}  // namespace

std::string PathEscape(std::string_view segment) {
  // libcurl sends dot segments as they are and servers resolve them, so an id
  // of ".." would otherwise step up a level.
  if (segment == ".") return "%2E";
  // Only a segment that is exactly one or two dots is special; "..." goes through the loop
  // unchanged.
  if (segment == "..") return "%2E%2E";
  std::string out;
  out.reserve(segment.size());
  for (unsigned char c : segment) {
    // "/" is not in the list, so it becomes "%2F" and the text stays a single segment.
    if (IsUnreserved(c) || std::string_view("$&+:=@").find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      AppendEscaped(out, c);
    }
  }
  return out;
}

Result<std::string> PathUnescape(std::string_view text) { return Unescape(text, /*query=*/false); }

std::string QueryEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      // A real "+" takes the branch below and becomes "%2B", so the reader can tell the two apart.
      out += '+';
    } else {
      AppendEscaped(out, c);
    }
  }
  return out;
}

Result<std::string> QueryUnescape(std::string_view text) { return Unescape(text, /*query=*/true); }

void Values::Add(std::string_view key, std::string_view value) {
  // The map's std::less<> compares string views directly, so a key string is built only when the
  // key is new.
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), std::vector<std::string>{}).first;
  it->second.emplace_back(value);
}

void Values::Set(std::string_view key, std::string_view value) {
  // Add only appends, so the old values have to go first.
  Del(key);
  Add(key, value);
}

std::string Values::Get(std::string_view key) const {
  auto it = values_.find(key);
  // A missing key and an empty value both give ""; Has tells them apart.
  if (it == values_.end() || it->second.empty()) return "";
  return it->second.front();
}

bool Values::Has(std::string_view key) const { return values_.contains(key); }

void Values::Del(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

std::string Values::Encode() const {
  std::string out;
  // The map is ordered by key, so equal lists always encode to the same text, whatever order their
  // keys were added in.
  for (const auto& [key, list] : values_) {
    const std::string k = QueryEscape(key);
    for (const auto& v : list) {
      // Testing for empty output is enough to find the first pair, since each pair writes at least
      // its "=".
      if (!out.empty()) out += '&';
      out += k;
      out += '=';
      out += QueryEscape(v);
    }
  }
  return out;
}

Result<Values> Values::Parse(std::string_view query) {
  Values out;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    // Without a "&" the position is npos and substr takes all that is left; the next line then
    // empties the query and ends the loop.
    std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    // Some servers split queries at ";" too; refusing it keeps both readers
    // agreeing on which keys were sent.
    if (piece.find(';') != std::string_view::npos) return Failf("url: invalid semicolon separator in query");
    if (piece.empty()) continue;
    // Only the first "=" separates: "a=b=c" is key "a" with value "b=c".
    const std::size_t eq = piece.find('=');
    const std::string_view rawKey = piece.substr(0, eq);
    const std::string_view rawValue = eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1);
    // A bad escape in either half fails the whole parse, and the pairs read so far are dropped.
    const std::string key = BD_TRY(QueryUnescape(rawKey));
    const std::string value = BD_TRY(QueryUnescape(rawValue));
    out.Add(key, value);
  }
  return out;
}

Result<URL> ParseURL(std::string_view text) {
  for (unsigned char c : text) {
    // Runs over the whole text, before any splitting. Bytes from 0x80 up pass here and may stand
    // in the path or query, but the host check refuses them.
    if (c <= 0x20 || c == 0x7F) return Failf("url: invalid character in {:?}", text);
  }
  URL u;
  const std::size_t sep = text.find("://");
  if (sep == std::string_view::npos) return Failf("url: {:?} is not an absolute URL", text);
  u.scheme = LowerASCII(text.substr(0, sep));
  if (u.scheme != "http" && u.scheme != "https") return Failf("url: scheme {:?} is not http or https", u.scheme);

  std::string_view rest = text.substr(sep + 3);
  // The fragment goes first, as it may itself contain "/", "?" or "@" that would disturb the
  // splits below.
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  const std::size_t authorityEnd = rest.find_first_of("/?");
  const std::string_view authority = rest.substr(0, authorityEnd);
  rest = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
  if (const std::size_t q = rest.find('?'); q != std::string_view::npos) {
    u.rawQuery = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  u.path = std::string(rest);

  if (authority.find('@') != std::string_view::npos) return Failf("url: user info in {:?} is not supported", text);
  std::string_view host = authority;
  std::string_view port;
  bool hasPort = false;
  if (host.starts_with('[')) {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos || !IsIPv6Literal(host.substr(1, close - 1))) {
      return Failf("url: invalid IPv6 host in {:?}", text);
    }
    const std::string_view after = host.substr(close + 1);
    // The brackets stay, so that a port can be appended in Origin without mixing its colon with
    // those of the address.
    host = host.substr(0, close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return Failf("url: invalid host in {:?}", text);
      hasPort = true;
      port = after.substr(1);
    }
  } else {
    // Everything after the first colon counts as the port, so "h:1:2" yields "1:2" and fails the
    // digit check.
    if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
      hasPort = true;
      port = host.substr(colon + 1);
      host = host.substr(0, colon);
    }
    if (!IsHostName(host)) return Failf("url: invalid host in {:?}", text);
  }
  u.host = LowerASCII(host);

  if (hasPort) {
    int value = 0;
    // At most five digits keeps the sum below at 99999 or less, well inside an int. "h:" has a
    // port that is empty, which hasPort tells from no port at all, and is refused.
    const bool digits = !port.empty() && port.size() <= 5 &&
                        std::ranges::all_of(port, [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
      for (char c : port) value = value * 10 + (c - '0');
    }
    if (!digits || value < 1 || value > 65535) return Failf("url: invalid port in {:?}", text);
    // Written without leading zeros, as a request would reach it.
    u.port = std::to_string(value);
  }
  return u;
}

std::string Origin(const URL& u) {
  std::string port = u.port;
  // Compares against lower case, which ParseURL guarantees; any scheme but "https" gets port 80.
  if (port.empty()) port = u.scheme == "https" ? "443" : "80";
  return u.scheme + "://" + u.host + ":" + port;
}

Reach ReachOf(std::string_view host) {
  std::string h = LowerASCII(host);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') {
    h = h.substr(1, h.size() - 2);
    const auto parsed = ParseIPv6(h);
    // Brackets around something that is no address count as public, the answer that allows no
    // plain http.
    if (!parsed) return Reach::kPublic;
    const std::array<unsigned char, 16>& a = *parsed;
    static constexpr std::array<unsigned char, 16> kLoopback6 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static constexpr std::array<unsigned char, 12> kMapped4 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (a == kLoopback6) return Reach::kLoopback;
    // The first 12 bytes mark an IPv4 address carried in IPv6. The last four are written out
    // dotted and judged by the IPv4 rules, one call deeper and no further, as that text has no
    // brackets.
    if (std::memcmp(a.data(), kMapped4.data(), kMapped4.size()) == 0) {
      // ::ffff:a.b.c.d reaches a.b.c.d.
      return ReachOf(std::to_string(a[12]) + "." + std::to_string(a[13]) + "." + std::to_string(a[14]) + "." +
                     std::to_string(a[15]));
    }
    // The mask ignores the lowest bit, so first bytes 0xFC and 0xFD both match while 0xFE does
    // not.
    if ((a[0] & 0xFE) == 0xFC) return Reach::kPrivate;                  // fc00::/7, unique local
    return Reach::kPublic;
  }
  if (const auto parsed = ParseIPv4(h)) {
    const std::array<unsigned char, 4>& a = *parsed;
    if (a[0] == 127) return Reach::kLoopback;
    if (a[0] == 10) return Reach::kPrivate;
    // Keeps the upper four bits, which are 16 for second bytes 16 to 31: 31 & 0xF0 is 16, 32 &
    // 0xF0 is 32.
    if (a[0] == 172 && (a[1] & 0xF0) == 16) return Reach::kPrivate;
    if (a[0] == 192 && a[1] == 168) return Reach::kPrivate;
    return Reach::kPublic;
  }
  if (h == "localhost") return Reach::kLoopback;
  // A name on the local network answered by multicast DNS; one final dot
  // names the same host.
  if (h.ends_with('.')) h.pop_back();
  // ".local" is six characters long, so the size test asks for a name in front of it.
  if (h.size() > 6 && h.ends_with(".local")) return Reach::kPrivate;
  return Reach::kPublic;
}

// Https is settled by the scheme alone, without looking at the host.
bool PlainHttpAllowed(const URL& u) { return u.scheme == "https" || ReachOf(u.host) != Reach::kPublic; }

}  // namespace bd::url
