// The program's forward pass of Tesseract's input layer, which the network
// binds to, checked against the library's own on real reads.
#include "ocr/convolve.h"

#include <gtest/gtest.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "roi/layout.h"
#include "roi/roi.h"
#include "testkit/frame.h"

namespace bd::ocr::detail {
namespace {

namespace fs = std::filesystem;

fs::path TessData() {
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') return env;
  return "/usr/share/tesseract-ocr/5/tessdata";
}

TEST(Convolutions, TheLibrarysLayerIsTakenByTheProgram) {
  // A Tesseract whose layout was not checked keeps its own layer: reading
  // still works, only slower. This fails so that a new library version gets
  // its layout checked.
  EXPECT_TRUE(OwnConvolutions()) << "Tesseract " << tesseract::TessBaseAPI::Version()
                                 << ": check Convolve's layout and list the version in tesseract_layout.cpp";
}

// Read is everything Tesseract tells of one read: the text, and each
// symbol's text and confidence.
struct Read {
  std::string text;
  std::vector<std::string> symbols;
  std::vector<float> confidences;
  bool operator==(const Read&) const = default;
};

Read ReadLine(tesseract::TessBaseAPI& api, const img::Gray& g) {
  api.SetImage(g.Row(g.Bounds().y0), g.Width(), g.Height(), 1, static_cast<int>(g.Stride()));
  EXPECT_EQ(api.Recognize(nullptr), 0);
  Read r;
  std::unique_ptr<char[]> text(api.GetUTF8Text());
  r.text = text ? text.get() : "";
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  if (it) {
    do {
      std::unique_ptr<char[]> sym(it->GetUTF8Text(tesseract::RIL_SYMBOL));
      r.symbols.push_back(sym ? sym.get() : "");
      r.confidences.push_back(it->Confidence(tesseract::RIL_SYMBOL));
    } while (it->Next(tesseract::RIL_SYMBOL));
  }
  return r;
}

// Lines of the status bar and the map title, drawn and prepared as the
// scanner does, read with the program's layer and then with the library's:
// the same texts, symbols and confidences. The lines' edges are where the
// layer fills its window from the randomizer, so they check its order too.
TEST(Convolutions, ReadsLikeTheLibrarysOwnLayer) {
  if (!fs::exists(TessData() / "eng.traineddata")) GTEST_SKIP() << "no eng.traineddata in " << TessData();
  ASSERT_TRUE(OwnConvolutions());
  tesseract::TessBaseAPI api;
  ASSERT_EQ(api.Init(TessData().c_str(), "eng", tesseract::OEM_LSTM_ONLY), 0);
  api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);

  testkit::FrameSpec drawn;
  drawn.statusBar->level = 87;
  drawn.statusBar->job = "Dragon Knight";
  drawn.statusBar->name = "Brimble7";
  drawn.minimap = {testkit::MinimapForm::kExpanded, "Victoria Road", "Henesys Hunting Ground"};
  auto frame = testkit::DrawFrame(drawn);
  ASSERT_TRUE(frame.has_value()) << frame.error().Message();
  const roi::Layout layout = roi::Locate(frame->image).value_or(roi::DefaultLayout(frame->image.Bounds()));
  std::vector<img::Gray> lines;
  for (const roi::Region* r : {&roi::regions::kJob, &roi::regions::kName, &roi::regions::kMapExpanded}) {
    const img::Image crop = frame->image.View(r->At(layout)).Clone();
    for (int scale : {1, 3}) lines.push_back(roi::DropLines(roi::Prepare(crop, scale)));
  }

  for (size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(::testing::Message() << "line " << k);
    const uint64_t before = ConvolvedLines();
    const Read ours = ReadLine(api, lines[k]);
    ASSERT_GT(ConvolvedLines(), before) << "the program's layer was not used";
    LeaveConvolutionsToLibrary(true);
    const uint64_t between = ConvolvedLines();
    const Read theirs = ReadLine(api, lines[k]);
    LeaveConvolutionsToLibrary(false);
    ASSERT_EQ(ConvolvedLines(), between) << "the library's layer was not used";
    EXPECT_FALSE(ours.symbols.empty());
    EXPECT_EQ(ours.text, theirs.text);
    EXPECT_EQ(ours.symbols, theirs.symbols);
    EXPECT_EQ(ours.confidences, theirs.confidences);
  }
  api.End();
}

}  // namespace
}  // namespace bd::ocr::detail
