/*
 * Checks the feature through its public interface: questions before the start, merged sinks, and a
 * list that goes stale when runs are stored.
 */
#include "statswin/feature.h"

#include <gtest/gtest.h>

#include <atomic>

#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "testkit/server.h"

namespace bd::statswin {
namespace {
namespace feature_test {

using testkit::Answer;

TEST(StatsFeature, FoundByItsInterfaceAndStaleAfterStoredRuns) {
  testkit::FakeServer srv;
  srv.Handle("GET", "/api/stats/maps", Answer::JSON(R"({"live":"Ann","characters":["Ann"],"maps":[]})"));
  feature::TestHost host;
  host.SetServer(ctl::Client::New(srv.URL(), "token", "i"));
  feature::Features all;
  all.Add(std::make_unique<StatsFeature>());
  statswin::ExpStats* stats = all.Find<statswin::ExpStats>();
  ASSERT_NE(stats, nullptr);

  // Asked before the start: nothing to answer yet.
  stats->MapsWanted();
  // Atomic because setters can run on the host's task threads.
  std::atomic<int> lists = 0, notes = 0;
  stats->AddSink({.setStatsMaps = [&lists](auto, auto, auto) { ++lists; }});
  // A later sink fills only its own slots.
  stats->AddSink({.setMapStatsNote = [&notes](auto, auto) { ++notes; }});
  all.Start(host);
  stats->MapsWanted();
  host.Wait();
  stats->MapsWanted();
  host.Wait();
  // The second question falls within the list's fresh time, so only RunsChanged() below leads to
  // another request.
  EXPECT_EQ(srv.Count("GET", "/api/stats/maps"), 1u);
  all.RunsChanged();
  stats->MapsWanted();
  host.Wait();
  EXPECT_EQ(srv.Count("GET", "/api/stats/maps"), 2u);
  EXPECT_EQ(lists, 2);
  host.SetServer(nullptr);
  stats->AskMapStats("100");
  // Without a client the note is given inside the AskMapStats call, so no wait is needed. It also
  // shows that the second sink's setter was merged with the first's.
  EXPECT_EQ(notes, 1);
  all.Stop();
}

}  // namespace feature_test
}  // namespace
}  // namespace bd::statswin
