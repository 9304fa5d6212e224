// The Market as its Insights board reaches it: each step goes to the window,
// the watchlist or the item panel once the widget made them.
#include "market/feature.h"
#include "market/itempanel.h"
#include "market/watchlist.h"

namespace bd::market {

// With no window yet the tab is dropped, not kept for later, so plugging it in has to wait until
// the window exists.
void MarketFeature::PlugBoard(BoardTab tab) {
  if (Window* m = Win()) m->SetInsights(std::move(tab));
}

void MarketFeature::PlugWatch(WatchBoard board) {
  if (Watchlist* watch = Watch()) watch->SetBoard(std::move(board));
}

// A missing window counts as closed here and as not shown in Shown, so the board needs no check of
// its own.
bool MarketFeature::Open() {
  Window* m = Win();
  return m != nullptr && m->IsOpen();
}

bool MarketFeature::Shown() {
  Window* m = Win();
  return m != nullptr && m->Shown();
}

// The pair holds copies, so the board may keep it while the form changes; both strings are empty
// without a window.
std::pair<std::string, std::string> MarketFeature::Realm() {
  Window* m = Win();
  return m ? std::pair{m->form().region, m->form().server} : std::pair<std::string, std::string>{};
}

void MarketFeature::Sync() {
  if (Window* m = Win()) m->Sync();
}

void MarketFeature::Ask(bool fresh) {
  if (Window* m = Win()) m->Ask(fresh);
}

// Without a window the area is all zero; without a settings callback the layout is worked out from
// default settings.
BoardArea MarketFeature::Area() {
  Window* m = Win();
  if (m == nullptr) return {};
  const Face& f = m->face();
  return m->LayoutNow(f.settings ? f.settings() : settingsfile::Settings{});
}

// Falls back to 1.0 and not 0, so that sizes multiplied or divided by the scale stay usable.
double MarketFeature::Scale() {
  Window* m = Win();
  return m && m->face().scale ? m->face().scale() : 1.0;
}

void MarketFeature::Capture(bool on) {
  if (Window* m = Win(); m && m->face().capture) m->face().capture(on);
}

img::Point MarketFeature::Cursor() {
  Window* m = Win();
  return m && m->face().cursor ? m->face().cursor() : img::Point{};
}

// False covers a missing window and an unset callback alike; otherwise the callback's own answer
// is passed on.
bool MarketFeature::OpenDrop(gfx::Rect anchor, const std::vector<std::string>& labels, int selected, int width,
                             std::function<void(int)> pick) {
  Window* m = Win();
  if (!m || !m->face().openDrop) return false;
  return m->face().openDrop(anchor, labels, selected, width, std::move(pick), [] {});
}

void MarketFeature::CloseDrop() {
  if (Window* m = Win(); m && m->face().closeDrop) m->face().closeDrop();
}

void MarketFeature::Keyboard(bool typing) {
  if (Window* m = Win(); m && m->face().keyboard) m->face().keyboard(typing);
}

void MarketFeature::Find(const std::string& words) {
  if (Window* m = Win(); m && m->face().find) m->face().find(words);
}

// The words travel with the items so that the board can tell which ask the suggestions answer. Of
// each suggestion only the id and name are handed on.
std::pair<std::string, std::vector<std::pair<std::string, std::string>>> MarketFeature::FoundItems() {
  std::pair<std::string, std::vector<std::pair<std::string, std::string>>> out;
  Window* m = Win();
  if (m == nullptr) return out;
  auto [got, found] = m->box().Find();
  out.first = std::move(got);
  for (const market::Found& x : found) out.second.emplace_back(x.id, x.name);
  return out;
}

// Tests the same callback that SearchItem calls, so true means a search has somewhere to go.
bool MarketFeature::SearchesItems() {
  Window* m = Win();
  return m != nullptr && static_cast<bool>(m->face().search);
}

void MarketFeature::SearchItem(const std::string& id, const std::string& name, const std::string& icon) {
  if (Window* m = Win(); m && m->face().search) m->face().search(id, name, icon);
}

// Pictures come from book_ and not from the window, so they are answered without one; book_ itself
// must be set by then.
ui::Picture MarketFeature::Picture(const std::string& icon) const { return book_->Get(icon); }

bool MarketFeature::Held(const std::string& icon) const { return book_->Held(icon); }

void MarketFeature::ShowItem(const std::string& id, const std::string& name) {
  if (ItemPanel* item = ItemSide()) item->Select(id, name, false);
}

}  // namespace bd::market
