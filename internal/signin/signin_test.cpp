/*
 * Runs sign-ins from start to finish in one process and checks the smaller pieces they are built
 * from. SignInRig joins a fake server, a fake clock, a recording browser and an Env whose
 * callbacks note what was asked of them. SignIn blocks until the browser answers, so the tests
 * that wait for a callback run it on a second thread, read the port and state from the address
 * given to OpenUrl, and send the callback themselves. The outcome is then read from the rig's
 * saves, target and counters.
 */
#include "signin/signin.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <future>
#include <mutex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "base/clock.h"
#include "base/wait_test_support.h"
#include "base/url.h"
#include "ctl/ctl.h"
#include "ctl/http.h"
#include "feature/testhost.h"
#include "i18n/i18n.h"
#include "platform/platform.h"
#include "platform/sim/scripted_system.h"
#include "signin/callback.h"
#include "signin/pkce.h"
#include "signin/protect.h"
#include "testkit/server.h"
#include "testkit/soon.h"

namespace bd::signin {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

// BrowserPlatform stands in for the user's browser and the PC's sealing: it
// records every address opened, seals by a readable prefix and names the PC.
class BrowserPlatform : public platform::sim::ScriptedSystem {
 public:
  // The address is recorded before openError is looked at, so an open that fails still counts in
  // Opened and can be read through WaitForOpen.
  Result<void> OpenUrl(std::string_view url) override {
    std::lock_guard lock(mu_);
    urls_.emplace_back(url);
    cv_.notify_all();
    if (!openError.empty()) return Failf("{}", openError);
    return Ok();
  }
  // The same text gives the same sealed value each time, so a test can call Protect itself and
  // compare: "dev-tok" becomes "sealed:dev-tok" before the Base64.
  Result<std::string> Seal(std::string_view plain) override { return "sealed:" + std::string(plain); }
  // A value without the prefix plays one sealed by another user or PC; the 7 below is the length
  // of "sealed:".
  Result<std::string> Unseal(std::string_view sealed) override {
    if (!sealed.starts_with("sealed:")) return Failf("unseal: sealed by another user or on another machine");
    return std::string(sealed.substr(7));
  }
  Result<std::string> HostName() override { return std::string("TEST-PC"); }

  // WaitForOpen returns the n-th address opened (from 1), waiting up to 5 s.
  std::string WaitForOpen(size_t n) {
    std::unique_lock lock(mu_);
    // The condition is checked before sleeping too, so an address opened before this call is found
    // at once. The 5 s are real time, which the fake clock does not touch; on a timeout the caller
    // gets an empty string.
    cv_.wait_for(lock, 5s, [&] { return urls_.size() >= n; });
    return urls_.size() >= n ? urls_[n - 1] : std::string();
  }
  size_t Opened() {
    std::lock_guard lock(mu_);
    return urls_.size();
  }

  std::string openError;  // set before the sign-in starts

