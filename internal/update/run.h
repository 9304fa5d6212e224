// One update run: check, ask the user, verify, download, start the installer
// and close for the update, with the notes the user sees on the way. The
// controller builds an Updater per run with the widget's question and note
// calls and the platform's program start; a Gate it keeps for the whole
// process lets one run happen at a time and remembers the user's "later" and
// the offers that failed.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "ctl/http.h"
#include "platform/system.h"
#include "update/update.h"

namespace bd::update {

// How long "Remind me later" keeps pushed updates from being offered.
inline constexpr std::chrono::hours kRemindLater{6};

// Time-outs of the version check and of the download.
inline constexpr std::chrono::seconds kCheckTimeout{30};
inline constexpr std::chrono::minutes kDownloadTimeout{10};

// The download folder, relative to the data folder (the working folder).
inline constexpr std::string_view kDownloadFolder = "updates";

// Tone is how a note looks in the widget.
enum class Tone {
  kNeutral = 0,  // progress
  kGood = 1,     // good news
  kProblem = 2,  // a problem
};

// Said is a text for the user as the run hands it over: its English form
// with "{name}" placeholders, which is also its translation key, and the
// placeholders' values (a version, a percentage). The widget translates
// the key where it shows the text, then fills the values in.
struct Said {
  std::string key;
  std::vector<std::pair<std::string, std::string>> values;

  Said() = default;
  Said(std::string_view k) : key(k) {}  // NOLINT: a plain text converts
  Said(const char* k) : key(k) {}       // NOLINT
  Said(std::string_view k, std::vector<std::pair<std::string, std::string>> v) : key(k), values(std::move(v)) {}

  // English is the key with its values filled in: what the log says.
  std::string English() const;
  friend bool operator==(const Said&, const Said&) = default;
};

// Gate is the process-wide state of updates. Thread-safe.
class Gate {
 public:
  // Hold marks a run in progress until it is destroyed.
  class Hold {
   public:
    explicit Hold(Gate& g) : g_(&g) {}
    Hold(Hold&& o) noexcept : g_(std::exchange(o.g_, nullptr)) {}
    Hold& operator=(Hold&&) = delete;
    ~Hold() {
      if (g_ != nullptr) g_->asking_.store(false);
    }

   private:
    Gate* g_;
  };

  // Begin starts a run; nullopt while another run is in progress.
  std::optional<Hold> Begin();

  // Asking tells whether a run is in progress.
  bool Asking() const { return asking_.load(); }

  // RemindLater keeps pushed updates from being offered until now plus
  // kRemindLater (Unix milliseconds).
  void RemindLater(int64_t nowMs);

  // WantPush tells whether a version pushed by the server's status, answered
  // at atMs, should start a run: it is newer than running, the reminder has
  // passed, no run is in progress, and no offer of that version failed.
  bool WantPush(std::string_view pushed, std::string_view running, int64_t atMs) const;

  // MarkFailed remembers that an offer failed to verify, download or start,
  // with the note the user was shown; it is not tried again in this process.
  void MarkFailed(const Offer& offer, Said note);

  // FailedNote is the note of an offer that failed before, or nullopt.
  std::optional<Said> FailedNote(const Offer& offer) const;

 private:
  std::atomic<bool> asking_{false};
  std::atomic<int64_t> remindAt_{0};
  mutable std::mutex mu_;
  std::map<std::string, Said> failed_;  // offer key -> note; guarded by mu_
  std::set<std::string> failedVersions_;       // guarded by mu_
};

// Updater is one update run. Every function member must be set.
struct Updater {
  std::shared_ptr<const ctl::HTTP> checkHttp;     // for the version check (kCheckTimeout)
  std::shared_ptr<const ctl::HTTP> downloadHttp;  // for the download (kDownloadTimeout)
  // ask shows a question and returns the chosen button's index, -1 when the
  // question could not be shown.
  std::function<int(const Said& text, const std::vector<std::string>& buttons)> ask;
  std::function<void(const Said& text, Tone tone)> note;
  std::function<Result<void>(const std::filesystem::path& installer)> launch;
  std::function<void()> exit;  // closes the client for the update
  std::function<Result<void>(const Offer& offer)> verify;
  std::function<void()> later;  // the user chose "Remind me later"
  Gate* gate = nullptr;         // remembers failed offers; may be null
  std::filesystem::path dir;    // the download folder
  std::string version;          // the running version
  bool manual = false;          // the user asked; notes show even when nothing is found

  // Run checks base's offer and takes it as far as the user and the checks allow.
  void Run(std::string_view base) const;
};

// InstallerProgram is how an installer at an absolute path is started: a
// setup program itself, a client package through "msiexec.exe"; passive,
// without restart, starting the client afterwards, no window of its own.
platform::Program InstallerProgram(const std::filesystem::path& installer);

// LaunchInstaller starts the installer at path (made absolute) through the
// platform without waiting for it.
Result<void> LaunchInstaller(platform::System& sys, const std::filesystem::path& installer);

// VerifyBuiltIn is Verify with the key the program was built with.
Result<void> VerifyBuiltIn(const Offer& offer);

}  // namespace bd::update
