/*
 * Runs the sign-in against a test server that trades codes for tokens, with a fake platform in
 * place of the browser and the sealing. Most sign-in tests start SignIn on a second thread, read
 * port, state and challenge from the address it opened, and then send the loopback callback
 * themselves. The outcome is checked in client.json, the link's target, the command queue and the
 * log. Other tests cover the PKCE helpers, sealing, the wait's time limit, the pacing of automatic
 * sign-ins and the page addresses.
 */
#include "clientapp/signin.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "base/url.h"
#include "clientapp/callback.h"
#include "clientapp/controller_test_support.h"
#include "clientapp/pkce.h"
#include "clientapp/protect.h"
#include "ctl/http.h"
#include "platform/sim/scripted_system.h"

namespace bd::clientapp {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;
using clientapp::testing::Rig;

// BrowserPlatform stands in for the user's browser and the PC's sealing: it
// records every address opened, seals by a readable prefix and names the PC.
class BrowserPlatform : public platform::sim::ScriptedSystem {
 public:
  // The address is recorded and waiters are woken before openError is looked at, so a failed
  // opening still counts in opened(); the pacing test counts attempts that way.
  Result<void> OpenUrl(std::string_view url) override {
    std::lock_guard lock(mu_);
    urls_.emplace_back(url);
    cv_.notify_all();
    if (!openError.empty()) return Failf("{}", openError);
    return Ok();
  }
  Result<std::string> Seal(std::string_view plain) override { return "sealed:" + std::string(plain); }
  // Undoes Seal by cutting the seven characters of "sealed:"; bytes without that prefix fail,
  // which stands for a token sealed on another PC.
  Result<std::string> Unseal(std::string_view sealed) override {
    if (!sealed.starts_with("sealed:")) return Failf("unseal: sealed by another user or on another machine");
    return std::string(sealed.substr(7));
  }
  Result<std::string> HostName() override { return std::string("TEST-PC"); }

  // waitForOpen returns the n-th address opened (from 1), waiting up to 5 s.
  std::string waitForOpen(size_t n) {
    std::unique_lock lock(mu_);
    // The predicate is checked before sleeping, so an address opened before this call is found at
    // once. After a timeout the result is an empty string.
    cv_.wait_for(lock, 5s, [&] { return urls_.size() >= n; });
    return urls_.size() >= n ? urls_[n - 1] : std::string();
  }
  size_t opened() {
    std::lock_guard lock(mu_);
    return urls_.size();
  }

  // Empty lets OpenUrl succeed. Tests write it without mu_, which is why it has to be set before
  // another thread can read it.
  std::string openError;  // set before the sign-in starts

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  // Guarded by mu_ and only ever appended to, so the n-th address stays the same however many
  // follow.
  std::vector<std::string> urls_;
};

// query returns the opened address's query as values.
url::Values query(const std::string& opened) {
  auto u = url::ParseURL(opened);
  // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void; a bad
  // address therefore gives empty values and the test goes on.
  EXPECT_TRUE(u) << opened;
  auto v = url::Values::Parse(u ? u->rawQuery : "");
  EXPECT_TRUE(v);
  return v ? *v : url::Values();
}

// get sends one GET to the loopback callback as the browser would.
ctl::Response get(int port, std::string_view pathAndQuery, std::string method = "GET") {
  ctl::HTTP http(3s);
  ctl::Request req;
  req.method = std::move(method);
  req.url = "http://127.0.0.1:" + std::to_string(port) + std::string(pathAndQuery);
  auto res = http.Do(std::move(req));
  // A request that gets no answer is reported here and yields a default Response, so callers can
  // compare the status without checking first.
  EXPECT_TRUE(res) << (res ? "" : res.error().Message());
  return res ? *res : ctl::Response{};
}

nlohmann::json readJSON(const std::filesystem::path& p) {
  std::ifstream in(p);
  // Exceptions are turned off: a missing or malformed file gives a discarded value, on which
  // contains() is false.
  return nlohmann::json::parse(in, nullptr, false);
}

// SignInRig is a started controller whose server trades codes for tokens,
// with the browser and the sealing of BrowserPlatform.
struct SignInRig {
  Rig rig;
  BrowserPlatform browser;
  // Declared after browser, which it refers to, so it is destroyed first.
  platform::ScopedPlatform scoped{browser};