 private:
  // Guards urls_, which the sign-in's thread appends to while the test's thread reads it.
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::string> urls_;
};

// Query returns the opened address's query as values.
url::Values Query(const std::string& opened) {
  auto u = url::ParseURL(opened);
  // EXPECT and not ASSERT, since ASSERT needs a function that returns void: a bad address is
  // reported and the caller goes on with an empty Values.
  EXPECT_TRUE(u) << opened;
  auto v = url::Values::Parse(u ? u->rawQuery : "");
  EXPECT_TRUE(v);
  return v ? *v : url::Values();
}

// BrowserGet sends one GET to the loopback callback as the browser would.
ctl::Response BrowserGet(int port, std::string_view pathAndQuery, std::string method = "GET") {
  ctl::HTTP http(3s);
  ctl::Request req;
  req.method = std::move(method);
  req.url = "http://127.0.0.1:" + std::to_string(port) + std::string(pathAndQuery);
  auto res = http.Do(std::move(req));
  // A request that got no answer at all fails the test here and yields a default Response, whereas
  // a refusal such as 400 is an answer and is left for the caller to judge.
  EXPECT_TRUE(res) << (res ? "" : res.error().Message());
  return res ? *res : ctl::Response{};
}

// SignInRig is what a sign-in works with: a server that trades codes for
// tokens, the browser and the sealing of BrowserPlatform, a fake clock, and a
// host whose tasks the test waits for. It keeps every save of "client.json"
// (or fails them on request) and counts the switches and pokes asked for.
struct SignInRig {
  // The order of the members matters: browser and clock come before the scoped objects built on
  // them, and host, state, target and closing before env. They are therefore built first and
  // destroyed last.
  BrowserPlatform browser;
  platform::ScopedPlatform scoped{browser};
  FakeClock clock;
  ScopedClock scopedClock{clock};
  testkit::FakeServer server;
  feature::TestHost host;
  State state;
  std::atomic<std::shared_ptr<const Target>> target;
  std::stop_source closing;
  std::atomic<int> switches{0};
  std::atomic<int> pokes{0};
  // The callbacks capture this, so the rig must stay where it was built; its mutex and atomics
  // already rule out copying and moving.
  Env env{host,
          state,
          target,
          [this](const Changes& c) { return Save(c); },
          [this] { switches++; },
          [this] { pokes++; },
          closing.get_token()};

  // The host's server client and the target name the same server, which StillServer demands for a
  // sign-in to go through. The target starts with no device token, so no device change is pending.
  SignInRig() {
    server.Handle("POST", "/api/device/token",
                  testkit::Answer::JSON(R"({"Token":"dev-tok","Email":"ann@example.org"})"));
    host.SetServer(ctl::Client::New(server.URL(), "secret-token", "instance"));
    target.store(std::make_shared<const Target>(Target{server.URL(), "secret-token", std::nullopt}));
  }
  // The stop request comes first: a task still waiting for the browser ends through env.closing,
  // and Wait would otherwise sit out that wait. Both run before any member is destroyed, while the
  // tasks may still use them.
  ~SignInRig() {
    closing.request_stop();
    host.Wait();
  }

  // Called on whichever thread runs the sign-in, hence the lock. A save that fails is not added to
  // saves.
  Result<void> Save(const Changes& c) {
    std::lock_guard lock(mu);
    if (!saveError.empty()) return Failf("{}", saveError);
    saves.push_back(c);
    return Ok();
  }
  // Returns a copy made under the lock, so the caller can look through it while a sign-in may
  // still be saving.
  std::vector<Changes> Saves() {
    std::lock_guard lock(mu);
    return saves;
  }

