/*
 * Tests the update code from version parsing up to whole runs, with HTTP answered by a local fake
 * server and signatures made with throwaway keys. The lower tests call Check, Download, Verify,
 * Cleanup and Gate directly, and assert on error texts as well as results. The run tests build an
 * Updater whose callbacks record notes, questions and launches instead of showing or starting
 * anything. Updaters made in one test share its gate and folder, so a second Run there behaves
 * like a later run in the same process.
 */
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include "applog/log.h"
#include "base/files.h"
#include "base/proc.h"
#include "testkit/server.h"
#include "update/run.h"
#include "update/update.h"

namespace bd::update {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A key pair of the tests' own; the program's built-in key is never used here.
struct Keys {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  // libsodium must be initialised before its other calls. sodium_init returns 0 the first time and
  // 1 when it was already done, which happens as tests build more Keys, so both count as success.
  Keys() {
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(pk, sk);
  }
  // The signed message is built from name, version and digest, not from sig, so a test can store
  // the result in the very offer it signed. Changing one of those three fields afterwards makes
  // the signature stale.
  std::string Sign(const Offer& o) const {
    std::string msg = SignedMessage(o);
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(msg.data()), msg.size(), sk);
    // The macro's length includes the terminating zero: 64 signature bytes become 88 characters
    // plus one. The return below relies on that zero to build the string.
    char b64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, sig, sizeof sig, sodium_base64_VARIANT_ORIGINAL);
    return b64;
  }
};

// A folder of its own per object: the process id separates test programs running side by side, the
// counter separates objects within one. Leftovers under the same name are removed first, since
// process ids are reused.
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / fmt::format("update-test-{}-{}", bd::ProcessId(), counter++);
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  static inline int counter = 0;
};

// The five-second time-out keeps a test from hanging on a missing answer. The shared_ptr to const
// is the type Updater's HTTP members take.
std::shared_ptr<const ctl::HTTP> Http() { return std::make_shared<ctl::HTTP>(std::chrono::seconds(5)); }