  SignInRig() {
    rig.server.Handle("POST", "/api/device/token",
                      testkit::Answer::JSON(R"({"Token":"dev-tok","Email":"ann@example.org"})"));
    // Comes last: the platform is in place and the token answer registered before the controller
    // runs.
    rig.start(rig.config());
  }
  // Members go in reverse order, browser before rig, so a task still running in the controller
  // would use a destroyed platform; waiting here prevents that. The app is null when a test has
  // already reset it.
  ~SignInRig() {
    if (rig.app) rig.app->tasks.Wait();
  }

  Controller& loop() { return *rig.app; }
};

TEST(Pkce, TheRfcExample) {
  // RFC 7636, appendix B: the verifier's 32 octets, the verifier and its challenge.
  const unsigned char octets[] = {116, 24,  223, 180, 151, 153, 224, 37, 79, 250, 96,  125, 216, 173, 187, 186,
                                  22,  212, 37,  77,  105, 214, 191, 240, 91, 88, 5, 88, 83, 132, 141, 121};
  // The array has no terminator, so its length is passed. 32 octets are 256 bits, which at 6 bits
  // a character take 43 characters without padding.
  EXPECT_EQ(Base64URL(std::string_view(reinterpret_cast<const char*>(octets), sizeof octets)),
            "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
  // The challenge is hashed from the verifier's 43 characters of text, not from the 32 octets
  // behind them.
  EXPECT_EQ(CodeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, RandomValuesAre43UrlSafeCharactersAndDiffer) {
  const std::string a = Random64();
  const std::string b = Random64();
  EXPECT_EQ(a.size(), 43u);
  EXPECT_NE(a, b);
  // The cast matters because isalnum is undefined for negative char values.
  auto urlSafe = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_'; };
  EXPECT_TRUE(std::all_of(a.begin(), a.end(), urlSafe)) << a;
}

TEST(SignIn, TheBrowserCallbackFinishesTheSignIn) {
  SignInRig s;
  Controller& app = s.loop();
  applog::ScopedLogCapture log;
  // SignIn blocks until the callback arrives, so it needs its own thread. The future is declared
  // after the rig and the log capture, and its destructor waits for the thread, so both outlive
  // the sign-in even when an ASSERT leaves early.
  auto done = std::async(std::launch::async, [&] { return SignIn(app, false); });

  const std::string opened = s.browser.waitForOpen(1);
  ASSERT_THAT(opened, ::testing::StartsWith(s.rig.server.URL() + "/api/auth/signin/google?"));
  const url::Values q = query(opened);
  EXPECT_EQ(q.Get("remember"), "1");
  EXPECT_FALSE(q.Has("auto")) << "a sign-in by hand";
  const std::string state = q.Get("device_state");
  const std::string challenge = q.Get("device_challenge");
  EXPECT_EQ(state.size(), 43u);
  EXPECT_EQ(challenge.size(), 43u);
  const int port = std::stoi(q.Get("device_port"));

  // A second click while the browser page is open.
  auto second = SignIn(app, false);
  // The first sign-in took the pairing flag before it opened the browser, and waitForOpen has
  // returned, so this call is certain to find the flag taken.
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().Message(), kSignInWaiting);

  // Refused requests leave the wait going.
  struct Refused {
    std::string what;
    std::string target;
    std::string method;
    int status;
  };
  // Each row spoils one part of a good request. The extra character shows that the state must
  // match as a whole, not just by its beginning.
  const std::vector<Refused> refused = {
      {"state with an extra character", "/callback?state=" + state + "x&code=c0de", "GET", 400},
      {"empty code", "/callback?state=" + state + "&code=", "GET", 400},
      {"no state", "/callback?code=c0de", "GET", 400},
      {"another method", "/callback?state=" + state + "&code=c0de", "POST", 405},
      {"another path", "/other?state=" + state + "&code=c0de", "GET", 404},
  };
  for (const Refused& r : refused) {
    auto res = get(port, r.target, r.method);
    EXPECT_EQ(res.status, r.status) << r.what;
    if (r.status == 400) {
      EXPECT_EQ(res.body, kCallbackRefused) << r.what;
    }
  }
  // Had one of the refused requests ended the wait, the future would be ready by now.
  EXPECT_EQ(done.wait_for(50ms), std::future_status::timeout) << "still waiting for a good callback";

  // The same state is still accepted: refusals do not use it up.
  auto good = get(port, "/callback?state=" + state + "&code=c0de");
  EXPECT_EQ(good.status, 200);
  EXPECT_EQ(good.Header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_THAT(good.body, HasSubstr("<title>Brannockdale</title>"));
  EXPECT_THAT(good.body, HasSubstr("Brannockdale is signed in."));
  EXPECT_THAT(good.body, HasSubstr("You can close this tab."));

  ASSERT_EQ(done.wait_for(10s), std::future_status::ready);
  auto r = done.get();
  ASSERT_TRUE(r) << r.error().Message();
  // The flag is cleared when SignIn returns, whatever the result, so another sign-in can start.
  EXPECT_FALSE(app.link.pairing.load());

  // The code and the verifier went to the server, with the PC's name.
  ASSERT_EQ(s.rig.server.Count("POST", "/api/device/token"), 1u);
  nlohmann::json sent;
  for (const auto& req : s.rig.server.Requests()) {
    if (req.path == "/api/device/token") sent = nlohmann::json::parse(req.body);
  }
  EXPECT_EQ(sent["code"], "c0de");
  EXPECT_EQ(sent["name"], "TEST-PC");
  // The address carried only the challenge, so the verifier is checked by hashing it again.
  EXPECT_EQ(CodeChallenge(sent["verifier"].get<std::string>()), challenge) << "the verifier of the challenge sent";

  // Sealed, saved for the issuing server, and the switch asked for.
  auto sealed = Protect("dev-tok");
  ASSERT_TRUE(sealed);
  auto file = readJSON(s.rig.dir / "client.json");
  // BrowserPlatform seals equal text to equal bytes, so a second Protect call gives a value that
  // can be compared with the saved one.
  EXPECT_EQ(file["deviceToken"], *sealed);
  EXPECT_EQ(file["deviceServer"], s.rig.server.URL());
  auto t = app.link.target.load();
  ASSERT_TRUE(t && t->device);
  EXPECT_EQ(t->serverUrl, s.rig.server.URL());
  // The configured token is carried over from the previous target; the sign-in replaces only the
  // device pair beside it.
  EXPECT_EQ(t->token, "secret-token");
  EXPECT_EQ(*t->device, std::make_pair(*sealed, s.rig.server.URL()));
  // Sent after the new target is stored, so whoever takes the command finds the new device pair
  // there.
  EXPECT_EQ(app.commands.TryReceive(), Command::kSwitchServer);
  EXPECT_THAT(s.rig.widget->notices, ::testing::Contains("Signed in"));
  EXPECT_THAT(log.Text(), HasSubstr("This PC is signed in as ann@example.org."));

  // The listener is gone after the good answer.
  ctl::HTTP http(1s);
  ctl::Request again;
  again.url = "http://127.0.0.1:" + std::to_string(port) + "/callback";
  EXPECT_FALSE(http.Do(again)) << "the callback port still answers";

  // No secret of the sign-in reached the log.
  for (const std::string& secret : {state, std::string("c0de"), sent["verifier"].get<std::string>(),
                                    std::string("dev-tok"), *sealed}) {
    // The sealed form counts as a secret too, not only the plain token.
    EXPECT_THAT(log.Text(), Not(HasSubstr(secret)));
  }
}

TEST(SignIn, AServerChangedWhileTheBrowserIsOpenIsAbandonedAndNothingIsSaved) {
  SignInRig s;
  Controller& app = s.loop();
  auto done = std::async(std::launch::async, [&] { return SignIn(app, false); });
  const url::Values q = query(s.browser.waitForOpen(1));

  // The user picks another server meanwhile (as the connection editor does).
  auto other = std::make_shared<const Target>(Target{"https://other.example", "t2", std::nullopt});
  // Has to be stored before the callback is sent: the server is compared as soon as the code
  // arrives, so the code is never traded, as the request count of 0 below shows.
  app.link.target.store(other);
  get(std::stoi(q.Get("device_port")), "/callback?state=" + q.Get("device_state") + "&code=c0de");

  ASSERT_EQ(done.wait_for(10s), std::future_status::ready);
  auto r = done.get();
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error().Message(), HasSubstr("the server changed while the browser was open"));
  EXPECT_EQ(s.rig.server.Count("POST", "/api/device/token"), 0u);
  auto file = readJSON(s.rig.dir / "client.json");
  EXPECT_FALSE(file.contains("deviceToken"));
  // Compares pointers, so it shows that the record was not swapped at all, not even for an equal
  // one.
  EXPECT_EQ(app.link.target.load(), other);
  EXPECT_FALSE(app.commands.TryReceive());
  EXPECT_FALSE(app.link.pairing.load());
}

TEST(SignIn, AFailedTokenRequestSavesNothing) {
  SignInRig s;
  Controller& app = s.loop();
  // Takes the place of the good answer registered by SignInRig.
  s.rig.server.Handle("POST", "/api/device/token", testkit::Answer::Text("code already used", 400));
  auto before = app.link.target.load();
  auto done = std::async(std::launch::async, [&] { return SignIn(app, false); });
  const url::Values q = query(s.browser.waitForOpen(1));
  get(std::stoi(q.Get("device_port")), "/callback?state=" + q.Get("device_state") + "&code=c0de");

  ASSERT_EQ(done.wait_for(10s), std::future_status::ready);
  auto r = done.get();
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error().Message(), HasSubstr("400 code already used"));
  EXPECT_FALSE(readJSON(s.rig.dir / "client.json").contains("deviceToken"));
  // The same record as before: a failed trade returns before the file or the target is touched.
  EXPECT_EQ(app.link.target.load(), before);
  EXPECT_FALSE(app.commands.TryReceive());
  EXPECT_FALSE(app.link.pairing.load());
}

TEST(WaitForCode, EndsWhenTheTimeIsUpAndClosesTheListener) {
  FakeClock clock;
  ScopedClock scoped(clock);
  auto ln = CallbackListener::Listen("st");
  ASSERT_TRUE(ln);
  const int port = (*ln)->Port();
  auto done = std::async(std::launch::async, [&] { return WaitForCode(**ln, kSignInWait); });
  EXPECT_EQ(get(port, "/callback?state=st&code=").status, 400);
  // At 9 min 59 s the wait goes on; the next second reaches exactly ten minutes, which already
  // counts as time up. The refused request above did not extend it.
  clock.Advance(kSignInWait - 1s);
  EXPECT_EQ(done.wait_for(50ms), std::future_status::timeout);
  clock.Advance(1s);
  ASSERT_EQ(done.wait_for(5s), std::future_status::ready);
  auto r = done.get();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Message(), kCallbackTimeout);
  ctl::HTTP http(1s);
  ctl::Request req;
  req.url = "http://127.0.0.1:" + std::to_string(port) + "/callback?state=st&code=c";
  // The test still holds the listener here, so it was the timeout that closed the port, not the
  // destructor.
  EXPECT_FALSE(http.Do(req));
}