  std::mutex mu;
  std::string saveError;  // set before the save is made
  std::vector<Changes> saves;
};

TEST(Pkce, TheRfcExample) {
  // RFC 7636, appendix B: the verifier's 32 octets, the verifier and its challenge.
  const unsigned char octets[] = {116, 24,  223, 180, 151, 153, 224, 37,  79, 250, 96, 125, 216, 173, 187, 186,
                                  22,  212, 37,  77,  105, 214, 191, 240, 91, 88,  5,  88,  83,  132, 141, 121};
  // The 32 octets are 256 bits; at six bits a character that is 42 characters and four bits over,
  // so 43 characters without padding.
  EXPECT_EQ(Base64URL(std::string_view(reinterpret_cast<const char*>(octets), sizeof octets)),
            "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
  // The digest is taken over the verifier's 43 characters of text, not over the 32 octets they
  // stand for.
  EXPECT_EQ(CodeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, RandomValuesAre43UrlSafeCharactersAndDiffer) {
  const std::string a = Random64();
  const std::string b = Random64();
  EXPECT_EQ(a.size(), 43u);
  // Two draws of 256 random bits will not meet by chance, so equal values would mean the source is
  // not random.
  EXPECT_NE(a, b);
  // The cast matters because isalnum is undefined for a negative char.
  auto urlSafe = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_'; };
  EXPECT_TRUE(std::all_of(a.begin(), a.end(), urlSafe)) << a;
}

TEST(SignIn, TheBrowserCallbackFinishesTheSignIn) {
  SignInRig s;
  applog::ScopedLogCapture log;
  // launch::async forces a thread of its own; a deferred call would not start before get(), and
  // the wait for the browser's address below would find nothing.
  auto done = std::async(std::launch::async, [&] { return SignIn(s.env, false); });

  // PairDevice listens before it opens the browser, so once the address is here the port in it
  // already takes connections.
  const std::string opened = s.browser.WaitForOpen(1);
  ASSERT_THAT(opened, ::testing::StartsWith(s.server.URL() + "/api/auth/signin/google?"));
  const url::Values q = Query(opened);
  EXPECT_EQ(q.Get("remember"), "1");
  EXPECT_FALSE(q.Has("auto")) << "a sign-in by hand";
  const std::string state = q.Get("device_state");
  const std::string challenge = q.Get("device_challenge");
  EXPECT_EQ(state.size(), 43u);
  EXPECT_EQ(challenge.size(), 43u);
  const int port = std::stoi(q.Get("device_port"));

  // A second click while the browser page is open.
  auto second = SignIn(s.env, false);
  // SignIn sets pairing before it opens the browser, so this call fails at its compare-exchange
  // and returns on this thread without waiting.
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().Message(), kSignInWaiting);

  // Refused requests leave the wait going.
  struct Refused {
    std::string what;
    std::string target;
    std::string method;
    int status;
  };
  // Route checks the path first, then the method, then the query, so the last two rows get 404 and
  // 405 although their state and code are good. The extra character makes the state 44 long
  // against 43, which is refused on length alone.
  const std::vector<Refused> refused = {
      {"state with an extra character", "/callback?state=" + state + "x&code=c0de", "GET", 400},
      {"empty code", "/callback?state=" + state + "&code=", "GET", 400},
      {"no state", "/callback?code=c0de", "GET", 400},
      {"another method", "/callback?state=" + state + "&code=c0de", "POST", 405},
      {"another path", "/other?state=" + state + "&code=c0de", "GET", 404},
  };
  for (const Refused& r : refused) {
    auto res = BrowserGet(port, r.target, r.method);
    EXPECT_EQ(res.status, r.status) << r.what;
    // The 404 and 405 answers carry their own short texts; the sign-in refusal belongs to a
    // callback whose state or code is wrong.
    if (r.status == 400) {
      EXPECT_EQ(res.body, kCallbackRefused) << r.what;
    }
  }
  EXPECT_TRUE(StillWaiting(s.clock, done)) << "still waiting for a good callback";

  // None of the refused requests put a code in the queue, so this is the one the waiting sign-in
  // receives.
  auto good = BrowserGet(port, "/callback?state=" + state + "&code=c0de");
  EXPECT_EQ(good.status, 200);
  EXPECT_EQ(good.Header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_THAT(good.body, HasSubstr("<title>Brannockdale</title>"));
  EXPECT_THAT(good.body, HasSubstr("Brannockdale is signed in."));
  EXPECT_THAT(good.body, HasSubstr("You can close this tab."));

  ASSERT_EQ(done.wait_for(10s), std::future_status::ready);
  auto r = done.get();
  ASSERT_TRUE(r) << r.error().Message();
  // The flag is cleared by a destructor inside SignIn, so it is already down when the result can
  // be read.
  EXPECT_FALSE(s.state.pairing.load());

  // The code and the verifier went to the server, with the PC's name.
  ASSERT_EQ(s.server.Count("POST", "/api/device/token"), 1u);
  nlohmann::json sent;
  // The loop keeps the last match, and the count above has shown that there is just one.
  for (const auto& req : s.server.Requests()) {
    if (req.path == "/api/device/token") sent = nlohmann::json::parse(req.body);
  }
  EXPECT_EQ(sent["code"], "c0de");
  EXPECT_EQ(sent["name"], "TEST-PC");
  // The verifier travels to the server while its challenge went out in the browser's address;
  // hashing the one must give the other, or the server could not match the two.
  EXPECT_EQ(CodeChallenge(sent["verifier"].get<std::string>()), challenge) << "the verifier of the challenge sent";

  // Sealed, saved for the issuing server, and the switch asked for.
  auto sealed = Protect("dev-tok");
  ASSERT_TRUE(sealed);
  EXPECT_THAT(s.Saves(), ::testing::ElementsAre(Changes{{"deviceToken", wire::Json(*sealed)},
                                                        {"deviceServer", wire::Json(s.server.URL())}}));
  auto t = s.target.load();
  ASSERT_TRUE(t && t->device);
  EXPECT_EQ(t->serverUrl, s.server.URL());
  // The plain token is carried over from the earlier target; a sign-in replaces the device pair
  // and leaves this one alone.
  EXPECT_EQ(t->token, "secret-token");
  EXPECT_EQ(*t->device, std::make_pair(*sealed, s.server.URL()));
  EXPECT_EQ(s.switches.load(), 1);
  EXPECT_THAT(s.host.Notices(), ::testing::ElementsAre(feature::TestHost::Notice{
                                    "Signed in", "This PC is signed in as ann@example.org."}));
  // The notice travels as its key and the address, so the widget shows it
  // in the player's language (a notice joined in English was no key).
  {
    // Supplies a small German language file from memory; any other path is reported as absent.
    i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
      if (path != "lang/de.json") return std::nullopt;
      return R"({"Signed in": "Angemeldet", "This PC is signed in as {email}.": "Dieser PC ist als {email} angemeldet."})";
    });
    i18n::Set("de");
    const auto texts = s.host.NoticeTexts();
    // Both texts are read while German is set, and a missing notice becomes an empty string, so
    // the comparison fails instead of the index running past the end.
    const std::string title = texts.empty() ? "" : texts[0].first.Shown();
    const std::string text = texts.empty() ? "" : texts[0].second.Shown();
    // Language and source are shared by the whole process, so they are put back before the results
    // are judged and do not leak into later tests.
    i18n::Set("en");
    i18n::SetSource(nullptr);
    EXPECT_EQ(title, "Angemeldet");
    EXPECT_EQ(text, "Dieser PC ist als ann@example.org angemeldet.");
  }

  // The listener is gone after the good answer.
  ctl::HTTP http(1s);
  ctl::Request again;
  again.url = "http://127.0.0.1:" + std::to_string(port) + "/callback";
  // WaitForCode closes the listener before it returns, so with the sign-in finished the request
  // must fail to get any answer.
  EXPECT_FALSE(http.Do(again)) << "the callback port still answers";

  // No secret of the sign-in reached the log or the notice.
  for (const std::string& secret :
       {state, std::string("c0de"), sent["verifier"].get<std::string>(), std::string("dev-tok"), *sealed}) {
    // The address opened in the browser contains the state, which is why PairDevice logs just the
    // server's base address.
    EXPECT_THAT(log.Text(), Not(HasSubstr(secret)));
    EXPECT_THAT(s.host.Notices().front().second, Not(HasSubstr(secret)));
  }
}

TEST(SignIn, AServerChangedWhileTheBrowserIsOpenIsAbandonedAndNothingIsSaved) {
  SignInRig s;
  auto done = std::async(std::launch::async, [&] { return SignIn(s.env, false); });
  const url::Values q = Query(s.browser.WaitForOpen(1));

  // The user picks another server meanwhile (as the connection editor does).
  auto other = std::make_shared<const Target>(Target{"https://other.example", "t2", std::nullopt});
  // The host's server client stays the same and the target alone moves, so it is the target half
  // of StillServer that must notice.
  s.target.store(other);
  BrowserGet(std::stoi(q.Get("device_port")), "/callback?state=" + q.Get("device_state") + "&code=c0de");

  ASSERT_EQ(done.wait_for(10s), std::future_status::ready);
  auto r = done.get();
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error().Message(), HasSubstr("the server changed while the browser was open"));
  // The callback carried a good state and code, but StillServer runs before the code is traded, so
  // the token request is not made.
  EXPECT_EQ(s.server.Count("POST", "/api/device/token"), 0u);
  EXPECT_TRUE(s.Saves().empty());
  // This compares pointers, so even an equal copy stored in its place would fail: the user's
  // choice must be left untouched.
  EXPECT_EQ(s.target.load(), other);
  EXPECT_EQ(s.switches.load(), 0);
  EXPECT_FALSE(s.state.pairing.load());
}

