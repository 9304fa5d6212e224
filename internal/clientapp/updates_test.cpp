#include "clientapp/updates.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "clientapp/loop_test_support.h"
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
  int Ask(std::string_view, const std::vector<std::string>& buttons) override {
    std::unique_lock lock(mu);
    asked++;
    askedButtons = buttons;
    cv.notify_all();
    cv.wait(lock, [&] { return !hold; });
    return answer;
  }
  void SetUpdateNote(std::string_view text, int tone, std::chrono::milliseconds shown) override {
    std::lock_guard g(mu);
    notes.push_back(fmt::format("{} [{}] {}s", text, tone, std::chrono::duration_cast<std::chrono::seconds>(shown).count()));
  }
  void Close() override { closed++; }

  void Release() {
    std::lock_guard g(mu);
    hold = false;
    cv.notify_all();
  }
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
  AskingWidget* w = nullptr;
  explicit UpdateRig(bool fixed = true, bool withWidget = true) {
    Config c = config();
    c.fixedServer = fixed;
    start(c);
    if (withWidget) {
      auto aw = std::make_unique<AskingWidget>();
      w = aw.get();
      widget = aw.get();
      loop->seams.widget = std::move(aw);
    } else {
      loop->seams.widget = std::make_unique<NoWidget>();
    }
    server.Handle("GET", "/api/version", testkit::Answer::JSON("{}"));
  }
  size_t checks() const { return server.Count("GET", "/api/version"); }
};

TEST(Updates, NoChecksWithoutTheWidget) {
  UpdateRig rig(/*fixed=*/true, /*withWidget=*/false);
  checkUpdate(*rig.loop, true);
  checkUpdate(*rig.loop, false);
  EXPECT_EQ(rig.checks(), 0u);
}

TEST(Updates, AServerThatIsNotFixedIsUpdatedByItsOwner) {
  UpdateRig rig(/*fixed=*/false);
  checkUpdate(*rig.loop, false);
  EXPECT_THAT(rig.w->Notes(), IsEmpty());
  checkUpdate(*rig.loop, true);
  EXPECT_THAT(rig.w->Notes(), ElementsAre("This install is updated by its owner [2] 8s"));
  EXPECT_EQ(rig.checks(), 0u);
}

TEST(Updates, ManualCheckShowsItsProgressAndTheAnswer) {
  UpdateRig rig;
  checkUpdate(*rig.loop, false);
  EXPECT_THAT(rig.w->Notes(), IsEmpty()) << "an automatic check is quiet when nothing is found";
  checkUpdate(*rig.loop, true);
  EXPECT_THAT(rig.w->Notes(), ElementsAre("Checking for updates… [0] 600s",
                                          fmt::format("Brannockdale {} is up to date [1] 8s", kVersion)));
  EXPECT_EQ(rig.checks(), 2u);
}

TEST(Updates, RemindMeLaterHoldsPushedOffersForSixHours) {
  UpdateRig rig;
  Loop& l = *rig.loop;
  rig.server.Handle("GET", "/api/version", testkit::Answer::JSON(kNewer.dump()));
  pushedUpdate(l, "9.0.0", Now());
  l.tasks.Wait();
  EXPECT_EQ(rig.w->asked, 1);
  EXPECT_THAT(rig.w->askedButtons, ElementsAre("Update", "Remind me later"));

  pushedUpdate(l, "9.0.0", Now() + 5h);
  l.tasks.Wait();
  EXPECT_EQ(rig.checks(), 1u);
  checkUpdate(l, true);
  EXPECT_EQ(rig.w->asked, 2) << "the user's own check still asks";

  rig.clock.Advance(6h);
  pushedUpdate(l, "9.0.0", Now());
  l.tasks.Wait();
  EXPECT_EQ(rig.w->asked, 3);
  pushedUpdate(l, kVersion, Now());
  l.tasks.Wait();
  EXPECT_EQ(rig.checks(), 3u) << "the running version is not pushed";
}

TEST(Updates, OneRunAtATime) {
  UpdateRig rig;
  Loop& l = *rig.loop;
  rig.server.Handle("GET", "/api/version", testkit::Answer::JSON(kNewer.dump()));
  rig.w->hold = true;
  std::thread first([&l] { checkUpdate(l, false); });
  ASSERT_TRUE(rig.w->WaitAsked(1));
  checkUpdate(l, true);  // while the question is open
  pushedUpdate(l, "9.0.0", Now());
  l.tasks.Wait();
  rig.w->Release();
  first.join();
  EXPECT_EQ(rig.checks(), 1u);
  EXPECT_THAT(rig.w->Notes(), IsEmpty());
}

// The offer is accepted, but its signature does not hold: nothing is
// downloaded and the client stays.
TEST(Updates, AnOfferThatFailsItsSignatureIsNotDownloaded) {
  UpdateRig rig;
  Loop& l = *rig.loop;
  rig.server.Handle("GET", "/api/version", testkit::Answer::JSON(kNewer.dump()));
  rig.w->answer = 0;  // "Update"
  checkUpdate(l, true);
  EXPECT_EQ(rig.w->Notes().back(), "Update not verified · get it from the site [2] 8s");
  for (const auto& r : rig.server.Requests()) EXPECT_FALSE(r.path.starts_with("/downloads/")) << r.path;
  EXPECT_EQ(rig.w->closed, 0);
  EXPECT_FALSE(l.updating.load());
}

}  // namespace
}  // namespace bd::clientapp