// 0.1.10 over 0.1.9 tells a numeric comparison from a textual one, which would put "10" before
// "9". The malformed cases stand on either side, because a version that does not parse must give
// false wherever it appears.
TEST(Version, NewerComparesThreeNumbers) {
  struct Case {
    const char* a;
    const char* b;
    bool newer;
  } cases[] = {
      {"0.1.10", "0.1.9", true},   {"0.1.123", "0.1.123", false}, {"1.0.0", "0.99.99", true},
      {"0.1.9", "0.1.10", false},  {"0.2", "0.1.0", false},       {"0.1.x", "0.1.0", false},
      {" 0.1.2 ", "0.1.1", true},  {"+1.0.0", "0.9.0", true},     {"-1.0.0", "0.0.0", false},
      {"1..0", "0.0.0", false},    {"1.0.0.0", "0.0.0", false},   {"0.1.2", "bad", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Newer(c.a, c.b), c.newer) << c.a << " over " << c.b;
}

// Prefix and extension belong together: "Setup" goes with .exe, the plain name with .msi, and
// swapping them is refused. The other bad names have a five-digit part, a path before or after the
// name, the wrong letter case, or nothing at all.
TEST(Version, InstallerNames) {
  EXPECT_EQ(InstallerVersion("Brannockdale-Client-0.1.124.msi"), "0.1.124");
  EXPECT_EQ(InstallerVersion("Brannockdale-Client-Setup-1.2.3.exe"), "1.2.3");
  for (const char* bad : {"Brannockdale-Client-0.1.124.exe", "Brannockdale-Client-Setup-1.2.3.msi",
                          "Brannockdale-Client-12345.1.1.msi", "../Brannockdale-Client-0.1.1.msi",
                          "Brannockdale-Client-0.1.1.msi/x", "brannockdale-client-0.1.1.msi", ""}) {
    EXPECT_FALSE(InstallerVersion(bad)) << bad;
  }
}

const std::string kSha = std::string(64, 'a');

// Builds an answer with two valid offers whose versions differ, so the version alone shows which
// was chosen. extra goes in before the closing brace and must start with a comma. Tests use it to
// repeat a key, which relies on the JSON parser keeping the last value. The client digest is in
// capitals for the lower-casing test.
std::string VersionAnswer(const std::string& extra) {
  return R"({"setup":"Brannockdale-Client-Setup-0.1.200.exe","setupVersion":"0.1.200","setupSize":10,)"
         R"("setupSha256":")" + kSha + R"(","setupSig":"s",)"
         R"("client":"Brannockdale-Client-0.1.201.msi","clientVersion":"0.1.201","clientSize":20,)"
         R"("clientSha256":")" + std::string(64, 'B') + R"(","clientSig":"c")" + extra + "}";
}

// The setup offer wins although the client package is newer (0.1.200 against 0.1.201). Each broken
// setup field must make the choice fall to the package rather than end in an error. The limit is
// tested on both sides: 536870912 bytes is exactly 512 MiB and passes, one byte more does not.
TEST(Check, ChoosesTheFirstValidOffer) {
  struct Case {
    std::string name;
    std::string body;
    std::optional<std::string> version;  // the offer's, nullopt for none
  } cases[] = {
      {"setup preferred", VersionAnswer(""), "0.1.200"},
      {"setup version differs", VersionAnswer(R"(,"setupVersion":"0.1.199")"), "0.1.201"},
      {"setup size 0", VersionAnswer(R"(,"setupSize":0)"), "0.1.201"},
      {"setup too large", VersionAnswer(R"(,"setupSize":536870913)"), "0.1.201"},
      {"setup at the limit", VersionAnswer(R"(,"setupSize":536870912)"), "0.1.200"},
      {"setup digest short", VersionAnswer(R"(,"setupSha256":"abc")"), "0.1.201"},
      {"neither valid", R"({"client":"x.msi","setup":"y.exe"})", std::nullopt},
      {"empty answer", "{}", std::nullopt},
  };
  testkit::FakeServer server;
  auto http = Http();
  for (const auto& c : cases) {
    server.Handle("GET", "/api/version", testkit::Answer::JSON(c.body));
    // The trailing slash is deliberate: it must not end up doubled in the requested path.
    auto r = Check(*http, server.URL() + "/", "0.1.123");
    ASSERT_TRUE(r) << c.name << ": " << r.error().Message();
    ASSERT_EQ(r->offer.has_value(), c.version.has_value()) << c.name;
    if (c.version) {
      EXPECT_EQ(r->offer->version, *c.version) << c.name;
      EXPECT_TRUE(r->newer) << c.name;
    }
  }
}

// The empty setup name rules out the setup offer, so the package with the capital-letter digest is
// chosen.
TEST(Check, LowerCasesTheDigestAndComparesWithRunning) {
  testkit::FakeServer server;
  server.Handle("GET", "/api/version", testkit::Answer::JSON(VersionAnswer(R"(,"setup":"")")));
  auto http = Http();
  auto r = Check(*http, server.URL(), "0.1.123");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->offer->sha256, std::string(64, 'b'));
  r = Check(*http, server.URL(), "0.1.201");
  ASSERT_TRUE(r);
  // The offer is still returned when it equals the running version; just newer turns false.
  EXPECT_TRUE(r->offer);
  EXPECT_FALSE(r->newer);
  r = Check(*http, server.URL(), "not a version");
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->offer);
  // Three calls but two requests: a running version that does not parse ends Check before the
  // server is asked.
  EXPECT_EQ(server.Count("GET", "/api/version"), 2u);
}

