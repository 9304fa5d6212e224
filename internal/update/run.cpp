/*
 * Takes an update from the version check to a started installer, and keeps the state that decides
 * whether a further run is worth starting. Run cleans up, checks, consults the gate, asks,
 * verifies, downloads and launches in that order, and returns at the first step that says no. A
 * failure from the signature check onward is stored twice: the offer's key stops a later Run, its
 * version stops a push. Run does not call Begin, so the caller must keep the Hold while Run works.
 */
#include "update/run.h"

#include "applog/log.h"
#include "base/format.h"
#include "i18n/i18n.h"

namespace bd::update {
namespace fs = std::filesystem;
namespace {

// OfferKey names an offer exactly: a republished installer of the same
// version with another digest is a new offer.
std::string OfferKey(const Offer& o) { return o.name + "\n" + o.version + "\n" + o.sha256; }

}  // namespace

// The compare-and-exchange flips the flag in one step, so of two threads calling at once just one
// gets a Hold. Its destructor clears the flag.
std::optional<Gate::Hold> Gate::Begin() {
  bool expected = false;
  if (!asking_.compare_exchange_strong(expected, true)) return std::nullopt;
  return Hold(*this);
}

// Kept in memory, so a restart forgets it. nowMs must come from the same clock as WantPush's atMs.
void Gate::RemindLater(int64_t nowMs) {
  remindAt_.store(nowMs + std::chrono::duration_cast<std::chrono::milliseconds>(kRemindLater).count());
}

// A push carries no digest, so failures are looked up by version here. The answer is a snapshot:
// another run may start right after it, and Begin still decides.
bool Gate::WantPush(std::string_view pushed, std::string_view running, int64_t atMs) const {
  if (!Newer(pushed, running) || atMs < remindAt_.load() || asking_.load()) return false;
  std::lock_guard lock(mu_);
  return !failedVersions_.contains(std::string(pushed));
}

std::string Said::English() const {
  std::string out = key;
  for (const auto& [name, value] : values) {
    const std::string mark = "{" + name + "}";
    // The search resumes behind the inserted value, so a value that contains its own placeholder
    // cannot loop forever.
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size())) {
      out.replace(at, mark.size(), value);
    }
  }
  return out;
}

void Gate::MarkFailed(const Offer& offer, Said note) {
  std::lock_guard lock(mu_);
  failed_[OfferKey(offer)] = std::move(note);
  failedVersions_.insert(offer.version);
}

// Returns a copy, because the map may change once the lock is released.
std::optional<Said> Gate::FailedNote(const Offer& offer) const {
  std::lock_guard lock(mu_);
  auto it = failed_.find(OfferKey(offer));
  if (it == failed_.end()) return std::nullopt;
  return it->second;
}

void Updater::Run(std::string_view base) const {
  Cleanup(dir);
  if (manual) note("Checking for updates…", Tone::kNeutral);

  auto checked = Check(*checkHttp, base, version);
  if (!checked) {
    if (checked.error().Is(ErrSignIn())) {
      if (manual) note("Sign in to get updates", Tone::kProblem);
      return;
    }
    applog::Errorf("client: update check: {}", checked.error());
    if (manual) note("No answer from the server", Tone::kProblem);
    return;
  }
  // An offer of the running version or an older one counts as up to date.
  if (!checked->offer || !checked->newer) {
    if (manual) note(Said("Brannockdale {version} is up to date", {{"version", version}}), Tone::kGood);
    return;
  }
  const Offer& offer = *checked->offer;

  // An offer that already failed in this process is not fetched or started
  // again, and the user is not asked about it again: only a manual check
  // hears why once more.
  if (gate != nullptr) {
    if (auto failedNote = gate->FailedNote(offer)) {
      if (manual) note(*failedNote, Tone::kProblem);
      return;
    }
  }

  applog::Logf("client: update {} available (running {})", offer.version, version);
  if (manual) note(Said("Brannockdale {version} is available", {{"version", offer.version}}), Tone::kGood);

  int answer = ask(Said("Brannockdale {version} is available (you have {running}).\n\nUpdating is recommended: it "
                        "brings the latest fixes and keeps the client working with the server.",
                        {{"version", offer.version}, {"running", version}}),
                   // Keys of the widget's tables, translated where the dialog shows them.
                   {std::string(i18n::Key("Update")), std::string(i18n::Key("Remind me later"))});
  // Button 0 is "Update". Both 1 and -1 (question not shown) defer.
  if (answer != 0) {
    applog::Logf("client: update {} deferred (asked again in {} or at the next start)", offer.version,
                 Dur{kRemindLater});
    later();
    return;
  }

  // The note is shown before text is moved into the gate; the other order would show an emptied
  // text.
  auto fail = [&](Said text) {
    note(text, Tone::kProblem);
    if (gate != nullptr) gate->MarkFailed(offer, std::move(text));
  };

  // The signature is checked before a single byte is fetched.
  if (auto ok = verify(offer); !ok) {
    applog::Errorf("client: update {}: {}", offer.version, ok.error());
    fail("Update not verified · get it from the site");
    return;
  }

  // Starts at -1 so that even 0% would differ from it. A 200,000-byte file written in 64 KiB steps
  // gives 32, 65, 98 and 100; max keeps a size of 0 from dividing by zero.
  int64_t shown = -1;
  auto progress = [&](int64_t done, int64_t total) {
    int64_t pct = done * 100 / std::max<int64_t>(total, 1);
    if (pct == shown) return;
    shown = pct;
    note(Said("Downloading update {version} · {percent}%", {{"version", offer.version}, {"percent", std::to_string(pct)}}),
         Tone::kNeutral);
  };
  auto file = Download(*downloadHttp, base, dir, progress, offer);
  if (!file) {
    applog::Errorf("client: update download: {}", file.error());
    fail("Download failed · get it from the site");
    return;
  }

  note("Starting the installer…", Tone::kNeutral);
  // On failure the client keeps running and the file stays until the next run's Cleanup.
  if (auto ok = launch(*file); !ok) {
    applog::Errorf("client: start installer {} (kept in the data folder): {}", file->filename().string(),
                   ok.error());
    fail("The installer did not start");
    return;
  }
  applog::Logf("client: installer {} started; closing for the update", file->filename().string());
  exit();
}

platform::Program InstallerProgram(const fs::path& installer) {
  platform::Program p;
  p.console = platform::Console::kHidden;
  if (installer.extension() == ".exe") {
    p.path = installer;
    p.args = {"/passive", "/norestart", "LAUNCHCLIENT=1"};
  } else {
    p.path = "msiexec.exe";
    p.args = {"/i", installer.string(), "/passive", "/norestart", "LAUNCHCLIENT=1"};
  }
  return p;
}

// The download folder is relative, so the path is resolved against the current working folder
// before another program receives it.
Result<void> LaunchInstaller(platform::System& sys, const fs::path& installer) {
  std::error_code ec;
  fs::path abs = fs::absolute(installer, ec);
  if (ec) return Failf("start installer: {}: {}", installer.string(), ec.message());
  return sys.StartProgram(InstallerProgram(abs));
}

Result<void> VerifyBuiltIn(const Offer& offer) { return Verify(BuiltInKey(), offer); }

}  // namespace bd::update
