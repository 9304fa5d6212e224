#include "prices/road.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "applog/log.h"
#include "ctl/ctl.h"
#include "prices/keys.h"
#include "resolver/resolver.h"
#include "tooltips/itemwin.h"
#include "tooltips/reader.h"
#include "tooltips/tipfind.h"
#include "tooltips/tipread.h"
#include "tooltips/winfind.h"

namespace bd::prices {

namespace {

// SameItemName tells whether a sell row's name is the tooltip's: equal
// ignoring letter case, or alike enough for a misread letter or two.
bool SameItemName(std::string_view a, std::string_view b) {
  if (a.size() == b.size() &&
      std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
      })) {
    return true;
  }
  return resolver::NameLikeness(a, b) >= 0.8;
}

img::Point ToFrame(const RoadFrame& f, img::Point screen) {
  const img::Rect& b = f.image.Bounds();
  return {screen.x - f.client.x0 + b.x0, screen.y - f.client.y0 + b.y0};
}

img::Rect RectToFrame(const RoadFrame& f, img::Rect screen) {
  const img::Point a = ToFrame(f, {screen.x0, screen.y0});
  return img::Rect::XYWH(a.x, a.y, screen.Dx(), screen.Dy());
}

// CursorIn is the cursor in frame coordinates while it lies in the client
// area.
std::optional<img::Point> CursorIn(const RoadFrame& f) {
  if (!f.cursor || !f.client.Contains(*f.cursor)) return std::nullopt;
  return ToFrame(f, *f.cursor);
}

}  // namespace

img::Rect TooltipBand(const img::Image& frame, img::Point cursor, double s) {
  const img::Rect b = frame.Bounds();
  // A dot is picked from 15 units above the cursor to 60 below, from 260
  // units left of it; any dot right of it counts too. Twenty units more
  // each way take in a dot's whole height.
  int y0 = cursor.y - tooltips::UnitPx(35, s);
  // The dots are sought on every max(1, s)-th row from the band's top: the
  // rows of the whole frame.
  const int step = std::max(1, static_cast<int>(s));
  y0 = std::max(y0, b.y0);
  y0 = b.y0 + (y0 - b.y0) / step * step;
  const img::Rect band{cursor.x - tooltips::UnitPx(280, s), y0, b.x1, cursor.y + tooltips::UnitPx(80, s) + 1};
  return band.Intersect(b);
}

std::string BonusParam(const tooltips::Tooltip& tip) {
  std::vector<std::string> taken;
  std::string out;
  for (const tooltips::Stat& s : tip.stats) {
    if (s.bonus == 0 || std::find(taken.begin(), taken.end(), s.name) != taken.end()) continue;
    taken.push_back(s.name);
    if (!out.empty()) out += ",";
    out += fmt::format("{}:{:+d}", s.name, s.bonus);
  }
  return out;
}

bool Wanted(const std::vector<bool>& offFlags) {
  if (offFlags.empty()) return true;
  return std::any_of(offFlags.begin(), offFlags.end(), [](bool off) { return !off; });
}

PriceRoad::PriceRoad(Setup setup) : setup_(std::move(setup)) {}

void PriceRoad::CheckShop(bool on, MonoTime now, const std::function<std::optional<RoadFrame>()>& frame) {
  if (!on) {
    HidePrices();
    return;
  }
  if (now < at_) return;
  at_ = now + kEvery;
  std::optional<RoadFrame> f = frame ? frame() : std::nullopt;
  ++captures_;
  if (!f || f->image.Empty()) {
    PricesMissed(now);
    return;
  }
  CheckPrices(*f, now);
}

void PriceRoad::TickEnd(bool on, bool lookedAtGame, MonoTime now) {
  if (!lookedAtGame) {
    HidePrices();
    return;
  }
  if (on && now - lastLook_ > kMissedAfter) PricesMissed(now);
}