// The sign-in case arrives as an ordinary JSON answer with a flag, so it has to be recognised by
// the error's identity, not by an HTTP status. A bad status and broken JSON must be errors too,
// unlike the empty object, which merely means no offer.
TEST(Check, Errors) {
  testkit::FakeServer server;
  auto http = Http();
  server.Handle("GET", "/api/version", testkit::Answer::JSON(R"({"signInToUpdate":true})"));
  auto r = Check(*http, server.URL(), "0.1.123");
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().Is(ErrSignIn()));
  server.Handle("GET", "/api/version", testkit::Answer::Text("nope", 503));
  r = Check(*http, server.URL(), "0.1.123");
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error().Message(), HasSubstr("update: version: 503"));
  server.Handle("GET", "/api/version", testkit::Answer::JSON("[1,2"));
  EXPECT_FALSE(Check(*http, server.URL(), "0.1.123"));
}

// Size and digest are computed from body, so the offer is true until a test alters it or serves
// something else. sig stays empty, and Verify refuses the offer until it is signed.
Offer MakeOffer(const std::string& body, const std::string& version = "0.1.200") {
  return Offer{"Brannockdale-Client-Setup-" + version + ".exe", version, static_cast<int64_t>(body.size()),
               Sha256Hex(body), ""};
}

