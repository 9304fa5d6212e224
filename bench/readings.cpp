// Prints everything the status-bar scanner reads from a fixed set of frames
// with the real Tesseract engine, one line per region and scan: the kept
// text, its enlargement, votes, confidence and verdict, and the OCR calls of
// the scan. bench/readings.golden holds the output of the code as committed:
// a change to the reading path compares its output with it (`readings |
// diff bench/readings.golden -`) and commits the new output only together
// with the change that moved it, saying what moved.
//
// The frames: the drawn robustness corpus, the frames of testdata/frames,
// and drawn frames at many client sizes with both minimap forms and several
// map titles. Each is scanned at the read accuracies 1, 3 and 5, with and
// without the known map titles as the title judge, by a fresh scanner and
// then by the same scanner after a second frame changed every region.
//
// The last lines tally the scans of the robustness corpus against what each
// of its frames shows, as the corpus test does: per accuracy and judge, the
// values read right, refused and wrong but marked good, in all and per field
// (level, EXP, job and name); a frame whose status bar is not found counts as
// refused.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "img/codec.h"
#include "ocr/ocr.h"
#include "resolver/resolver.h"
#include "roi/layout.h"
#include "scanner/scanner.h"
#include "testkit/corpus.h"
#include "testkit/frame.h"

namespace bd {
namespace {

namespace fs = std::filesystem;

struct Named {
  std::string what;
  img::Image image;
  const testkit::CorpusFrame* truth = nullptr;  // set for the corpus's frames
};

// Tally counts a corpus frame's values read right, refused and wrong, per
// field.
struct Tally {
  static constexpr const char* kFields[] = {"level", "EXP", "job", "name"};
  struct Counts {
    int right = 0, refused = 0, wrong = 0;
  };
  Counts fields[4];

  void Add(const testkit::CorpusFrame& f, scanner::Result r) {
    if (!roi::Locate(f.image)) scanner::Unplaced(r, "status bar not found");
    const bool good[] = {r.levelOK, r.expOK, !r.job.empty(), !r.name.empty()};
    const bool rightValue[] = {f.level == r.level, f.exp == r.exp && std::abs(f.expPercent - r.expPct) < 0.005,
                               f.job == r.job, f.name == r.name};
    for (int i = 0; i < 4; ++i) {
      Counts& c = fields[i];
      ++(!good[i] ? c.refused : rightValue[i] ? c.right : c.wrong);
    }
  }

  // Line is "R right, F refused, W wrong marked good" and the same per field.
  std::string Line() const {
    Counts all;
    std::string each;
    for (int i = 0; i < 4; ++i) {
      all.right += fields[i].right, all.refused += fields[i].refused, all.wrong += fields[i].wrong;
      each += fmt::format("; {} {}/{}/{}", kFields[i], fields[i].right, fields[i].refused, fields[i].wrong);
    }
    return fmt::format("{} right, {} refused, {} wrong marked good{}", all.right, all.refused, all.wrong, each);
  }
};

std::vector<img::Image> Crops(const img::Image& frame) {
  const auto found = roi::Locate(frame);
  const roi::Layout layout = found ? *found : roi::DefaultLayout(frame.Bounds());
  const scanner::Regions regs = scanner::DefaultRegions();
  std::vector<img::Image> crops(scanner::kRegions);
  for (int i = 0; i < scanner::kRegions; ++i) {
    const img::Rect r = regs.At(i).At(layout).Intersect(frame.Bounds());
    if (!r.Empty()) crops[i] = frame.View(r).Clone().WithOrigin({0, 0});
  }
  return crops;
}

std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

void Print(const std::string& what, const scanner::Result& r) {
  std::printf("%s calls=%d level=%d/%d exp=%lld/%.2f/%d job=%s name=%s\n", what.c_str(), r.ocrCalls, r.level,
              r.levelOK, static_cast<long long>(r.exp), r.expPct, r.expOK, r.job.c_str(), r.name.c_str());
  for (int i = 0; i < scanner::kRegions; ++i) {
    const auto& v = r.verdicts[i];
    std::printf("  %-12s x%d votes=%d conf=%d %s [%s] %s\n", std::string(scanner::kRegionNames[i]).c_str(),
                r.scales[i], r.votes[i], v.confidence, v.good ? "good" : "refused", Escaped(r.raw[i]).c_str(),
                v.why.c_str());
  }
}

img::Image Drawn(int w, int h, testkit::MinimapForm form, const std::string& street, const std::string& name,
                 int level, const std::string& job, const std::string& who) {
  testkit::FrameLook drawn;
  drawn.width = w;
  drawn.height = h;
  drawn.minimap.form = form;
  drawn.minimap.street = street;
  drawn.minimap.name = name;
  drawn.statusBar->level = level;
  drawn.statusBar->job = job;
  drawn.statusBar->name = who;
  auto f = testkit::DrawFrame(drawn);
  if (!f) {
    std::fprintf(stderr, "readings: %s\n", f.error().Message().c_str());
    std::exit(1);
  }
  return f->image.WithOrigin({0, 0});
}

}  // namespace
}  // namespace bd