TEST(WaitForCode, TheFirstGoodCodeWins) {
  auto ln = CallbackListener::Listen("st");
  ASSERT_TRUE(ln);
  const int port = (*ln)->Port();
  auto done = std::async(std::launch::async, [&] { return WaitForCode(**ln, 10s); });
  // The first value of each key counts.
  EXPECT_EQ(get(port, "/callback?state=st&code=first&code=second&state=other").status, 200);
  ASSERT_EQ(done.wait_for(5s), std::future_status::ready);
  auto r = done.get();
  ASSERT_TRUE(r);
  // If the last value of a key counted, state=other would have been refused and the code would be
  // "second".
  EXPECT_EQ(*r, "first");
}

TEST(ForgetDevice, DropsTheTokenAndSwitches) {
  SignInRig s;
  Controller& app = s.loop();
  ASSERT_TRUE(SaveFields(s.rig.dir / "client.json",
                         {{"deviceToken", wire::Json("sealed:x")}, {"deviceServer", wire::Json(s.rig.server.URL())}}));
  app.link.target.store(std::make_shared<const Target>(
      Target{s.rig.server.URL(), "secret-token", std::make_pair(std::string("sealed:x"), s.rig.server.URL())}));
  ForgetDevice(app);
  auto file = readJSON(s.rig.dir / "client.json");
  // The fields stay in the file as empty strings; they are not removed.
  EXPECT_EQ(file["deviceToken"], "");
  EXPECT_EQ(file["deviceServer"], "");
  auto t = app.link.target.load();
  // The device pair stays set and holds two empty strings, which is not the same as nullopt.
  ASSERT_TRUE(t && t->device);
  EXPECT_EQ(*t->device, std::make_pair(std::string(), std::string()));
  EXPECT_EQ(t->token, "secret-token");
  EXPECT_EQ(app.commands.TryReceive(), Command::kSwitchServer);
}

