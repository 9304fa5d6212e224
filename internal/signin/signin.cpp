#include "signin/signin.h"

#include <memory>
#include <utility>

#include "applog/log.h"
#include "base/clock.h"
#include "base/url.h"
#include "ctl/ctl.h"
#include "i18n/i18n.h"
#include "platform/platform.h"
#include "signin/callback.h"
#include "signin/pkce.h"
#include "signin/protect.h"

namespace bd::signin {
namespace {

std::string_view WithoutSlash(std::string_view s) {
  while (s.ends_with('/')) s.remove_suffix(1);
  return s;
}

// The language folder of the server's pages: none for English and for codes
// that are not interface languages.
std::string LangPart(std::string_view lang) {
  if (lang == "en" || !i18n::Supported(lang)) return "";
  return std::string(lang) + "/";
}

// StillServer tells whether the client still talks to, and is still headed
// for, the server a sign-in began with: a device token is only ever kept for
// the server that issued it.
Result<void> StillServer(const Env& env, std::string_view base) {
  auto now = env.host.Server();
  auto t = env.target.load();
  if (now && ctl::SameServerURL(now->BaseURL(), base) && (!t || ctl::SameServerURL(t->serverUrl, base))) return Ok();
  applog::Notef("client: sign-in abandoned: the server changed from {} while the browser was open", base);
  return Failf("the server changed while the browser was open; the sign-in at {} was abandoned", base);
}

// SwapTarget stores next(current target) into the target, without losing a
// target another thread stores meanwhile; false when next refuses (nullopt).
template <class F>
bool SwapTarget(const Env& env, F next) {
  auto cur = env.target.load();
  for (;;) {
    std::optional<Target> t = next(cur);
    if (!t) return false;
    auto made = std::make_shared<const Target>(std::move(*t));
    if (env.target.compare_exchange_strong(cur, made)) return true;
  }
}

// DeviceChangePending tells whether a sign-in or sign-out finished that the
// main loop has not switched to yet: a status asked for before it speaks of
// the device token before it, not of the one the target now holds.
bool DeviceChangePending(const Env& env) {
  auto t = env.target.load();
  if (!t || !t->device) return false;
  auto used = env.state.deviceUsed.load();
  return t->device->first != (used ? *used : std::string());
}

}  // namespace

Result<void> SignIn(const Env& env, bool automatic) {
  bool idle = false;
  if (!env.state.pairing.compare_exchange_strong(idle, true)) return Failf("{}", kSignInWaiting);
  struct Clear {
    State& state;
    ~Clear() { state.pairing.store(false); }
  } clear{env.state};
  return PairDevice(env, automatic);
}

Result<void> PairDevice(const Env& env, bool automatic) {
  // Made fresh for this sign-in and never logged or kept.
  const std::string state = Random64();
  const std::string verifier = Random64();
  // Closed on every way out by its destructor.
  auto ln = BD_TRY(CallbackListener::Listen(state));
  url::Values q;
  q.Set("remember", "1");
  q.Set("device_port", std::to_string(ln->Port()));
  q.Set("device_state", state);
  q.Set("device_challenge", CodeChallenge(verifier));
  if (automatic) q.Set("auto", "1");

  // This client serves the whole sign-in.
  auto server = env.host.Server();
  if (!server) return Failf("no server to sign in to");
  const std::string base = server->BaseURL();
  applog::Logf("client: opening the sign-in page of {} in the browser", base);
  BD_TRYF(platform::Get().System().OpenUrl(base + "/api/auth/signin/google?" + q.Encode()), "open the browser: {}");

  const std::string code = BD_TRY(WaitForCode(*ln, kSignInWait, env.closing));
  BD_TRY(StillServer(env, base));
  std::string host;
  if (auto h = platform::Get().System().HostName()) host = *h;
  auto answer = BD_TRY(server->DeviceToken(code, verifier, host));
  if (answer.token.empty()) return Failf("server returned no token");
  const std::string sealed = BD_TRY(Protect(answer.token));

  BD_TRY(StillServer(env, base));
  BD_TRY(env.save({{"deviceToken", wire::Json(sealed)}, {"deviceServer", wire::Json(base)}}));
  const bool switched = SwapTarget(env, [&](const std::shared_ptr<const Target>& cur) -> std::optional<Target> {
    if (cur && !ctl::SameServerURL(cur->serverUrl, base)) return std::nullopt;
    return Target{base, cur ? cur->token : std::string(), std::make_pair(sealed, base)};
  });
  if (!switched) {
    // Saved for its own server, where it is taken up when the client returns.
    return Failf("the server changed while the browser was open; the sign-in at {} is kept for that server", base);
  }
  env.switchServer();
  env.host.Notify("Signed in", feature::Text("This PC is signed in as {email}.", {{"email", answer.email}}));
  return Ok();
}

void ForgetDevice(const Env& env) {
  if (auto r = env.save({{"deviceToken", wire::Json("")}, {"deviceServer", wire::Json("")}}); !r) {
    applog::Errorf("client: forget device token: {}", r.error());
  }
  SwapTarget(env, [](const std::shared_ptr<const Target>& cur) -> std::optional<Target> {
    if (!cur) return std::nullopt;
    Target t = *cur;
    t.device = std::make_pair(std::string(), std::string());
    return t;
  });
  env.switchServer();
}

void FollowPCSignIn(const Env& env, const protocol::ClientStatus& st) {
  if (!st.signIn || !st.user.empty()) return;
  if (!DeviceChangePending(env) && env.state.deviceOn.exchange(false)) {
    applog::Logf("client: this PC was signed out on the server; dropping the device token");
    ForgetDevice(env);
  }
  if (!st.pcSignedIn || env.state.pairing.load()) return;
  const int64_t now = UnixMillis(Now());
  const int64_t pace = std::chrono::duration_cast<std::chrono::milliseconds>(kAutoSignInPace).count();
  if (now - env.state.autoPairAt.load() < pace) return;
  env.state.autoPairAt.store(now);
  applog::Logf("client: the browser on this PC is signed in; signing the client in");
  env.host.StartTask("automatic sign-in", [env] {
    if (auto r = SignIn(env, true); !r) applog::Errorf("client: automatic sign-in: {}", r.error());
    env.pokePoll();
  });
}

std::string DeviceToken(std::string_view sealed, std::string_view issuedBy, std::string_view serverUrl) {
  if (sealed.empty() || !ctl::SameServerURL(issuedBy, serverUrl)) return "";
  auto token = Unprotect(sealed);
  return token ? *token : std::string();
}

std::string VistrelURL(std::string_view server, std::string_view lang) {
  return std::string(WithoutSlash(server)) + "/" + LangPart(lang) + "vistrel.html";
}

std::string SignInQuery(std::string_view server, std::string_view lang, bool remember) {
  std::string path;
  if (auto u = url::ParseURL(server)) {
    auto plain = url::PathUnescape(u->path);
    path = plain ? *plain : u->path;
  }
  std::string next = std::string(WithoutSlash(path)) + "/" + LangPart(lang) + "vistrel.html";
  std::string q = "?next=" + url::QueryEscape(next);
  if (remember) q += "&remember=1";
  return q;
}

}  // namespace bd::signin
