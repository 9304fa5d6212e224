#include "widget/layout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace bd::widget {
namespace {

// Feature sections by tab; written while plugging in, read by Layout.
std::map<int, SectionLayout>& Sections() {
  static std::map<int, SectionLayout> sections;
  return sections;
}

void Section(int tab, const View& v, Controls& m) {
  auto it = Sections().find(tab);
  if (it != Sections().end() && it->second) it->second(v, m);
}

// The tab strip, in the order its tabs are shown: General, EXP, Vistrel,
// Skills, Shades, Prices, Store, Market, Travel, Quests, Notices, Clock, News.
constexpr std::array<Control, 13> kTabStrip = {189, 63, 33, 93, 155, 75, 59, 95, 92, 236, 191, 94, 229};

// The title row grows leftwards from the close button.
void TitleRow(const View& v, Controls& m) {
  std::array<Control, 6> row = {2, 1, 26, 50, 52, 53};
  const int n = v.signIn ? 6 : 5;
  for (int i = 0; i < n; ++i) m[row[static_cast<size_t>(i)]] = {364 - 28 * i, 6, 26, 24};
  m[32] = {163, 3, 30, 30};
  if (!v.clickThrough) m[31] = {0, 0, 163, 36};
}

void StoreTab(const View& v, Controls& m) {
  m[60] = {14, 186, 372, 24};
  m[61] = {14, 216, 372, 24};
  m[76] = {78, 246, 24, 24};
  m[78] = {102, 246, 42, 24};
  m[77] = {144, 246, 24, 24};
  m[303] = {246, 246, 140, 24};
  m[79] = {302, 276, 84, 24};
  m[301] = {14, 306, 196, 24};
  m[302] = {256, 306, 86, 24};
  m[74] = {366, 338, 20, 20};
  const int rows = std::min(v.scanRows, 4);
  for (int i = 0; i < 4; ++i) {
    if (i < rows) m[258 + i] = {354, 364 + 21 * i, 22, 21};
    if (v.scanMask & (1u << i)) m[254 + i] = {330, 364 + 21 * i, 22, 21};
  }
  m[62] = {14, 454, 372, 30};
}

void SkillsTab(Controls& m) {
  m[97] = {14, 160, 372, 24};
  m[98] = {38, 190, 348, 24};
  m[99] = {90, 258, 258, 28};
  m[100] = {354, 258, 32, 28};
  m[123] = {274, 224, 28, 26};
  m[124] = {358, 224, 28, 26};
}

void TravelTab(const View& v, Controls& m) {
  m[110] = {14, 160, 170, 24};
  m[111] = {190, 160, 170, 24};
  if (v.travelNav) {
    m[118] = {366, 162, 20, 20};
    m[112] = {14, 220, 372, 24};
    m[113] = {14, 250, 372, 24};
    m[114] = {84, 280, 250, 20};
    m[115] = {84, 306, 250, 20};
    m[116] = {38, 330, 348, 24};
    m[108] = {14, 360, 372, 24};
    m[109] = {14, 394, 190, 28};
    return;
  }
  m[117] = {366, 162, 20, 20};
  m[107] = {14, 194, 372, 24};
  m[101] = {14, 300, 372, 24};
  m[102] = {38, 328, 348, 24};
  m[103] = {110, 354, 224, 24};
  m[104] = {90, 384, 258, 28};
  m[105] = {354, 384, 32, 28};
  m[106] = {14, 440, 190, 28};
  Section(kSectionPreview, v, m);
}

void VistrelTab(Controls& m) {
  m[34] = {14, 160, 150, 24};
  m[188] = {178, 160, 104, 24};
  m[202] = {290, 160, 46, 24};
  m[203] = {340, 160, 46, 24};
  m[39] = {14, 190, 178, 24};
  m[35] = {208, 190, 178, 24};
  for (int i = 0; i < 4; ++i) m[40 + i] = {14 + 94 * i, 240, 90, 24};
  m[44] = {278, 270, 28, 26};
  m[90] = {148, 271, 122, 24};
  m[45] = {358, 270, 28, 26};
  m[46] = {208, 300, 28, 26};
  m[47] = {324, 300, 28, 26};
  m[48] = {358, 300, 28, 26};
  m[36] = {90, 332, 258, 28};
  m[37] = {354, 332, 32, 28};
  m[38] = {14, 364, 218, 24};
  m[88] = {278, 363, 28, 26};
  m[89] = {358, 363, 28, 26};
  m[206] = {110, 418, 104, 24};
  m[204] = {274, 418, 112, 24};
  m[91] = {14, 450, 160, 24};
  m[119] = {274, 449, 28, 26};
  m[120] = {358, 449, 28, 26};
}

void PricesTab(Controls& m) {
  m[64] = {14, 160, 372, 24};
  // The price sources: the outside database, all, the own market, best.
  m[68] = {80, 190, 70, 24};
  m[67] = {154, 190, 56, 24};
  m[69] = {214, 190, 114, 24};
  m[70] = {332, 190, 54, 24};
  // The windows the price window opens over, two to a row.
  constexpr std::array<Control, 7> over = {80, 81, 82, 84, 85, 86, 83};
  for (int j = 0; j < 7; ++j) m[over[static_cast<size_t>(j)]] = {j % 2 == 0 ? 14 : 208, 240 + 26 * (j / 2), 178, 24};
  m[304] = {142, 350, 120, 24};
  m[305] = {266, 350, 120, 24};
  m[306] = {142, 378, 120, 24};
  m[307] = {266, 378, 120, 24};
  m[71] = {14, 406, 178, 24};
  m[72] = {208, 406, 178, 24};
  m[73] = {14, 432, 372, 24};
  m[121] = {274, 458, 28, 26};
  m[122] = {358, 458, 28, 26};
}

void GeneralTab(Controls& m) {
  m[19] = {14, 160, 178, 24};
  m[310] = {208, 160, 178, 24};
  m[20] = {14, 188, 372, 24};
  m[21] = {14, 220, 260, 20};
  m[51] = {286, 218, 100, 24};
  m[87] = {14, 244, 372, 24};
  m[173] = {14, 272, 252, 24};
  m[174] = {290, 272, 24, 24};
  m[175] = {362, 272, 24, 24};
  m[190] = {122, 302, 212, 24};
  m[212] = {122, 330, 49, 24};
  m[213] = {174, 330, 49, 24};
  m[214] = {233, 330, 49, 24};
  m[215] = {285, 330, 49, 24};
  m[216] = {337, 330, 49, 24};
  m[251] = {14, 360, 220, 24};
  m[252] = {244, 360, 104, 24};
  m[253] = {354, 360, 32, 24};
  m[kLanguagePick] = {122, 392, 264, 26};
  m[176] = {14, 424, 118, 26};
  m[177] = {140, 424, 118, 26};
  m[178] = {266, 424, 120, 26};
  m[308] = {14, 456, 204, 24};
  m[309] = {226, 456, 160, 24};
}

void ServerTab(const View& v, Controls& m) {
  m[18] = {310, 160, 76, 18};
  m[8] = {14, 204, 182, 30};
  m[9] = {204, 204, 182, 30};
  m[10] = {266, 242, 24, 24};
  m[11] = {362, 242, 24, 24};
  m[12] = {266, 270, 24, 24};
  m[13] = {362, 270, 24, 24};
  if (!v.local) return;
  m[14] = {14, 302, 182, 30};
  m[15] = {204, 302, 182, 30};
  m[16] = {14, 338, 182, 30};
  m[17] = {204, 338, 182, 30};
}

void ExpWindow(Controls& m) {
  m[6] = {358, 229, 28, 26};
  m[5] = {14, 382, 182, 30};
  m[7] = {204, 382, 182, 30};
  m[27] = {14, 418, 170, 24};
  m[28] = {276, 418, 24, 24};
  m[29] = {362, 418, 24, 24};
  m[66] = {14, 448, 372, 24};
}

}  // namespace

