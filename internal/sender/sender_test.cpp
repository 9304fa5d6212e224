/*
 * Pushes snapshots into a Sender that posts to a fake HTTP server, and checks how each answer
 * changes the link state, the queue, the log and the counts. A test sets the answer first and then
 * calls Push, since a post happens within Push and the checks follow at once. Waits are measured
 * on a fake clock, so the tests rely on time standing still between calls to Advance. Each
 * snapshot carries its own ts, which lets a test read from a recorded request which ones were sent
 * and which were dropped.
 */
#include "sender/sender.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "base/wire.h"
#include "testkit/regex.h"
#include "testkit/server.h"

namespace bd::sender {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testkit::Answer;
using testkit::FakeServer;

constexpr std::string_view kIngest = "/api/ingest";

// The ts marks the snapshot, and the other values are fixed because one test compares the whole
// request body as text.
protocol::Snapshot Snap(int64_t ts) {
  protocol::Snapshot s;
  s.ts = ts;
  s.windowFound = true;
  s.level = 30;
  return s;
}

// The ts of every snapshot in a recorded ingest request.
std::vector<int64_t> Stamps(const testkit::Request& r) {
  auto batch = wire::Unmarshal<protocol::Batch>(r.body);
  // An EXPECT rather than an ASSERT, since an ASSERT can only return from a void function. A body
  // that does not parse fails the test and gives an empty list.
  EXPECT_TRUE(batch) << r.body;
  std::vector<int64_t> out;
  if (batch) {
    for (const auto& s : batch->snapshots) out.push_back(s.ts);
  }
  return out;
}

// Ingest is a fake ingest endpoint whose answer a test can switch.
struct Ingest {
  FakeServer server;
  // Atomic, so a test may switch the answer even if the handler runs on another thread.
  std::atomic<int> status{204};
  std::atomic<bool> paused{false};