TEST(SignIn, AFailedTokenRequestSavesNothing) {
  SignInRig s;
  // Takes the place of the rig's good answer, so the sign-in fails after the callback was accepted
  // and before there is a token to seal.
  s.server.Handle("POST", "/api/device/token", testkit::Answer::Text("code already used", 400));
  auto before = s.target.load();
  auto done = std::async(std::launch::async, [&] { return SignIn(s.env, false); });
  const url::Values q = Query(s.browser.WaitForOpen(1));
  BrowserGet(std::stoi(q.Get("device_port")), "/callback?state=" + q.Get("device_state") + "&code=c0de");

  ASSERT_EQ(done.wait_for(10s), std::future_status::ready);
  auto r = done.get();
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error().Message(), HasSubstr("400 code already used"));
  EXPECT_TRUE(s.Saves().empty());
  EXPECT_EQ(s.target.load(), before);
  EXPECT_EQ(s.switches.load(), 0);
  EXPECT_FALSE(s.state.pairing.load());
}

TEST(WaitForCode, EndsWhenTheTimeIsUpAndClosesTheListener) {
  FakeClock clock;
  ScopedClock scoped(clock);
  auto ln = CallbackListener::Listen("st");
  ASSERT_TRUE(ln);
  const int port = (*ln)->Port();
  // The waiter reads the clock when it starts: the clock moves only once it
  // waits, or a late start would wait from the moved time.
  auto done = std::async(std::launch::async, [&] { return WaitForCode(**ln, kSignInWait); });
  EXPECT_TRUE(testkit::AsleepAgain(clock, 1));
  // An empty code is refused before anything reaches the queue, so the wait goes on.
  EXPECT_EQ(BrowserGet(port, "/callback?state=st&code=").status, 400);
  // The limit is 600 s from the start of the wait: 599 s must leave it running, and the next
  // second reaches the deadline.
  clock.Advance(kSignInWait - 1s);
  EXPECT_TRUE(StillWaiting(clock, done));
  clock.Advance(1s);
  const bool ended = done.wait_for(5s) == std::future_status::ready;
  // Otherwise the waiter is let go, so the test fails instead of hanging.
  if (!ended) clock.Advance(2 * kSignInWait);
  ASSERT_TRUE(ended);
  auto r = done.get();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Message(), kCallbackTimeout);
  ctl::HTTP http(1s);
  ctl::Request req;
  req.url = "http://127.0.0.1:" + std::to_string(port) + "/callback?state=st&code=c";
  EXPECT_FALSE(http.Do(req));
}