// The two "longer" cases fail in different places. The request accepts size + 1 bytes, so 200,001
// arrive and WritePart's count rejects them, while 200,004 exceed the limit and the transfer
// itself fails. The 200,000 bytes also need four write steps: three of 65,536 and one of 3,392.
TEST(Download, ChecksSizeAndDigestAndLeavesNoPart) {
  const std::string body(200'000, 'x');
  struct Case {
    std::string name;
    std::string served;
    int status;
    std::string want;  // error text part, empty for success
  } cases[] = {
      {"good", body, 200, ""},
      {"one byte longer", body + "y", 200, "update: got 200001 bytes, want 200000"},
      {"much longer", body + "yyyy", 200, "update: got more than 200001 bytes, want 200000"},
      {"truncated", body.substr(0, 1000), 200, "update: got 1000 bytes, want 200000"},
      {"other bytes", std::string(200'000, 'z'), 200, "update: the download's SHA-256 does not match"},
      {"missing", "", 404, "update: download: 404"},
  };
  testkit::FakeServer server;
  auto http = Http();
  for (const auto& c : cases) {
    // A new folder per case keeps one case's file from hiding another's failure. Its "updates"
    // subfolder does not exist yet, so Download has to create it.
    TempDir dir;
    Offer o = MakeOffer(body);
    server.Handle("GET", "/downloads/" + o.name, testkit::Answer::Text(c.served, c.status));
    std::vector<int64_t> seen;
    auto r = Download(
        *http, server.URL(), dir.path / "updates", [&](int64_t d, int64_t) { seen.push_back(d); }, o);
    if (c.want.empty()) {
      ASSERT_TRUE(r) << c.name << ": " << r.error().Message();
      EXPECT_EQ(*r, dir.path / "updates" / o.name);
      EXPECT_EQ(ReadFile(*r).value(), body);
      ASSERT_FALSE(seen.empty());
      // The last report must equal the full size, or the percentage shown to the user would stop
      // short of 100.
      EXPECT_EQ(seen.back(), 200'000);
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_THAT(r.error().Message(), HasSubstr(c.want)) << c.name;
      EXPECT_FALSE(fs::exists(dir.path / "updates" / (o.name + ".part"))) << c.name;
      EXPECT_FALSE(fs::exists(dir.path / "updates" / o.name)) << c.name;
    }
  }
}

// The name becomes part of a path and a URL, so it must be refused before either is built. The
// empty request list proves that nothing was sent.
TEST(Download, RefusesANameOutsideThePattern) {
  testkit::FakeServer server;
  TempDir dir;
  Offer o = MakeOffer("abc");
  o.name = "../evil.exe";
  auto r = Download(*Http(), server.URL(), dir.path, {}, o);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Message(), "update: bad installer name");
  EXPECT_TRUE(server.Requests().empty());
}

// Each copy changes one field of a correctly signed offer, so a failure points to that field.
TEST(Verify, SignatureCoversNameVersionAndDigest) {
  Keys keys;
  Offer o = MakeOffer("payload");
  o.sig = keys.Sign(o);
  std::span<const unsigned char> pk(keys.pk);
  EXPECT_TRUE(Verify(pk, o));

  Offer otherVersion = o;
  otherVersion.version = "0.1.201";
  EXPECT_EQ(Verify(pk, otherVersion).error().Message(), "update: signature does not match");
  Offer otherDigest = o;
  otherDigest.sha256 = std::string(64, '0');
  EXPECT_EQ(Verify(pk, otherDigest).error().Message(), "update: signature does not match");
  // Verify accepts a changed size; Download is where a wrong size shows, when it compares the byte
  // count.
  Offer otherSize = o;
  otherSize.size += 1;  // the size is not signed
  EXPECT_TRUE(Verify(pk, otherSize));

  Keys other;
  EXPECT_EQ(Verify(std::span<const unsigned char>(other.pk), o).error().Message(), "update: signature does not match");
  // Three ways to be malformed: absent, not Base64, and valid Base64 of the wrong length ("AAAA"
  // decodes to 3 bytes, not 64). An empty key, tested below, gives the same error.
  for (const char* sig : {"", "not base64!", "AAAA"}) {
    Offer bad = o;
    bad.sig = sig;
    EXPECT_EQ(Verify(pk, bad).error().Message(), "update: missing or malformed signature") << sig;
  }
  EXPECT_EQ(Verify({}, o).error().Message(), "update: missing or malformed signature");
}

TEST(Verify, TheBuiltInKeyDecodes) {
  // BuiltInKey returns an empty vector when decoding fails, so the size alone tells success from
  // failure.
  EXPECT_EQ(BuiltInKey().size(), 32u);
}

// A file goes only when both its prefix and its ending match. "notes.txt" fails on the prefix and
// "Brannockdale-Client-x.txt" on the ending, so both must stay.
TEST(Cleanup, RemovesOnlyOldDownloads) {
  TempDir dir;
  for (const char* n : {"Brannockdale-Client-0.1.1.msi", "Brannockdale-Client-Setup-0.1.1.exe",
                        "Brannockdale-Client-0.1.2.msi.part", "notes.txt", "Brannockdale-Client-x.txt"}) {
    // The temporary stream closes at the end of the statement; on Windows a file still open here
    // could not be removed.
    std::ofstream(dir.path / n) << "x";
  }
  Cleanup(dir.path);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path)) left.push_back(e.path().filename().string());
  EXPECT_THAT(left, ::testing::UnorderedElementsAre("notes.txt", "Brannockdale-Client-x.txt"));
  // A missing folder must be passed over without an exception.
  Cleanup(dir.path / "missing");
}

// The steps build on each other in one gate, so their order matters: once the reminder or a
// failure is set, it affects the checks below it.
TEST(Gate, OneRunAtATimeAndPushRules) {
  Gate g;
  EXPECT_TRUE(g.WantPush("0.1.124", "0.1.123", 1000));
  EXPECT_FALSE(g.WantPush("0.1.123", "0.1.123", 1000));
  {
    // The inner block limits the Hold's life; leaving it ends the run, which lets the next Begin
    // succeed.
    auto hold = g.Begin();
    ASSERT_TRUE(hold);
    EXPECT_FALSE(g.Begin());
    EXPECT_FALSE(g.WantPush("0.1.124", "0.1.123", 1000));
  }
  // This Hold is a temporary, gone by the end of the statement, so it does not block the WantPush
  // calls below.
  EXPECT_TRUE(g.Begin());
  g.RemindLater(1000);
  // Six hours are 21,600,000 ms. One millisecond before the end the push is still held back;
  // exactly at the end it is wanted.
  EXPECT_FALSE(g.WantPush("0.1.124", "0.1.123", 1000 + 6 * 3600 * 1000 - 1));
  EXPECT_TRUE(g.WantPush("0.1.124", "0.1.123", 1000 + 6 * 3600 * 1000));
  // The reminder has passed by now, so the failure alone explains the refusal. 0.1.125 shows that
  // other versions are unaffected.
  g.MarkFailed(MakeOffer("x", "0.1.124"), "n");
  EXPECT_FALSE(g.WantPush("0.1.124", "0.1.123", 1000 + 6 * 3600 * 1000));
  EXPECT_TRUE(g.WantPush("0.1.125", "0.1.123", 1000 + 6 * 3600 * 1000));
}

// Only the description of the program is built, nothing is started, so the paths need not exist.
TEST(Launch, InstallerPrograms) {
  auto msi = InstallerProgram("/data/updates/Brannockdale-Client-0.1.2.msi");
  EXPECT_EQ(msi.path, "msiexec.exe");
  EXPECT_THAT(msi.args, ::testing::ElementsAre("/i", "/data/updates/Brannockdale-Client-0.1.2.msi", "/passive",
                                               "/norestart", "LAUNCHCLIENT=1"));
  EXPECT_EQ(msi.console, platform::Console::kHidden);
  auto exe = InstallerProgram("/data/updates/Brannockdale-Client-Setup-0.1.2.exe");
  EXPECT_EQ(exe.path, "/data/updates/Brannockdale-Client-Setup-0.1.2.exe");
  EXPECT_THAT(exe.args, ::testing::ElementsAre("/passive", "/norestart", "LAUNCHCLIENT=1"));
}

// Run drives an Updater against the fake server and records what the user saw.
struct RunFixture : ::testing::Test {
  testkit::FakeServer server;
  Keys keys;
  TempDir dir;
  Gate gate;
  // Must be declared before offer, whose initialiser reads it: members are initialised in order of
  // declaration.
  std::string body = std::string(3000, 'i');
  Offer offer = MakeOffer(body, "0.1.200");
  std::vector<std::pair<std::string, Tone>> notes;
  std::vector<std::string> asked;
  std::vector<Said> askedSaid;         // as handed over: the key and its values
  std::vector<std::string> noteKeys;  // the notes' keys
  std::vector<fs::path> launched;
  // The index of the button that ask reports; 0 means "Update", so runs go ahead unless a test
  // changes it.
  int answer = 0;
  int exits = 0;
  int laters = 0;
  Result<void> launchResult = Ok();

  // Publishes a setup offer alone, with no client package to fall back on. The values are copied
  // into the text at once, so the offer must be signed before this call. Doubled braces are fmt's
  // escape for single ones.
  void Serve(const Offer& o) {
    server.Handle("GET", "/api/version",
                  testkit::Answer::JSON(fmt::format(
                      R"({{"setup":"{}","setupVersion":"{}","setupSize":{},"setupSha256":"{}","setupSig":"{}"}})",
                      o.name, o.version, o.size, o.sha256, o.sig)));
  }

  // The callbacks capture the fixture by pointer, so an Updater must not outlive its test. They
  // read answer and launchResult when called, so a test can change either between runs.
  Updater Make(bool manual) {
    Updater u;
    u.checkHttp = Http();
    u.downloadHttp = Http();
    u.ask = [this](const Said& text, const std::vector<std::string>& buttons) {
      asked.push_back(text.English());
      askedSaid.push_back(text);
      EXPECT_THAT(buttons, ::testing::ElementsAre("Update", "Remind me later"));
      return answer;
    };
    u.note = [this](const Said& t, Tone tone) {
      notes.emplace_back(t.English(), tone);
      noteKeys.push_back(t.key);
    };
    u.launch = [this](const fs::path& p) {
      launched.push_back(p);
      return launchResult;
    };
    u.exit = [this] { exits++; };
    // Runs the real check against the test's public key, so a wrong signature fails as it would in
    // the program.
    u.verify = [this](const Offer& o) { return Verify(std::span<const unsigned char>(keys.pk), o); };
    u.later = [this] { laters++; };
    u.gate = &gate;
    u.dir = dir.path / "updates";
    u.version = "0.1.123";
    u.manual = manual;
    return u;
  }

  size_t Downloads() const { return server.Count("GET", "/downloads/" + offer.name); }
  std::string LastNote() const { return notes.empty() ? "" : notes.back().first; }
};

// The whole path with a manual run, which also shows the notes a background run leaves out. The
// 3,000-byte body fits in one write step, so the single progress note says 100% and comes just
// before the installer note.
TEST_F(RunFixture, GoodOfferReachesTheInstaller) {
  offer.sig = keys.Sign(offer);
  Serve(offer);
  server.Handle("GET", "/downloads/" + offer.name, testkit::Answer::Text(body));
  applog::ScopedLogCapture log;
  Make(true).Run(server.URL());
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], dir.path / "updates" / offer.name);
  EXPECT_EQ(exits, 1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_THAT(asked[0], HasSubstr("Brannockdale 0.1.200 is available (you have 0.1.123)."));
  EXPECT_EQ(notes.front().first, "Checking for updates…");
  EXPECT_EQ(LastNote(), "Starting the installer…");
  EXPECT_THAT(log.Text(), HasSubstr("client: installer Brannockdale-Client-Setup-0.1.200.exe started; closing for the update"));
  int downloadNotes = 0;
  for (const auto& [t, tone] : notes) downloadNotes += t.starts_with("Downloading update 0.1.200 · ");
  EXPECT_GE(downloadNotes, 1);
  EXPECT_EQ(notes[notes.size() - 2].first, "Downloading update 0.1.200 · 100%");
  // The versions and the percentage travel beside the texts' keys, so the
  // widget can translate the keys: none of them is filled in before.
  EXPECT_THAT(askedSaid[0].key, HasSubstr("Brannockdale {version} is available (you have {running})."));
  EXPECT_THAT(askedSaid[0].values, ::testing::ElementsAre(std::pair<std::string, std::string>{"version", "0.1.200"},
                                                          std::pair<std::string, std::string>{"running", "0.1.123"}));
  EXPECT_EQ(noteKeys[noteKeys.size() - 2], "Downloading update {version} · {percent}%");
  EXPECT_THAT(noteKeys, ::testing::Contains("Brannockdale {version} is available"));
}

