/*
 * Collects what the drawing code reports while pictures are made, then turns it into report files,
 * console lines and failure bits. Cuts gather in a pending list until a PNG is written, when they
 * move to the filed list under that picture's name. The one Recorder holds this state, and the
 * installed watches keep a reference to it. StartRecording therefore belongs before the first
 * drawing and FinishRecording after the last, since the latter reads the lists and counts and then
 * takes the watches away.
 */
#include "record.h"
#include "run_language.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "i18n/i18n.h"

namespace bd::uishot {
namespace {

struct Cut {
  gfx::TextCut cut;
  // The language in force when the text was cut. It is kept with the cut because states switch
  // language, so by the time the report is written it can no longer be asked for.
  std::string language;
};

struct Recorder {
  RecordOptions options;
  std::vector<Cut> pending;  // cut since the last picture was written
  std::vector<std::pair<std::string, Cut>> filed;
  int unasked = 0;
  int hidden = 0;  // a title, tab, button or chip cut in the run's language
  std::mutex mu;   // the texts looked up may come from any thread
  // Keyed by text and plural flag: repeated lookups collapse into one entry, while a text asked
  // for both ways gives two report lines.
  std::set<std::pair<std::string, bool>> asked;
};

Recorder& R() {
  static Recorder r;
  return r;
}

// Hides tells whether a cut hides what its control is: its role's text is
// all the control says.
bool Hides(gfx::TextRole role) { return role != gfx::TextRole::kOther; }

}  // namespace

void StartRecording(const RecordOptions& options) {
  Recorder& r = R();
  r.options = options;
  if (options.cuts || !options.fit.empty()) {
    gfx::SetTextWatch([&r](const gfx::TextCut& c) {
      r.pending.push_back({c, i18n::Lang()});
      if (!r.options.cuts) return;
      // A cut the layout did not ask for fails in any language. One it did ask for fails only on a
      // role other than kOther and in the run's language: in a run in "de", a cut title of a "de"
      // state counts, that of an "ar" state does not.
      const bool fails = !c.asked || (Hides(c.role) && i18n::Lang() == RunLanguage());
      if (!fails) return;
      if (c.asked) {
        ++r.hidden;
      } else {
        ++r.unasked;
      }
      // Flushed first so that progress already printed to stdout comes before this line when both
      // streams go to one place.
      std::fflush(stdout);
      std::fprintf(stderr, "cut: %s \"%s\" needs %d px%s, has %d%s\n", std::string(gfx::RoleName(c.role)).c_str(),
                   c.text.c_str(), c.need, c.wrapped ? " high" : "", c.room,
                   c.asked ? ": its text is all the control says" : "");
    });
    gfx::Canvas::SetPngWatch([&r](const std::filesystem::path& path) {
      for (Cut& c : r.pending) r.filed.emplace_back(path.filename().string(), std::move(c));
      r.pending.clear();
    });
  }
  if (!options.texts.empty()) {
    i18n::SetAskWatch([&r](std::string_view text, bool plural) {
      std::lock_guard lock(r.mu);
      r.asked.emplace(std::string(text), plural);
    });
  }
}

int FinishRecording() {
  Recorder& r = R();
  int failed = 0;
  // Taken away before asked is read below, because that loop takes no lock.
  i18n::SetAskWatch({});
  if (!r.options.fit.empty()) {
    std::ofstream out(r.options.fit);
    for (const auto& [picture, c] : r.filed) {
      // One JSON object to a line. The replace handler puts U+FFFD for bytes that are not valid
      // UTF-8, where the default handler would throw.
      out << nlohmann::json{{"picture", picture},
                            {"language", c.language},
                            {"role", gfx::RoleName(c.cut.role)},
                            {"asked", c.cut.asked},
                            {"wrapped", c.cut.wrapped},
                            {"need", c.cut.need},
                            {"room", c.cut.room},
                            {"text", c.cut.text}}
                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
          << "\n";
    }
    if (!out) failed |= 8;
    // The fit report per language: how many texts each cuts, by role.
    std::map<std::string, std::map<std::string, int>> per;
    for (const auto& [picture, c] : r.filed) ++per[c.language][std::string(gfx::RoleName(c.cut.role))];
    for (const auto& [language, roles] : per) {
      std::string line;
      for (const auto& [role, n] : roles) line += fmt::format(" {} {}", n, role);
      std::printf("uishot: fit in %s: cut%s\n", language.c_str(), line.c_str());
    }
    std::printf("uishot: %zu cut texts in %s\n", r.filed.size(), r.options.fit.string().c_str());
  }
  if (!r.options.texts.empty()) {
    std::ofstream out(r.options.texts);
    for (const auto& [text, plural] : r.asked) {
      out << nlohmann::json{{"text", text}, {"plural", plural}}.dump(-1, ' ', false,
                                                                      nlohmann::json::error_handler_t::replace)
          << "\n";
    }
    if (!out) failed |= 8;
    std::printf("uishot: %zu texts looked up, in %s\n", r.asked.size(), r.options.texts.string().c_str());
  }
  // Both kinds of cut share bit 4, so failing cuts together with an unwritten file return 4 | 8 =
  // 12.
  if (r.unasked > 0) {
    std::fprintf(stderr, "uishot: %d texts cut where their layout gives no \u2026\n", r.unasked);
    failed |= 4;
  }
  if (r.hidden > 0) {
    std::fprintf(stderr, "uishot: %d titles, tabs, buttons or chips cut in %s\n", r.hidden, RunLanguage().c_str());
    failed |= 4;
  }
  gfx::SetTextWatch({});
  gfx::Canvas::SetPngWatch({});
  return failed;
}

}  // namespace bd::uishot