// One request names both keys twice. Were the last value taken, the state would be "other" and the
// answer 400 instead of 200.
TEST(WaitForCode, TheFirstGoodCodeWins) {
  auto ln = CallbackListener::Listen("st");
  ASSERT_TRUE(ln);
  const int port = (*ln)->Port();
  auto done = std::async(std::launch::async, [&] { return WaitForCode(**ln, 10s); });
  // The first value of each key counts.
  EXPECT_EQ(BrowserGet(port, "/callback?state=st&code=first&code=second&state=other").status, 200);
  ASSERT_EQ(done.wait_for(5s), std::future_status::ready);
  auto r = done.get();
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, "first");
}

TEST(ForgetDevice, DropsTheTokenAndSwitches) {
  SignInRig s;
  s.target.store(std::make_shared<const Target>(
      Target{s.server.URL(), "secret-token", std::make_pair(std::string("sealed:x"), s.server.URL())}));
  ForgetDevice(s.env);
  EXPECT_THAT(s.Saves(),
              ::testing::ElementsAre(Changes{{"deviceToken", wire::Json("")}, {"deviceServer", wire::Json("")}}));
  auto t = s.target.load();
  ASSERT_TRUE(t && t->device);
  // A dropped token is a pair of empty strings, not a missing pair: DeviceChangePending compares
  // the first string with the token in use, so the drop counts as pending until the main loop has
  // switched.
  EXPECT_EQ(*t->device, std::make_pair(std::string(), std::string()));
  EXPECT_EQ(t->token, "secret-token");
  EXPECT_EQ(s.switches.load(), 1);
}

