/*
 * Plays a browser's part over plain HTTP: it fetches the sign-in page, posts the form found there
 * with its hidden fields, and follows the redirect once to the client's loopback callback. The
 * three requests run strictly in that order, since each takes its target from the result before
 * it. A step that fails returns at once with an error naming it, so no later request goes out
 * after a failed one.
 */
#include "browser.h"

#include <regex>
#include <string>

#include <fmt/format.h>
#include <httplib.h>

#include "accounts.h"
#include "base/url.h"

namespace bd::standin {
namespace {

constexpr std::chrono::seconds kWait{10};

// Unescaped undoes the page's own escapes of its attribute values.
std::string Unescaped(std::string s) {
  // The ampersand comes last so that text it produces is not unescaped again: "&amp;quot;" has to
  // end as "&quot;", but with the ampersand first it would end as a bare quote.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"&quot;", "\""},
                                 {"&#39;", "'"},
                                 {"&lt;", "<"},
                                 {"&gt;", ">"},
                                 {"&amp;", "&"}}) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
      s.replace(at, from.size(), to);
    }
  }
  return s;
}

int PortOf(const url::URL& u) { return u.port.empty() ? 80 : std::stoi(u.port); }

std::string Target(const url::URL& u) { return (u.path.empty() ? "/" : u.path) + (u.rawQuery.empty() ? "" : "?" + u.rawQuery); }

}  // namespace

Result<void> Browse(std::string_view address, const Say& say) {
  const url::URL u = BD_TRYF(url::ParseURL(address), "browser: {}");
  if (u.scheme != "http" || url::ReachOf(u.host) != url::Reach::kLoopback) {
    return Failf("browser: the try-out's browser opens only http pages on this PC");
  }
  // Another loopback page counts as a success without being requested at all.
  if (u.path != kSignInPage) {
    say("browser: " + u.path + " opened (the try-out's browser only looks)");
    return Ok();
  }
  httplib::Client site(u.host, PortOf(u));
  site.set_read_timeout(kWait);
  site.set_connection_timeout(kWait);
  auto page = site.Get(Target(u));
  if (!page) return Failf("browser: the sign-in page: {}", httplib::to_string(page.error()));
  if (page->status != 200) return Failf("browser: the sign-in page answered {}", page->status);

  // The page's form, sent as a browser sends it when its button is pressed.
  static const std::regex action(R"re(<form method="post" action="([^"]*)">)re");
  // Both patterns depend on the exact order and spacing of the attributes, so a change to the
  // page's form markup has to be made here too.
  static const std::regex field(R"re(<input type="hidden" name="([^"]*)" value="([^"]*)">)re");
  std::smatch m;
  if (!std::regex_search(page->body, m, action)) return Failf("browser: the sign-in page has no form");
  const std::string to = Unescaped(m[1].str());
  httplib::Params form;
  for (auto it = std::sregex_iterator(page->body.begin(), page->body.end(), field); it != std::sregex_iterator(); ++it) {
    form.emplace(Unescaped((*it)[1].str()), Unescaped((*it)[2].str()));
  }
  auto sent = site.Post(to, form);
  if (!sent) return Failf("browser: the sign-in: {}", httplib::to_string(sent.error()));
  // The redirect is read here rather than followed by the HTTP library, so that its target can be
  // checked before anything is sent there.
  if (sent->status != 303) return Failf("browser: the sign-in answered {}", sent->status);

  // Back to the client, and only to this PC's loopback address.
  const url::URL back = BD_TRYF(url::ParseURL(sent->get_header_value("Location")), "browser: the way back: {}");
  // A port is required, so PortOf's default of 80 does not come into play for the callback.
  if (back.scheme != "http" || back.host != "127.0.0.1" || back.port.empty()) {
    return Failf("browser: the sign-in sends the browser elsewhere than the client's loopback callback");
  }
  httplib::Client client("127.0.0.1", PortOf(back));
  client.set_read_timeout(kWait);
  client.set_connection_timeout(kWait);
  auto done = client.Get(Target(back));
  if (!done) return Failf("browser: the client's callback: {}", httplib::to_string(done.error()));
  if (done->status != 200) return Failf("browser: the client's callback answered {}", done->status);
  say("browser: signed in on the stand-in's page; the client answered on 127.0.0.1:" + back.port);
  return Ok();
}

}  // namespace bd::standin
