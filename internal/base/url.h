// URL pieces the HTTP client builds and checks: escaping of path segments and
// query text (as Go's net/url does it, since the server reads them that way),
// query value lists, and splitting an absolute URL to compare origins.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace bd::url {

// Values is a query's keys, each with its values in the order added.
class Values {
 public:
  // Add appends value to key's values.
  void Add(std::string_view key, std::string_view value);
  // Set makes value key's only value.
  void Set(std::string_view key, std::string_view value);
  // Get returns key's first value, or "" when there is none.
  std::string Get(std::string_view key) const;
  // Has tells whether key has any value.
  bool Has(std::string_view key) const;
  // Del removes key and its values.
  void Del(std::string_view key);
  // Encode writes "k=v&k=v2&l=w": keys sorted, both sides QueryEscape'd.
  std::string Encode() const;
  // Parse reads "a=1&b=2&a=3"; empty pieces are skipped, a piece without "="
  // is a key with an empty value; a bad escape or an unescaped ";" is an error.
  static Result<Values> Parse(std::string_view query);

  bool operator==(const Values&) const = default;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> values_;
};

// URL is an absolute http(s) URL split into the parts origin checks need.
struct URL {
  std::string scheme;    // "http" or "https", lower case
  std::string host;      // lower case; an IPv6 literal keeps its brackets
  std::string port;      // decimal digits, "" when the URL gave none
  std::string path;      // as written (still escaped), "" when none
  std::string rawQuery;  // after "?", without it; the fragment is dropped
};

// PathEscape escapes text for use as one path segment: letters, digits and
// "-._~$&+:=@" stay, every other byte becomes %XX. "." and ".." are escaped
// whole, so text from outside can never climb out of its place in a path.
std::string PathEscape(std::string_view segment);

// PathUnescape undoes %XX escapes; "+" stays "+".
Result<std::string> PathUnescape(std::string_view text);

// QueryEscape escapes text for a query key or value: letters, digits and
// "-._~" stay, space becomes "+", every other byte becomes %XX.
std::string QueryEscape(std::string_view text);

// QueryUnescape undoes QueryEscape: "+" is a space, %XX a byte.
Result<std::string> QueryUnescape(std::string_view text);

// ParseURL splits an absolute http or https URL. User info ("a@host"),
// control characters, spaces and malformed hosts or ports are refused, so
// the host seen here is the host a request would reach.
Result<URL> ParseURL(std::string_view text);

// Origin returns "scheme://host:port" with the default port written out
// (80 for http, 443 for https), so equal origins compare equal as text.
std::string Origin(const URL& u);

// Reach is where a host lies as seen from this PC, for what may travel to
// it unencrypted.
enum class Reach {
  kLoopback,  // this PC: "localhost", 127.0.0.0/8, ::1
  kPrivate,   // the local network: 10/8, 172.16/12, 192.168/16, fc00::/7
              // and ".local" names
  kPublic,    // anything else, every other name included; link-local
              // addresses (169.254/16, fe80::/10) too: a server on the
              // player's network has a private address, while 169.254.169.254
              // is a cloud host's metadata service
};

// ReachOf is the reach of a host as a URL spells it (any letter case; an
// IPv6 literal in brackets; an IPv4 address written as IPv6 counts as that
// address). Only literal addresses and the two kinds of local names count
// as near: a name could lead anywhere.
Reach ReachOf(std::string_view host);

// PlainHttpAllowed tells whether the server's token may go to u: always
// over https, over plain http only to this PC or the local network.
bool PlainHttpAllowed(const URL& u);

}  // namespace bd::url
