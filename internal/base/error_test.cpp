/*
 * Exercises how errors are wrapped, searched and passed on. The first tests build chains with
 * Errorf and read them back through Message, Cause, Is and As. The rest run small level-parsing
 * functions: ParseLevel yields a number or a text error, CheckCap can fail with a sentinel, and
 * NextLevel and NextLevelWrapped chain both through BD_TRY and BD_TRYF. TryOnce counts evaluations
 * in the shared steps, which its test resets first.
 */
#include "base/error.h"

#include <string>

#include <gtest/gtest.h>

namespace bd {
namespace {

struct HTTPStatus : ErrorPayload {
  int code = 0;
  explicit HTTPStatus(int c) : code(c) {}
};

struct OtherPayload : ErrorPayload {};

// The function-local static gives each call the same node, which the identity comparison in Is
// depends on.
const Error& ErrNoFrame() {
  static const Error e = Error::Sentinel("no frame yet");
  return e;
}

TEST(Error, WrapChainKeepsMessagesAndCauses) {
  Error root("connection refused");
  Error mid = Errorf("fetch prices: {}", root);
  Error top = Errorf("update {}: {}", "store", mid);

  EXPECT_EQ(top.Message(), "update store: fetch prices: connection refused");
  EXPECT_EQ(fmt::format("{}", top), top.Message());
  ASSERT_NE(top.Cause(), nullptr);
  EXPECT_EQ(top.Cause()->Message(), "fetch prices: connection refused");
  ASSERT_NE(top.Cause()->Cause(), nullptr);
  EXPECT_EQ(top.Cause()->Cause()->Message(), "connection refused");
  EXPECT_EQ(top.Cause()->Cause()->Cause(), nullptr);

  Error plain = Errorf("bad level {}", 7);
  EXPECT_EQ(plain.Message(), "bad level 7");
  EXPECT_EQ(plain.Cause(), nullptr) << "no Error argument, no cause";
}

TEST(Error, IsFindsSentinelsThroughWrapping) {
  Error wrapped = Errorf("capture: {}", Errorf("window 3: {}", ErrNoFrame()));
  Error copy = wrapped;
  struct Case {
    const char* name;
    // Brace initialization of the aggregate keeps the temporaries bound here alive as long as
    // cases, so the loop can read them.
    const Error& err;
    bool want;
  } cases[] = {
      {"the sentinel itself", ErrNoFrame(), true},
      {"wrapped twice", wrapped, true},
      {"a copy of a wrapped error", copy, true},
      {"same text, other identity", Error("no frame yet"), false},
      {"a wrapper that mentions it only in text", Error("capture: no frame yet"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.err.Is(ErrNoFrame()), c.want) << c.name;
  }
  EXPECT_FALSE(ErrNoFrame().Is(wrapped)) << "Is looks down the chain, never up";
}

TEST(Error, AsFindsTypedPayloadAnywhereInTheChain) {
  Error status = Error::WithPayload("server answered 503", HTTPStatus(503));
  Error top = Errorf("news: {}", Errorf("fetch: {}", status));

  // The pointer refers to the payload owned by the chain, so it is valid only while some Error
  // holds it.
  const HTTPStatus* p = top.As<HTTPStatus>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->code, 503);
  EXPECT_EQ(top.Message(), "news: fetch: server answered 503");
  EXPECT_EQ(top.As<OtherPayload>(), nullptr);
  EXPECT_EQ(Error("plain").As<HTTPStatus>(), nullptr);

  // This constructor stores its text as given, without adding the cause's message, yet As still
  // finds the payload one step down.
  Error viaCtor("store: server answered 404", Error::WithPayload("404", HTTPStatus(404)));
  ASSERT_NE(viaCtor.As<HTTPStatus>(), nullptr);
  EXPECT_EQ(viaCtor.As<HTTPStatus>()->code, 404);
}

Result<int> ParseLevel(std::string_view s) {
  // At most three digits pass, so v stays within 999 and cannot overflow; "41" goes 0*10+4 = 4,
  // then 4*10+1 = 41.
  if (s.empty() || s.size() > 3) return Failf("bad level {}", s);
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return Failf("bad level {}", s);
    v = v * 10 + (c - '0');
  }
  return v;
}

Result<void> CheckCap(int level) {
  if (level > 300) return Fail(ErrNoFrame());
  return Ok();
}

Result<int> NextLevel(std::string_view s) {
  int v = BD_TRY(ParseLevel(s));
  BD_TRY(CheckCap(v));
  return v + 1;
}

Result<int> NextLevelWrapped(std::string_view s) {
  int v = BD_TRYF(ParseLevel(s), "status bar: {}");
  BD_TRYF(CheckCap(v), "status bar: {}");
  return v + 1;
}

int steps = 0;

Result<int> CountedParse(std::string_view s) {
  steps++;
  return ParseLevel(s);
}

Result<int> TryOnce(std::string_view s) { return BD_TRY(CountedParse(s)); }

TEST(Error, TryPropagatesErrorsAndYieldsValues) {
  EXPECT_EQ(NextLevel("41").value_or(-1), 42);

  auto bad = NextLevel("4x");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().Message(), "bad level 4x") << "BD_TRY passes the error unchanged";

  // 999 parses, being three digits, but exceeds the cap of 300, so the failure comes from
  // CheckCap.
  auto capped = NextLevel("999");
  ASSERT_FALSE(capped.has_value());
  EXPECT_TRUE(capped.error().Is(ErrNoFrame())) << "identity survives BD_TRY of Result<void>";

  steps = 0;
  EXPECT_EQ(TryOnce("7").value_or(-1), 7);
  EXPECT_EQ(steps, 1) << "the expression is evaluated once";
}

TEST(Error, TryfWrapsWithThePrefix) {
  EXPECT_EQ(NextLevelWrapped("9").value_or(-1), 10);

  // Empty text fails in ParseLevel, and its empty placeholder leaves the message ending in a
  // space.
  auto bad = NextLevelWrapped("");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().Message(), "status bar: bad level ");

  auto capped = NextLevelWrapped("500");
  ASSERT_FALSE(capped.has_value());
  EXPECT_EQ(capped.error().Message(), "status bar: no frame yet");
  EXPECT_TRUE(capped.error().Is(ErrNoFrame())) << "BD_TRYF wraps, it does not replace";
}

}  // namespace
}  // namespace bd