void PriceRoad::CheckPrices(const RoadFrame& f, MonoTime now) {
  lastLook_ = now;
  const std::optional<img::Point> at = CursorIn(f);
  // The cursor's own tooltip lies in a band around it. Only while an item
  // shows does a tooltip elsewhere matter (the cursor's may be hidden under
  // it for a moment, and the window waits): then the whole frame is sought.
  const std::vector<img::Point>* found = &tooltips(f, at, !at);
  if (at && held_ && !tooltips::HoveredTooltip(*found, at->x, at->y, f.scale)) found = &tooltips(f, at, true);
  const std::vector<img::Point>& tips = *found;
  std::string name;
  if (tips.empty() || !PricesWanted(f)) {
    boxHash_ = 0;
    tipBonus_.clear();
    coveredSince_.reset();
  } else {
    std::optional<img::Point> dot;
    if (at) {
      dot = tooltips::HoveredTooltip(tips, at->x, at->y, f.scale);
      if (dot) {
        name = tooltipName(f, *dot);
        coveredSince_.reset();
      } else {
        // The tooltip may be hidden for a moment under the mouse: the
        // window stays as it is for a while before it lets go.
        if (!coveredSince_) coveredSince_ = now;
        if (now - *coveredSince_ < kCoveredGrace) return;
      }
    } else {
      for (img::Point tip : tips) {
        name = tooltipName(f, tip);
        if (!name.empty()) {
          dot = tip;
          break;
        }
      }
      coveredSince_.reset();
    }
    if (!name.empty() && dot) {
      readPriceBonuses(f, *dot);
      learnVendorPrice(f, name);
    }
  }
  auto [show, key] = step(now, name);
  showPricesFor(now, show, key);
}

const std::vector<img::Point>& PriceRoad::tooltips(const RoadFrame& f, std::optional<img::Point> cursor, bool whole) {
  // A look is due four times a second while the game often shows the very
  // same picture: what was found in it stands.
  if (f.serial != 0 && f.serial == tipsSerial_ && cursor == tipsCursor_ && f.scale == tipsScale_ &&
      whole == tipsWhole_) {
    return tips_;
  }
  tips_ = whole || !cursor ? tooltips::FindTooltips(f.image, f.scale)
                           : tooltips::FindTooltipsIn(f.image, TooltipBand(f.image, *cursor, f.scale), f.scale);
  tipsSerial_ = f.serial;
  tipsCursor_ = cursor;
  tipsScale_ = f.scale;
  tipsWhole_ = whole || !cursor;
  return tips_;
}

std::pair<bool, std::string> PriceRoad::step(MonoTime now, std::string name) {
  if (!name.empty() && !tipBonus_.empty()) name = PriceKey(name, tipBonus_);
  return win_.Step(now, name);
}

void PriceRoad::PricesMissed(MonoTime now) {
  lastLook_ = now;
  auto [show, key] = win_.Step(now, "");
  showPricesFor(now, show, key);
}

void PriceRoad::showPricesFor(MonoTime now, bool show, const std::string& key) {
  held_ = show;
  if (setup_.book) setup_.book->Show(show, key, now);
}

void PriceRoad::HidePrices() {
  held_ = false;
  if (setup_.book) setup_.book->Hide();
}

std::vector<img::Rect> PriceRoad::windowCovers(const RoadFrame& f, const std::vector<img::Point>& tips) const {
  std::vector<img::Rect> out = f.covers;
  const double s = f.scale;
  for (img::Point t : tips) {
    out.push_back({t.x - static_cast<int>(10 * s), t.y - static_cast<int>(8 * s), t.x + static_cast<int>(220 * s),
                   t.y + static_cast<int>(300 * s)});
  }
  return out;
}

bool PriceRoad::PricesWanted(const RoadFrame& f) {
  std::optional<img::Point> cursor = CursorIn(f);
  if (!cursor) return false;
  std::optional<settingsfile::Flags> off = setup_.pricesOff ? setup_.pricesOff() : std::nullopt;
  if (!off || off->bits == 0) return true;
  const img::Image& frame = f.image;
  // The cash shop covers the whole game: it alone decides.
  if (tooltips::FindCashShop(frame, f.scale)) return !off->On(kOffCashShop);
  std::vector<bool> flags;
  if (std::optional<tooltips::Window> w = tooltips::FindWindow(frame, f.scale)) {
    if (w->Area(-141, -59, 377, 401).Contains(*cursor)) {
      flags.push_back(ownStore(f, *w) ? off->On(kOffOwnStore) : off->On(kOffOtherStore));
    }
  }
  const std::vector<img::Rect> covers = windowCovers(f, tooltips::FindTooltips(frame, f.scale));
  if (auto inv = tooltips::FindInventoryIn(frame, covers, f.scale); inv && inv->Contains(*cursor))
    flags.push_back(off->On(kOffInventory));
  if (auto eq = tooltips::FindEquipIn(frame, covers, f.scale); eq && eq->Contains(*cursor))
    flags.push_back(off->On(kOffEquip));
  if (auto v = tooltips::FindVendor(frame, f.scale); v && v->area.Contains(*cursor))
    flags.push_back(off->On(kOffVendors));
  if (RectToFrame(f, kChatArea.At(f.layout)).Contains(*cursor)) flags.push_back(off->On(kOffChat));
  return Wanted(flags);
}

