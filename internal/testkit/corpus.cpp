/*
 * Builds labelled HUD pictures for testing the status-bar reading. A list of variants pairs each
 * look with flags for the values that can be read right; the looks are drawn, dimmed where asked,
 * and joined with their expected readings. Some of the finished frames are then compressed and
 * added again with the same expectations. The copies refer to variants by position, so the order
 * of the list matters and the plain frames must all be there before the first copy. An error in
 * drawing or compressing ends the build and is returned instead of a partial corpus.
 */
#include "testkit/corpus.h"

#include <cmath>

#include <fmt/format.h>

#include "testkit/frame.h"
#include "testkit/frame_lossy.h"

namespace bd::testkit {
namespace {

// One HUD to draw, and which of its values a right reading gives.
struct Variant {
  std::string name;
  bool target;
  StatusBarLook bar;
  double dim = 1;
  bool levelRight = true, expRight = true, jobRight = true, nameRight = true;
  std::optional<std::string> jobTruth{};  // the right job where the HUD spells it otherwise
};

// The values the target HUD shows in the corpus. Tesseract's English model
// misreads some digits of the synthetic dot font ("3" and "8" as "5"), so
// these avoid them: the corpus is about refusing, not about that font.
StatusBarLook Bar(int level, std::string job, std::string name, int64_t exp, double pct) {
  StatusBarLook s;
  s.level = level;
  s.job = std::move(job);
  s.name = std::move(name);
  s.exp = exp;
  s.expPercent = pct;
  return s;
}

// The positions are used by kCopies: 0 and 1 are the targets, 4 has no thousands commas, 8 is
// dimmed and 10 has the gauge under the level. Add new variants at the end, or the copies silently
// change their subject.
std::vector<Variant> Variants() {
  const StatusBarLook a = Bar(42, "Hermit", "Tamsin", 41402, 11.60);
  const StatusBarLook b = Bar(21, "Cleric", "Orlaith", 5120, 20.48);
  std::vector<Variant> v;
  v.push_back({"target A", true, a});
  v.push_back({"target B", true, b});
  // Marks the variant as not being the target HUD; the readings still count as right unless a flag
  // is cleared afterwards.
  auto with = [&](std::string name, StatusBarLook s) { return Variant{std::move(name), false, std::move(s)}; };
  {
    StatusBarLook s = a;
    s.cashShopLabel = "Shop";
    s.menuLabel = "System";
    v.push_back(with("other button labels", s));
  }
  {
    StatusBarLook s = b;
    s.buttonShift = 40;
    v.push_back(with("buttons moved", s));
  }
  {
    StatusBarLook s = Bar(60, "Hermit", "Bramwell", 120999, 10.00);
    s.expGrouped = false;
    v.push_back(with("no thousands commas", s));
  }
  {
    StatusBarLook s = a;
    s.expPrefix = "EXP";
    v.push_back(with("EXP prefix", s));
  }
  {
    StatusBarLook s = b;
    s.bracketGap = 3;
    v.push_back(with("brackets with inner spaces", s));
  }
  {
    StatusBarLook s = Bar(42, "Wizard (F\xEF\xBC\x8FP)", "Tamsin", 41402, 11.60);  // a full-width slash
    Variant x = with("full-width slash in the job", s);
    // The frame is drawn with the full-width slash, but the reading is expected to give the plain
    // one.
    x.jobTruth = "Wizard (F/P)";
    v.push_back(x);
  }
  {
    Variant x = with("dimmed", b);
    x.dim = 0.55;
    v.push_back(x);
  }
  {
    StatusBarLook s = a;
    s.levelDigits = false;
    s.levelGauge = true;
    Variant x = with("gauge texture for a level", s);
    // The bar still carries level 42, so without this flag the corpus would expect a number that
    // is not drawn.
    x.levelRight = false;
    v.push_back(x);
  }
  {
    StatusBarLook s = a;
    s.levelGauge = true;
    v.push_back(with("gauge texture under the level", s));
  }
  {
    StatusBarLook s = a;
    s.name = "\xD0\xA2\xD0\xB0\xD0\xBC\xD1\x81\xD0\xB8\xD0\xBD";  // Тамсин
    Variant x = with("Cyrillic name", s);
    // Only the name is to be refused; level, job and EXP are still expected from this frame.
    x.nameRight = false;
    v.push_back(x);
  }
  {
    StatusBarLook s = b;
    s.name = "Or\xCE\xBB\xCE\xB1ith";  // Orλαith: Latin with Greek inside
    Variant x = with("mixed-script name", s);
    x.nameRight = false;
    v.push_back(x);
  }
  return v;
}

// Lossy copies: which frames, by which codec, at which quality.
struct Copy {
  std::size_t of;  // index into Variants()
  Lossy codec;
  int quality;
};
constexpr Copy kCopies[] = {
    {0, Lossy::kJpeg, 75}, {0, Lossy::kWebp, 75}, {1, Lossy::kJpeg, 95}, {1, Lossy::kWebp, 90},
    {1, Lossy::kJpeg, 85}, {4, Lossy::kJpeg, 80}, {10, Lossy::kWebp, 80}, {8, Lossy::kJpeg, 90},
};

// A cleared flag leaves its field empty, which means the reading must give no value there. The
// percentage has no flag and is always filled in.
CorpusFrame Truth(const Variant& v, img::Image image) {
  CorpusFrame f;
  f.what = v.name;
  f.target = v.target;
  f.image = std::move(image);
  if (v.levelRight) f.level = v.bar.level;
  if (v.expRight) f.exp = v.bar.exp;
  f.expPercent = v.bar.expPercent;
  if (v.jobRight) f.job = v.jobTruth.value_or(v.bar.job);
  if (v.nameRight) f.name = v.bar.name;
  return f;
}

}  // namespace

img::Image Dimmed(const img::Image& im, double share) {
  img::Image out = im.Clone();
  const img::Rect b = out.Bounds();
  // With a share of 0.55 a channel of 200 becomes 110. Alpha is left out below, so the picture
  // stays as opaque as it was.
  auto dim = [share](uint8_t c) { return uint8_t(std::lround(c * share)); };
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) {
      const img::RGBA p = out.At(x, y);
      out.Set(x, y, {dim(p.r), dim(p.g), dim(p.b), p.a});
    }
  }
  return out;
}

Result<std::vector<CorpusFrame>> RobustnessCorpus() {
  const std::vector<Variant> variants = Variants();
  std::vector<CorpusFrame> out;
  for (const Variant& v : variants) {
    FrameLook frameLook;
    frameLook.statusBar = v.bar;
    Frame f = BD_TRY(DrawFrame(frameLook));
    // Moves the origin to (0, 0), as CorpusFrame promises, wherever the drawn frame's bounds
    // began.
    img::Image im = f.image.WithOrigin({0, 0});
    if (v.dim != 1) im = Dimmed(im, v.dim);
    out.push_back(Truth(v, std::move(im)));
  }
  for (const Copy& c : kCopies) {
    const Variant& v = variants.at(c.of);
    // The first loop added one frame per variant in order, so one index fits both lists, and
    // copies appended behind them do not shift it. The source is the finished frame: a copy of
    // variant 8 is already dimmed.
    CorpusFrame f = Truth(v, BD_TRY(Compressed(out.at(c.of).image, c.codec, c.quality)));
    f.lossy = true;
    f.what = fmt::format("{}, {} at {}", v.name, c.codec == Lossy::kJpeg ? "JPEG" : "WebP", c.quality);
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace bd::testkit