// The signature is well formed but made for version 0.1.199, so the refusal comes from the
// mismatch and not from the format. The download is served all the same, so zero requests means
// Run never asked for it.
TEST_F(RunFixture, BadSignatureIsRefusedBeforeAnyDownloadAndNotRetried) {
  Offer signedOther = offer;
  signedOther.version = "0.1.199";
  offer.sig = keys.Sign(signedOther);
  Serve(offer);
  server.Handle("GET", "/downloads/" + offer.name, testkit::Answer::Text(body));
  applog::ScopedLogCapture log;
  Make(false).Run(server.URL());
  EXPECT_EQ(Downloads(), 0u);
  EXPECT_TRUE(launched.empty());
  EXPECT_EQ(LastNote(), "Update not verified · get it from the site");
  EXPECT_EQ(notes.back().second, Tone::kProblem);
  EXPECT_THAT(log.Text(), HasSubstr("client: update 0.1.200: update: signature does not match"));
  // No reminder was set, so even time 0 is late enough; the recorded failure is what refuses the
  // push.
  EXPECT_FALSE(gate.WantPush("0.1.200", "0.1.123", 0));

  // The same offer again: not asked, not fetched; a manual check hears why.
  notes.clear();
  Make(false).Run(server.URL());
  EXPECT_TRUE(notes.empty());
  Make(true).Run(server.URL());
  // Still one question after three runs: the gate answers before the user is asked.
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(Downloads(), 0u);
  EXPECT_EQ(LastNote(), "Update not verified · get it from the site");
}

