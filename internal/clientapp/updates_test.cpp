/*
 * Runs the update glue against a fake server and a scripted widget, and judges a run by how often
 * /api/version was requested and by what the widget was asked or told. UpdateRig starts a
 * controller and puts in an AskingWidget, whose preset answer takes the place of the user's click.
 * A pushed offer runs on a task, so the tests call tasks.Wait before they look at the results,
 * while CheckUpdate blocks its caller until the run ends. The widget is thus reached from several
 * threads, and its mutex guards the question's state and the notes.
 */
#include "clientapp/updates.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "clientapp/controller_test_support.h"
#include "clientapp/run.h"

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;
using testing::Rig;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using nlohmann::json;

// AskingWidget answers the update question with a set button, optionally
// holding the question open until the test lets it go, and keeps the notes.
class AskingWidget : public testing::RecordingWidget {
 public:
  // Counts the question and wakes WaitAsked before it waits for hold to clear, so a test can see
  // that the question is open. With hold false, as by default, it returns the answer at once.
  int Ask(const feature::Text&, const std::vector<feature::Text>& buttons) override {
    std::unique_lock lock(mu);
    asked++;
    askedButtons.clear();
    for (const feature::Text& b : buttons) askedButtons.push_back(b.English());
    cv.notify_all();
    cv.wait(lock, [&] { return !hold; });
    return answer;
  }
  // Keeps a note as "text [tone] seconds", so one string checks all three: a neutral note of ten
  // minutes ends in "[0] 600s".
  void SetUpdateNote(const feature::Text& text, int tone, std::chrono::milliseconds shown) override {
    std::lock_guard g(mu);
    notes.push_back(fmt::format("{} [{}] {}s", text.English(), tone,
                                std::chrono::duration_cast<std::chrono::seconds>(shown).count()));
  }
  void Close() override { closed++; }

  void Release() {
    std::lock_guard g(mu);
    hold = false;
    cv.notify_all();
  }
  // Gives up after 5 s and returns false, so a run that never asks fails the test instead of
  // hanging it.
  bool WaitAsked(int n) {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, 5s, [&] { return asked >= n; });
  }
  std::vector<std::string> Notes() {
    std::lock_guard g(mu);
    return notes;
  }

  std::mutex mu;
  std::condition_variable cv;
  bool hold = false;
  int answer = 1;  // "Remind me later"
  int asked = 0;
  int closed = 0;
  std::vector<std::string> askedButtons;
  std::vector<std::string> notes;
};

// A valid offer of a version newer than the running one, with a signature
// that the built-in key does not accept.
const json kNewer = {
    {"client", "Brannockdale-Client-9.0.0.msi"},
    {"clientVersion", "9.0.0"},
    {"clientSize", 1000},
    {"clientSha256", std::string(64, 'a')},
    {"clientSig", std::string(86, 'A') + "=="},
};

struct UpdateRig : Rig {
  // Borrowed from the widget that app owns; null when the rig is built without one.
  AskingWidget* w = nullptr;
  explicit UpdateRig(bool fixed = true, bool withWidget = true) {
    Config c = config();
    c.fixedServer = fixed;
    start(c);
    if (withWidget) {
      auto aw = std::make_unique<AskingWidget>();
      w = aw.get();
      widget = aw.get();
      app->widget = std::move(aw);
    } else {
      app->widget = std::make_unique<feature::NoWidget>();
    }
    // An empty object offers no version, so a run ends without a question unless the test sets
    // another answer.
    server.Handle("GET", "/api/version", testkit::Answer::JSON("{}"));
  }
  size_t checks() const { return server.Count("GET", "/api/version"); }
};

TEST(Updates, NoChecksWithoutTheWidget) {
  UpdateRig rig(/*fixed=*/true, /*withWidget=*/false);
  CheckUpdate(*rig.app, true);
  CheckUpdate(*rig.app, false);
  EXPECT_EQ(rig.checks(), 0u);
}