TEST(ForgetDevice, AnUnwritableConfigurationIsLoggedAndTheDropGoesOn) {
  SignInRig s;
  s.saveError = "open client.json: no such folder";
  s.target.store(std::make_shared<const Target>(
      Target{s.server.URL(), "secret-token", std::make_pair(std::string("sealed:x"), s.server.URL())}));
  applog::ScopedLogCapture log;
  ForgetDevice(s.env);
  // ForgetDevice logs the failed save and goes on, so the running client stops using the token
  // even though the file could not be changed.
  EXPECT_THAT(log.Text(), HasSubstr("client: forget device token: open client.json: no such folder"));
  EXPECT_EQ(s.switches.load(), 1);
  EXPECT_EQ(*s.target.load()->device, std::make_pair(std::string(), std::string()));
  ASSERT_TRUE(s.target.load()->device);
}

protocol::ClientStatus WantsSignIn() {
  protocol::ClientStatus st;
  // The user is left empty, since FollowPCSignIn returns at once for a status that names one.
  st.signIn = true;
  st.pcSignedIn = true;
  return st;
}

TEST(FollowPCSignIn, SignsInAutomaticallyAtMostEveryFifteenMinutes) {
  SignInRig s;
  s.browser.openError = "no browser here";  // each automatic sign-in ends at the browser
  applog::ScopedLogCapture log;

  // autoPairAt starts at 0, so the clock's Unix time lies far beyond the pace and the first call
  // goes ahead.
  FollowPCSignIn(s.env, WantsSignIn());
  s.host.Wait();
  ASSERT_EQ(s.browser.Opened(), 1u) << "the first time in a run";
  EXPECT_EQ(Query(s.browser.WaitForOpen(1)).Get("auto"), "1");
  EXPECT_EQ(Query(s.browser.WaitForOpen(1)).Get("remember"), "1");
  EXPECT_THAT(log.Text(), HasSubstr("client: the browser on this PC is signed in; signing the client in"));
  EXPECT_THAT(log.Text(), HasSubstr("client: automatic sign-in: open the browser: no browser here"));
  // The poll is poked after a failed sign-in as well as after a good one.
  EXPECT_EQ(s.pokes.load(), 1);

  // The pace is 900 s counted from the start of the last attempt, even one that failed. At 899 s
  // the call returns early; one second later the difference is no longer below the pace and a
  // second attempt starts.
  s.clock.Advance(kAutoSignInPace - 1s);
  FollowPCSignIn(s.env, WantsSignIn());
  s.host.Wait();
  EXPECT_EQ(s.browser.Opened(), 1u);
  s.clock.Advance(1s);
  FollowPCSignIn(s.env, WantsSignIn());
  s.host.Wait();
  EXPECT_EQ(s.browser.Opened(), 2u);
}