TEST(ForgetDevice, AnUnwritableConfigurationIsLoggedAndTheDropGoesOn) {
  SignInRig s;
  Controller& app = s.loop();
  // The parent folder does not exist, so saving the fields fails.
  app.configPath = s.rig.dir / "missing-folder" / "client.json";
  applog::ScopedLogCapture log;
  ForgetDevice(app);
  EXPECT_THAT(log.Text(), HasSubstr("client: forget device token: "));
  EXPECT_EQ(app.commands.TryReceive(), Command::kSwitchServer);
  // The failed save is only logged; the target is still swapped, so the running client lets go of
  // the token.
  ASSERT_TRUE(app.link.target.load()->device);
}

// A status that asks for an automatic sign-in. The user stays empty, since FollowPCSignIn returns
// at once when one is named.
protocol::ClientStatus wantsSignIn() {
  protocol::ClientStatus st;
  st.signIn = true;
  st.pcSignedIn = true;
  return st;
}

TEST(FollowPCSignIn, SignsInAutomaticallyAtMostEveryFifteenMinutes) {
  SignInRig s;
  Controller& app = s.loop();
  // Without the error the sign-in would go on to wait for a callback, and tasks.Wait() below would
  // wait with it.
  s.browser.openError = "no browser here";  // each automatic sign-in ends at the browser
  applog::ScopedLogCapture log;

  FollowPCSignIn(app, wantsSignIn());
  app.tasks.Wait();
  // autoPairAt starts at 0, far enough behind the clock for the first attempt to pass the pace
  // check.
  ASSERT_EQ(s.browser.opened(), 1u) << "the first time in a run";
  EXPECT_EQ(query(s.browser.waitForOpen(1)).Get("auto"), "1");
  EXPECT_EQ(query(s.browser.waitForOpen(1)).Get("remember"), "1");
  EXPECT_THAT(log.Text(), HasSubstr("client: the browser on this PC is signed in; signing the client in"));
  EXPECT_THAT(log.Text(), HasSubstr("client: automatic sign-in: open the browser: no browser here"));
  // The poll is poked after a failed sign-in as well.
  EXPECT_EQ(app.poke.Size(), 1u);

  // The pace counts from the start of the last attempt, even a failed one: 899,000 ms is below
  // 900,000 and starts nothing, while one second more is no longer below it and does.
  s.rig.clock.Advance(kAutoSignInPace - 1s);
  FollowPCSignIn(app, wantsSignIn());
  app.tasks.Wait();
  EXPECT_EQ(s.browser.opened(), 1u);
  s.rig.clock.Advance(1s);
  FollowPCSignIn(app, wantsSignIn());
  app.tasks.Wait();
  EXPECT_EQ(s.browser.opened(), 2u);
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
    // A fresh rig for each row, so that no flag or time carries over to the next.
    SignInRig s;
    Controller& app = s.loop();
    protocol::ClientStatus st;
    st.signIn = c.signIn;
    st.pcSignedIn = c.pcSignedIn;
    st.user = c.user;
    app.link.pairing.store(c.pairing);
    FollowPCSignIn(app, st);
    app.tasks.Wait();
    EXPECT_EQ(s.browser.opened(), 0u) << c.what;
    // Still 0: a status that starts nothing does not use up the fifteen minutes.
    EXPECT_EQ(app.link.autoPairAt.load(), 0) << c.what;
  }
}