// The served body has the right length, so the size check passes and the digest has to catch it.
// The second Run makes no request, because a failed download is remembered like a failed
// signature.
TEST_F(RunFixture, DigestMismatchIsRefusedAfterTheDownload) {
  offer.sig = keys.Sign(offer);
  Serve(offer);
  server.Handle("GET", "/downloads/" + offer.name, testkit::Answer::Text(std::string(body.size(), 'X')));
  applog::ScopedLogCapture log;
  Make(false).Run(server.URL());
  EXPECT_EQ(Downloads(), 1u);
  EXPECT_TRUE(launched.empty());
  EXPECT_EQ(LastNote(), "Download failed · get it from the site");
  EXPECT_THAT(log.Text(), HasSubstr("client: update download: update: the download's SHA-256 does not match"));
  EXPECT_FALSE(fs::exists(dir.path / "updates" / offer.name));
  Make(false).Run(server.URL());
  EXPECT_EQ(Downloads(), 1u);
  EXPECT_EQ(asked.size(), 1u);
}

// The file is looked for before the second Run, because that run begins with Cleanup and deletes
// it.
TEST_F(RunFixture, FailedLaunchKeepsTheFileAndIsNotRetried) {
  offer.sig = keys.Sign(offer);
  Serve(offer);
  server.Handle("GET", "/downloads/" + offer.name, testkit::Answer::Text(body));
  launchResult = Failf("start \"msiexec.exe\": not found");
  applog::ScopedLogCapture log;
  Make(false).Run(server.URL());
  // The client must stay open when no installer took over.
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(LastNote(), "The installer did not start");
  EXPECT_THAT(log.Text(), HasSubstr("client: start installer Brannockdale-Client-Setup-0.1.200.exe (kept in the data folder)"));
  EXPECT_TRUE(fs::exists(dir.path / "updates" / offer.name));
  Make(false).Run(server.URL());
  EXPECT_EQ(launched.size(), 1u);
  EXPECT_EQ(Downloads(), 1u);
}