int View::Shown() const {
  if (tab == kTabServer && serverTab) return kTabServer;
  if (tab >= kTabStore && tab <= kTabQuests && storeTab) return tab;
  return kTabExp;
}

bool View::TipsOffHere() const {
  int t = Shown();
  if (minimal) t = storeMode ? kTabStore : kTabExp;
  return t < 16 && (tipsOff >> t) & 1u;
}

void SetSectionLayout(int tab, SectionLayout layout) {
  if (layout) {
    Sections()[tab] = std::move(layout);
  } else {
    Sections().erase(tab);
  }
}

Controls Layout(const View& v) {
  Controls m;
  if (v.minimal && v.storeMode) {
    m[76] = {78, 86, 24, 24};
    m[77] = {144, 86, 24, 24};
    m[78] = {102, 86, 42, 24};
    m[79] = {302, 86, 84, 24};
    if (v.storePush) m[62] = {14, 118, 372, 28};
    TitleRow(v, m);
    return m;
  }
  if (v.minimal) {
    // The meter's rows push its buttons down, one row more in a party.
    const int top = 44 + 24 * (v.party ? 4 : 3);
    m[6] = {358, 87, 28, 26};
    m[5] = {14, top + 52, 182, 30};
    m[7] = {204, top + 52, 182, 30};
    m[27] = {14, top + 88, 170, 24};
    m[28] = {276, top + 88, 24, 24};
    m[29] = {362, top + 88, 24, 24};
    TitleRow(v, m);
    return m;
  }

  const int footer = v.connOpen ? 608 : 522;
  m[3] = {14, 40, 372, 26};
  m[22] = {14, 492, 372, 24};
  m[30] = {236, footer, 150, 24};
  m[65] = {58, footer, 26, 24};
  m[300] = {86, footer, 26, 24};
  if (v.connOpen) {
    m[kAddressBox] = {74, 522, 312, 22};
    m[kTokenBox] = {74, 548, 312, 22};
    m[23] = {306, 576, 80, 24};
    if (v.signIn) m[54] = {14, 576, 170, 24};
  }
  TitleRow(v, m);
  if (v.fixedServer) {
    m.erase(22);
    if (v.signIn) m[54] = {14, 492, 170, 24};
  }
  if (v.serverTab) {
    m[3] = {14, 40, 126, 26};
    m[4] = {140, 40, 126, 26};
  }
  const int shown = v.Shown();
  if (shown != kTabExp || !v.landing) {
    m[49] = {274, 42, 112, 22};
    auto client = m.find(3);
    if (client != m.end() && !v.serverTab) client->second.w = 266 - client->second.x;
  }
  if (v.storeTab && shown != kTabServer) {
    for (size_t i = 0; i < kTabStrip.size(); ++i) {
      const int n = static_cast<int>(i);
      m[kTabStrip[i]] = {26 + 69 * (n % 5), 72 + 28 * (n / 5), 69, 24};
    }
  }
  if (shown == kTabExp && v.landing) {
    m[kLandingSignIn] = {54, 238, 292, 40};
    m[kLandingOpenWeb] = {94, 362, 212, 28};
    return m;
  }
  switch (shown) {
    case kTabStore: StoreTab(v, m); break;
    case kTabGeneral: GeneralTab(m); break;
    case kTabClock:
    case kTabMarket:
    case kTabNotices:
    case kTabShades:
    case kTabNews:
    case kTabQuests: Section(shown, v, m); break;
    case kTabSkills: SkillsTab(m); break;
    case kTabTravel: TravelTab(v, m); break;
    case kTabVistrel: VistrelTab(m); break;
    case kTabPrices: PricesTab(m); break;
    case kTabServer: ServerTab(v, m); break;
    default:
      if (v.expWin) {
        ExpWindow(m);
      } else {
        Section(kTabExp, v, m);
      }
  }
  return m;
}