TEST(FollowPCSignIn, StatusesThatStartNothing) {
  struct Case {
    std::string what;
    bool signIn, pcSignedIn, pairing;
    std::string user;
  };
  const std::vector<Case> cases = {
      {"no sign-in wanted", false, true, false, ""},
      {"a user is named", true, true, false, "ann"},
      {"the browser is not signed in", true, false, false, ""},
      {"a sign-in is waiting", true, true, true, ""},
  };
  for (const Case& c : cases) {
    // A fresh rig for each case, so no flag or time stamp carries over from the one before.
    SignInRig s;
    protocol::ClientStatus st;
    st.signIn = c.signIn;
    st.pcSignedIn = c.pcSignedIn;
    st.user = c.user;
    s.state.pairing.store(c.pairing);
    FollowPCSignIn(s.env, st);
    s.host.Wait();
    EXPECT_EQ(s.browser.Opened(), 0u) << c.what;
    // A status that starts nothing must not use up the pace either, or the next one that does want
    // a sign-in would be held back.
    EXPECT_EQ(s.state.autoPairAt.load(), 0) << c.what;
  }
}

TEST(FollowPCSignIn, ASignOutOnTheServerDropsTheDeviceTokenOnce) {
  SignInRig s;
  s.state.deviceOn.store(true);
  protocol::ClientStatus st;
  st.signIn = true;  // the browser is not signed in either: nothing else happens
  applog::ScopedLogCapture log;
  FollowPCSignIn(s.env, st);
  // The first call took deviceOn down with an exchange, so this one finds it false and drops
  // nothing, though the status is the same.
  FollowPCSignIn(s.env, st);
  EXPECT_FALSE(s.state.deviceOn.load());
  const std::string line = "client: this PC was signed out on the server; dropping the device token";
  auto lines = log.Lines();
  auto dropped = [&](const std::string& x) { return x.find(line) != std::string::npos; };
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), dropped), 1);
  EXPECT_THAT(s.Saves(),
              ::testing::ElementsAre(Changes{{"deviceToken", wire::Json("")}, {"deviceServer", wire::Json("")}}));
  EXPECT_EQ(s.switches.load(), 1);
  EXPECT_EQ(s.browser.Opened(), 0u);
}

// A status asked for just before a sign-in finished says "no user" of the
// token before it: it must not drop the new device token that waits for the
// main loop's switch (the try-out lost a fresh sign-in so under load).
TEST(FollowPCSignIn, AStatusFromBeforeASignInLeavesItsDeviceToken) {
  SignInRig s;
  s.state.deviceOn.store(true);
  s.state.deviceUsed.store(std::make_shared<const std::string>("sealed:old"));
  s.target.store(std::make_shared<const Target>(
      Target{s.server.URL(), "", std::make_pair(std::string("sealed:new"), s.server.URL())}));
  protocol::ClientStatus st;
  st.signIn = true;
  FollowPCSignIn(s.env, st);
  // The target holds "sealed:new" while the client still uses "sealed:old", so a change is
  // pending; the check stops there and deviceOn is not exchanged.
  EXPECT_TRUE(s.state.deviceOn.load());
  EXPECT_TRUE(s.Saves().empty());
  EXPECT_EQ(s.target.load()->device->first, "sealed:new");

  // Once the client uses the new token, the server's word on it counts.
  s.state.deviceUsed.store(std::make_shared<const std::string>("sealed:new"));
  FollowPCSignIn(s.env, st);
  EXPECT_FALSE(s.state.deviceOn.load());
  EXPECT_THAT(s.Saves(),
              ::testing::ElementsAre(Changes{{"deviceToken", wire::Json("")}, {"deviceServer", wire::Json("")}}));
  EXPECT_EQ(s.target.load()->device->first, "");
}