bool PriceRoad::ownStore(const RoadFrame& f, const tooltips::Window& w) {
  const uint64_t h = tooltips::OwnerHash(f.image, w);
  if (h == ownerHash_ && ownerRead_) return ownerOwn_;
  if (f.ocr == nullptr) return false;
  Result<tooltips::State> owner = tooltips::ReadOwner(f.image, w, *f.ocr);
  if (!owner) {
    applog::Errorf("client: store's owner: {}", owner.error());
    return false;
  }
  ownerHash_ = h;
  ownerRead_ = true;
  ownerOwn_ = *owner == tooltips::State::kOwnSetup || *owner == tooltips::State::kOwnOpen;
  return ownerOwn_;
}

std::string PriceRoad::tooltipName(const RoadFrame& f, img::Point dot) {
  const uint64_t h = tooltips::NameHash(f.image, dot, f.scale);
  if (auto it = tipNames_.find(h); it != tipNames_.end()) return it->second;
  std::string read;
  if (f.ocr != nullptr) {
    Result<std::string> got = tooltips::ReadTooltipName(f.image, dot, *f.ocr, f.scale);
    if (!got) {
      applog::Errorf("client: price tooltip: {}", got.error());
    } else {
      read = *got;
    }
  }
  if (tipNames_.size() >= kMaxNames) tipNames_.clear();
  // An implausible read is remembered as nothing, so it is not read again.
  std::string& stored = tipNames_[h];
  stored = tooltips::PlausibleName(read) ? read : "";
  return stored;
}

void PriceRoad::readPriceBonuses(const RoadFrame& f, img::Point dot) {
  const uint64_t h = tooltips::TextHash(f.image, dot, f.scale);
  if (h == boxHash_) return;
  if (h != boxTried_) {
    boxTried_ = h;
    boxTries_ = 0;
    tipBonus_.clear();
  }
  if (f.ocr == nullptr) return;
  Result<tooltips::Tooltip> tip = tooltips::ReadTooltipWith(f.image, dot, *f.ocr, f.scale, f.tips);
  if (!tip) {
    applog::Errorf("client: price tooltip stats: {}", tip.error());
    return;
  }
  ++boxTries_;
  // A read that missed lines is tried again on the next looks, at most
  // three full reads of one tooltip.
  if (!tip->Complete() && boxTries_ < kFullReads) return;
  boxHash_ = h;
  tipBonus_ = BonusParam(*tip);
}

void PriceRoad::learnVendorPrice(const RoadFrame& f, const std::string& name) {
  if (!setup_.book || f.ocr == nullptr) return;
  std::optional<PriceEntry> entry = setup_.book->Cached(name);
  if (!entry || entry->pending || !entry->err.empty() || !entry->answered || entry->res.sellPrice != 0 ||
      entry->res.itemId.empty()) {
    return;
  }
  const std::string id = entry->res.itemId;
  int& tries = vendorTried_[id];
  if (tries >= kVendorTries) return;
  std::optional<tooltips::Vendor> vendor = tooltips::FindVendor(f.image, f.scale);
  if (!vendor) return;
  std::optional<int> row = vendor->HoveredSell(f.image);
  if (!row) return;
  ++tries;
  Result<tooltips::SellRow> sell = tooltips::ReadSellRow(f.image, *vendor, *row, *f.ocr);
  if (!sell) {
    applog::Errorf("client: sell list: {}", sell.error());
    return;
  }
  // Only a price that both readings of the row agreed on (above 0) is
  // taught to the server.
  if (sell->price <= 0 || !SameItemName(sell->name, name)) return;
  tries = kVendorTries;
  std::shared_ptr<const ctl::Client> server = setup_.server ? setup_.server() : nullptr;
  if (!server || !setup_.startTask) return;
  PriceBook* book = setup_.book;
  protocol::VendorPriceReport report{id, sell->price};
  setup_.startTask("vendor price", [server, book, report, name] {
    if (Result<void> sent = server->ReportVendorPrice(report); !sent) {
      applog::Errorf("client: vendor price: {}", sent.error());
      return;
    }
    // The next lookup of the plain name asks again and gets the price.
    book->Forget(name);
  });
}

}  // namespace bd::prices
