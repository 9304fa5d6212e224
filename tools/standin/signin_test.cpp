#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "accounts.h"
#include "base/url.h"
#include "browser.h"
#include "ctl/ctl.h"
#include "serve.h"
#include "signin/callback.h"
#include "signin/pkce.h"
#include "world.h"

namespace bd::standin {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view kToken = "test-token";
constexpr std::string_view kEmail = "tamsin@standin.invalid";

// WithAccounts is the stand-in working with accounts on a free loopback
// port, the try-out's world.
class WithAccounts : public ::testing::Test {
 protected:
  void SetUp() override {
    WorldOptions o;
    o.token = std::string(kToken);
    o.accounts = true;
    o.monsters = std::filesystem::path(BD_SOURCE_ROOT) / "testdata/standin/vistrel.json";
    o.pictures = std::filesystem::path(BD_SOURCE_ROOT) / "testdata/standin/pictures";
    ASSERT_TRUE(World::Load(world_, o, 1'700'000'000'000).has_value());
    ASSERT_TRUE(Serve(srv_, world_, [this](const std::string& line) { Say(line); }).has_value());
    port_ = srv_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { srv_.listen_after_bind(); });
  }
  void TearDown() override {
    srv_.stop();
    if (thread_.joinable()) thread_.join();
  }

  void Say(const std::string& line) {
    std::lock_guard lock(mu_);
    said_.push_back(line);
  }
  std::vector<std::string> Said() const {
    std::lock_guard lock(mu_);
    return said_;
  }
  std::string URL() const { return fmt::format("http://127.0.0.1:{}", port_); }
  auto Client(std::string_view token) const {
    return ctl::Client::New(URL(), std::string(token), "inst");
  }
  std::string User(std::string_view token) const {
    auto st = Client(token)->Status();
    EXPECT_TRUE(st.has_value()) << st.error().Message();
    return st ? st->user : "?";
  }
  // SignInPage is the address the client's sign-in opens in the browser.
  std::string SignInPage(int port, std::string_view state, std::string_view verifier) const {
    url::Values q;
    q.Set("remember", "1");
    q.Set("device_port", std::to_string(port));
    q.Set("device_state", state);
    q.Set("device_challenge", signin::CodeChallenge(verifier));
    return URL() + std::string(kSignInPage) + "?" + q.Encode();
  }

  World world_;
  httplib::Server srv_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mu_;
  std::vector<std::string> said_;
};

// The try-out's stretch: a run starts signed in, signs out to the landing
// screen, and signs in again as the client does: the browser's page, its
// button, the loopback callback with a code, the code traded for a device
// token the stand-in then knows as the account. Nothing secret is said.
TEST_F(WithAccounts, APCSignsOutAndInAgainThroughTheBrowser) {
  auto st = Client(kToken)->Status();
  ASSERT_TRUE(st.has_value()) << st.error().Message();
  EXPECT_TRUE(st->signIn);
  EXPECT_EQ(st->user, kEmail) << "a run starts signed in";

  ASSERT_TRUE(Client(kToken)->SignOut().has_value());
  EXPECT_EQ(User(kToken), "") << "signed out: the landing screen";

  const std::string state = signin::Random64();
  const std::string verifier = signin::Random64();
  auto ln = signin::CallbackListener::Listen(state);
  ASSERT_TRUE(ln.has_value()) << ln.error().Message();
  const auto browsed = Browse(SignInPage((*ln)->Port(), state, verifier), [this](const std::string& l) { Say(l); });
  ASSERT_TRUE(browsed.has_value()) << browsed.error().Message();
  auto code = signin::WaitForCode(**ln, 10s);
  ASSERT_TRUE(code.has_value()) << code.error().Message();

  auto answer = Client(kToken)->DeviceToken(*code, verifier, "pc");
  ASSERT_TRUE(answer.has_value()) << answer.error().Message();
  EXPECT_EQ(answer->email, kEmail);
  ASSERT_FALSE(answer->token.empty());
  EXPECT_NE(answer->token, kToken) << "a device token of its own";
  EXPECT_EQ(User(answer->token), kEmail);
  EXPECT_EQ(User(kToken), "") << "the old token stays signed out";

  // The code is taken once.
  auto again = Client(kToken)->DeviceToken(*code, verifier, "pc");
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().As<ctl::HTTPError>()->status, 400);

  // Signing the device token out forgets it.
  ASSERT_TRUE(Client(answer->token)->SignOut().has_value());
  auto gone = Client(answer->token)->Notifications();
  ASSERT_FALSE(gone.has_value());
  EXPECT_EQ(gone.error().As<ctl::HTTPError>()->status, 401);

  for (const std::string& line : Said()) {
    for (const std::string& secret : {*code, verifier, state, answer->token, std::string(kToken)}) {
      EXPECT_THAT(line, Not(HasSubstr(secret))) << "said a secret";
    }
  }
  EXPECT_THAT(Said(), ::testing::Contains(HasSubstr("sign-in: a device token issued for tamsin@standin.invalid")));
  EXPECT_THAT(Said(), ::testing::Each(Not(HasSubstr("not served"))));
}