TEST(FollowPCSignIn, ASignOutOnTheServerDropsTheDeviceTokenOnce) {
  SignInRig s;
  Controller& app = s.loop();
  app.link.deviceOn.store(true);
  protocol::ClientStatus st;
  st.signIn = true;  // the browser is not signed in either: nothing else happens
  applog::ScopedLogCapture log;
  FollowPCSignIn(app, st);
  // The first call already turned deviceOn off, so this one drops nothing and sends no second
  // command.
  FollowPCSignIn(app, st);
  EXPECT_FALSE(app.link.deviceOn.load());
  const std::string line = "client: this PC was signed out on the server; dropping the device token";
  auto lines = log.Lines();
  auto dropped = [&](const std::string& x) { return x.find(line) != std::string::npos; };
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), dropped), 1);
  EXPECT_EQ(readJSON(s.rig.dir / "client.json")["deviceToken"], "");
  EXPECT_EQ(app.commands.Size(), 1u);
  EXPECT_EQ(s.browser.opened(), 0u);
}

TEST(DeviceToken, OnlyForTheConfiguredServer) {
  BrowserPlatform browser;
  platform::ScopedPlatform scoped(browser);
  auto sealed = Protect("dev-tok");
  ASSERT_TRUE(sealed);
  struct Case {
    std::string what, serverUrl, deviceServer, deviceToken, want;
  };
  // The server is compared before the token is opened, so the row with another server gives ""
  // although its token would open. A token that fails to open also gives "", not an error.
  const std::vector<Case> cases = {
      {"same server", "http://127.0.0.1:8765", "http://127.0.0.1:8765", *sealed, "dev-tok"},
      {"trailing slash and letter case", "https://App.Example.org/", "https://app.example.org", *sealed, "dev-tok"},
      {"another server", "https://a.example.org", "https://b.example.org", *sealed, ""},
      {"none held", "http://127.0.0.1:8765", "", "", ""},
      {"sealed elsewhere", "http://127.0.0.1:8765", "http://127.0.0.1:8765", "b3RoZXIgUEM=", ""},
      {"not Base64", "http://127.0.0.1:8765", "http://127.0.0.1:8765", "%%%", ""},
  };
  for (const Case& c : cases) {
    Config cfg;
    cfg.serverUrl = c.serverUrl;
    cfg.deviceServer = c.deviceServer;
    cfg.deviceToken = c.deviceToken;
    EXPECT_EQ(DeviceToken(cfg), c.want) << c.what;
  }
}