bool Contains(const Rect& r, int px, int py) { return r.x <= px && px < r.x + r.w && r.y <= py && py < r.y + r.h; }

Control HitTest(int px, int py, const View& v) {
  for (const auto& [id, r] : Layout(v)) {
    if (id != kAddressBox && id != kTokenBox && Contains(r, px, py)) return id;
  }
  return 0;
}

Control HitTestNear(int px, int py, int slack, const View& v) {
  if (Control c = HitTest(px, py, v); c != 0 || slack <= 0) return c;
  for (const auto& [id, r] : Layout(v)) {
    if (id == kAddressBox || id == kTokenBox) continue;
    if (Contains({r.x - slack, r.y - slack, r.w + 2 * slack, r.h + 2 * slack}, px, py)) return id;
  }
  return 0;
}

int TravelSizeAt(const Rect& r, int px) {
  constexpr std::array<int, 7> steps = {50, 75, 100, 125, 150, 175, 200};
  const double f = static_cast<double>(px - r.x) / std::max(r.w, 1) * (steps.size() - 1);
  const long i = std::clamp(std::lround(f), 0L, static_cast<long>(steps.size() - 1));
  return steps[static_cast<size_t>(i)];
}

std::string TypeChannelDigit(std::string_view cur, char32_t ch) {
  if (ch < U'0' || ch > U'9') return std::string(cur);
  std::string next = std::string(cur) + static_cast<char>(ch);
  // A leading zero is refused: "0" and "07" are no channels.
  if (next.front() == '0') return std::string(cur);
  int n = 0;
  auto [end, ec] = std::from_chars(next.data(), next.data() + next.size(), n);
  if (ec != std::errc() || end != next.data() + next.size() || n < 1 || n > 40) return std::string(cur);
  return next;
}

}  // namespace bd::widget