// Deferring is not a failure: the gate keeps no record of the offer, so the second Run asks again.
// The -1 of a question that could not be shown is treated like the "later" button.
TEST_F(RunFixture, LaterDefersAndNothingIsFetched) {
  offer.sig = keys.Sign(offer);
  Serve(offer);
  answer = 1;
  applog::ScopedLogCapture log;
  Make(false).Run(server.URL());
  EXPECT_EQ(laters, 1);
  EXPECT_EQ(Downloads(), 0u);
  EXPECT_THAT(log.Text(), HasSubstr("client: update 0.1.200 deferred (asked again in 6h0m0s or at the next start)"));
  answer = -1;  // the widget closed
  Make(true).Run(server.URL());
  EXPECT_EQ(laters, 2);
  EXPECT_EQ(asked.size(), 2u);
}

// Each answer is tried twice: a manual run must explain the outcome, while a background run must
// stay silent about the same one.
TEST_F(RunFixture, ManualNotesWhenNothingIsOffered) {
  struct Case {
    std::string body;
    int status;
    std::string note;
  } cases[] = {
      {"{}", 200, "Brannockdale 0.1.123 is up to date"},
      {R"({"signInToUpdate":true})", 200, "Sign in to get updates"},
      {"", 500, "No answer from the server"},
  };
  for (const auto& c : cases) {
    server.Handle("GET", "/api/version", testkit::Answer::JSON(c.body, c.status));
    notes.clear();
    Make(true).Run(server.URL());
    EXPECT_EQ(LastNote(), c.note);
    notes.clear();
    Make(false).Run(server.URL());
    EXPECT_TRUE(notes.empty()) << c.note;
  }
  EXPECT_TRUE(asked.empty());
}

// The server offers nothing, so the old file can only have gone through the cleanup at the start
// of Run, which does not depend on finding an update.
TEST_F(RunFixture, RunCleansOldDownloadsFirst) {
  fs::create_directories(dir.path / "updates");
  std::ofstream(dir.path / "updates" / "Brannockdale-Client-0.1.100.msi") << "old";
  server.Handle("GET", "/api/version", testkit::Answer::JSON("{}"));
  Make(false).Run(server.URL());
  EXPECT_FALSE(fs::exists(dir.path / "updates" / "Brannockdale-Client-0.1.100.msi"));
}

}  // namespace
}  // namespace bd::update