  Ingest() {
    // The handler keeps a pointer to this object, so an Ingest must stay where it was built; its
    // atomic members already rule out copying and moving it.
    server.Handle("POST", std::string(kIngest), [this](const testkit::Request&) {
      Answer a{.status = status.load(), .contentType = ""};
      if (paused.load()) a.headers.emplace_back("X-Vistrel-Mode", "paused");
      return a;
    });
  }
  std::size_t Posts() const { return server.Count("POST", kIngest); }
};

class SenderTest : public ::testing::Test {
 protected:
  FakeClock clock;
  // Declared after clock, so it is destroyed first and the installed clock is never one that is
  // already gone.
  ScopedClock installed{clock};
  applog::ScopedLogCapture log;
  Ingest ingest;
};

TEST_F(SenderTest, InstanceIDIsTimeInBase36AndRandomHex) {
  Sender a(ingest.server.URL(), "t");
  Sender b(ingest.server.URL(), "t");
  EXPECT_THAT(a.Instance(), testkit::MatchesRe("[0-9a-z]+-[0-9a-f]{24}"));
  // Both senders start at the same fake time, so the difference has to come from the random part.
  EXPECT_NE(a.Instance(), b.Instance());
  const std::string stamp = a.Instance().substr(0, a.Instance().find('-'));
  EXPECT_EQ(std::stoll(stamp, nullptr, 36), UnixMillis(clock.Now()));
}

TEST_F(SenderTest, PostsABatchWithTheClientHeaders) {
  // The two trailing slashes must not reach the request: the path is still expected to be exactly
  // kIngest.
  Sender s(ingest.server.URL() + "//", "tok");
  EXPECT_EQ(s.Link(), Link::kConnecting);
  EXPECT_EQ(String(s.Link()), "connecting…");
  s.Push(Snap(1));

  ASSERT_EQ(ingest.Posts(), 1u);
  const auto r = ingest.server.Last();
  EXPECT_EQ(r.path, kIngest);
  EXPECT_EQ(r.Header("Content-Type"), "application/json");
  EXPECT_EQ(r.Header("X-Vistrel-Token"), "tok");
  EXPECT_EQ(r.Header("X-Vistrel-Client"), s.Instance());
  EXPECT_EQ(r.Header("X-Vistrel-Version"), "0.1.123");
  // Compared as text, so the order of the keys counts too, and "foreground" is written although it
  // is false.
  EXPECT_EQ(r.body, R"({"snapshots":[{"ts":1,"windowFound":true,"foreground":false,"level":30}]})");
  EXPECT_EQ(s.Link(), Link::kConnected);
  EXPECT_EQ(s.Queued(), 0);
  EXPECT_THAT(log.Lines(), ElementsAre("sender: connected"));
}

// One post and what it leaves behind, by the server's answer.
TEST_F(SenderTest, OutcomeOfOnePostByAnswer) {
  struct Case {
    int status;
    bool pausedHeader;
    Link link;
    int64_t queuedAfter;  // of a queue of 1
    std::string logLine;  // "" when none
  };
  // Of these answers only 204 delivers. 200 and 500 keep the snapshot for another try, while the
  // 4xx answers empty the queue. A 400 shows kConnecting because it leaves a new sender's link
  // untouched.
  const Case cases[] = {
      {204, false, Link::kConnected, 0, "sender: connected"},
      {204, true, Link::kPaused, 0, "sender: server paused"},
      {200, false, Link::kOffline, 1, "ERROR sender: server offline (ingest status 200)"},
      {500, false, Link::kOffline, 1, "ERROR sender: server offline (ingest status 500)"},
      {400, false, Link::kConnecting, 0, "ERROR sender: dropping 1 snapshots: server rejected batch as malformed"},
      {401, false, Link::kSignedOut, 0, "ERROR sender: not signed in (not signed in)"},
      {403, false, Link::kSignedOut, 0, "ERROR sender: not signed in (not signed in)"},
      {409, false, Link::kOtherClient, 0,
       "ERROR sender: another client active (another client is active (this PC or this account))"},
      {423, false, Link::kClosed, 0, "ERROR sender: server closed (server closed to clients)"},
  };
  for (const Case& tc : cases) {
    // A capture and a Sender for each case, so no log line, link state or back-off carries over
    // from the case before.
    applog::ScopedLogCapture lines;
    ingest.status = tc.status;
    ingest.paused = tc.pausedHeader;
    Sender s(ingest.server.URL(), "tok");
    s.Push(Snap(1));
    EXPECT_EQ(s.Link(), tc.link) << tc.status;
    EXPECT_EQ(s.Queued(), tc.queuedAfter) << tc.status;
    EXPECT_THAT(lines.Lines(), ElementsAre(tc.logLine)) << tc.status;
  }
}

TEST_F(SenderTest, PausedModeHeaderMustBeExact) {
  // A server of its own, because Ingest can only send the header in its exact spelling.
  FakeServer server;
  server.Handle("POST", std::string(kIngest),
                Answer{.status = 204, .headers = {{"X-Vistrel-Mode", "Paused"}}, .contentType = ""});
  Sender s(server.URL(), "tok");
  s.Push(Snap(1));
  EXPECT_EQ(s.Link(), Link::kConnected);
}

TEST_F(SenderTest, BackoffDoublesToTenSecondsAndLogsOfflineOnce) {
  ingest.status = 500;
  Sender s(ingest.server.URL(), "tok");
  int64_t ts = 0;
  s.Push(Snap(++ts));
  ASSERT_EQ(ingest.Posts(), 1u);
  // After each failure: the wait before the next post.
  for (auto wait : {1s, 2s, 4s, 8s, 10s, 10s}) {
    // Each round pushes twice: 1 ms before the wait ends, which must only queue, and at its end,
    // which must post. That post fails as well and starts the next, longer wait.
    const std::size_t before = ingest.Posts();
    clock.Advance(wait - 1ms);
    s.Push(Snap(++ts));
    EXPECT_EQ(ingest.Posts(), before) << "posted early during a back-off of " << wait.count() << "s";
    clock.Advance(1ms);
    s.Push(Snap(++ts));
    EXPECT_EQ(ingest.Posts(), before + 1) << "no post after a back-off of " << wait.count() << "s";
  }
  EXPECT_EQ(s.Link(), Link::kOffline);
  // One push before the loop and two in each of its six rounds make 13, all still held.
  EXPECT_EQ(s.Queued(), ts);  // nothing lost while offline
  EXPECT_THAT(log.Lines(), ElementsAre("ERROR sender: server offline (ingest status 500)"));

  // Back again: the oldest 120 go first, and the back-off is gone.
  ingest.status = 204;
  clock.Advance(10s);
  s.Push(Snap(++ts));
  EXPECT_EQ(s.Link(), Link::kConnected);
  EXPECT_EQ(Stamps(ingest.server.Last()).front(), 1);
  // Pushed without a clock step: the queue can only end empty if the success left no wait behind.
  s.Push(Snap(++ts));
  EXPECT_EQ(s.Queued(), 0);
}

TEST_F(SenderTest, UnreachableServerIsOffline) {
  std::string gone;
  {
    // The server lives only in this block, so its URL is a real one that nothing listens on
    // afterwards.
    FakeServer server;
    gone = server.URL();
  }
  Sender s(gone, "tok");
  s.Push(Snap(1));
  // Ends the first back-off, so the second push tries again; its failure must add no second log
  // line.
  clock.Advance(1s);
  s.Push(Snap(2));
  EXPECT_EQ(s.Link(), Link::kOffline);
  EXPECT_EQ(s.Queued(), 2);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_THAT(log.Lines()[0], HasSubstr("ERROR sender: server offline (POST"));
  EXPECT_THAT(log.Lines()[0], HasSubstr("connection refused"));
}

TEST_F(SenderTest, QueueKeepsTheNewest7200) {
  ingest.status = 500;
  Sender s(ingest.server.URL(), "tok");
  for (int64_t ts = 1; ts <= 7201; ++ts) s.Push(Snap(ts));  // only the first one posts
  ASSERT_EQ(ingest.Posts(), 1u);
  EXPECT_EQ(s.Queued(), 7200);

  ingest.status = 204;
  clock.Advance(1s);
  s.Push(Snap(7202));
  const auto stamps = Stamps(ingest.server.Last());
  ASSERT_EQ(stamps.size(), kBatch);
  EXPECT_EQ(stamps.front(), 3);  // 1 and 2 were dropped
  // The limit is applied before the post: 7202 pushes leave 3 to 7202, then one batch of 120 (3 to
  // 122) goes and 7080 stay. Posting first would have sent 2 as the oldest.
  EXPECT_EQ(s.Queued(), 7200 - 120);
}

TEST_F(SenderTest, MalformedBatchIsDroppedAndTheNextGoesAtOnce) {
  ingest.status = 500;
  Sender s(ingest.server.URL(), "tok");
  for (int64_t ts = 1; ts <= 300; ++ts) s.Push(Snap(ts));
  ingest.status = 400;
  clock.Advance(1s);
  // The back-off is over, so 1 to 120 are posted, refused and dropped, which leaves 181 of the
  // 301.
  s.Push(Snap(301));
  EXPECT_EQ(Stamps(ingest.server.Last()).front(), 1);
  EXPECT_EQ(s.Queued(), 301 - 120);
  s.Push(Snap(302));  // no clock step: no back-off after a 400
  const auto next = Stamps(ingest.server.Last());
  ASSERT_EQ(next.size(), kBatch);
  EXPECT_EQ(next.front(), 121);
  EXPECT_EQ(next.back(), 240);
  EXPECT_EQ(s.Link(), Link::kOffline);  // a 400 leaves the link as it was
}

TEST_F(SenderTest, AnotherClientClearsTheQueueAndWaitsFiveSeconds) {
  ingest.status = 500;
  Sender s(ingest.server.URL(), "tok");
  s.Push(Snap(1));  // back-off 1 s
  clock.Advance(1s);
  s.Push(Snap(2));  // back-off 2 s
  ingest.status = 409;
  clock.Advance(2s);
  s.Push(Snap(3));
  EXPECT_EQ(s.Link(), Link::kOtherClient);
  EXPECT_EQ(s.Queued(), 0);

  ingest.status = 204;
  const std::size_t posts = ingest.Posts();
  // The wait after a 409 is a fixed 5 s, not the 4 s that would follow the earlier 1 s and 2 s.
  // Snapshots pushed meanwhile are queued, so 4 goes out together with 5.
  clock.Advance(5s - 1ms);
  s.Push(Snap(4));
  EXPECT_EQ(ingest.Posts(), posts);
  clock.Advance(1ms);
  s.Push(Snap(5));
  EXPECT_EQ(ingest.Posts(), posts + 1);
  EXPECT_THAT(Stamps(ingest.server.Last()), ElementsAre(4, 5));
  EXPECT_EQ(s.Link(), Link::kConnected);

  // The success reset the back-off: the next failure waits 1 s, not 4 s.
  ingest.status = 500;
  s.Push(Snap(6));
  clock.Advance(1s);
  s.Push(Snap(7));
  // Three posts since the count was taken: 4 and 5 delivered, 6 failed, and the retry a second
  // later with 7.
  EXPECT_EQ(ingest.Posts(), posts + 3);
}

// Every snapshot pushed is accounted for: delivered, dropped by a rule, or
// still queued, through failures, refusals and the queue's limit.
TEST_F(SenderTest, TallyAccountsForEverySnapshot) {
  const struct {
    int status;  // the ingest's answer from this step on
    int pushes;  // snapshots pushed, the clock stepped 10 s before each
    // In the order pushed, delivered, dropped, queued. The counts run on from step to step, as one
    // Sender serves them all.
    Tally after;
  } steps[] = {
      {204, 2, {2, 2, 0, 0}},  // each posts at once
      {500, 3, {5, 2, 0, 3}},  // kept for the next try
      {204, 1, {6, 6, 0, 0}},  // all four go in one post
      {400, 2, {8, 6, 2, 0}},  // refused as malformed: dropped
      {409, 1, {9, 6, 3, 0}},  // another client: the queue is cleared
      {204, 1, {10, 7, 3, 0}},
  };
  Sender s(ingest.server.URL(), "tok");
  int64_t ts = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.status);
    ingest.status = step.status;
    for (int i = 0; i < step.pushes; ++i) {
      // As long as the longest back-off and longer than the 5 s after a 409, so every push in
      // these steps posts.
      clock.Advance(10s);
      s.Push(Snap(++ts));
    }
    EXPECT_EQ(s.Counts(), step.after);
  }
  EXPECT_EQ(TallyLine(s.Counts()), "snapshots: 10 pushed, 7 delivered, 3 dropped by rule, 0 still queued");

  ingest.status = 500;  // past the queue's limit the oldest are dropped
  // The clock stands still, so the first push fails and the rest only queue. The queue was empty
  // before, so exactly 5 are pushed out, on top of the 3 dropped earlier.
  for (size_t i = 0; i < kMaxQueued + 5; ++i) s.Push(Snap(++ts));
  const Tally t = s.Counts();
  EXPECT_EQ(t.queued, static_cast<int64_t>(kMaxQueued));
  EXPECT_EQ(t.dropped, 3 + 5);
  EXPECT_EQ(t.pushed, t.delivered + t.dropped + t.queued);
}

TEST_F(SenderTest, QueueOf50GoesInOnePost) {
  ingest.status = 500;
  Sender s(ingest.server.URL(), "tok");
  for (int64_t ts = 1; ts <= 49; ++ts) s.Push(Snap(ts));
  ingest.status = 204;
  clock.Advance(1s);
  s.Push(Snap(50));
  EXPECT_EQ(Stamps(ingest.server.Last()).size(), 50u);
  EXPECT_EQ(s.Queued(), 0);
}

TEST_F(SenderTest, TokenNeverGoesOverPlainHttpToARemoteHost) {
  // Names under .invalid never resolve, so "plain http" in the log shows that the URL itself was
  // refused, not that a connection failed.
  Sender s("http://example.invalid", "secret-token");
  s.Push(Snap(1));
  EXPECT_EQ(s.Link(), Link::kOffline);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_THAT(log.Lines()[0], HasSubstr("plain http"));
  EXPECT_THAT(log.Lines()[0], ::testing::Not(HasSubstr("secret-token")));
}

}  // namespace
}  // namespace bd::sender
