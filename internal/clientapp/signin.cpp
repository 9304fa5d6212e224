#include "clientapp/signin.h"

#include <memory>
#include <utility>

#include "applog/log.h"
#include "base/clock.h"
#include "base/url.h"
#include "clientapp/callback.h"
#include "clientapp/loop.h"
#include "clientapp/notify.h"
#include "clientapp/pkce.h"
#include "clientapp/protect.h"
#include "i18n/i18n.h"
#include "platform/platform.h"

namespace bd::clientapp {
namespace {

std::string_view withoutSlash(std::string_view s) {
  while (s.ends_with('/')) s.remove_suffix(1);
  return s;
}

// The language folder of the server's pages: none for English and for codes
// that are not interface languages.
std::string langPart(std::string_view lang) {
  if (lang == "en" || !i18n::Supported(lang)) return "";
  return std::string(lang) + "/";
}

// stillServer tells whether the client still talks to, and is still headed
// for, the server a sign-in began with: a device token is only ever kept for
// the server that issued it.
Result<void> stillServer(const Loop& l, std::string_view base) {
  auto now = server(l);
  auto t = l.target.load();
  if (now && sameServerURL(now->BaseURL(), base) && (!t || sameServerURL(t->serverUrl, base))) return Ok();
  applog::Notef("client: sign-in abandoned: the server changed from {} while the browser was open", base);
  return Failf("the server changed while the browser was open; the sign-in at {} was abandoned", base);
}

// swapTarget stores next(current target) into the target, without losing a
// target another thread stores meanwhile; false when next refuses (nullopt).
template <class F>
bool swapTarget(Loop& l, F next) {
  auto cur = l.target.load();
  for (;;) {
    std::optional<Target> t = next(cur);
    if (!t) return false;
    auto made = std::make_shared<const Target>(std::move(*t));
    if (l.target.compare_exchange_strong(cur, made)) return true;
  }
}

}  // namespace

Result<void> signIn(Loop& l, bool automatic) {
  bool idle = false;
  if (!l.pairing.compare_exchange_strong(idle, true)) return Failf("{}", kSignInWaiting);
  struct Clear {
    Loop& l;
    ~Clear() { l.pairing.store(false); }
  } clear{l};
  return pairDevice(l, automatic);
}

Result<void> pairDevice(Loop& l, bool automatic) {
  // Made fresh for this sign-in and never logged or kept.
  const std::string state = random64();
  const std::string verifier = random64();
  // Closed on every way out by its destructor.
  auto ln = BD_TRY(CallbackListener::Listen(state));
  url::Values q;
  q.Set("remember", "1");
  q.Set("device_port", std::to_string(ln->Port()));
  q.Set("device_state", state);
  q.Set("device_challenge", codeChallenge(verifier));
  if (automatic) q.Set("auto", "1");

  // This client serves the whole sign-in.
  auto srv = server(l);
  if (!srv) return Failf("no server to sign in to");
  const std::string base = srv->BaseURL();
  applog::Logf("client: opening the sign-in page of {} in the browser", base);
  BD_TRYF(platform::Get().OpenUrl(base + "/api/auth/signin/google?" + q.Encode()), "open the browser: {}");

  const std::string code = BD_TRY(waitForCode(*ln, kSignInWait, l.closing.get_token()));
  BD_TRY(stillServer(l, base));
  std::string host;
  if (auto h = platform::Get().HostName()) host = *h;
  auto answer = BD_TRY(srv->DeviceToken(code, verifier, host));
  if (answer.token.empty()) return Failf("server returned no token");
  const std::string sealed = BD_TRY(Protect(answer.token));

  BD_TRY(stillServer(l, base));
  BD_TRY(saveFields(l.cfgPath, {{"deviceToken", wire::Json(sealed)}, {"deviceServer", wire::Json(base)}}));
  const bool switched = swapTarget(l, [&](const std::shared_ptr<const Target>& cur) -> std::optional<Target> {
    if (cur && !sameServerURL(cur->serverUrl, base)) return std::nullopt;
    return Target{base, cur ? cur->token : std::string(), std::make_pair(sealed, base)};
  });
  if (!switched) {
    // Saved for its own server, where it is taken up when the client returns.
    return Failf("the server changed while the browser was open; the sign-in at {} is kept for that server", base);
  }
  sendCommand(l, Command::kSwitchServer);
  notify(l, "Signed in", "This PC is signed in as " + answer.email + ".");
  return Ok();
}

void forgetDevice(Loop& l) {
  if (auto r = saveFields(l.cfgPath, {{"deviceToken", wire::Json("")}, {"deviceServer", wire::Json("")}}); !r) {
    applog::Errorf("client: forget device token: {}", r.error());
  }
  swapTarget(l, [](const std::shared_ptr<const Target>& cur) -> std::optional<Target> {
    if (!cur) return std::nullopt;
    Target t = *cur;
    t.device = std::make_pair(std::string(), std::string());
    return t;
  });
  sendCommand(l, Command::kSwitchServer);
}

void followPCSignIn(Loop& l, const protocol::ClientStatus& st) {
  if (!st.signIn || !st.user.empty()) return;
  if (l.devOn.exchange(false)) {
    applog::Logf("client: this PC was signed out on the server; dropping the device token");
    forgetDevice(l);
  }
  if (!st.pcSignedIn || l.pairing.load()) return;
  const int64_t now = UnixMillis(Now());
  const int64_t pace = std::chrono::duration_cast<std::chrono::milliseconds>(kAutoSignInPace).count();
  if (now - l.autoPairAt.load() < pace) return;
  l.autoPairAt.store(now);
  applog::Logf("client: the browser on this PC is signed in; signing the client in");
  l.tasks.Start("automatic sign-in", [&l] {
    if (auto r = signIn(l, true); !r) applog::Errorf("client: automatic sign-in: {}", r.error());
    pokePoll(l);
  });
}

std::string deviceToken(const Config& cfg) {
  if (cfg.deviceToken.empty() || !sameServerURL(cfg.deviceServer, cfg.serverUrl)) return "";
  auto token = Unprotect(cfg.deviceToken);
  return token ? *token : std::string();
}

std::string vistrelURL(std::string_view server, std::string_view lang) {
  return std::string(withoutSlash(server)) + "/" + langPart(lang) + "vistrel.html";
}

std::string signInQuery(std::string_view server, std::string_view lang, bool remember) {
  std::string path;
  if (auto u = url::ParseURL(server)) {
    auto plain = url::PathUnescape(u->path);
    path = plain ? *plain : u->path;
  }
  std::string next = std::string(withoutSlash(path)) + "/" + langPart(lang) + "vistrel.html";
  std::string q = "?next=" + url::QueryEscape(next);
  if (remember) q += "&remember=1";
  return q;
}

}  // namespace bd::clientapp