TEST(DeviceToken, OnlyForTheConfiguredServer) {
  BrowserPlatform browser;
  platform::ScopedPlatform scoped(browser);
  auto sealed = Protect("dev-tok");
  ASSERT_TRUE(sealed);
  struct Case {
    std::string what, serverUrl, deviceServer, deviceToken, want;
  };
  // The last two rows fail at different steps, one in the platform's Unseal and one already in the
  // Base64 decoding, yet both give an empty string like a token of another server.
  const std::vector<Case> cases = {
      {"same server", "http://127.0.0.1:8765", "http://127.0.0.1:8765", *sealed, "dev-tok"},
      {"trailing slash and letter case", "https://App.Example.org/", "https://app.example.org", *sealed, "dev-tok"},
      {"another server", "https://a.example.org", "https://b.example.org", *sealed, ""},
      {"none held", "http://127.0.0.1:8765", "", "", ""},
      {"sealed elsewhere", "http://127.0.0.1:8765", "http://127.0.0.1:8765", "b3RoZXIgUEM=", ""},
      {"not Base64", "http://127.0.0.1:8765", "http://127.0.0.1:8765", "%%%", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceToken(c.deviceToken, c.deviceServer, c.serverUrl), c.want) << c.what;
  }
}

TEST(Protect, SealsAsBase64AndRefusesWhatItCannotOpen) {
  BrowserPlatform browser;
  platform::ScopedPlatform scoped(browser);
  auto sealed = Protect("dev-tok");
  ASSERT_TRUE(sealed);
  // The sealed text "sealed:dev-tok" is 14 bytes: four groups of three and two bytes over, so 20
  // characters ending in one "=".
  EXPECT_EQ(*sealed, "c2VhbGVkOmRldi10b2s=") << "standard Base64 with padding of the sealed bytes";
  auto opened = Unprotect(*sealed);
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, "dev-tok");

  auto empty = Protect("");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().Message(), "dpapi: nothing to protect");
  // The empty text decodes, but to zero bytes, and is refused for that. In "c2VhbGVk*" the first
  // eight characters are valid and decoding stops at the star, so it is the check for unread text
  // that refuses it.
  for (std::string_view bad : {"", "%%%", "c2VhbGVk*", "="}) {
    auto r = Unprotect(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().Message(), "dpapi: bad protected value") << bad;
  }
}

TEST(PageAddresses, VistrelPageAndSignInQuery) {
  struct Case {
    std::string server, lang;
    bool remember;
    std::string vistrel, query;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:8765", "en", false, "http://127.0.0.1:8765/vistrel.html", "?next=%2Fvistrel.html"},
      {"http://127.0.0.1:8765/", "de", true, "http://127.0.0.1:8765/de/vistrel.html",
       "?next=%2Fde%2Fvistrel.html&remember=1"},
      {"https://example.org/app/", "he", false, "https://example.org/app/he/vistrel.html",
       "?next=%2Fapp%2Fhe%2Fvistrel.html"},
      {"https://example.org", "xx", true, "https://example.org/vistrel.html", "?next=%2Fvistrel.html&remember=1"},
      {"https://example.org", "", false, "https://example.org/vistrel.html", "?next=%2Fvistrel.html"},
      {"not an address", "fr", false, "not an address/fr/vistrel.html", "?next=%2Ffr%2Fvistrel.html"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VistrelURL(c.server, c.lang), c.vistrel) << c.server << " " << c.lang;
    EXPECT_EQ(SignInQuery(c.server, c.lang, c.remember), c.query) << c.server << " " << c.lang;
  }
}

// A sign-in waiting for the browser gives up when the controller closes,
// instead of after its ten minutes.
TEST(SignIn, ASignInWaitingForTheBrowserEndsWhenClosing) {
  SignInRig s;
  auto done = std::async(std::launch::async, [&] { return SignIn(s.env, false); });
  ASSERT_FALSE(s.browser.WaitForOpen(1).empty());
  s.closing.request_stop();
  // The rig's fake clock does not move here, so the sign-in's own time limit cannot be what ends
  // the wait.
  ASSERT_EQ(done.wait_for(5s), std::future_status::ready);
  auto r = done.get();
  ASSERT_FALSE(r);
  // WaitForCode looks at the stop request before it reports a timeout, so closing has its own
  // message.
  EXPECT_EQ(r.error().Message(), "the client is closing");
  EXPECT_FALSE(s.state.pairing.load());
}

}  // namespace
}  // namespace bd::signin