int main(int argc, char** argv) {
  using namespace bd;
  std::string data = "/usr/share/tesseract-ocr/5/tessdata";
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') data = env;
  const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path(BD_SOURCE_ROOT);
  auto eng = ocr::New(data);
  if (!eng) {
    std::fprintf(stderr, "readings: %s\n", eng.error().Message().c_str());
    return 1;
  }

  std::vector<Named> frames;
  auto corpus = testkit::RobustnessCorpus();
  if (!corpus) {
    std::fprintf(stderr, "readings: %s\n", corpus.error().Message().c_str());
    return 1;
  }
  for (auto& f : *corpus) frames.push_back({"corpus " + f.what, f.image.WithOrigin({0, 0}), &f});
  for (const auto& e : fs::directory_iterator(root / "testdata" / "frames")) {
    if (e.path().extension() != ".png") continue;
    auto pic = img::DecodeFile(e.path());
    if (pic) frames.push_back({"file " + e.path().filename().string(), pic->WithOrigin({0, 0})});
  }
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{800, 600}, {1024, 768}, {1280, 720}, {1366, 768}, {1600, 900},
                        {1920, 1080}, {2560, 1440}, {2732, 1536}, {3840, 2160}};
  struct Title {
    const char* street;
    const char* name;
  };
  const Title titles[] = {{"Victoria Road", "Henesys"},
                          {"Ellinia", "North Forest"},
                          {"Victoria Road", "Henesys Hunting Ground II"},
                          {"", "Kerning City"}};
  int k = 0;
  for (const Size& s : sizes) {
    for (auto form : {testkit::MinimapForm::kExpanded, testkit::MinimapForm::kMinimized}) {
      const Title& t = titles[k % 4];
      const bool minimized = form == testkit::MinimapForm::kMinimized;
      frames.push_back({fmt::format("drawn {}x{} {} {}", s.w, s.h, minimized ? "minimized" : "expanded", t.name),
                        Drawn(s.w, s.h, form, t.street, t.name, 10 + 7 * k, k % 2 ? "Bandit" : "Cleric",
                              k % 3 ? "Bramwell" : "Tamsin")});
      ++k;
    }
  }

  std::vector<resolver::MapRef> maps = {{"100000000", "Victoria Road", "Henesys"},
                                        {"101000000", "Victoria Road", "Ellinia"},
                                        {"101010000", "Ellinia", "North Forest"},
                                        {"103000000", "Victoria Road", "Kerning City"},
                                        {"104040000", "Victoria Road", "Henesys Hunting Ground I"},
                                        {"104040001", "Victoria Road", "Henesys Hunting Ground II"}};
  const resolver::Titles known(resolver::BuildCandidates(maps));

  std::map<std::string, Tally> tallies;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Named& f = frames[i];
    const Named& next = frames[(i + 1) % frames.size()];
    for (int accuracy : {1, 3, 5}) {
      for (bool judged : {false, true}) {
        scanner::Scanner sc = scanner::Scanner::New(**eng, 3, scanner::DefaultRegions());
        sc.SetAccuracy(accuracy);
        if (judged) sc.SetTitleJudge([&known](std::string_view t, bool e) { return known.Score(t, e); });
        const std::string tag = fmt::format("{} a{}{}", f.what, accuracy, judged ? " judged" : "");
        for (const Named* g : {&f, &next, &f}) {
          auto r = sc.Scan(Crops(g->image));
          if (!r) {
            std::fprintf(stderr, "readings: %s\n", r.error().Message().c_str());
            return 1;
          }
          Print(tag + (g == &f ? "" : " | then " + g->what), *r);
          if (g->truth != nullptr) tallies[fmt::format("a{}{}", accuracy, judged ? " judged" : "")].Add(*g->truth, *r);
        }
      }
    }
  }
  for (const auto& [what, t] : tallies) {
    std::printf("corpus %s: %s\n", what.c_str(), t.Line().c_str());
  }
  (void)(*eng)->Close();
  return 0;
}