TEST(Protect, SealsAsBase64AndRefusesWhatItCannotOpen) {
  BrowserPlatform browser;
  platform::ScopedPlatform scoped(browser);
  auto sealed = Protect("dev-tok");
  ASSERT_TRUE(sealed);
  EXPECT_EQ(*sealed, "c2VhbGVkOmRldi10b2s=") << "standard Base64 with padding of the sealed bytes";
  auto opened = Unprotect(*sealed);
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, "dev-tok");

  auto empty = Protect("");
  ASSERT_FALSE(empty);
  // BrowserPlatform would seal an empty text, so the refusal comes from Protect itself.
  EXPECT_EQ(empty.error().Message(), "dpapi: nothing to protect");
  // Empty text, characters outside the Base64 alphabet and padding alone all end in the same
  // error.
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

}  // namespace
}  // namespace bd::clientapp

namespace bd::clientapp {
namespace {

// The controller going away must not wait for the browser: the sign-in's
// wait ends with the record instead of after its ten minutes.
TEST(SignIn, ASignInWaitingForTheBrowserEndsWhenTheControllerGoes) {
  SignInRig s;
  // Set on the task's thread and read on this one.
  std::atomic<bool> ended{false};
  std::string err;
  s.loop().tasks.Start("sign in", [&] {
    auto r = SignIn(s.loop(), false);
    if (!r) err = r.error().Message();
    ended.store(true);
  });
  // Once the address is open the task has already fetched the controller through rig.app, so the
  // reset below cannot pull that pointer away from it.
  ASSERT_FALSE(s.browser.waitForOpen(1).empty());
  s.rig.app.reset();  // waits for its tasks, the sign-in among them
  EXPECT_TRUE(ended.load());
  // The wait also watches the controller's closing token, so the error names the closing and not
  // the time limit.
  EXPECT_EQ(err, "the client is closing");
}

}  // namespace
}  // namespace bd::clientapp