// A trade the stand-in refuses gives no token: the wrong verifier, a code
// it never gave, a code out of date. A refused trade still uses the code up.
TEST(Accounts, RefusesATradeWithoutItsProof) {
  const auto t0 = std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50));
  const std::string verifier = signin::Random64();
  const SignInAsk ask{.port = "43210", .state = signin::Random64(), .challenge = signin::CodeChallenge(verifier)};
  auto codeOf = [](const std::string& back) { return back.substr(back.find("&code=") + 6); };
  struct Case {
    const char* name;
    std::function<Result<std::string>(Accounts&, const std::string& code)> trade;
  };
  const Case cases[] = {
      {"the wrong verifier", [&](Accounts& a, const std::string& c) { return a.Trade(c, signin::Random64(), t0); }},
      {"a code never given", [&](Accounts& a, const std::string&) { return a.Trade(signin::Random64(), verifier, t0); }},
      {"a code out of date", [&](Accounts& a, const std::string& c) { return a.Trade(c, verifier, t0 + kCodeLife); }},
      {"an empty code", [&](Accounts& a, const std::string&) { return a.Trade("", verifier, t0); }},
  };
  for (const Case& c : cases) {
    Accounts a(kToken, std::string(kEmail), true);
    auto back = a.Approve(ask, t0);
    ASSERT_TRUE(back.has_value()) << back.error().Message();
    EXPECT_FALSE(c.trade(a, codeOf(*back)).has_value()) << c.name;
    // After a refusal the right proof finds the code gone, except when the
    // refused trade named another code.
    const bool other = std::string_view(c.name) == "a code never given" || std::string_view(c.name) == "an empty code";
    EXPECT_EQ(a.Trade(codeOf(*back), verifier, t0).has_value(), other) << c.name;
  }
  Accounts off(kToken, std::string(kEmail), false);
  EXPECT_FALSE(off.Approve(ask, t0).has_value()) << "no sign-in without accounts";
}

// The way back goes to the loopback address and the port the client gave,
// never elsewhere: an ask that could bend the address is refused.
TEST(Accounts, SendsTheBrowserBackOnlyToTheClientsLoopbackPort) {
  const auto now = std::chrono::system_clock::now();
  const std::string challenge = signin::CodeChallenge("v");
  const std::string state = signin::Random64();
  struct Case {
    SignInAsk ask;
    bool good;
  };
  const Case cases[] = {
      {{.port = "43210", .state = state, .challenge = challenge}, true},
      {{.port = "0", .state = state, .challenge = challenge}, false},
      {{.port = "65536", .state = state, .challenge = challenge}, false},
      {{.port = "80@evil.example", .state = state, .challenge = challenge}, false},
      {{.port = "", .state = state, .challenge = challenge}, false},
      {{.port = "43210", .state = state + "&code=x", .challenge = challenge}, false},
      {{.port = "43210", .state = "short", .challenge = challenge}, false},
      {{.port = "43210", .state = state, .challenge = "plain-verifier"}, false},
  };
  Accounts a(kToken, std::string(kEmail), true);
  for (const Case& c : cases) {
    auto back = a.Approve(c.ask, now);
    EXPECT_EQ(back.has_value(), c.good) << c.ask.port << " " << c.ask.state << " " << c.ask.challenge;
    if (back) {
      EXPECT_THAT(*back, ::testing::StartsWith("http://127.0.0.1:43210/callback?state=" + state + "&code="));
    }
  }
}

// A page that is not the client's sign-in is refused, and without accounts
// the stand-in offers no sign-in: its status asks for none, and the device
// token is never handed out for a code it did not give.
TEST(Accounts, WithoutAccountsNoOneIsSignedIn) {
  Accounts a(kToken, std::string(kEmail), false);
  EXPECT_TRUE(a.Known(kToken));
  EXPECT_FALSE(a.Known("test-tokem"));
  EXPECT_FALSE(a.Known(""));
  EXPECT_EQ(a.User(kToken), "");
  EXPECT_FALSE(a.Trade("code", "verifier", std::chrono::system_clock::now()).has_value());
}

TEST_F(WithAccounts, TheBrowserRefusesAPageElsewhereOrASignInWithoutTheClient) {
  auto say = [this](const std::string& l) { Say(l); };
  EXPECT_FALSE(Browse("https://example.org/api/auth/signin/google", say).has_value());
  EXPECT_FALSE(Browse("http://10.0.0.1/api/auth/signin/google", say).has_value());
  // The page opened without the client's port, state and challenge.
  auto bare = Browse(URL() + std::string(kSignInPage) + "?next=%2Fvistrel.html", say);
  ASSERT_FALSE(bare.has_value());
  EXPECT_THAT(bare.error().Message(), HasSubstr("400"));
  // A status without a token is answered, signed out.
  auto st = Client("")->Status();
  ASSERT_TRUE(st.has_value()) << st.error().Message();
  EXPECT_TRUE(st->signIn);
  EXPECT_EQ(st->user, "");
}

}  // namespace
}  // namespace bd::standin