// The automatic check goes first because the notes add up: it must leave none, and the manual one
// then exactly one.
TEST(Updates, AServerThatIsNotFixedIsUpdatedByItsOwner) {
  UpdateRig rig(/*fixed=*/false);
  CheckUpdate(*rig.app, false);
  EXPECT_THAT(rig.w->Notes(), IsEmpty());
  CheckUpdate(*rig.app, true);
  EXPECT_THAT(rig.w->Notes(), ElementsAre("This install is updated by its owner [2] 8s"));
  EXPECT_EQ(rig.checks(), 0u);
}

TEST(Updates, ManualCheckShowsItsProgressAndTheAnswer) {
  UpdateRig rig;
  CheckUpdate(*rig.app, false);
  EXPECT_THAT(rig.w->Notes(), IsEmpty()) << "an automatic check is quiet when nothing is found";
  CheckUpdate(*rig.app, true);
  EXPECT_THAT(rig.w->Notes(), ElementsAre("Checking for updates… [0] 600s",
                                          fmt::format("Brannockdale {} is up to date [1] 8s", kVersion)));
  EXPECT_EQ(rig.checks(), 2u);
}

TEST(Updates, RemindMeLaterHoldsPushedOffersForSixHours) {
  UpdateRig rig;
  Controller& app = *rig.app;
  rig.server.Handle("GET", "/api/version", testkit::Answer::JSON(kNewer.dump()));
  PushedUpdate(app, "9.0.0", Now());
  app.tasks.Wait();
  EXPECT_EQ(rig.w->asked, 1);
  EXPECT_THAT(rig.w->askedButtons, ElementsAre("Update", "Remind me later"));

  // Only the time passed in is five hours ahead; the clock itself has not moved. The count of
  // checks stays at 1 because the gate turns the push down before a task starts.
  PushedUpdate(app, "9.0.0", Now() + 5h);
  app.tasks.Wait();
  EXPECT_EQ(rig.checks(), 1u);
  CheckUpdate(app, true);
  EXPECT_EQ(rig.w->asked, 2) << "the user's own check still asks";

  rig.clock.Advance(6h);
  PushedUpdate(app, "9.0.0", Now());
  app.tasks.Wait();
  EXPECT_EQ(rig.w->asked, 3);
  PushedUpdate(app, kVersion, Now());
  app.tasks.Wait();
  EXPECT_EQ(rig.checks(), 3u) << "the running version is not pushed";
}

// The first run keeps the gate while its question is open, so the manual check returns at Begin,
// without a request or a note. Release must come before join, or the first thread would wait in
// Ask for good.
TEST(Updates, OneRunAtATime) {
  UpdateRig rig;
  Controller& app = *rig.app;
  rig.server.Handle("GET", "/api/version", testkit::Answer::JSON(kNewer.dump()));
  rig.w->hold = true;
  std::thread first([&app] { CheckUpdate(app, false); });
  ASSERT_TRUE(rig.w->WaitAsked(1));
  CheckUpdate(app, true);  // while the question is open
  PushedUpdate(app, "9.0.0", Now());
  app.tasks.Wait();
  rig.w->Release();
  first.join();
  EXPECT_EQ(rig.checks(), 1u);
  EXPECT_THAT(rig.w->Notes(), IsEmpty());
}

// The offer is accepted, but its signature does not hold: nothing is
// downloaded and the client stays.
TEST(Updates, AnOfferThatFailsItsSignatureIsNotDownloaded) {
  UpdateRig rig;
  Controller& app = *rig.app;
  rig.server.Handle("GET", "/api/version", testkit::Answer::JSON(kNewer.dump()));
  // The answer is an index into the buttons, here 0 of "Update" and "Remind me later".
  rig.w->answer = 0;  // "Update"
  CheckUpdate(app, true);
  EXPECT_EQ(rig.w->Notes().back(), "Update not verified · get it from the site [2] 8s");
  for (const auto& r : rig.server.Requests()) EXPECT_FALSE(r.path.starts_with("/downloads/")) << r.path;
  // The exit hook sets updating and then closes the widget, so both unchanged show that it did not
  // run.
  EXPECT_EQ(rig.w->closed, 0);
  EXPECT_FALSE(app.link.updating.load());
}

}  // namespace
}  // namespace bd::clientapp
