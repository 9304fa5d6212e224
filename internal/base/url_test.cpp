/*
 * Checks URL escaping, query lists, URL splitting and the rules for how near a host lies, mostly
 * through tables of input and expected result. Escape rows are run in both directions, and query
 * lists are parsed, encoded and parsed again. The tests of splitting and of plain http pass their
 * text through ParseURL first, so the later checks see the same normalised parts that the program
 * gets. Refusal tables hold spellings that could make a host look like another one.
 */
#include "base/url.h"

#include <gtest/gtest.h>

namespace bd::url {
namespace {

// One raw text with its expected form as a path segment and as query text; each form must also
// decode back to the raw text.
struct EscapeCase {
  std::string_view in;
  std::string_view path;
  std::string_view query;
};

// The two forms differ for lone dots, for the space and for "$&+:=@". "é" is two bytes in UTF-8
// and so gives two escapes. The last row states its length because a view made from the bare
// literal would end at the zero byte.
const EscapeCase kEscapes[] = {
    {"", "", ""},
    {".", "%2E", "."},
    {"..", "%2E%2E", ".."},
    {"...", "...", "..."},
    {"a/b", "a%2Fb", "a%2Fb"},
    {"../etc", "..%2Fetc", "..%2Fetc"},
    {"é", "%C3%A9", "%C3%A9"},
    {"100%", "100%25", "100%25"},
    {"a b", "a%20b", "a+b"},
    {"a+b", "a+b", "a%2Bb"},
    {"AZaz09-._~", "AZaz09-._~", "AZaz09-._~"},
    {"$&+:=@", "$&+:=@", "%24%26%2B%3A%3D%40"},
    {"?#;,/[]", "%3F%23%3B%2C%2F%5B%5D", "%3F%23%3B%2C%2F%5B%5D"},
    {std::string_view("\0\x7f\xff", 3), "%00%7F%FF", "%00%7F%FF"},
};

TEST(Url, EscapesTable) {
  for (const auto& c : kEscapes) {
    EXPECT_EQ(PathEscape(c.in), c.path) << c.in;
    EXPECT_EQ(QueryEscape(c.in), c.query) << c.in;
    EXPECT_EQ(PathUnescape(c.path).value(), c.in) << c.path;
    EXPECT_EQ(QueryUnescape(c.query).value(), c.in) << c.query;
  }
}

TEST(Url, UnescapeRules) {
  // The "%2b" decodes to a plus that stays a plus; only a "+" written as such turns into a space.
  EXPECT_EQ(QueryUnescape("a+b%20c%2b").value(), "a b c+");
  EXPECT_EQ(PathUnescape("a+b%20c").value(), "a+b c");
  EXPECT_EQ(PathUnescape("%e2%82%ac").value(), "€") << "lower-case hex is accepted";
  // In "%%41" the second "%" stands where a hex digit is due, so the whole text fails even though
  // "%41" alone is valid.
  for (std::string_view bad : {"%", "%4", "a%zz", "%g0", "100%", "%%41"}) {
    EXPECT_FALSE(QueryUnescape(bad).has_value()) << bad;
    EXPECT_FALSE(PathUnescape(bad).has_value()) << bad;
  }
  // The message quotes just the three characters of the escape, not the text around it.
  EXPECT_EQ(QueryUnescape("a%zzb").error().Message(), R"(url: invalid escape "%zz")");
}

TEST(Url, ValuesEncodeSortsKeysAndKeepsValueOrder) {
  Values v;
  v.Add("q", "b b");
  v.Add("a&", "1");
  v.Add("q", "a+");
  v.Add("empty", "");
  // Keys come out sorted, but the two values of "q" keep the order in which they were added. An
  // empty value still writes its "=".
  EXPECT_EQ(v.Encode(), "a%26=1&empty=&q=b+b&q=a%2B");
  EXPECT_EQ(v.Get("q"), "b b");
  EXPECT_TRUE(v.Has("empty"));

  // Replaces both earlier values of "q".
  v.Set("q", "only");
  EXPECT_EQ(v.Encode(), "a%26=1&empty=&q=only");
  v.Del("a&");
  // Deleting a key that is not there changes nothing.
  v.Del("missing");
  EXPECT_FALSE(v.Has("a&"));
  EXPECT_EQ(v.Get("a&"), "");
  EXPECT_EQ(v.Encode(), "empty=&q=only");
  EXPECT_EQ(Values{}.Encode(), "");
}

TEST(Url, ValuesParse) {
  // Holds a doubled "&", whose empty piece is skipped, a key without "=" and a value with an empty
  // key.
  auto v = Values::Parse("b=2&a=1&&b=x+y&flag&c=%C3%A9&=v");
  ASSERT_TRUE(v.has_value()) << v.error().Message();
  // The empty key sorts first, and "flag" gains an "=", since a bare key and an empty value are
  // stored alike.
  EXPECT_EQ(v->Encode(), "=v&a=1&b=2&b=x+y&c=%C3%A9&flag=");
  EXPECT_EQ(v->Get("c"), "é");
  EXPECT_TRUE(v->Has("flag"));
  EXPECT_EQ(Values::Parse(v->Encode()).value(), *v);
  EXPECT_EQ(Values::Parse("").value(), Values{});

  // Errors in the key and in the value both count, and a ";" is refused with or without a "=" near
  // it.
  for (std::string_view bad : {"a=%zz", "%zz=1", "a=1;b=2", "a;b"}) {
    EXPECT_FALSE(Values::Parse(bad).has_value()) << bad;
  }
  EXPECT_TRUE(Values::Parse("a=1%3Bb").has_value()) << "an escaped semicolon is a plain byte";
  EXPECT_EQ(Values::Parse("a=1&b=%4").error().Message(), R"(url: invalid escape "%4")");
  EXPECT_EQ(Values::Parse("a=1;b=2").error().Message(), "url: invalid semicolon separator in query");
}

TEST(Url, ParseURLSplitsAbsoluteURLs) {
  // The wanted parts stand in the order of URL's fields: scheme, host, port, path, query.
  struct Case {
    std::string_view in;
    URL want;
    std::string_view origin;
  };
  // Scheme and host turn to lower case and port "080" to "80", while the path keeps its case, its
  // "%2F" and its ".." as written. A port not given stays empty in the parts and shows up only in
  // the origin.
  const Case cases[] = {
      {"https://Example.COM/API/v1?x=1&y=%20#frag", {"https", "example.com", "", "/API/v1", "x=1&y=%20"},
       "https://example.com:443"},
      {"HTTP://host", {"http", "host", "", "", ""}, "http://host:80"},
      {"http://host:8080?q", {"http", "host", "8080", "", "q"}, "http://host:8080"},
      {"http://127.0.0.1:080/", {"http", "127.0.0.1", "80", "/", ""}, "http://127.0.0.1:80"},
      {"https://[::1]:8443/a", {"https", "[::1]", "8443", "/a", ""}, "https://[::1]:8443"},
      {"http://[FE80::1]", {"http", "[fe80::1]", "", "", ""}, "http://[fe80::1]:80"},
      {"https://h/a%2Fb/../c", {"https", "h", "", "/a%2Fb/../c", ""}, "https://h:443"},
  };
  for (const auto& c : cases) {
    auto got = ParseURL(c.in);
    // Stops the test here on an error, since the lines below read the parsed value.
    ASSERT_TRUE(got.has_value()) << c.in << ": " << got.error().Message();
    // URL has no operator==, and comparing part by part also shows which one is wrong.
    EXPECT_EQ(got->scheme, c.want.scheme) << c.in;
    EXPECT_EQ(got->host, c.want.host) << c.in;
    EXPECT_EQ(got->port, c.want.port) << c.in;
    EXPECT_EQ(got->path, c.want.path) << c.in;
    EXPECT_EQ(got->rawQuery, c.want.rawQuery) << c.in;
    EXPECT_EQ(Origin(*got), c.origin) << c.in;
  }
}

TEST(Url, ParseURLRefusesWhatCouldMisleadAnOriginCheck) {
  // The rows cover missing or foreign schemes, empty hosts, user info, ports outside 1 to 65535 or
  // not all digits, broken brackets, a zone identifier, and characters no host or URL may hold.
  // The doubled backslash is a single one in the text tested.
  for (std::string_view bad : {
           "", "example.com/a", "/relative", "ftp://h/", "file:///etc/passwd", "javascript://h",
           "https://", "https:///path", "https://user:pw@good.com/", "https://good.com@evil.com/",
           "https://evil.com\\@good.com/", "https://h:", "https://h:0", "https://h:65536", "https://h:80a",
           "https://h:-1", "https://h:1:2", "https://[::1", "https://[::1]x", "https://[zz::1]/",
           "https://[::1%25eth0]/", "https://ex ample.com/", "https://h/a b", "https://h/\t",
           "https://bücher.de/", "https://h\x7f/",
       }) {
    EXPECT_FALSE(ParseURL(bad).has_value()) << bad;
  }
  EXPECT_EQ(ParseURL("https://good.com@evil.com/").error().Message(),
            R"(url: user info in "https://good.com@evil.com/" is not supported)");
}


// The hosts the token may reach over plain http: this PC and the local
// network, written every way a URL can write them; any other host, every
// other name included, is public.
TEST(Url, ReachOfHostsTable) {
  struct Case {
    std::string host;
    Reach want;
  } cases[] = {
      {"localhost", Reach::kLoopback},
      {"LocalHost", Reach::kLoopback},
      {"127.0.0.1", Reach::kLoopback},
      {"127.255.3.4", Reach::kLoopback},
      {"[::1]", Reach::kLoopback},
      {"[0:0:0:0:0:0:0:1]", Reach::kLoopback},
      {"[::ffff:127.0.0.1]", Reach::kLoopback},
      {"10.0.0.1", Reach::kPrivate},
      {"10.255.255.255", Reach::kPrivate},
      {"172.16.0.1", Reach::kPrivate},
      {"172.31.255.254", Reach::kPrivate},
      {"192.168.1.20", Reach::kPrivate},
      {"[fc00::1]", Reach::kPrivate},
      {"[fd12:3456::1]", Reach::kPrivate},
      {"[::ffff:192.168.0.5]", Reach::kPrivate},
      {"nas.local", Reach::kPrivate},
      {"Game-PC.LOCAL", Reach::kPrivate},
      {"nas.local.", Reach::kPrivate},
      // Just outside each range, and names that only look near.
      {"172.15.255.255", Reach::kPublic},
      {"172.32.0.1", Reach::kPublic},
      {"192.169.0.1", Reach::kPublic},
      {"169.253.0.1", Reach::kPublic},
      // Link-local: a cloud host's metadata service, not the player's network.
      {"169.254.169.254", Reach::kPublic},
      {"169.254.10.1", Reach::kPublic},
      {"[fe80::1]", Reach::kPublic},
      {"[FEBF::1]", Reach::kPublic},
      {"[::ffff:169.254.169.254]", Reach::kPublic},
      {"11.0.0.1", Reach::kPublic},
      {"126.0.0.1", Reach::kPublic},
      {"8.8.8.8", Reach::kPublic},
      {"0.0.0.0", Reach::kPublic},
      {"[fec0::1]", Reach::kPublic},
      {"[fe00::1]", Reach::kPublic},
      {"[2001:db8::1]", Reach::kPublic},
      {"[::ffff:8.8.8.8]", Reach::kPublic},
      {"[::]", Reach::kPublic},
      {"example.com", Reach::kPublic},
      {"local", Reach::kPublic},
      {".local", Reach::kPublic},
      {"evil.local.example.com", Reach::kPublic},
      {"localhost.example.com", Reach::kPublic},
      {"192.168.1.20.example.com", Reach::kPublic},
      {"10.1", Reach::kPublic},  // short forms are names here: https is asked
      {"[not-an-address]", Reach::kPublic},
      {"", Reach::kPublic},
  };
  for (const Case& c : cases) EXPECT_EQ(ReachOf(c.host), c.want) << c.host;
}

TEST(Url, PlainHttpOnlyToThisPcOrTheLocalNetwork) {
  struct Case {
    std::string url;
    bool want;
  } cases[] = {
      {"http://127.0.0.1:8765", true},  {"http://[::1]:8765", true},        {"http://192.168.1.20:8765", true},
      {"http://nas.local:8765", true},  {"https://example.com", true},       {"https://192.168.1.20", true},
      {"http://example.com", false},    {"http://203.0.113.5:8765", false}, {"HTTP://Example.COM", false},
      {"http://169.254.169.254/", false}, {"http://[fe80::1]:8765", false},   {"https://169.254.169.254", true},
  };
  for (const Case& c : cases) {
    auto u = ParseURL(c.url);
    // A URL that fails to parse must stop the test before it is dereferenced.
    ASSERT_TRUE(u) << c.url;
    EXPECT_EQ(PlainHttpAllowed(*u), c.want) << c.url;
  }
}

}  // namespace
}  // namespace bd::url
